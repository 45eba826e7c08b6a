/*
 * Turns the rows of ChartQuery into per-currency chart points. runQuery feeds each row to an
 * accumulator's AddRow. AddRow filters the row through ReadChartSale, turns its UTC end into local
 * fields with a caching LocalClock, and adds price × units and units to one bucket of the row's
 * currency record. ComputeChart then lists the currencies, picks the preferred one or else the
 * first, and makes one averaged point per bucket. The distribution kind instead keeps every sale
 * and passes it to ComputePriceDistribution for quartiles and round-width bins.
 */
#include "core/analysis/chartstats.h"

#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bidlark {

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 UnixEpochDay = 25569; // 1970-01-01 as a day number

// Gives 0 instead of dividing when a bucket has no units or no positive price sum.
double bucketAverage(double priceSum, int units)
{
    return priceSum > 0 && units > 0 ? priceSum / units : 0.0;
}

// Pools the buckets in [from, to) before dividing, so each unit weighs the same. Buckets of 10 for
// 1 unit and 40 for 3 units give 50/4 = 12.5, not the mean of 10 and 13.33.
template <class Record> double overallAverage(const Record &r, int from, int to)
{
    double price = 0;
    qint64 units = 0;
    for (int b = from; b < to; ++b) {
        price += r.priceSum[b];
        units += r.units[b];
    }
    return price != 0 && units != 0 ? price / double(units) : 0.0;
}

} // namespace

QString ChartQuery(bool category, qint64 id)
{
    if (category)
        return QStringLiteral("select i.waehrung, i.preis, i.anz_gebote, i.start_menge, i.menge, i.beendet, "
                              "i.auktion_type, i.ende, i.reserve_price from item i, produkt p where "
                              "i.produkt_id = p.oid and p.kat_id = ") +
               QString::number(id);
    return QStringLiteral(
               "select waehrung, preis, anz_gebote, start_menge, menge, beendet, auktion_type, ende, "
               "reserve_price from item where produkt_id = ") +
           QString::number(id);
}

bool ReadChartSale(const SqlRow &row, bool reservePrice, ChartSale *sale)
{
    // The column indexes follow ChartQuery's select list: 1 price, 2 bids, 3 offered, 5 ended, 6
    // type, 7 end, 8 reserve flag.
    const int type = stats::readInt(row.raw(6));
    if (type != 0 && type != 1)
        return false;
    if (!stats::isYes(row.raw(5)))
        return false;
    if (reservePrice && stats::isYes(row.raw(8)))
        return false;
    const int bids = stats::readInt(row.raw(2));
    if (bids <= 0)
        return false;
    const int offered = stats::readInt(row.raw(3));
    // With 5 offered and 3 bids, 3 units count. With 1 offered and 4 bids, 1 unit counts.
    sale->units = offered <= 1 ? 1 : std::min(bids, offered);
    sale->price = stats::readDouble(row.raw(1));
    sale->endUtc = stats::readDouble(row.raw(7));
    return true;
}

// --- LocalClock

namespace {

// The offset of local time from UTC, in seconds, at a time given in seconds since 1899-12-30 UTC.
int offsetAt(qint64 seconds)
{
    // A day-number time in seconds is moved back by 25569 days to get Unix time. Qt then gives the
    // local zone's offset at that instant.
    return QDateTime::fromSecsSinceEpoch(seconds - UnixEpochDay * SecondsPerDay, Qt::UTC)
        .toLocalTime()
        .offsetFromUtc();
}

} // namespace

// The 16384 slots live on the heap. A day uses slot day % 16384, so two days that far apart evict
// each other and are simply looked up again.
LocalClock::LocalClock() : m_slots(std::make_unique<std::array<Slot, 16384>>()) {}

