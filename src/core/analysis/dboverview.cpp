/*
 * Gathers store-wide item, product and category figures and turns them into an HTML page on disk.
 * ReadDbOverview resets a DbOverview and fills it with single-value queries through count.
 * DbOverviewHtml maps the struct onto the template's values, adding each figure's share of the
 * total. WriteDbOverview stores the finished text, so a caller chains the three in that order.
 */
#include "core/analysis/dboverview.h"

#include "core/app/textformat.h"
#include "core/app/userinterface.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"

#include <QSaveFile>

namespace bidlark {

namespace {

// Stores cell (0,0) as text when text is given, otherwise as an integer. An empty result or a NULL
// cell leaves the target as it was, so only a failing query returns false.
bool count(Database &db, UserInterface *ui, const QString &sql, qint64 *value, QString *text = nullptr)
{
    SqlTable table;
    if (!db.getTable(sql, &table)) {
        if (ui)
            ui->showPlainMessage(db.lastError());
        return false;
    }
    if (table.rowCount() > 0 && !table.isNull(0, 0)) {
        if (text)
            *text = table.value(0, 0);
        else if (value)
            *value = table.value(0, 0).toLongLong();
    }
    return true;
}

double share(qint64 part, qint64 total)
{
    // For example, 3 of 12 gives 25.0; with no total the share is 0 rather than a division by
    // zero.
    return total > 0 ? 100.0 * double(part) / double(total) : 0.0;
}

} // namespace

bool ReadDbOverview(Database &db, UserInterface *ui, DbOverview *o)
{
    *o = DbOverview();
    bool ok = true;
    // ok comes after the call so every query still runs when an earlier one has failed.
    ok = count(db, ui, QStringLiteral("select count(*) from item"), &o->total) && ok;
    ok = count(db, ui, QStringLiteral("select count(*) from item where beendet = 'N'"), &o->open) && ok;
    ok = count(db, ui, QStringLiteral("select count(*) from item where beendet = 'Y'"), &o->ended) && ok;
    ok =
        count(db, ui, QStringLiteral("select count(*) from item where auktion_type = 0"), &o->auctions) && ok;
    ok = count(db, ui, QStringLiteral("select count(*) from item where auktion_type = 1"),
               &o->powerAuctions) &&
         ok;
    ok =
        count(db, ui, QStringLiteral("select count(*) from item where auktion_type = 2"), &o->buyItNow) && ok;
    ok = count(db, ui, QStringLiteral("select min(insert_date) from item"), nullptr, &o->firstInsert) && ok;
    ok = count(db, ui, QStringLiteral("select count(*) from produkt"), &o->products) && ok;
    ok = count(db, ui, QStringLiteral("select count(*) from kategorie"), &o->categories) && ok;
    return ok;
}

QString DbOverviewHtml(const QString &pageTemplate, const DbOverview &o, const QLocale &locale)
{
    QString first = QStringLiteral("-");
    if (o.total > 0 && !o.firstInsert.isEmpty()) {
        bool isNumber = false;
        // A value that reads as a number is formatted as a day number in the locale; anything else
        // is shown as stored.
        const double day = o.firstInsert.trimmed().toDouble(&isNumber);
        const QString shown = isNumber ? DayNumberText(day, DateTextForm::DateTime, locale) : o.firstInsert;
        if (!shown.isEmpty())
            first = shown;
    }
    // The template's placeholders take these values in this order, so the list and the template
    // must change together.
    const QVariantList args = {
        o.total,
        o.open,
        share(o.open, o.total),
        o.ended,
        share(o.ended, o.total),
        o.auctions,
        share(o.auctions, o.total),
        o.powerAuctions,
        share(o.powerAuctions, o.total),
        o.buyItNow,
        share(o.buyItNow, o.total),
        first.toHtmlEscaped(),
        o.products,
        o.categories,
    };
    return FormatText(pageTemplate, args);
}

bool WriteDbOverview(const QString &fileName, const QString &html, QString *error)
{
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failure at any of the three steps leaves
    // an earlier file unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace bidlark
