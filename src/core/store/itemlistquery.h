#pragma once

#include "core/ebay/ebaydatetime.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace bidlark {

class Database;
struct SqlRow;

// What a column of the item list shows. Column 0 always shows the item number (tag 0); columns
// 1 to 19 show the tags of the column sequence.
enum ItemTag : int {
    TagNumber = 0,
    TagTitle = 1,
    TagRemaining = 2,
    TagPrice = 3,
    TagStartPrice = 4,
    TagCurrency = 5,
    TagProduct = 6,
    TagStartQuantity = 7,
    TagQuantity = 8,
    TagBids = 9,
    TagEnded = 10,
    TagPurchase = 11,
    TagBegin = 12,
    TagEnd = 13,
    TagInsertDate = 14,
    TagLastUpdate = 15,
    TagSeller = 16,
    TagReserve = 17,
    TagCountry = 18,
    TagRegion = 19,
    TagCount = 20
};

// The 21 columns every query that feeds the item list returns, in this order.
enum ItemRowField : int {
    FieldNummer = 0,
    FieldBezeichnung,
    FieldProdukt,
    FieldWaehrung,
    FieldPreis,
    FieldStartpreis,
    FieldStartMenge,
    FieldMenge,
    FieldAnzGebote,
    FieldBeendet,
    FieldKaufart,
    FieldBeginn,
    FieldEnde,
    FieldInsertDate,
    FieldLastUpdate,
    FieldAuktionType,
    FieldSeller,
    FieldReservePrice,
    FieldProduktId,
    FieldReserved01,
    FieldRegion,
    FieldCount
};

// How the cells of a column compare when the list is sorted on screen.
enum class ItemSortKind { Number, Real, Integer, DateTime, Text, None };
ItemSortKind itemSortKind(int tag);

// Qt::Alignment value of a tag's column (left, centre or right).
int itemColumnAlignment(int tag);

// One row of the item list: the cell texts by tag plus what sorting and drawing need, parsed
// once when the row is read so that a sort never parses text.
struct ItemRow
{
    std::array<QString, TagCount> cells;
    qint64 productId = 0;
    int auctionType = 0; // 0, 1, 2; -1 for any other value (no image)
    bool ended = false;  // "Y" in the ended column

    qint64 number = 0;                 // tag 0
    std::array<double, TagCount> keys{}; // tags 3, 4 (reals), 7 to 9 (integers), 12 to 15 (day numbers)
};

// UTC day numbers to local time as UtcToLocal gives them, asking the system's conversion (which
// looks at the zone file on every call: most of a date cell's cost once) a few times per span
// between two offset changes instead of once per value. A span the system does not confirm as
// constant is converted value by value.
class LocalTimeCache
{
public:
    double toLocal(double utc);

private:
    static constexpr int Mixed = 1 << 30;
    struct Span
    {
        qint64 end;  // seconds since 1970, UTC, exclusive
        int offset;  // seconds, or Mixed
    };
    int offsetFor(qint64 secs); // secs: since 1970, UTC

    std::map<qint64, Span> m_spans; // by start, seconds since 1970 (UTC)
    QTimeZone m_zone;
    bool m_zoneRead = false;
};

// The date and remaining-time formats of ItemCellFormat, compiled on first use and again when
// the locale or the remaining-time format changes.
struct ItemCellCompiled
{
    std::optional<DateTimeTextFormat> dates;
    std::optional<RemainingTimeFormat> remaining;
};

// How rows turn into cell texts.
struct ItemCellFormat
{
    QString remainingFormat; // TextId::RemainingTime: days, hours, minutes
    double nowLocal = 0;     // the current local time as a day number
    // The dates' formats and names: the language pack's locale (Language::locale()).
    QLocale locale;
    // false: cells as the list shows them (local dates as texts of `locale`, prices with two
    // decimals); true: the values as stored, dates as "%f" day numbers, the same on every
    // machine (for scripts)
    bool storedValues = false;
    // Shared by the copies of one format: one fill asks the time zone a few times per span
    // between two offset changes of its dates.
    std::shared_ptr<LocalTimeCache> localTime = std::make_shared<LocalTimeCache>();
    std::shared_ptr<ItemCellCompiled> compiled = std::make_shared<ItemCellCompiled>();

    // Current local time, RemainingTime (or a plain fallback when it is empty) and the locale.
    // The formats made by now() in one thread share their caches from fill to fill: the spans
    // while the system's time zone stays the same, the compiled formats while the locale and
    // the remaining-time format do.
    static ItemCellFormat now(const QString &remainingFormat, const QLocale &locale = QLocale());
};

ItemRow makeItemRow(const SqlRow &row, const ItemCellFormat &format);

// The list shows at most this many rows.
constexpr int ItemListLimit = 1000;

namespace ItemListQuery {

// The selects of a product's and a category's items, without filter and order.
QString productItems(qint64 productId);
QString categoryItems(qint64 categoryId);

// The order clause for a sort by the column showing `tag` (-1: none, ordered by the end time);
// direction 1 ascending, anything else descending. The remaining time orders by the end.
QString ItemOrderBy(int tag, int direction);

// Runs the query and appends at most `limit` rows (the query is stopped there). Errors are
// silent: the rows read so far are kept. Returns whether the query ran without error.
bool read(Database &db, const QString &sql, const ItemCellFormat &format, std::vector<ItemRow> &rows,
          int limit = ItemListLimit);

} // namespace ItemListQuery

// Compares two rows by the column showing `tag`: <0, 0, >0 for ascending order.
int compareItemRows(const ItemRow &a, const ItemRow &b, int tag);

// Sorts rows on screen by a tag, direction 1 ascending, -1 descending; equal rows keep their order.
void sortItemRows(std::vector<ItemRow> &rows, int tag, int direction);

// "12.5abc" reads 12.5, "" and "abc" read 0: the leading number, with a decimal point.
double leadingReal(const QString &text);

// A price as the program shows it: two decimals and a point ("1250.0" gives "1250.00"). A text
// that is not wholly a number (empty, NULL, "n/a") is shown as it stands.
QString PriceText(const QString &stored);
QString PriceText(double value);

} // namespace bidlark