LocalClock::Fields LocalClock::fields(double utc)
{
    Fields f;
    QDate date;
    qint64 secondOfDay = 0;
    if (utc >= 0 && utc < 2958466) { // up to the year 9999
        // Whole seconds, rounded as DayNumberToDateTime rounds them.
        const double whole = std::trunc(utc);
        // For example, utc 45000.75 gives 45000 × 86400 + 64800 seconds.
        const qint64 total =
            static_cast<qint64>(whole) * SecondsPerDay + std::llround((utc - whole) * SecondsPerDay);
        const qint64 day = total / SecondsPerDay;
        Slot &slot = (*m_slots)[static_cast<std::size_t>(day % qint64(m_slots->size()))];
        if (slot.day != day) {
            slot.day = day;
            // If both ends of the UTC day share an offset, the whole day shares it, and no further
            // lookups are needed.
            slot.first = offsetAt(day * SecondsPerDay);
            slot.last = offsetAt(day * SecondsPerDay + SecondsPerDay - 1);
        }
        // A day whose offset changes (summer time begins or ends) is looked up row by row.
        const qint64 local = total + (slot.first == slot.last ? slot.first : offsetAt(total));
        // This is floor division. A local time of -3600 s falls in day -1 with secondOfDay 82800,
        // rather than in day 0.
        const qint64 days =
            local >= 0 ? local / SecondsPerDay : -((-local + SecondsPerDay - 1) / SecondsPerDay);
        secondOfDay = local - days * SecondsPerDay;
        // Day number 0 is 1899-12-30.
        date = QDate(1899, 12, 30).addDays(days);
        f.local = double(days) + double(secondOfDay) / SecondsPerDay;
    } else {
        // Dates before 1899 (and the no-date value): the slow way, as TEbayDateTime does it.
        const double local = TEbayDateTime::fromUtc(utc).local();
        QTime time;
        // If the conversion fails, `valid` stays false and the row is counted nowhere.
        if (!DayNumberToDateTime(local, &date, &time))
            return f;
        secondOfDay = time.msecsSinceStartOfDay() / 1000;
        f.local = local;
    }
    if (!date.isValid())
        return f;
    f.year = date.year();
    f.month = date.month();
    // Qt counts Monday 1 to Sunday 7. % 7 + 1 turns Sunday 7 into 1 and Saturday 6 into 7.
    f.weekday = date.dayOfWeek() % 7 + 1;
    f.hour = static_cast<int>(secondOfDay / 3600);
    f.valid = true;
    return f;
}

template <class Record> bool TChartStat<Record>::beginRow(const SqlRow &row, ChartSale *sale)
{
    // The currency record is taken before the sale test. So a currency appears in the list even
    // when none of its rows counts, and it then shows empty buckets.
    m_current = &m_currencies.find(row.raw(0));
    return ReadChartSale(row, m_reservePrice, sale);
}

// --- The accumulators

void TMonthStat::AddRow(const SqlRow &row)
{
    ChartSale sale;
    if (!beginRow(row, &sale))
        return;
    const LocalClock::Fields f = m_clock.fields(sale.endUtc);
    if (f.valid)
        add(*m_current, f.month - 1, sale);
}

double TMonthStat::Average(int currencyIndex) const
{
    return overallAverage(record(currencyIndex), 0, 12);
}

void TWeekStat::AddRow(const SqlRow &row)
{
    ChartSale sale;
    if (!beginRow(row, &sale))
        return;
    const LocalClock::Fields f = m_clock.fields(sale.endUtc);
    if (f.valid)
        add(*m_current, f.weekday - 1, sale);
}

double TWeekStat::Average(int currencyIndex) const
{
    return overallAverage(record(currencyIndex), 0, 7);
}

void TDayStat::AddRow(const SqlRow &row)
{
    ChartSale sale;
    if (!beginRow(row, &sale))
        return;
    const LocalClock::Fields f = m_clock.fields(sale.endUtc);
    if (f.valid)
        add(*m_current, f.hour, sale);
}

double TDayStat::Average(int currencyIndex) const
{
    return overallAverage(record(currencyIndex), 0, 24);
}

