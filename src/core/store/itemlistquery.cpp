#include "core/store/itemlistquery.h"

#include "core/ebay/ebaydatetime.h"
#include "core/store/itemcolumns.h"
#include "core/store/database.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace bidlark {

ItemSortKind itemSortKind(int tag)
{
    const ItemColumn *c = itemColumn(tag);
    return c ? c->sortKind : ItemSortKind::None;
}

int itemColumnAlignment(int tag)
{
    const ItemColumn *c = itemColumn(tag);
    return c ? c->alignment : int(Qt::AlignLeft | Qt::AlignVCenter);
}

double leadingReal(const QString &text)
{
    // strtod in the "C" manner: a point as decimal mark, whatever the locale
    const QByteArray latin = text.trimmed().toLatin1();
    const char *s = latin.constData();
    const char *p = s;
    if (*p == '+' || *p == '-')
        ++p;
    const char *digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    bool any = p > digits;
    if (*p == '.') {
        ++p;
        const char *frac = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        any = any || p > frac;
    }
    if (!any)
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char *e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (*e >= '0' && *e <= '9') {
            p = e;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
    }
    return QByteArray(s, static_cast<int>(p - s)).toDouble();
}

QString PriceText(double value)
{
    if (!std::isfinite(value))
        return QString();
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (res.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString PriceText(const QString &stored)
{
    const QByteArray text = stored.trimmed().toLatin1();
    if (text.isEmpty())
        return stored;
    double value = 0;
    const char *end = text.constData() + text.size();
    const auto res = std::from_chars(text.constData(), end, value);
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(value))
        return stored;
    return PriceText(value);
}

namespace {

qint64 integerOrZero(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

int offsetAtSecs(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toLocalTime().offsetFromUtc();
}

} // namespace

double LocalTimeCache::toLocal(double utc)
{
    if (IsNoDate(utc))
        return utc;
    QDate date;
    QTime time;
    if (!DayNumberToDateTime(utc, &date, &time))
        return UtcToLocal(utc);
    const QDateTime at(date, time, Qt::UTC);
    const int offset = offsetFor(at, date);
    if (offset == Mixed)
        return UtcToLocal(utc);
    // The same fields as toLocalTime() gives, without asking the zone again.
    const QDateTime local = at.addSecs(offset);
    if (!local.isValid())
        return UtcToLocal(utc);
    return DayNumberFromDateTime(local.date(), local.time());
}

int LocalTimeCache::offsetFor(const QDateTime &at, const QDate &date)
{
    const qint64 secs = at.toSecsSinceEpoch();
    auto it = m_spans.upper_bound(secs);
    if (it != m_spans.begin() && secs < std::prev(it)->second.end)
        return std::prev(it)->second.offset;

    if (!m_zoneRead) {
        m_zone = QTimeZone::systemTimeZone();
        m_zoneRead = true;
    }
    if (m_zone.isValid() && m_zone.hasTransitions()) {
        // Between two transitions of the zone's data the offset is one; the system's own
        // conversion is asked at both ends and in the middle, and only a span on which it
        // agrees is taken as constant.
        const QTimeZone::OffsetData before = m_zone.previousTransition(at.addSecs(1));
        const QTimeZone::OffsetData after = m_zone.nextTransition(at);
        if (before.atUtc.isValid() && after.atUtc.isValid()) {
            const qint64 start = before.atUtc.toSecsSinceEpoch();
            const qint64 end = after.atUtc.toSecsSinceEpoch();
            if (start <= secs && secs < end) {
                const int first = offsetAtSecs(start);
                const bool same = first == offsetAtSecs(start + (end - start) / 2) && first == offsetAtSecs(end - 1);
                m_spans.emplace(start, Span{end, same ? first : Mixed});
                return same ? first : Mixed;
            }
        }
    }
    // Zone data without transitions around this time (UTC, or beyond what the data covers):
    // spans of a calendar year, confirmed the same way.
    const qint64 start = QDateTime(QDate(date.year(), 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 end = QDateTime(QDate(date.year() + 1, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const int first = offsetAtSecs(start);
    const bool same = first == offsetAtSecs(start + (end - start) / 2) && first == offsetAtSecs(end - 1);
    m_spans.emplace(start, Span{end, same ? first : Mixed});
    return same ? first : Mixed;
}

ItemCellFormat ItemCellFormat::now(const QString &remainingFormat, const QLocale &locale)
{
    ItemCellFormat f;
    f.locale = locale;
    f.remainingFormat = remainingFormat.isEmpty() ? QStringLiteral("%d d %d h %d min") : remainingFormat;
    const QDateTime now = QDateTime::currentDateTime();
    f.nowLocal = DayNumberFromDateTime(now.date(), now.time());
    return f;
}

ItemRow makeItemRow(const SqlRow &row, const ItemCellFormat &format)
{
    ItemRow r;
    auto &c = r.cells;
    c[TagNumber] = row.text(FieldNummer);
    c[TagTitle] = row.text(FieldBezeichnung);
    c[TagPrice] = format.storedValues ? row.text(FieldPreis) : PriceText(row.text(FieldPreis));
    c[TagStartPrice] = format.storedValues ? row.text(FieldStartpreis) : PriceText(row.text(FieldStartpreis));
    c[TagCurrency] = row.text(FieldWaehrung);
    c[TagProduct] = row.text(FieldProdukt);
    c[TagStartQuantity] = row.text(FieldStartMenge);
    c[TagQuantity] = row.text(FieldMenge);
    c[TagBids] = row.text(FieldAnzGebote);
    c[TagEnded] = row.text(FieldBeendet);
    c[TagPurchase] = row.text(FieldKaufart);
    c[TagSeller] = row.text(FieldSeller);
    c[TagReserve] = row.text(FieldReservePrice);
    c[TagCountry] = row.text(FieldReserved01);
    c[TagRegion] = row.text(FieldRegion);

    r.number = integerOrZero(c[TagNumber]);
    r.keys[TagPrice] = leadingReal(row.text(FieldPreis));
    r.keys[TagStartPrice] = leadingReal(row.text(FieldStartpreis));
    r.keys[TagStartQuantity] = static_cast<double>(integerOrZero(c[TagStartQuantity]));
    r.keys[TagQuantity] = static_cast<double>(integerOrZero(c[TagQuantity]));
    r.keys[TagBids] = static_cast<double>(integerOrZero(c[TagBids]));

    // Start and end are UTC and shown in local time; insert date and last update are local.
    LocalTimeCache *cache = format.localTime.get();
    auto toLocal = [cache](double utc) {
        if (IsNoDate(utc))
            return utc;
        return cache ? cache->toLocal(utc) : UtcToLocal(utc);
    };
    const double beginUtc = ReadStoredNumber(row.text(FieldBeginn));
    const double endUtc = ReadStoredNumber(row.text(FieldEnde));
    const double beginLocal = toLocal(beginUtc);
    const double endLocal = toLocal(endUtc);
    const double inserted = ReadStoredNumber(row.text(FieldInsertDate));
    const double updated = ReadStoredNumber(row.text(FieldLastUpdate));
    r.keys[TagBegin] = beginLocal;
    r.keys[TagEnd] = endLocal;
    r.keys[TagInsertDate] = inserted;
    r.keys[TagLastUpdate] = updated;
    // A NULL date shows empty, as every NULL cell does; so does the no-date placeholder.
    auto dateCell = [&](int field, double stored, double shown) {
        if (row.isNull(field))
            return QString();
        if (format.storedValues)
            return SqlReal(stored);
        return DayNumberText(shown, DateTextForm::DateTime, format.locale);
    };
    c[TagBegin] = dateCell(FieldBeginn, beginUtc, beginLocal);
    c[TagEnd] = dateCell(FieldEnde, endUtc, endLocal);
    c[TagInsertDate] = dateCell(FieldInsertDate, inserted, inserted);
    c[TagLastUpdate] = dateCell(FieldLastUpdate, updated, updated);
    c[TagRemaining] = RemainingTimeText(format.nowLocal, endLocal, format.remainingFormat);

    r.productId = integerOrZero(row.text(FieldProduktId));
    const QString type = row.text(FieldAuktionType).trimmed();
    if (type.isEmpty()) {
        r.auctionType = 0;
    } else {
        bool ok = false;
        const int t = type.toInt(&ok);
        r.auctionType = (ok && t >= 0 && t <= 2) ? t : -1;
    }
    r.ended = c[TagEnded] == QLatin1String("Y");
    return r;
}

namespace ItemListQuery {

QString productItems(qint64 productId)
{
    return QStringLiteral("select i.nummer, i.bezeichnung, p.name as Produkt, i.waehrung, i.preis, i.startpreis, "
                          "i.start_menge, i.menge, i.anz_gebote, i.beendet, i.kaufart, i.beginn, i.ende, "
                          "i.insert_date, i.last_update, i.auktion_type, seller, reserve_price, produkt_id, "
                          "reserved_01, region from item i, produkt p where i.produkt_id = p.oid and "
                          "i.produkt_id = ")
        + QString::number(productId);
}

QString categoryItems(qint64 categoryId)
{
    return QStringLiteral("select i.nummer, i.bezeichnung, p.name as Produkt, i.waehrung, i.preis, i.startpreis, "
                          "i.start_menge, i.menge, i.anz_gebote, i.beendet, i.kaufart, i.beginn, i.ende, "
                          "i.insert_date, i.last_update, i.auktion_type, i.seller, reserve_price, produkt_id, "
                          "reserved_01, region  from item i, produkt p, kategorie k where i.produkt_id = p.oid "
                          "and p.kat_id = k.oid and k.oid = ")
        + QString::number(categoryId);
}

QString ItemOrderBy(int tag, int direction)
{
    const char *column = "ende";
    switch (tag) {
    case TagNumber: column = "nummer"; break;
    case TagTitle: column = "bezeichnung"; break;
    case TagRemaining: column = "ende"; break;
    case TagPrice: column = "preis"; break;
    case TagStartPrice: column = "startpreis"; break;
    case TagCurrency: column = "waehrung"; break;
    case TagProduct: column = "produkt"; break;
    case TagStartQuantity: column = "start_menge"; break;
    case TagQuantity: column = "menge"; break;
    case TagBids: column = "anz_gebote"; break;
    case TagEnded: column = "beendet"; break;
    case TagPurchase: column = "kaufart"; break;
    case TagBegin: column = "beginn"; break;
    case TagEnd: column = "ende"; break;
    case TagInsertDate: column = "insert_date"; break;
    case TagLastUpdate: column = "last_update"; break;
    case TagSeller: column = "seller"; break;
    case TagReserve: column = "reserve_price"; break;
    case TagCountry: column = "reserved_01"; break;
    case TagRegion: column = "region"; break;
    default: break;
    }
    return QStringLiteral(" order by ") + QLatin1String(column) + QLatin1Char(' ')
        + (direction == 1 ? QLatin1String("asc") : QLatin1String("desc"));
}

bool read(Database &db, const QString &sql, const ItemCellFormat &format, std::vector<ItemRow> &rows, int limit)
{
    if (static_cast<int>(rows.size()) >= limit)
        return true;
    rows.reserve(static_cast<size_t>(limit));
    return db.exec(sql, [&](const SqlRow &row) {
        rows.push_back(makeItemRow(row, format));
        return static_cast<int>(rows.size()) >= limit;
    });
}

} // namespace ItemListQuery

int compareItemRows(const ItemRow &a, const ItemRow &b, int tag)
{
    switch (itemSortKind(tag)) {
    case ItemSortKind::Number:
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case ItemSortKind::Real:
    case ItemSortKind::Integer:
    case ItemSortKind::DateTime: {
        const double x = a.keys[tag];
        const double y = b.keys[tag];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ItemSortKind::Text:
        return QString::compare(a.cells[tag], b.cells[tag], Qt::CaseInsensitive);
    case ItemSortKind::None:
        break;
    }
    return 0;
}

void sortItemRows(std::vector<ItemRow> &rows, int tag, int direction)
{
    const int dir = direction == -1 ? -1 : 1;
    std::stable_sort(rows.begin(), rows.end(), [tag, dir](const ItemRow &a, const ItemRow &b) {
        return compareItemRows(a, b, tag) * dir < 0;
    });
}

} // namespace bidlark
