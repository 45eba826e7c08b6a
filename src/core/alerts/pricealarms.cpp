/*
 * Finds price alarms that fire for open offers, and reads, stores and lists each product's alarm
 * settings. CheckAlarms rebuilds a view of the lowest and average final price per product and
 * currency over finished auctions, queries open offers of the same products and currencies that
 * end within the horizon, filters them with rowMatches, and turns each hit into an item list row.
 * The alarm settings live in columns of the produkt table, written by storeAlarm and read by
 * readAlarm and alarmOverview.
 */
#include "core/alerts/pricealarms.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"

#include <array>

namespace bidlark {

namespace {

// Columns of the candidate query.
enum CandidateField : int {
    // The order must match the column list of candidateQuery, as the row is read by these
    // positions.
    CName = 0,
    CAlarmValue,
    CAlarmType,
    CAlarmTime,
    CMinPreis,
    CAvgPreis,
    CNummer,
    CBezeichnung,
    CWaehrung,
    CPreis,
    CStartpreis,
    CStartMenge,
    CMenge,
    CAnzGebote,
    CBeendet,
    CKaufart,
    CBeginn,
    CEnde,
    CInsertDate,
    CLastUpdate,
    CAuktionType,
    CSeller,
    CReservePrice,
    CProduktId,
    CVonPreis,
    CBisPreis,
    CReserved01,
    CRegion,
    CCount
};

// Where each column of the item list's row layout sits in a candidate row.
constexpr std::array<int, FieldCount> kItemRowSource = {
    CNummer,     CBezeichnung, CName,        CWaehrung,   CPreis,       CStartpreis,  CStartMenge,
    CMenge,      CAnzGebote,   CBeendet,     CKaufart,    CBeginn,      CEnde,        CInsertDate,
    CLastUpdate, CAuktionType, CSeller,      CReservePrice, CProduktId, CReserved01,  CRegion};

// Columns arrive as stored text and are read through ReadStoredNumber, including the day-number
// columns.
double number(const SqlRow &row, int field)
{
    return ReadStoredNumber(row.text(field));
}

// The value is truncated toward zero by the cast, so a stored 12.9 reads as 12.
int intOrZero(const SqlTable &t, int row, int col)
{
    return static_cast<int>(ReadStoredNumber(t.value(row, col)));
}

} // namespace

double UtcFromLocalDayNumber(double local)
{
    // The local day number is set on a date-time object, which then gives the matching UTC day
    // number.
    TEbayDateTime t;
    t.SetLocal(local);
    return t.utc();
}

namespace PriceAlarms {

QString viewDefinition()
{
    // Only closed auctions of type 0 feed the lowest and average prices, grouped per product and
    // currency so each open offer is compared with results in its own currency.
    return QStringLiteral(
        "create view valarm as select p.name as name, p.alarm_on as alarm_on, p.alarm_value as alarm_value, "
        "p.alarm_type as alarm_type, p.alarm_time as alarm_time, i.waehrung as waehrung, i.produkt_id as "
        "produkt_id, min(i.preis) as min_preis, avg(i.preis) as avg_preis, p.von_preis as von_preis, p.bis_preis "
        "as bis_preis from item i, produkt p where  i.produkt_id = p.id and p.alarm_on = 1 and i.beendet = 'Y' "
        "and i.auktion_type = 0 group by i.produkt_id, waehrung");
}

QString candidateQuery(bool withBuyItNow, double nowUtc, double horizonUtc)
{
    const QString columns = QStringLiteral(
        "select v.name, v.alarm_value, v.alarm_type, v.alarm_time, v.min_preis, v.avg_preis, i.nummer, "
        "i.bezeichnung, i.waehrung, i.preis, i.startpreis, i.start_menge, i.menge, i.anz_gebote, i.beendet, "
        "i.kaufart, i.beginn, i.ende, i.insert_date, i.last_update, i.auktion_type, i.seller, i.reserve_price, "
        "i.produkt_id, v.von_preis, v.bis_preis, reserved_01, region from valarm v, item i ");
    // With buy-it-now, offers of type 2 pass the SQL regardless of their end; rowMatches still
    // applies the end window to them afterwards.
    if (withBuyItNow)
        return columns
            + QStringLiteral("where v.produkt_id = i.produkt_id and v.alarm_on = 1 and i.beendet = 'N' and "
                             "((i.ende between %1 and %2 and i.auktion_type = 0) or i.auktion_type = 2) and "
                             "v.waehrung = i.waehrung order by i.ende")
                  .arg(SqlReal(nowUtc), SqlReal(horizonUtc));
    return columns
        + QStringLiteral("where v.produkt_id = i.produkt_id  and v.alarm_on = 1 and i.beendet = 'N' and i.ende "
                         "between %1 and %2 and v.waehrung = i.waehrung and i.auktion_type = 0 order by i.ende")
              .arg(SqlReal(nowUtc), SqlReal(horizonUtc));
}

bool rowMatches(const AlarmCandidate &c, double nowUtc)
{
    // Stored ends are written with six decimals (a tenth of a second): an offer that ends
    // exactly at the window's edge must not fall out of it by that rounding.
    constexpr double storedRounding = 1e-6;
    // Ends are day numbers, so minutes divide by 1440: with now 45000.0 and 60 minutes, ends after
    // 45000.0 up to about 45000.041667 (plus the rounding margin) pass; an end equal to now does
    // not.
    if (!(c.end > nowUtc && c.end <= nowUtc + c.minutes / 1440.0 + storedRounding))
        return false;
    switch (c.kind) {
    case AlarmBelowAverage:
        // A percentage below the average: average 50 with 10 percent gives 45, so a price of 44
        // fires and 45 does not.
        return c.price < c.average - c.average * c.percentage / 100.0;
    case AlarmBelowLowest:
        return c.price < c.lowest - c.lowest * c.percentage / 100.0;
    case AlarmNoBid:
        return c.bids == 0;
    case AlarmPriceBetween:
        // Both limits are inclusive.
        return c.from <= c.price && c.price <= c.to;
    default:
        // An unknown kind never fires.
        return false;
    }
}

std::vector<AlarmHit> CheckAlarms(Database &db, bool withBuyItNow, double nowUtc, const ItemCellFormat &format,
                                  bool *ok)
{
    // Dropping the view first lets the definition be recreated on every check; the drop's result
    // is not checked, so a missing view does not stop the run.
    db.exec(QStringLiteral("drop view valarm"));
    const bool viewBuilt = db.execReport(viewDefinition());

    std::vector<AlarmHit> hits;
    // The horizon bounds the SQL window; the alarm's own minutes narrow it further in rowMatches.
    const bool queried = db.execReport(candidateQuery(withBuyItNow, nowUtc, nowUtc + HorizonDays), [&](const SqlRow &row) {
        AlarmCandidate c;
        c.percentage = number(row, CAlarmValue);
        c.kind = static_cast<int>(number(row, CAlarmType));
        c.minutes = number(row, CAlarmTime);
        c.lowest = number(row, CMinPreis);
        c.average = number(row, CAvgPreis);
        c.price = number(row, CPreis);
        c.bids = number(row, CAnzGebote);
        c.from = number(row, CVonPreis);
        c.to = number(row, CBisPreis);
        c.end = number(row, CEnde);
        // Both paths of the callback return false, so its return value does not depend on whether
        // the row matched.
        if (!rowMatches(c, nowUtc))
            return false;
        // The hit is shown as a row of the item list: its columns in that list's layout.
        std::array<const char *, FieldCount> values{};
        std::array<const char *, FieldCount> names{};
        for (int f = 0; f < FieldCount; ++f) {
            const int source = kItemRowSource[f];
            // A column beyond the row's count becomes null, and a missing names array gives empty
            // names.
            values[f] = source < row.count ? row.values[source] : nullptr;
            names[f] = source < row.count && row.names ? row.names[source] : "";
        }
        SqlRow itemRow;
        itemRow.count = FieldCount;
        itemRow.values = values.data();
        itemRow.names = names.data();

        AlarmHit hit;
        hit.row = makeItemRow(itemRow, format);
        hit.productName = row.text(CName);
        hit.number = row.text(CNummer);
        hit.title = row.text(CBezeichnung);
        hit.price = row.text(CPreis);
        hit.currency = row.text(CWaehrung);
        hit.endUtc = c.end;
        hits.push_back(std::move(hit));
        return false;
    });
    // Hits gathered so far are returned even when building the view or the query failed; ok tells
    // the caller whether the list is complete.
    if (ok)
        *ok = viewBuilt && queried;
    return hits;
}

std::optional<AlarmSettings> readAlarm(Database &db, qint64 productId)
{
    SqlTable t;
    // No settings are returned when the query fails, the product does not exist, or its alarm_on
    // column is null.
    if (!db.getTable(QStringLiteral("select alarm_on, alarm_value, alarm_type, alarm_time, von_preis, bis_preis "
                                    "from produkt where id = ")
                         + QString::number(productId),
                     &t)
        || t.rowCount() < 1 || t.isNull(0, 0))
        return std::nullopt;
    AlarmSettings s;
    // On means a stored value starting with "1"; any other text reads as off.
    s.on = t.value(0, 0).startsWith(QLatin1Char('1'));
    s.value = intOrZero(t, 0, 1);
    s.kind = intOrZero(t, 0, 2);
    s.minutes = intOrZero(t, 0, 3);
    s.from = intOrZero(t, 0, 4);
    s.to = intOrZero(t, 0, 5);
    return s;
}

bool storeAlarm(Database &db, qint64 productId, const AlarmSettings &s)
{
    // Every value goes in through %d, including the product id, so only numbers reach the SQL.
    return db.execReport(FormatText(QStringLiteral("update produkt set alarm_on = %d, alarm_value = %d, alarm_type "
                                                   "= %d, alarm_time = %d, von_preis = %d, bis_preis = %d where id "
                                                   "=  %d"),
                                    {s.on ? 1 : 0, s.value, s.kind, s.minutes, s.from, s.to, productId}));
}

std::vector<OverviewRow> alarmOverview(Database &db, const std::function<QString(int)> &text)
{
    std::vector<OverviewRow> rows;
    SqlTable t;
    // A failed query returns an empty list, the same as no alarms; rows are ordered by category
    // name.
    if (!db.getTable(QStringLiteral("select k.name, p.name, p.alarm_value, p.alarm_type, p.alarm_time, p.id, "
                                    "von_preis, bis_preis from produkt p, kategorie k where p.kat_id = k.id and "
                                    "alarm_on = 1 order by k.name"),
                     &t))
        return rows;
    // Without a text function every label is empty, but rows are still listed.
    const auto tx = [&](int id) { return text ? text(id) : QString(); };
    for (int r = 0; r < t.rowCount(); ++r) {
        OverviewRow o;
        o.category = t.value(r, 0);
        o.product = t.value(r, 1);
        // A missing value is an empty text; the kind is read as the number stored.
        const QString value = t.value(r, 2);
        bool kindOk = false;
        const int kind = t.value(r, 3).trimmed().toInt(&kindOk);
        // A kind that is not a number is treated as -1, which no case handles, so its kind text
        // stays empty.
        switch (kindOk ? kind : -1) {
        case AlarmBelowAverage:
            o.kind = FormatText(tx(TextId::AlarmKindBelowAverage), {value});
            break;
        case AlarmBelowLowest:
            o.kind = FormatText(tx(TextId::AlarmKindBelowLowest), {value});
            break;
        case AlarmNoBid:
            o.kind = FormatText(tx(TextId::AlarmKindNoBid), {});
            break;
        case AlarmPriceBetween:
            o.kind = FormatText(tx(TextId::AlarmKindBetween), {t.value(r, 6), t.value(r, 7)});
            break;
        default:
            break;
        }
        // The time column is inserted as stored text, not read as a number.
        o.time = FormatText(tx(TextId::AlarmTimeText), {t.value(r, 4)});
        o.productId = t.value(r, 5).toLongLong();
        rows.push_back(std::move(o));
    }
    return rows;
}

} // namespace PriceAlarms

} // namespace bidlark
