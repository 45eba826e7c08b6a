#pragma once

#include "core/analysis/statvalues.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bidlark {

class Database;
struct ItemFilter;
struct SqlRow;
class SqlTypedRow;
class UserInterface;

// The figures of one product in one currency. Sums of prices are doubles, counts whole numbers;
// the lowest price starts at NoMinPrice (no sale yet).
struct CurrencyTotals
{
    static constexpr double NoMinPrice = 4294967295.0;

    double revenue = 0.0; // price x units over every sale counted
    double maxPrice = 0.0;
    double minPrice = NoMinPrice;
    double auctionSum = 0.0;   // sold auctions that ran to their end
    double boughtNowSum = 0.0; // auctions ended early by a buy-it-now purchase
    double buyItNowSum = 0.0;  // buy-it-now offers with at least one unit gone
    double lengthSums[4] = {}; // sold auctions of 3, 5, 7 and 10 days
    int units = 0;
    int auctionCount = 0;
    int boughtNowCount = 0;
    int buyItNowCount = 0;
    int bids = 0;
    int items = 0;
    int sold = 0; // for the sales ratio
    int unsold = 0;
    int lengthCounts[4] = {};
};

// The accumulator of one product: one CurrencyTotals per currency (letter case ignored, in the
// order first met). Feed it the rows of ProductStatsQuery() in the order the database returns
// them.
class TGridStat
{
public:
    explicit TGridStat(bool reservePrice) : m_reservePrice(reservePrice) {}

    // One row of ProductStatsQuery(), read.
    struct Values
    {
        const char *currency = nullptr; // UTF-8; nullptr for NULL
        double price = 0;
        int bids = 0;
        int offered = 0; // start_menge
        int left = 0;    // menge
        bool ended = false;
        int type = 0;
        bool boughtNow = false; // kaufart 'Y'
        double begin = 0;
        double end = 0;
        bool reserveNotMet = false;
    };
    void addValues(const Values &v);

    // values: the 11 columns of ProductStatsQuery() as text (nullptr for NULL).
    void addRow(const char *const *values);
    void addRow(const SqlRow &row);
    // The same row read in its types (no number written as text and read back).
    void addRow(const SqlTypedRow &row);

    const std::vector<std::pair<QString, CurrencyTotals>> &currencies() const { return m_map.entries(); }

private:
    void recordSale(CurrencyTotals &t, double price, int units, int slot);

    stats::CurrencyMap<CurrencyTotals> m_map;
    bool m_reservePrice;
};

// The columns of the statistics list, in the order the list and the report show them.
enum StatColumn {
    StatProduct = 0,
    StatAvgPrice,
    StatMaxPrice,
    StatMinPrice,
    StatCurrency,
    StatUnits,
    StatAvgBids,
    StatRevenue,
    StatRatio,
    StatAvgAuction,
    StatAvgBoughtNow,
    StatAvgBuyItNow,
    StatAvg3Days,
    StatAvg5Days,
    StatAvg7Days,
    StatAvg10Days,
    StatItems,
    StatColumnCount
};

// "select waehrung, ... from item where produkt_id = N" followed by the filter's condition
// without its state part (the statistics classify items by state themselves).
QString ProductStatsQuery(qint64 productId, const ItemFilter &filter);

// The 17 cells of one row as the list shows them: numbers with a decimal point whatever the
// locale, "-" where a figure has nothing to divide by.
QStringList StatisticsCells(const QString &product, const QString &currency, const CurrencyTotals &t);

// One product of the list: its id and the name its rows are labelled with.
struct StatsProduct
{
    qint64 id = 0;
    QString name;
};

// Appends the rows of one product (one per currency) to rows. When the query fails its error
// is shown through ui and the rows of what was read before it are still appended; returns false
// then.
bool AddProductStats(Database &db, UserInterface *ui, const StatsProduct &product, bool reservePrice,
                     const ItemFilter &filter, std::vector<QStringList> &rows);

// The rows of several products in the order given (the products of a category in tree order).
// False when a query failed (each failure shown; the other products' rows are there).
bool FillProductStats(Database &db, UserInterface *ui, const QList<StatsProduct> &products, bool reservePrice,
                      const ItemFilter &filter, std::vector<QStringList> &rows);

// Sorting the list: the comparison of two rows by a column (negative, 0, positive). Columns 0
// and 4 compare the product names without regard to case; 5 and 16 the cells as integers (no
// integer: 0); the others the leading number of the cell ("-" counts as 0, "45.5%" as 45.5).
int CompareStatRows(const QStringList &a, const QStringList &b, int column);
// Sorts by the column, direction 1 ascending, -1 descending; rows comparing equal keep their
// order.
void SortStatRows(std::vector<QStringList> &rows, int column, int direction);
// The leading number of a cell as the sort reads it.
double StatCellNumber(const QString &cell);

} // namespace bidlark