void TYearStat::AddRow(const SqlRow &row)
{
    ChartSale sale;
    if (!beginRow(row, &sale))
        return;
    const LocalClock::Fields f = m_clock.fields(sale.endUtc);
    // Years outside 2000 to 2063 are dropped, since the record holds 64 years of 12 buckets.
    if (!f.valid || f.year < 2000 || f.year > 2063)
        return;
    const int offset = f.year - 2000;
    // For example, March 2005 goes to bucket 5 × 12 + 2 = 62.
    add(*m_current, offset * 12 + f.month - 1, sale);
    m_current->minYear = std::min(m_current->minYear, offset);
    m_current->maxYear = std::max(m_current->maxYear, offset);
}

double TYearStat::Average(int currencyIndex) const
{
    const TYearRecord &r = record(currencyIndex);
    // minYear starts at 99 and maxYear at 0, so minYear above maxYear means no row was added.
    if (r.minYear > r.maxYear)
        return 0;
    // Only the years that were seen are pooled.
    return overallAverage(r, r.minYear * 12, (r.maxYear + 1) * 12);
}

// An interval of 0 or below becomes 1, which keeps the bucket division defined.
TUserStat::TUserStat(bool reservePrice, int interval, double nowLocal)
    : TChartStat(reservePrice), m_interval(std::max(1, interval)), m_now(nowLocal)
{
}

void TUserStat::AddRow(const SqlRow &row)
{
    ChartSale sale;
    if (!beginRow(row, &sale))
        return;
    const LocalClock::Fields f = m_clock.fields(sale.endUtc);
    if (!f.valid)
        return;
    // Truncation goes toward zero. With now 100.2, an end at 100.9 gives -0 and lands in bucket 0.
    // An end at 101.5 gives -1 and is dropped by the test below, which also drops NaN.
    const double age = std::trunc(m_now - f.local);
    // A sale that ends more than a day from now is no recent sale, whatever the division says.
    if (!(age >= 0) || age >= 15.0 * m_interval)
        return;
    // With interval 7, an age of 20 days goes to bucket 2. Ages from 105 days on are past bucket
    // 14 and were dropped above.
    add(*m_current, static_cast<int>(age) / m_interval, sale);
}

double TUserStat::Average(int currencyIndex) const
{
    return overallAverage(record(currencyIndex), 0, 15);
}

void TPriceStat::AddRow(const SqlRow &row)
{
    ChartSale sale;
    if (beginRow(row, &sale))
        m_current->sales.emplace_back(sale.price, sale.units);
}

double TPriceStat::Average(int currencyIndex) const
{
    double price = 0;
    qint64 units = 0;
    // Each price is weighted by its units.
    for (const auto &[p, u] : record(currencyIndex).sales) {
        price += p * u;
        units += u;
    }
    return price != 0 && units != 0 ? price / double(units) : 0.0;
}

// --- The price distribution

namespace {

// The value at a 0-based place of the ordered unit prices.
double valueAt(const std::vector<std::pair<double, int>> &sorted, qint64 place)
{
    // Walks the runs of equal prices. With (10,2),(20,3), places 0–1 give 10 and places 2–4 give
    // 20.
    qint64 seen = 0;
    for (const auto &[price, units] : sorted) {
        seen += units;
        if (place < seen)
            return price;
    }
    // A place past the total gives the highest price; an empty list gives 0.
    return sorted.empty() ? 0 : sorted.back().first;
}

double quantile(const std::vector<std::pair<double, int>> &sorted, qint64 count, double p)
{
    // With 4 units of 10, 20, 30, 40 and p = 0.5: h = 1.5, lower is 1, and the result is 20 + 0.5
    // × (30 − 20) = 25.
    const double h = double(count - 1) * p;
    const auto lower = static_cast<qint64>(std::floor(h));
    const double low = valueAt(sorted, lower);
    // At the last place there is no neighbour to interpolate toward.
    if (lower + 1 >= count)
        return low;
    return low + (h - double(lower)) * (valueAt(sorted, lower + 1) - low);
}

// The smallest of 1, 2, 2.5, 5 and 10 times a power of ten that is at least `raw`.
double roundWidth(double raw)
{
    // For raw 37, the power is 10 and the steps give 10, 20, 25, 50, so 50 is chosen. The 1e-12
    // slack picks a step when raw exceeds it only by a rounding error.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (step * power >= raw * (1 - 1e-12))
            return step * power;
    return 10 * power;
}

} // namespace

