/*
 * Computes per-product sales figures from the stored items and renders them as text rows for a
 * sortable list. For each product, AddProductStats runs ProductStatsQuery and feeds every row to a
 * TGridStat. TGridStat keeps one CurrencyTotals per currency and classifies each item by auction
 * type and state in addValues. StatisticsCells then renders each currency's totals as one row of
 * strings, which CompareStatRows and SortStatRows later order by reading numbers back out of the
 * formatted cells.
 */
#include "core/analysis/productstats.h"

#include "core/analysis/itemfilter.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bidlark {

namespace {

// Positions in ProductStatsQuery's select list; this order must match it, and QColumnCount is its
// length.
enum QueryColumn {
    QCurrency,
    QPrice,
    QBids,
    QStartQuantity,
    QQuantity,
    QEnded,
    QType,
    QBoughtNow,
    QBegin,
    QEnd,
    QReserve,
    QColumnCount
};

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// "-" when nothing was counted, which avoids a division by zero.
QString average(double sum, int count)
{
    return count == 0 ? QStringLiteral("-") : money(sum / count);
}

} // namespace

// slot picks one of the four length buckets, or -1 for none. Max and min take the price as given,
// while revenue adds price times units. A length bucket adds the price once but counts units,
// which is always 1 for its only caller, type 0.
void TGridStat::recordSale(CurrencyTotals &t, double price, int units, int slot)
{
    if (price > t.maxPrice)
        t.maxPrice = price;
    if (price < t.minPrice)
        t.minPrice = price;
    t.revenue += price * units;
    t.units += units;
    if (slot >= 0) {
        t.lengthSums[slot] += price;
        t.lengthCounts[slot] += units;
    }
}

void TGridStat::addRow(const SqlRow &row)
{
    // A row with at least QColumnCount columns is passed on directly, and any extra columns are
    // ignored.
    if (row.count >= QColumnCount) {
        addRow(row.values);
        return;
    }
    // A row with fewer columns than asked for: read what is there, the rest as NULL.
    const char *values[QColumnCount] = {};
    for (int i = 0; i < row.count; ++i)
        values[i] = row.values[i];
    addRow(values);
}

// Indexes v by QueryColumn, so v must hold at least QColumnCount entries; reading text and NULL is
// left to the stats helpers.
void TGridStat::addRow(const char *const *v)
{
    Values r;
    r.currency = v[QCurrency];
    r.price = stats::readDouble(v[QPrice]);
    r.bids = stats::readInt(v[QBids]);
    r.offered = stats::readInt(v[QStartQuantity]);
    r.left = stats::readInt(v[QQuantity]);
    r.ended = stats::isYes(v[QEnded]);
    r.type = stats::readInt(v[QType]);
    r.boughtNow = stats::isYes(v[QBoughtNow]);
    r.begin = stats::readDouble(v[QBegin]);
    r.end = stats::readDouble(v[QEnd]);
    r.reserveNotMet = stats::isYes(v[QReserve]);
    addValues(r);
}

void TGridStat::addRow(const SqlTypedRow &row)
{
    // Integers are clamped into int range so a huge stored count cannot wrap, and non-finite reals
    // become 0.
    const auto whole = [&row](int i) {
        const qint64 v = row.integer(i);
        return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
    };
    const auto real = [&row](int i) {
        const double v = row.real(i);
        return std::isfinite(v) ? v : 0.0;
    };
    Values r;
    r.currency = row.text(QCurrency);
    r.price = real(QPrice);
    r.bids = whole(QBids);
    r.offered = whole(QStartQuantity);
    r.left = whole(QQuantity);
    r.ended = stats::isYes(row.text(QEnded));
    r.type = whole(QType);
    r.boughtNow = stats::isYes(row.text(QBoughtNow));
    r.begin = real(QBegin);
    r.end = real(QEnd);
    r.reserveNotMet = stats::isYes(row.text(QReserve));
    addValues(r);
}

void TGridStat::addValues(const Values &v)
{
    // Every row counts as an item and adds its bids before any state check, so the average bids
    // include open and excluded items.
    CurrencyTotals &t = m_map.find(v.currency);
    t.bids += v.bids;
    t.items += 1;

    // With the reserve option on, an auction whose reserve was not met is kept out of sold and
    // unsold, although it was already counted as an item above.
    const bool excluded = m_reservePrice && v.reserveNotMet;
    switch (v.type) {
    case 0: {
        if (!v.ended || excluded)
            return;
        if (v.bids == 0) {
            t.unsold += 1;
            return;
        }
        // Length in whole days: begin 100.2 and end 107.9 give trunc(7.7) = 7, which is slot 2. A
        // 4-day auction gets no slot but still counts as a sale.
        const double days = std::trunc(v.end - v.begin);
        const int slot = days == 3 ? 0 : days == 5 ? 1 : days == 7 ? 2 : days == 10 ? 3 : -1;
        t.sold += 1;
        recordSale(t, v.price, 1, slot);
        // Sold auctions are split into those ended by an immediate purchase and those that ran to
        // their end.
        if (v.boughtNow) {
            t.boughtNowSum += v.price;
            t.boughtNowCount += 1;
        } else {
            t.auctionSum += v.price;
            t.auctionCount += 1;
        }
        return;
    }
    case 1: {
        if (!v.ended || excluded)
            return;
        if (v.bids == 0) {
            t.unsold += 1;
            return;
        }
        // Units sold are bounded by both bids and quantity offered. Offered 5 with 3 bids gives 3,
        // and offered 5 with 8 bids gives 5; a single item always counts 1.
        const int units = v.offered <= 1 ? 1 : std::min(v.bids, v.offered);
        t.sold += 1;
        recordSale(t, v.price, units, -1);
        return;
    }
    case 2: {
        // More left than offered (a quantity missing on the page) is no sale, not a negative one.
        const int units = v.offered - v.left;
        if (units <= 0) {
            if (v.ended)
                t.unsold += 1;
            return;
        }
        recordSale(t, v.price, units, -1);
        if (v.ended)
            t.sold += 1;
        t.buyItNowSum += v.price;
        t.buyItNowCount += 1;
        return;
    }
    // Other types count as items and bids but add nothing else.
    default:
        return;
    }
}

