#pragma once

#include <QLocale>
#include <QString>

namespace bidlark {

class Database;
class UserInterface;

// The counts the overview page shows.
struct DbOverview
{
    qint64 total = 0;
    qint64 open = 0;
    qint64 ended = 0;
    qint64 auctions = 0;
    qint64 powerAuctions = 0;
    qint64 buyItNow = 0;
    qint64 products = 0;
    qint64 categories = 0;
    QString firstInsert; // min(insert_date) as stored (a local day number); empty when none
};

// Runs the nine counting queries. A failing one shows SQLite's text through ui (when given),
// counts as 0, and the others still run; false then.
bool ReadDbOverview(Database &db, UserInterface *ui, DbOverview *overview);

// The overview page: the template (text 3001) filled with the 14 values in their order (counts
// as %d, shares of the total as %f, the first insert as date and time text in the locale's
// format, then products and categories). Without items every figure is 0 and the date "-".
// Text read from the database is escaped for HTML: a stored value that is no day number shows
// as its text, never as markup.
QString DbOverviewHtml(const QString &pageTemplate, const DbOverview &overview, const QLocale &locale);

// Writes the page, replacing an earlier file. False with *error set when it cannot be written.
bool WriteDbOverview(const QString &fileName, const QString &html, QString *error);

} // namespace bidlark