PriceDistribution ComputePriceDistribution(std::vector<std::pair<double, int>> sales)
{
    PriceDistribution d;
    // Entries with no units or with an infinite or NaN price are removed before counting.
    sales.erase(std::remove_if(
                    sales.begin(), sales.end(),
                    [](const std::pair<double, int> &s) { return s.second <= 0 || !std::isfinite(s.first); }),
                sales.end());
    qint64 count = 0;
    for (const auto &s : sales)
        count += s.second;
    if (count == 0)
        return d;
    std::sort(sales.begin(), sales.end());
    // The unit total is capped at the int range for the result.
    d.units = static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
    d.q1 = quantile(sales, count, 0.25);
    d.median = quantile(sales, count, 0.5);
    d.q3 = quantile(sales, count, 0.75);

    const double low = sales.front().first;
    const double high = sales.back().first;
    // For 100 units, ceil(log2 100) = 7, plus 1 gives 8 bins wanted.
    const int wanted = std::clamp(static_cast<int>(std::ceil(std::log2(double(count)))) + 1, 1, 20);
    double width = 0;
    // Prices 13 to 87 with 8 bins wanted give a raw width of 9.25, which rounds to 10. The start
    // is then 10, and there are ceil(7.7) = 8 bins.
    if (high > low)
        width = roundWidth((high - low) / wanted);
    else
        width = low != 0 ? roundWidth(std::fabs(low) / 10) : 1.0;
    const double start = std::floor(low / width) * width;
    // The last bin holds the highest price also when it lies on the bin's upper bound.
    const int binCount = std::max(1, static_cast<int>(std::ceil((high - start) / width - 1e-9)));
    d.bins.resize(static_cast<std::size_t>(binCount));
    for (int b = 0; b < binCount; ++b) {
        d.bins[std::size_t(b)].from = start + b * width;
        d.bins[std::size_t(b)].to = start + (b + 1) * width;
    }
    for (const auto &[price, units] : sales) {
        const int b =
            std::clamp(static_cast<int>(std::floor((price - start) / width + 1e-9)), 0, binCount - 1);
        d.bins[std::size_t(b)].priceSum += price * units;
        d.bins[std::size_t(b)].units += units;
    }
    return d;
}

// --- One chart

namespace {

template <class Stat> bool runQuery(Database &db, const QString &sql, Stat &stat, ChartResult &result)
{
    // Every row passes through AddRow as it arrives.
    const bool ok = db.exec(sql, [&stat](const SqlRow &row) {
        stat.AddRow(row);
        return false;
    });
    // Rows read before a failure stay in the accumulator, and ComputeChart still builds the chart
    // from them.
    if (!ok) {
        result.ok = false;
        result.error = db.lastError();
    }
    return ok;
}

// Steps shared by every kind: the currency list and the chosen currency.
template <class Stat> bool chooseCurrency(const Stat &stat, const ChartOptions &options, ChartResult &result)
{
    for (const auto &entry : stat.currencies())
        result.currencies << entry.first;
    // When no rows arrived there is no currency: the index stays -1 and there are no points.
    if (result.currencies.isEmpty())
        return false;
    // A preferred currency that is not found gives -1, which becomes 0, the first currency.
    result.currencyIndex = std::max(0, stat.indexOf(options.preferredCurrency));
    result.average = stat.Average(result.currencyIndex);
    return true;
}

template <class Record> void addPoint(ChartResult &result, const Record &r, int bucket, const QString &label)
{
    result.points.push_back(
        ChartPoint{label, bucketAverage(r.priceSum[bucket], r.units[bucket]), r.units[bucket]});
}

QString listEntry(const QStringList &list, int index)
{
    // If too few names were given, the label is an empty text.
    return list.value(index);
}

} // namespace

