/*
 * Reads and writes the `ebayurls` table of site rows and builds item and seller addresses from its
 * prefixes. SelectSiteUrls takes the viewing prefixes from the row of the user's home address and
 * the download prefix from the US row. ListSiteRows reads the rows the user edits. CheckSiteRows
 * and SiteRowCheckMessage judge the edited copy against the copy as read, and StoreSiteRows runs
 * that check before it writes the changed rows in one transaction. SetSiteRow changes one row by
 * its country, and IsSiteAddress checks each address it is given.
 */
#include "core/ebay/siteurls.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/store/database.h"

#include <QUrl>

namespace bidlark {

SiteUrls SelectSiteUrls(Database &db, const QString &homeUrl)
{
    SiteUrls urls;
    bool ownRow = false;
    SqlTable own;
    // A failed query and an empty result both leave ownRow false. When several rows share the home
    // address, only the first row is read.
    if (db.getTable(QStringLiteral("select itemurl, sellerurl from ebayurls where ebayurl = '") % SqlQuote(homeUrl)
                        % QStringLiteral("'"),
                    &own)
        && own.rowCount() > 0) {
        urls.itemViewPrefix = own.value(0, 0);
        urls.sellerPagePrefix = own.value(0, 1);
        ownRow = true;
    }
    SqlTable us;
    // The US row is read even when the user's own row was found, because downloads always use its
    // item prefix. Without a US row, itemDownloadPrefix stays empty.
    if (db.getTable(QStringLiteral("select itemurl, sellerurl from ebayurls where country = 'USA'"), &us)
        && us.rowCount() > 0) {
        urls.itemDownloadPrefix = us.value(0, 0);
        // Only the viewing prefixes fall back to the US row; an own row that was found keeps its
        // own.
        if (!ownRow) {
            urls.itemViewPrefix = us.value(0, 0);
            urls.sellerPagePrefix = us.value(0, 1);
        }
    }
    return urls;
}

bool ListSiteRows(Database &db, QList<SiteRow> *rows, QString *error)
{
    // The list is cleared first, so a failed query leaves an empty list rather than old rows.
    rows->clear();
    SqlTable t;
    if (!db.getTable(QStringLiteral("select country, shortcountry, ebayurl, itemurl, sellerurl from ebayurls"), &t)) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // Columns are taken by index in the select's order, which matches SiteRow's field order:
    // country, shortCountry, homeUrl, itemUrl, sellerUrl.
    for (int r = 0; r < t.rowCount(); ++r)
        rows->append(SiteRow{t.value(r, 0), t.value(r, 1), t.value(r, 2), t.value(r, 3), t.value(r, 4)});
    return true;
}

bool IsSiteAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https"))
           && !url.host().isEmpty() && !address.contains(u' ') && !address.contains(u'\'');
}

bool SetSiteRow(Database &db, const QString &country, const QString &itemUrl, const QString &homeUrl,
                const QString &sellerUrl, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The count is compared as text, so "0" means no row. With two rows of one country, the update
    // below changes both.
    const QString count =
        db.scalar(QStringLiteral("select count(*) from ebayurls where country = '") % SqlQuote(country) % QStringLiteral("'"),
                  QStringLiteral("0"));
    if (count == QLatin1StringView("0"))
        return fail(QStringLiteral("there is no site row for \"%1\"").arg(country));
    // Empty addresses skip the format check because empty home and seller addresses mean "leave as
    // is". An empty item address passes here and is refused just below.
    for (const QString &a : {itemUrl, homeUrl, sellerUrl}) {
        if (!a.isEmpty() && !IsSiteAddress(a))
            return fail(QStringLiteral("\"%1\" is not an http or https address").arg(a));
    }
    if (itemUrl.isEmpty())
        return fail(QStringLiteral("the item address is empty"));
    // sets and values grow in step, and country is appended last for the where clause. For
    // example, given item and seller, the statement is "update ebayurls set itemurl = ?, sellerurl
    // = ? where country = ?" with {itemUrl, sellerUrl, country}.
    QStringList sets{QStringLiteral("itemurl = ?")};
    QStringList values{itemUrl};
    if (!homeUrl.isEmpty()) {
        sets << QStringLiteral("ebayurl = ?");
        values << homeUrl;
    }
    if (!sellerUrl.isEmpty()) {
        sets << QStringLiteral("sellerurl = ?");
        values << sellerUrl;
    }
    values << country;
    if (!db.execBound(QStringLiteral("update ebayurls set ") + sets.join(QStringLiteral(", "))
                          + QStringLiteral(" where country = ?"),
                      values))
        return fail(db.lastError());
    return true;
}

namespace {

// Item falls out of the switch to the final return, so every path returns a reference into row.
// That reference must not outlive row.
const QString &fieldValue(const SiteRow &row, SiteField field)
{
    switch (field) {
    case SiteField::Home:
        return row.homeUrl;
    case SiteField::Seller:
        return row.sellerUrl;
    case SiteField::Item:
        break;
    }
    return row.itemUrl;
}

// Only the three editable addresses are compared; country and shortCountry are not.
bool sameRow(const SiteRow &a, const SiteRow &b)
{
    return a.homeUrl == b.homeUrl && a.itemUrl == b.itemUrl && a.sellerUrl == b.sellerUrl;
}

} // namespace

