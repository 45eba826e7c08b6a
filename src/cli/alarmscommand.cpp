/*
 * Two command-line commands that print stored data as tab-separated lines. The alarms command
 * prints the price alarms that fire at the current moment, one line per hit with product, item
 * number, title, price, currency and end time. The watch command prints the rows of the
 * watched-items query. Both refuse arguments and return 1 when no database is available. They
 * report a failed query through the context, so no partial output is printed.
 */
#include "cli/alarmscommand.h"

#include "cli/clicontext.h"
#include "core/alerts/pricealarms.h"
#include "core/alerts/watcheditems.h"
#include "core/ebay/ebaydatetime.h"

#include <QDateTime>

namespace bidlark::cli {

namespace {

// A value as one field of a tab-separated line.
QString field(QString text)
{
    // Tabs become blanks before OneLine, so a value cannot add extra fields to its line.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return OneLine(text);
}

// Gives the local clock as a day number; the alarms check converts it to UTC with
// UtcFromLocalDayNumber.
double localNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return DayNumberFromDateTime(now.date(), now.time());
}

} // namespace

int AlarmsCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (!args.isEmpty())
        return ctx.usage(QStringLiteral("alarms takes no arguments"));
    Database *db = ctx.database();
    if (!db)
        return 1;
    ItemCellFormat format = ItemCellFormat::now(QString(), ctx.locale());
    format.storedValues = true;
    bool ok = false;
    const std::vector<AlarmHit> hits = PriceAlarms::CheckAlarms(*db, ctx.settings().alarmSofortBauf,
                                                                UtcFromLocalDayNumber(localNow()), format, &ok);
    if (!ok)
        return ctx.fail(QStringLiteral("alarms: the check failed: ") + db->lastError());
    for (const AlarmHit &h : hits)
        ctx.out << field(h.productName) << '\t' << h.number << '\t' << field(h.title) << '\t' << PriceText(h.price)
                << '\t' << field(h.currency) << '\t' << SqlReal(h.endUtc) << '\n';
    return 0;
}

int WatchCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (!args.isEmpty())
        return ctx.usage(QStringLiteral("watch takes no arguments"));
    Database *db = ctx.database();
    if (!db)
        return 1;
    QStringList lines;
    // Fields are printed in the order 0, 3, the stored number of column 2, 4, then 1. The lines
    // are collected first, so a failing query prints nothing.
    const bool ok = db->exec(WatchedItems::watchedQuery(), [&](const SqlRow &row) {
        lines << QStringList{row.text(0), row.text(3), SqlReal(ReadStoredNumber(row.text(2))), field(row.text(4)),
                             field(row.text(1))}
                     .join(QLatin1Char('\t'));
        return false;
    });
    if (!ok)
        return ctx.fail(QStringLiteral("watch: the query failed: ") + db->lastError());
    for (const QString &line : lines)
        ctx.out << line << '\n';
    return 0;
}

} // namespace bidlark::cli
