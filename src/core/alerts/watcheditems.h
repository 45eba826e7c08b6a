#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace bidlark {

class Database;

// Watched items: the mark in `item.reserved_02` ('Y' the end warning is still due, 'N' it is
// done or came too late), the list of watched items, and finding the next warning due.
namespace WatchedItems {

// "update item set reserved_02 = 'Y' where nummer in (n,n,...)"; empty when no entry is an item
// number (entries that are not plain digits are left out: they come from list captions).
QString markStatement(const QStringList &numbers);
// Marks the items as watched in one statement; a failure shows SQLite's text. False when
// nothing was marked.
bool markWatched(Database &db, const QStringList &numbers);

// The watched items (both marks) that end at `sinceUtc` or later, in the item list's row
// layout and the database's order.
QString listQuery(double sinceUtc);

// The watched item whose warning is due next: the soonest end before `limitUtc` among items
// marked 'Y', leaving out the numbers in `skip`.
struct DueItem
{
    QString number;
    QString title;
    double endUtc = 0;
    double endLocal = 0;
};
// The query nextDue() runs: number, title and end of the marked items due before `limitUtc`,
// soonest first.
QString dueQuery(double limitUtc, const QSet<QString> &skip = {});
std::optional<DueItem> nextDue(Database &db, double limitUtc, const QSet<QString> &skip = {});

// What the end warning does at one timer tick: nothing, ask about the item (it has not ended
// yet), or switch its mark silently (it ended before its turn came).
enum class WatchAction { None, Ask, Silent };
struct WatchTurn
{
    WatchAction action = WatchAction::None;
    DueItem item;
};
// The turn due at the local time `nowLocal` (a day number) with the warning `minutes` before
// the end.
WatchTurn nextTurn(Database &db, double nowLocal, int minutes, const QSet<QString> &skip = {});

// Switches the item's mark to 'N'. Quiet: false when the statement failed.
bool markDone(Database &db, const QString &number);

// The items marked 'Y' (the watch list of the CLI): number, title, end (UTC), mark.
QString watchedQuery();

} // namespace WatchedItems

} // namespace bidlark