SiteRowCheck CheckSiteRows(const QList<SiteRow> &before, const QList<SiteRow> &after)
{
    SiteRowCheck check;
    // Rows are paired by index. A row of after beyond the end of before has no old row, so every
    // one of its fields is checked.
    for (qsizetype r = 0; r < after.size(); ++r) {
        const SiteRow &row = after.at(r);
        const SiteRow *old = r < before.size() ? &before.at(r) : nullptr;
        for (const SiteField field : {SiteField::Home, SiteField::Item, SiteField::Seller}) {
            const QString &value = fieldValue(row, field);
            if (old && fieldValue(*old, field) == value)
                continue;
            check.row = int(r);
            check.field = field;
            // Text made only of blanks counts as Empty, not NotAnAddress.
            if (value.trimmed().isEmpty()) {
                check.problem = SiteRowCheck::Problem::Empty;
                return check;
            }
            if (!IsSiteAddress(value)) {
                check.problem = SiteRowCheck::Problem::NotAnAddress;
                return check;
            }
            // Two rows with one home address: the program would take the first one's pages
            // for both sites.
            if (field == SiteField::Home) {
                // Every other row of after is searched, unchanged ones too. For example, typing
                // row 1's home address into row 3 gives row 3, Home, HomeTaken, otherRow 1. The
                // comparison is exact, so a difference in letter case is not caught.
                for (qsizetype o = 0; o < after.size(); ++o) {
                    if (o != r && after.at(o).homeUrl == value) {
                        check.problem = SiteRowCheck::Problem::HomeTaken;
                        check.otherRow = int(o);
                        return check;
                    }
                }
            }
        }
    }
    // A fresh value is returned because check may still hold the row and field of an earlier field
    // that passed.
    return SiteRowCheck();
}

QString SiteRowCheckMessage(const QList<SiteRow> &after, const SiteRowCheck &check,
                            const std::function<QString(int)> &text)
{
    // A row outside after gives an empty message instead of an out-of-range read.
    if (check.ok() || check.row < 0 || check.row >= after.size())
        return QString();
    // The pack's text for id is used, or the English text when there is no callback or the pack
    // has no text for it.
    const auto pack = [&](int id, const char *english) {
        const QString t = text ? text(id) : QString();
        return t.isEmpty() ? QString::fromUtf8(english) : t;
    };
    const SiteRow &row = after.at(check.row);
    QString column;
    switch (check.field) {
    case SiteField::Home:
        column = pack(TextId::SitesHomeColumn, "Home address");
        break;
    case SiteField::Item:
        column = pack(TextId::SitesItemColumn, "Item address");
        break;
    case SiteField::Seller:
        column = pack(TextId::SitesSellerColumn, "Seller address");
        break;
    }
    switch (check.problem) {
    case SiteRowCheck::Problem::Empty:
        // FormatText fills each %s in order: the country, the column name, then the address or the
        // other row's country.
        return FormatText(pack(TextId::SiteAddressEmpty, "%s, %s: the address is empty."), {row.country, column});
    case SiteRowCheck::Problem::NotAnAddress:
        return FormatText(pack(TextId::SiteAddressInvalid, "%s, %s: \"%s\" is no http or https address."),
                          {row.country, column, fieldValue(row, check.field)});
    case SiteRowCheck::Problem::HomeTaken:
        return FormatText(pack(TextId::SiteHomeTaken, "%s, %s: the site %s has this home address already."),
                          {row.country, column,
                           check.otherRow >= 0 && check.otherRow < after.size() ? after.at(check.otherRow).country
                                                                                 : QString()});
    case SiteRowCheck::Problem::None:
        break;
    }
    return QString();
}

bool StoreSiteRows(Database &db, const QList<SiteRow> &before, const QList<SiteRow> &after, QString *error,
                   const std::function<QString(int)> &text)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Rows are paired by index, so lists of different sizes are refused before any check.
    if (before.size() != after.size())
        return fail(QStringLiteral("the list of sites changed while it was edited"));
    const SiteRowCheck check = CheckSiteRows(before, after);
    if (!check.ok())
        return fail(SiteRowCheckMessage(after, check, text));
    QList<qsizetype> changed;
    for (qsizetype r = 0; r < after.size(); ++r) {
        if (!sameRow(before.at(r), after.at(r)))
            changed << r;
    }
    // Nothing changed: true is returned without opening a transaction.
    if (changed.isEmpty())
        return true;
    if (!db.begin())
        return fail(db.lastError());
    for (const qsizetype r : std::as_const(changed)) {
        const SiteRow &o = before.at(r);
        const SiteRow &n = after.at(r);
        // The row as it was read, not just its country: two rows may share one.
        if (!db.execBound(QStringLiteral("update ebayurls set ebayurl = ?, itemurl = ?, sellerurl = ? where "
                                         "coalesce(country, '') = ? and coalesce(ebayurl, '') = ? and "
                                         "coalesce(itemurl, '') = ? and coalesce(sellerurl, '') = ?"),
                          {n.homeUrl, n.itemUrl, n.sellerUrl, o.country, o.homeUrl, o.itemUrl, o.sellerUrl})) {
            const QString why = db.lastError();
            db.rollback();
            return fail(why);
        }
        // Zero changes means no row still holds the values as read. Everything is rolled back, so
        // the rows this call already updated are undone as well.
        if (db.changes() == 0) {
            db.rollback();
            return fail(QStringLiteral("the site row of %1 was changed or removed meanwhile").arg(o.country));
        }
    }
    // When the commit fails, the rollback leaves every row as it was and *error holds SQLite's
    // text.
    if (!db.commit()) {
        const QString why = db.lastError();
        db.rollback();
        return fail(why);
    }
    return true;
}

QString ItemAddress(const QString &prefix, const QString &number)
{
    // The number is appended as given, without escaping.
    return prefix + number;
}

QString SellerItemsAddress(const QString &sellerPrefix, const QString &seller)
{
    // For example, the seller "a&b" becomes "a%26b", so the fixed query parameters that follow
    // keep their meaning.
    return sellerPrefix % QString::fromLatin1(QUrl::toPercentEncoding(seller))
           % QStringLiteral("&include=0&since=-1&sort=3&rows=25");
}

} // namespace bidlark
