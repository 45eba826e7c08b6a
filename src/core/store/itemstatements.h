#pragma once

#include "core/ebay/itempageparser.h"

#include <QString>

namespace bidlark {

// The statements that write an item row from a parsed item page, shared by the item save
// dialog and the update engine.
//
// Texts go into the statements as they come from the parser (already SQL-ready); as a second
// line of defence a text whose apostrophes are not all doubled is quoted here. Values that are
// written unquoted (item number, price, quantity, bids, dates, auction type) must be plain
// decimal numbers: anything else is left empty, so the statement fails with SQLite's syntax
// error, and no page text can ever become part of the SQL itself. An empty price, quantity or
// bid count (a value line without digits, a fixed-price page without "History:") is no such
// fault: a new row stores NULL, a refresh keeps the stored value. A number too big to be finite
// counts as empty. Run the result through Database::exec, which refuses a text holding a second
// statement.
namespace ItemStatements {

// "insert into item (...) values (...)": a new row in product `productId`, stored at the local
// day number `now` (insert_date and last_update). Start price and start quantity take the
// price and quantity found now.
QString insert(const ParsedItem &item, qint64 productId, double now);

// The update run's refresh of price, quantity, bids, end state, bought-now and reserve flags
// of the row with the page's item number; a missing number leaves its column as stored.
QString refresh(const ParsedItem &item, double now);

// The same refresh with its values bound (Database::execBound), so a run compiles the statement
// once: refreshBoundSql() takes refreshValues() in order (an empty text where a number is
// missing). False (and no values) when a value that refresh() writes unquoted is neither a plain
// number nor missing; refresh() then gives the statement that fails with SQLite's error.
QString refreshBoundSql();
bool refreshValues(const ParsedItem &item, double now, QStringList *values);

// The save dialog's update of a stored item (mode 1): the refresh values, and the product.
QString updateFromDialog(const ParsedItem &item, qint64 productId, double now);

// True when `value` may be written unquoted: an optional minus, digits and at most one point,
// with at least one digit.
bool isPlainNumber(QStringView value);

// True for a value field the page gave no usable number for: empty, or a plain number too big
// to be finite.
bool isMissingNumber(const QString &value);

// `text` ready for a single-quoted literal: unchanged when every run of apostrophes in it has
// an even length (the parser's texts), otherwise with every apostrophe doubled.
QString sqlReadyText(const QString &text);

} // namespace ItemStatements

} // namespace bidlark
