#pragma once

#include "core/analysis/statvalues.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace bidlark {

class Database;
struct ItemFilter;
struct SqlRow;

// The chart kinds, in the order of the chart selector (its entries' image indexes).
enum class ChartKind { Month = 0, Weekday = 1, Timeline = 2, Hour = 3, ShortTerm = 4, Distribution = 5 };
inline constexpr int ChartKindCount = 6;

// The statement the charts run for a product or for all products of a category; the caller
// appends the item filter's condition. Columns: currency, price, bids, offered quantity,
// remaining quantity, ended flag, auction type, end, reserve flag.
QString ChartQuery(bool category, qint64 id);

// One row of ChartQuery as the charts count it.
struct ChartSale
{
    double price = 0;
    int units = 0;
    double endUtc = 0;
};

// Reads a row; true when it is a sale the charts count: an ended auction or power auction with
// bids (buy-it-now offers never count), not left out by the reserve price option. The units are
// 1 when at most one unit was offered, else the smaller of bids and offered quantity.
bool ReadChartSale(const SqlRow &row, bool reservePrice, ChartSale *sale);

// Local time fields of a UTC day number, as TEbayDateTime gives them (whole seconds, the zone's
// offset at that instant). Remembers the offsets of the UTC days it met, so that a pass over many
// rows asks the time zone rules about twice per day seen (and per row only on the days the zone
// changes its offset).
class LocalClock
{
public:
    struct Fields
    {
        int year = 0;
        int month = 0;    // 1..12
        int weekday = 0;  // 1 Sunday .. 7 Saturday
        int hour = 0;     // 0..23
        double local = 0; // the local day number
        bool valid = false;
    };
    LocalClock();
    Fields fields(double utc);

private:
    struct Slot
    {
        qint64 day = -1;
        int first = 0; // the offsets at the first and the last second of the day
        int last = 0;
    };
    std::unique_ptr<std::array<Slot, 16384>> m_slots;
};

// Price sums (price x units) and unit counts per bucket.
template <int N> struct TBucketRecord
{
    static constexpr int Buckets = N;
    std::array<double, N> priceSum{};
    std::array<int, N> units{};
};

// The accumulators of the chart kinds: one record per currency, fed row by row.
template <class Record> class TChartStat
{
public:
    explicit TChartStat(bool reservePrice) : m_reservePrice(reservePrice) {}
    const std::vector<std::pair<QString, Record>> &currencies() const { return m_currencies.entries(); }
    const Record &record(int currencyIndex) const
    {
        return currencies().at(std::size_t(currencyIndex)).second;
    }
    // The index of a currency, found without regard to letter case; -1 when absent.
    int indexOf(const QString &currency) const
    {
        for (std::size_t i = 0; i < currencies().size(); ++i)
            if (currencies()[i].first.compare(currency, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }

protected:
    // Selects the row's currency record (created when new) and reads the sale.
    bool beginRow(const SqlRow &row, ChartSale *sale);
    static void add(Record &r, int bucket, const ChartSale &sale)
    {
        r.priceSum[bucket] += sale.price * sale.units;
        r.units[bucket] += sale.units;
    }

    stats::CurrencyMap<Record> m_currencies;
    Record *m_current = nullptr;
    bool m_reservePrice;
    LocalClock m_clock;
};

// Calendar month of the end, all years together; bucket m-1 for month m.
class TMonthStat : public TChartStat<TBucketRecord<12>>
{
public:
    using TChartStat::TChartStat;
    void AddRow(const SqlRow &row);
    double Average(int currencyIndex) const;
};

// Weekday of the end; bucket w-1 for weekday w (1 Sunday .. 7 Saturday).
class TWeekStat : public TChartStat<TBucketRecord<7>>
{
public:
    using TChartStat::TChartStat;
    void AddRow(const SqlRow &row);
    double Average(int currencyIndex) const;
};

// Hour of the end time, 0..23.
class TDayStat : public TChartStat<TBucketRecord<24>>
{
public:
    using TChartStat::TChartStat;
    void AddRow(const SqlRow &row);
    double Average(int currencyIndex) const;
};

// Year and month of the end, 2000 to 2063: bucket (year - 2000) * 12 + month - 1, with the
// lowest and highest year offset counted.
struct TYearRecord : TBucketRecord<64 * 12>
{
    int minYear = 99;
    int maxYear = 0;
};
class TYearStat : public TChartStat<TYearRecord>
{
public:
    using TChartStat::TChartStat;
    void AddRow(const SqlRow &row);
    double Average(int currencyIndex) const;
};

// Age of the sale in whole days divided by the interval, buckets 0 (newest) to 14. An interval
// below 1 counts as 1; a sale ending more than a day after `nowLocal` is in no bucket.
class TUserStat : public TChartStat<TBucketRecord<15>>
{
public:
    TUserStat(bool reservePrice, int interval, double nowLocal);
    void AddRow(const SqlRow &row);
    double Average(int currencyIndex) const;
    int interval() const { return m_interval; }

private:
    int m_interval;
    double m_now;
};

// The sold prices with their units, for the price distribution.
struct TPriceRecord
{
    std::vector<std::pair<double, int>> sales;
};
class TPriceStat : public TChartStat<TPriceRecord>
{
public:
    using TChartStat::TChartStat;
    void AddRow(const SqlRow &row);
    double Average(int currencyIndex) const;
};

// The price distribution of one currency's sales, every unit one value.
struct PriceDistribution
{
    struct Bin
    {
        double from = 0; // [from, to); the last bin includes its upper bound
        double to = 0;
        double priceSum = 0;
        int units = 0;
    };
    std::vector<Bin> bins;
    int units = 0;
    double median = 0;
    double q1 = 0;
    double q3 = 0;
};

// Quartiles with linear interpolation between the ordered unit prices (the median of an even
// count is the mean of the middle two); bins of a round width (1, 2, 2.5 or 5 times a power of
// ten), about 1 + log2(units) of them, at most 20.
PriceDistribution ComputePriceDistribution(std::vector<std::pair<double, int>> sales);

// What a chart shows.
struct ChartOptions
{
    ChartKind kind = ChartKind::Month;
    bool reservePrice = false;
    int interval = 7;              // days per short-term bucket
    double nowLocal = 0;           // the current local time as a day number (short term)
    QString preferredCurrency;     // found without regard to case; else the first currency
    QStringList monthNames;        // 12, January first
    QStringList weekdayNames;      // 7, Monday first
    QLocale locale = QLocale::c(); // the short-term dates
};

struct ChartPoint
{
    QString label;
    double average = 0; // price sum / units when the price sum is above 0, else 0
    int units = 0;
};

struct ChartResult
{
    QStringList currencies; // in order of first appearance
    int currencyIndex = -1; // the one shown; -1 when there is none
    std::vector<ChartPoint> points;
    double average = 0;             // over every bucket of the chosen currency
    PriceDistribution distribution; // the distribution kind only
    bool ok = true;                 // false: the query failed after the rows in here
    QString error;                  // the database's text then
};

// Runs `sql` (ChartQuery plus a filter condition) row by row and builds the chart of the kind.
ChartResult ComputeChart(Database &db, const QString &sql, const ChartOptions &options);

} // namespace bidlark
