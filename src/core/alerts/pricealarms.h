#pragma once

#include "core/store/itemlistquery.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace bidlark {

class Database;

// What a product's price alarm looks for in its running offers.
enum AlarmKind : int {
    AlarmBelowAverage = 0, // the price lies the percentage below the average final price
    AlarmBelowLowest = 1,  // ... below the lowest final price
    AlarmNoBid = 2,        // no bid yet
    AlarmPriceBetween = 3  // from <= price <= to
};

// One product's alarm as the alarm dialog edits it and `produkt` stores it.
struct AlarmSettings
{
    bool on = false;
    int value = 0;   // percentage, -100 to 100 (kinds 0 and 1)
    int kind = AlarmBelowAverage;
    int minutes = 0; // before the end, 0 to 32000
    int from = 0;    // kind 3, 0 to 32767
    int to = 0;

    bool operator==(const AlarmSettings &) const = default;
};

// The values of one running offer that the alarm test reads (missing amounts count as 0).
struct AlarmCandidate
{
    double percentage = 0;
    int kind = 0;
    double minutes = 0;
    double lowest = 0;
    double average = 0;
    double price = 0;
    double bids = 0;
    double from = 0;
    double to = 0;
    double end = 0; // UTC day number
};

// An offer that raises its product's alarm: the item list row and the values the CLI and the
// notifications show.
struct AlarmHit
{
    ItemRow row;
    QString productName;
    QString number;
    QString title;
    QString price;    // as stored
    QString currency;
    double endUtc = 0;
};

// Price alarms: per product, the running offers that look like a bargain shortly before they
// end, measured against the product's ended ordinary auctions (view `valarm`, rebuilt on every
// check). Errors of the view and the queries show SQLite's text through the database's user
// interface; the check then works with what the queries returned.
namespace PriceAlarms {

// 32000 minutes, the longest alarm time: no offer ending later can match.
inline constexpr double HorizonDays = 22.22222222222222;

QString viewDefinition();
// The offers that may match: ordinary auctions ending between now and horizon, and with
// withBuyItNow every buy-it-now offer of the product (the row test applies the time window).
QString candidateQuery(bool withBuyItNow, double nowUtc, double horizonUtc);

// The test of one row against its alarm.
bool rowMatches(const AlarmCandidate &c, double nowUtc);

// Rebuilds `valarm` and returns the matching offers, soonest end first. format builds the rows
// (the list's cell texts or the stored values). ok (when given) tells whether the view and the
// query ran without error.
std::vector<AlarmHit> CheckAlarms(Database &db, bool withBuyItNow, double nowUtc, const ItemCellFormat &format,
                                  bool *ok = nullptr);

// The stored settings of a product; none when the product is missing or was never set up
// (`alarm_on` NULL).
std::optional<AlarmSettings> readAlarm(Database &db, qint64 productId);
// Stores the settings; a failure shows SQLite's text and returns false.
bool storeAlarm(Database &db, qint64 productId, const AlarmSettings &settings);

// One row of the alarm overview `lvAlarm`.
struct OverviewRow
{
    QString category;
    QString product;
    QString kind;
    QString time;
    qint64 productId = 0;
};
// Every product with its alarm on, ordered by category name. text gives the language texts of
// the kind and time columns.
std::vector<OverviewRow> alarmOverview(Database &db, const std::function<QString(int)> &text);

} // namespace PriceAlarms

// "Now" as the alarm and watch checks take it: the local time given to TEbayDateTime::SetLocal,
// its UTC value as a day number.
double UtcFromLocalDayNumber(double local);

} // namespace bidlark