QString ProductStatsQuery(qint64 productId, const ItemFilter &filter)
{
    // productId is a number formatted by arg, so it cannot alter the statement's text; the filter
    // is asked for its condition without the state part.
    return QStringLiteral(
               "select waehrung, preis, anz_gebote, start_menge, menge, beendet, auktion_type, kaufart, "
               "beginn, ende, reserve_price from item where produkt_id = %1")
               .arg(productId) +
           filter.FilterCondition(false);
}

QStringList StatisticsCells(const QString &product, const QString &currency, const CurrencyTotals &t)
{
    QStringList c;
    c.reserve(StatColumnCount);
    c << product;
    // Revenue over units, so a multi-unit sale weighs in per unit.
    c << (t.units == 0 ? QStringLiteral("-") : money(t.revenue / t.units));
    // A max of 0, or a min still at NoMinPrice, means no sale was recorded.
    c << (t.maxPrice > 0 ? money(t.maxPrice) : QStringLiteral("-"));
    c << (t.minPrice >= CurrencyTotals::NoMinPrice ? QStringLiteral("-") : money(t.minPrice));
    c << currency;
    c << QString::number(t.units);
    // Average bids over every item of the currency, sold or not.
    c << money(t.items == 0 ? 0.0 : double(t.bids) / t.items);
    c << money(t.revenue);
    // The ratio is sold over sold plus unsold: 3 sold and 1 unsold gives "75.0%".
    const int judged = t.sold + t.unsold;
    c << (judged == 0 ? QStringLiteral("-")
                      : QString::number(100.0 * t.sold / judged, 'f', 1) + QLatin1Char('%'));
    c << average(t.auctionSum, t.auctionCount);
    c << average(t.boughtNowSum, t.boughtNowCount);
    c << average(t.buyItNowSum, t.buyItNowCount);
    // The four length columns, for 3, 5, 7 and 10 days, in the order of lengthSums.
    for (int i = 0; i < 4; ++i)
        c << average(t.lengthSums[i], t.lengthCounts[i]);
    c << QString::number(t.items);
    return c;
}

bool AddProductStats(Database &db, UserInterface *ui, const StatsProduct &product, bool reservePrice,
                     const ItemFilter &filter, std::vector<QStringList> &rows)
{
    TGridStat grid(reservePrice);
    // Rows are read in their SQL types instead of as text.
    const bool ok = db.execTyped(ProductStatsQuery(product.id, filter), [&grid](const SqlTypedRow &row) {
        grid.addRow(row);
        return false;
    });
    if (!ok && ui)
        ui->showPlainMessage(db.lastError());
    // Rows are appended even when the query failed, one per currency in the order each was first
    // met.
    for (const auto &[currency, totals] : grid.currencies())
        rows.push_back(StatisticsCells(product.name, currency, totals));
    return ok;
}

bool FillProductStats(Database &db, UserInterface *ui, const QList<StatsProduct> &products, bool reservePrice,
                      const ItemFilter &filter, std::vector<QStringList> &rows)
{
    bool ok = true;
    for (const StatsProduct &p : products)
        ok = AddProductStats(db, ui, p, reservePrice, filter, rows) && ok;
    return ok;
}

double StatCellNumber(const QString &cell)
{
    // The longest leading run that can belong to a number, then read as far as it is one.
    QByteArray text = cell.trimmed().toLatin1();
    // The scan stops at the first character a number cannot contain, so "45.5%" is cut to "45.5";
    // readDouble decides how much of the kept prefix it reads.
    qsizetype n = 0;
    while (n < text.size()) {
        const char ch = text.at(n);
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E'))
            break;
        ++n;
    }
    text.truncate(n);
    return stats::readDouble(text.constData());
}

int CompareStatRows(const QStringList &a, const QStringList &b, int column)
{
    const auto cell = [column](const QStringList &r) { return column < r.size() ? r.at(column) : QString(); };
    // Both the product and the currency column compare value(0) case-insensitively, and
    // QString::compare's result is reduced to -1, 0 or 1.
    if (column == StatProduct || column == StatCurrency) {
        const int c = QString::compare(a.value(0), b.value(0), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Unit and item counts are read as integers; a cell that is missing or does not parse counts
    // as 0.
    if (column == StatUnits || column == StatItems) {
        bool ok = false;
        qint64 x = cell(a).toLongLong(&ok);
        if (!ok)
            x = 0;
        qint64 y = cell(b).toLongLong(&ok);
        if (!ok)
            y = 0;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Every other column is compared by the number its text starts with.
    const double x = StatCellNumber(cell(a));
    const double y = StatCellNumber(cell(b));
    return x < y ? -1 : (x > y ? 1 : 0);
}

void SortStatRows(std::vector<QStringList> &rows, int column, int direction)
{
    // stable_sort keeps rows that compare equal in their current order. Multiplying by direction
    // reverses the order for -1 without a second comparator, and a direction of 0 leaves the order
    // unchanged.
    std::stable_sort(rows.begin(), rows.end(),
                     [column, direction](const QStringList &a, const QStringList &b) {
                         return CompareStatRows(a, b, column) * direction < 0;
                     });
}

} // namespace bidlark