ChartResult ComputeChart(Database &db, const QString &sql, const ChartOptions &o)
{
    ChartResult result;
    switch (o.kind) {
    case ChartKind::Month: {
        TMonthStat stat(o.reservePrice);
        runQuery(db, sql, stat, result);
        if (!chooseCurrency(stat, o, result))
            break;
        const auto &r = stat.record(result.currencyIndex);
        for (int m = 0; m < 12; ++m)
            addPoint(result, r, m, listEntry(o.monthNames, m));
        break;
    }
    case ChartKind::Weekday: {
        TWeekStat stat(o.reservePrice);
        runQuery(db, sql, stat, result);
        if (!chooseCurrency(stat, o, result))
            break;
        // Bucket (i+1) % 7 puts Monday (weekday 2, bucket 1) first and Sunday (bucket 0) last.
        const auto &r = stat.record(result.currencyIndex);
        // Monday first, Sunday (weekday 1) last.
        for (int i = 0; i < 7; ++i)
            addPoint(result, r, (i + 1) % 7, listEntry(o.weekdayNames, i));
        break;
    }
    case ChartKind::Timeline: {
        TYearStat stat(o.reservePrice);
        runQuery(db, sql, stat, result);
        if (!chooseCurrency(stat, o, result))
            break;
        const auto &r = stat.record(result.currencyIndex);
        // Every month from the first year seen to the last becomes a point, empty months included,
        // labelled like "3.2005". With no rows added, the loop runs zero times.
        for (int y = r.minYear; y <= r.maxYear; ++y)
            for (int m = 1; m <= 12; ++m)
                addPoint(result, r, y * 12 + m - 1, QStringLiteral("%1.%2").arg(m).arg(2000 + y));
        break;
    }
    case ChartKind::Hour: {
        TDayStat stat(o.reservePrice);
        runQuery(db, sql, stat, result);
        if (!chooseCurrency(stat, o, result))
            break;
        const auto &r = stat.record(result.currencyIndex);
        for (int h = 0; h < 24; ++h)
            addPoint(result, r, h, QString::number(h) + QLatin1Char('h'));
        break;
    }
    case ChartKind::ShortTerm: {
        TUserStat stat(o.reservePrice, o.interval, o.nowLocal);
        runQuery(db, sql, stat, result);
        if (!chooseCurrency(stat, o, result))
            break;
        const auto &r = stat.record(result.currencyIndex);
        // Bucket i is dated i intervals before today. With interval 7, bucket 2 shows the date 14
        // days back.
        for (int i = 0; i < 15; ++i)
            addPoint(result, r, i,
                     DayNumberText(std::floor(o.nowLocal) - double(i) * stat.interval(), DateTextForm::Date,
                                   o.locale));
        break;
    }
    case ChartKind::Distribution: {
        TPriceStat stat(o.reservePrice);
        runQuery(db, sql, stat, result);
        if (!chooseCurrency(stat, o, result))
            break;
        // Only the chosen currency's sales form the distribution. Each bin becomes a point
        // labelled like "10.00-20.00".
        result.distribution = ComputePriceDistribution(stat.record(result.currencyIndex).sales);
        for (const PriceDistribution::Bin &bin : result.distribution.bins)
            result.points.push_back(ChartPoint{QString::asprintf("%.2f-%.2f", bin.from, bin.to),
                                               bucketAverage(bin.priceSum, bin.units), bin.units});
        break;
    }
    }
    return result;
}

} // namespace bidlark
