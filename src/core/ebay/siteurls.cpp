#include "core/ebay/siteurls.h"

#include "core/store/database.h"

#include <QUrl>

namespace bidlark {

SiteUrls SelectSiteUrls(Database &db, const QString &homeUrl)
{
    SiteUrls urls;
    bool ownRow = false;
    SqlTable own;
    if (db.getTable(QStringLiteral("select itemurl, sellerurl from ebayurls where ebayurl = '") % SqlQuote(homeUrl)
                        % QStringLiteral("'"),
                    &own)
        && own.rowCount() > 0) {
        urls.itemViewPrefix = own.value(0, 0);
        urls.sellerPagePrefix = own.value(0, 1);
        ownRow = true;
    }
    SqlTable us;
    if (db.getTable(QStringLiteral("select itemurl, sellerurl from ebayurls where country = 'USA'"), &us)
        && us.rowCount() > 0) {
        urls.itemDownloadPrefix = us.value(0, 0);
        if (!ownRow) {
            urls.itemViewPrefix = us.value(0, 0);
            urls.sellerPagePrefix = us.value(0, 1);
        }
    }
    return urls;
}

bool ListSiteRows(Database &db, QList<SiteRow> *rows, QString *error)
{
    rows->clear();
    SqlTable t;
    if (!db.getTable(QStringLiteral("select country, shortcountry, ebayurl, itemurl, sellerurl from ebayurls"), &t)) {
        if (error)
            *error = db.lastError();
        return false;
    }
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
    const QString count =
        db.scalar(QStringLiteral("select count(*) from ebayurls where country = '") % SqlQuote(country) % QStringLiteral("'"),
                  QStringLiteral("0"));
    if (count == QLatin1StringView("0"))
        return fail(QStringLiteral("there is no site row for \"%1\"").arg(country));
    for (const QString &a : {itemUrl, homeUrl, sellerUrl}) {
        if (!a.isEmpty() && !IsSiteAddress(a))
            return fail(QStringLiteral("\"%1\" is not an http or https address").arg(a));
    }
    if (itemUrl.isEmpty())
        return fail(QStringLiteral("the item address is empty"));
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

QString ItemAddress(const QString &prefix, const QString &number)
{
    return prefix + number;
}

QString SellerItemsAddress(const QString &sellerPrefix, const QString &seller)
{
    return sellerPrefix % QString::fromLatin1(QUrl::toPercentEncoding(seller))
           % QStringLiteral("&include=0&since=-1&sort=3&rows=25");
}

} // namespace bidlark
