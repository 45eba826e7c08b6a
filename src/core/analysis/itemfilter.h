#pragma once

#include <QString>
#include <QStringList>

namespace bidlark {

struct Settings;
class Database;
class UserInterface;

// The user's item filter: which stored items the item list, the item search and the product
// statistics consider. Read from the settings at start-up, written back at shutdown; turned into
// a fragment of an SQL where clause by FilterCondition().
struct ItemFilter
{
    bool active = false;

    // One choice of auction type; the first set flag in the order auctions, power, buy-it-now
    // wins, "all" adds no condition.
    bool typeAll = true;
    bool typeAuctions = false;
    bool typePower = false;
    bool typeBuyItNow = false;

    // One choice of state, tested in the order open, ended, sold, not sold.
    bool statusAll = true;
    bool statusOpen = false;
    bool statusEnded = false;
    bool statusSold = false;
    bool statusNotSold = false;

    QString country;
    QString region;
    QString priceFrom; // as typed; empty: no bound
    QString priceTo;

    static ItemFilter fromSettings(const Settings &settings);
    void toSettings(Settings &settings) const;

    // The condition to append behind a caller's own where clause: empty, or a text starting
    // with " and ". withStatus = false leaves out the state choice (the statistics classify
    // items by state themselves).
    QString FilterCondition(bool withStatus) const;

    // A typed price bound as the database reads it: a number with a decimal point, or an empty
    // text when the bound is empty or no number (a decimal comma is accepted).
    static QString sqlPriceBound(const QString &typed);
};

// The countries (or, with regions, the regions) the stored items name, each once and sorted:
// the lists of the filter dialog. A failing query shows SQLite's text through ui and gives
// what was read.
QStringList FilterChoices(Database &db, UserInterface *ui, bool regions);

} // namespace bidlark
