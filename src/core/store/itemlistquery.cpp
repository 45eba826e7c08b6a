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
#include <tuple>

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
    // Whole days and seconds from here on, as DayNumberToDateTime and DayNumberFromDateTime
    // would give them: a date costs no calendar unless its span is new.
    constexpr qint64 FirstDay = -693593;      // 0001-01-01, the first day DayNumberToDateTime takes
    constexpr qint64 LastNoDateDay = -693229; // 0001-12-31: the year 1 is the no-date placeholder
    constexpr qint64 Day1970 = 25569;
    constexpr qint64 SecondsPerDay = 86400;
    qint64 days = 0;
    qint64 seconds = 0;
    if (!DayNumberToDaySeconds(utc, &days, &seconds) || days < FirstDay)
        return UtcToLocal(utc);
    if (days <= LastNoDateDay)
        return utc;
    const qint64 secs = (days - Day1970) * SecondsPerDay + seconds;
    const int offset = offsetFor(secs);
    if (offset == Mixed)
        return UtcToLocal(utc);
    // The same fields as toLocalTime() gives, without asking the zone again.
    const qint64 local = secs + offset;
    const qint64 localDays =
        (local >= 0 ? local / SecondsPerDay : (local - SecondsPerDay + 1) / SecondsPerDay);
    return DayNumberFromDaySeconds(localDays + Day1970, local - localDays * SecondsPerDay);
}

int LocalTimeCache::offsetFor(qint64 secs)
{
    auto it = m_spans.upper_bound(secs);
    if (it != m_spans.begin() && secs < std::prev(it)->second.end)
        return std::prev(it)->second.offset;

    const QDateTime at = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    const QDate date = at.date();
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

    // Without this, every fill asked the zone about each of its spans again: most of the fill
    // of a product whose items end over many years.
    thread_local std::shared_ptr<LocalTimeCache> localTime;
    thread_local QByteArray zone;
    const QByteArray systemZone = QTimeZone::systemTimeZoneId();
    if (!localTime || systemZone != zone) {
        localTime = std::make_shared<LocalTimeCache>();
        zone = systemZone;
    }
    f.localTime = localTime;
    thread_local std::shared_ptr<ItemCellCompiled> compiled = std::make_shared<ItemCellCompiled>();
    f.compiled = compiled;
    return f;
}

namespace {

// A row's column values as the list query returns them. A text comes as UTF-8 bytes (nullptr
// for NULL), as SqlRow hands it; an integer is written here as SQLite writes it; a stored real
// can be read as the number it is. SQLite's own text of a number (printf's "%!.15g" for a real,
// into a buffer it allocates) was a quarter of the whole fill, and the cells read the number
// back from it.
class RowBytes
{
public:
    explicit RowBytes(const SqlTypedRow &row) : m_row(&row)
    {
        const int count = std::min<int>(row.columnCount(), FieldCount);
        for (int f = 0; f < FieldCount; ++f)
            m_type[static_cast<size_t>(f)] = f < count ? row.type(f) : SqlTypedRow::Type::Null;
    }
    // A row of texts (every value is a text or NULL).
    explicit RowBytes(const SqlRow &row)
    {
        for (int f = 0; f < FieldCount; ++f) {
            const auto i = static_cast<size_t>(f);
            m_read[i] = true;
            if (const char *v = row.raw(f)) {
                m_type[i] = SqlTypedRow::Type::Text;
                m_bytes[i] = {v, static_cast<qsizetype>(std::strlen(v))};
            } else {
                m_type[i] = SqlTypedRow::Type::Null;
            }
        }
    }
    bool isNull(int f) const { return m_type[static_cast<size_t>(f)] == SqlTypedRow::Type::Null; }
    // The value as text, as SqlRow::raw gives it (up to the first NUL byte).
    QByteArrayView bytes(int f) const
    {
        const auto i = static_cast<size_t>(f);
        if (!m_read[i]) {
            m_read[i] = true;
            if (m_type[i] == SqlTypedRow::Type::Integer) {
                // what SQLite writes for an integer ("%lld")
                const auto res =
                    std::to_chars(m_integer[i], m_integer[i] + sizeof m_integer[i], m_row->integer(f));
                m_bytes[i] = {m_integer[i], res.ptr - m_integer[i]};
            } else if (m_type[i] != SqlTypedRow::Type::Null) {
                if (const char *v = m_row->text(f))
                    m_bytes[i] = {v, static_cast<qsizetype>(std::strlen(v))};
            }
        }
        return m_bytes[i];
    }
    // what SqlRow::text gives
    QString text(int f) const { return isNull(f) ? QString() : QString::fromUtf8(bytes(f)); }
    // The value of a stored real; false for any other type (or once its text was read: the
    // value has been converted then).
    bool real(int f, double *value) const
    {
        const auto i = static_cast<size_t>(f);
        if (m_type[i] != SqlTypedRow::Type::Real || m_read[i])
            return false;
        *value = m_row->real(f);
        return true;
    }
    // The value of a stored integer; false for any other type.
    bool integer(int f, qint64 *value) const
    {
        if (m_type[static_cast<size_t>(f)] != SqlTypedRow::Type::Integer)
            return false;
        *value = m_row->integer(f);
        return true;
    }

private:
    const SqlTypedRow *m_row = nullptr;
    std::array<SqlTypedRow::Type, FieldCount> m_type{};
    mutable std::array<bool, FieldCount> m_read{};
    mutable std::array<QByteArrayView, FieldCount> m_bytes{};
    mutable char m_integer[FieldCount][24];
};

// Whether a stored real read as a number gives the same cell as SQLite's text of it read back.
// The cell rounds to one of `steps` per unit (86,400 seconds a day, 100 cents); the text's
// fifteen digits move a value below `limit` by far less than a thousandth of a step, so only a
// value within a thousandth of a step of a tie, or outside (0, limit), is read from its text.
bool roundsAsItsText(double value, double steps, double limit)
{
    if (!(value > 0 && value < limit))
        return false;
    const double scaled = (value - std::trunc(value)) * steps;
    return std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-3;
}

// A date's day number (dates before 1900 and after 9999 keep their text).
constexpr double DateLimit = 2958000;
// A price (larger ones keep their text).
constexpr double PriceLimit = 1e9;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain decimal digits with an optional minus, short enough not to overflow.
bool isPlainInteger(QByteArrayView b)
{
    const qsizetype sign = !b.isEmpty() && b.front() == '-' ? 1 : 0;
    if (b.size() <= sign || b.size() > 18)
        return false;
    return std::all_of(b.begin() + sign, b.end(), isDigit);
}

// integerOrZero of the column's text; plain digits are read directly.
qint64 integerOf(const RowBytes &row, int f)
{
    qint64 stored = 0;
    if (row.integer(f, &stored))
        return stored;
    const QByteArrayView b = row.bytes(f);
    if (!isPlainInteger(b))
        return integerOrZero(row.text(f));
    qint64 v = 0;
    for (qsizetype i = b.front() == '-' ? 1 : 0; i < b.size(); ++i)
        v = v * 10 + (b[i] - '0');
    return b.front() == '-' ? -v : v;
}

// A number as SQLite writes a real or an integer: digits, an optional point and more digits,
// an optional minus; short enough that reading it cannot overflow.
bool isPlainReal(QByteArrayView b)
{
    qsizetype i = !b.isEmpty() && b.front() == '-' ? 1 : 0;
    if (b.size() > 24)
        return false;
    const qsizetype digits = i;
    while (i < b.size() && isDigit(b[i]))
        ++i;
    if (i == digits)
        return false;
    if (i < b.size() && b[i] == '.') {
        const qsizetype fraction = ++i;
        while (i < b.size() && isDigit(b[i]))
            ++i;
        if (i == fraction)
            return false;
    }
    return i == b.size();
}

// leadingReal of the column's text.
double leadingRealOf(const RowBytes &row, int f)
{
    double value = 0;
    if (row.real(f, &value))
        return value; // what its text reads back, but for the digits past the fifteenth
    const QByteArrayView b = row.bytes(f);
    if (ReadPlainDecimal(b, &value))
        return value;
    if (!isPlainReal(b))
        return leadingReal(row.text(f));
    std::from_chars(b.data(), b.data() + b.size(), value);
    return value;
}

// The cell texts of one row, gathered in one buffer and handed out as strings that share a
// single allocation: a list of 1,000 rows makes 1,000 allocations instead of 20,000, and as
// many frees when it is refilled. Each string keeps the block alive, so a text copied out of
// a row stays valid on its own, and a string changed later detaches as any shared one does.
class RowTexts
{
public:
    TextBuffer &buffer() { return m_text; }
    // What was appended to buffer() since begin() becomes the tag's text (nothing: a null text).
    void begin() { m_start = m_text.size(); }
    void end(int tag)
    {
        if (m_text.size() > m_start) {
            m_spans[static_cast<size_t>(tag)] = {m_start, m_text.size() - m_start};
            m_text.append(u'\0'); // as every QString's data ends
        }
    }
    // A text made elsewhere; an empty one is kept as it is (null or not).
    void set(int tag, const QString &text)
    {
        if (text.isEmpty()) {
            m_made[static_cast<size_t>(tag)] = text;
            return;
        }
        begin();
        m_text.append(reinterpret_cast<const char16_t *>(text.constData()), text.size());
        end(tag);
    }
    // A column's text as SqlRow::text gives it; plain ASCII is copied straight into the buffer.
    void setColumn(int tag, const RowBytes &row, int f)
    {
        const QByteArrayView b = row.bytes(f);
        if (row.isNull(f) || b.isEmpty()) {
            set(tag, row.text(f));
            return;
        }
        begin();
        m_text.resize(m_start + b.size());
        char16_t *out = m_text.data() + m_start;
        unsigned char any = 0;
        for (qsizetype i = 0; i < b.size(); ++i) {
            const auto c = static_cast<unsigned char>(b[i]);
            any |= c;
            out[i] = c;
        }
        if (any >= 0x80) { // not ASCII: converted as UTF-8
            m_text.resize(m_start);
            set(tag, row.text(f));
            return;
        }
        end(tag);
    }
    // PriceText of the column's text.
    void setPrice(int tag, const RowBytes &row, int f)
    {
        double value = 0;
        const bool stored = row.real(f, &value) && roundsAsItsText(value, 100, PriceLimit);
        if (!stored && !readPrice(tag, row, f, &value))
            return;
        char digits[400];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
        if (written.ec != std::errc()) {
            set(tag, PriceText(value));
            return;
        }
        begin();
        for (const char *p = digits; p < written.ptr; ++p)
            m_text.append(static_cast<char16_t>(*p));
        end(tag);
    }

    // The price in the column's text; false when the text is not a plain number, whose cell
    // is then set here as PriceText makes it.
    bool readPrice(int tag, const RowBytes &row, int f, double *value)
    {
        const QByteArrayView b = row.bytes(f);
        auto plain = [](char c) {
            return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80;
        };
        if (b.isEmpty() || !plain(b.front()) || !plain(b.back())) {
            set(tag, PriceText(row.text(f))); // blanks or other characters to trim first
            return false;
        }
        if (ReadPlainDecimal(b, value))
            return true;
        const auto res = std::from_chars(b.data(), b.data() + b.size(), *value);
        if (res.ec != std::errc() || res.ptr != b.data() + b.size() || !std::isfinite(*value)) {
            setColumn(tag, row, f);
            return false;
        }
        return true;
    }

    void finish(std::array<QString, TagCount> &cells)
    {
        QTypedArrayData<char16_t> *block = nullptr;
        char16_t *data = nullptr;
        for (size_t tag = 0; tag < cells.size(); ++tag) {
            const Span &span = m_spans[tag];
            if (span.size == 0) {
                cells[tag] = std::move(m_made[tag]);
                continue;
            }
            if (!block) {
                std::tie(block, data) = QTypedArrayData<char16_t>::allocate(m_text.size());
                Q_CHECK_PTR(data);
                std::memcpy(data, m_text.constData(), static_cast<size_t>(m_text.size()) * sizeof(char16_t));
            } else {
                block->ref(); // one reference per string; the first takes the one allocate() gave
            }
            cells[tag] = QString(QString::DataPointer(block, data + span.start, span.size));
        }
    }

private:
    struct Span
    {
        qsizetype start = 0;
        qsizetype size = 0;
    };
    TextBuffer m_text;
    qsizetype m_start = 0;
    std::array<Span, TagCount> m_spans{};
    std::array<QString, TagCount> m_made;
};

} // namespace

namespace {

// The compiled formats of `format` (`local` when it has none), compiled again when its
// locale or remaining-time format changed: once per query, not once per row.
ItemCellCompiled &compiledFormats(const ItemCellFormat &format, ItemCellCompiled &local)
{
    ItemCellCompiled &compiled = format.compiled ? *format.compiled : local;
    if (!compiled.remaining || compiled.remaining->format() != format.remainingFormat)
        compiled.remaining.emplace(format.remainingFormat);
    if (!format.storedValues && (!compiled.dates || compiled.dates->locale() != format.locale))
        compiled.dates.emplace(format.locale);
    return compiled;
}

// makeItemRow into a row in place (a new, empty one), with the formats compiledFormats gave.
void fillItemRow(ItemRow &r, const RowBytes &row, const ItemCellFormat &format, ItemCellCompiled &compiled)
{
    RowTexts texts;
    texts.setColumn(TagNumber, row, FieldNummer);
    texts.setColumn(TagTitle, row, FieldBezeichnung);
    if (format.storedValues) {
        texts.setColumn(TagPrice, row, FieldPreis);
        texts.setColumn(TagStartPrice, row, FieldStartpreis);
    } else {
        texts.setPrice(TagPrice, row, FieldPreis);
        texts.setPrice(TagStartPrice, row, FieldStartpreis);
    }
    texts.setColumn(TagCurrency, row, FieldWaehrung);
    texts.setColumn(TagProduct, row, FieldProdukt);
    texts.setColumn(TagStartQuantity, row, FieldStartMenge);
    texts.setColumn(TagQuantity, row, FieldMenge);
    texts.setColumn(TagBids, row, FieldAnzGebote);
    texts.setColumn(TagEnded, row, FieldBeendet);
    texts.setColumn(TagPurchase, row, FieldKaufart);
    texts.setColumn(TagSeller, row, FieldSeller);
    texts.setColumn(TagReserve, row, FieldReservePrice);
    texts.setColumn(TagCountry, row, FieldReserved01);
    texts.setColumn(TagRegion, row, FieldRegion);

    r.number = integerOf(row, FieldNummer);
    r.keys[TagPrice] = leadingRealOf(row, FieldPreis);
    r.keys[TagStartPrice] = leadingRealOf(row, FieldStartpreis);
    r.keys[TagStartQuantity] = static_cast<double>(integerOf(row, FieldStartMenge));
    r.keys[TagQuantity] = static_cast<double>(integerOf(row, FieldMenge));
    r.keys[TagBids] = static_cast<double>(integerOf(row, FieldAnzGebote));

    // Start and end are UTC and shown in local time; insert date and last update are local.
    LocalTimeCache *cache = format.localTime.get();
    auto toLocal = [cache](double utc) {
        if (cache)
            return cache->toLocal(utc); // the placeholder stays as it is there too
        return IsNoDate(utc) ? utc : UtcToLocal(utc);
    };
    // A stored date is read as the number it is, unless its cell could differ from the one
    // its text gives or the cell shows the stored value itself.
    auto storedDate = [&](int field) {
        double value = 0;
        if (!format.storedValues && row.real(field, &value) && roundsAsItsText(value, 86400, DateLimit))
            return value;
        return ReadStoredNumber(row.bytes(field));
    };
    const double beginUtc = storedDate(FieldBeginn);
    const double endUtc = storedDate(FieldEnde);
    const double beginLocal = toLocal(beginUtc);
    const double endLocal = toLocal(endUtc);
    const double inserted = storedDate(FieldInsertDate);
    const double updated = storedDate(FieldLastUpdate);
    r.keys[TagBegin] = beginLocal;
    r.keys[TagEnd] = endLocal;
    r.keys[TagInsertDate] = inserted;
    r.keys[TagLastUpdate] = updated;
    // A NULL date shows empty, as every NULL cell does; so does the no-date placeholder.
    auto dateCell = [&](int tag, int field, double stored, double shown) {
        if (row.isNull(field))
            return;
        if (format.storedValues) {
            texts.set(tag, SqlReal(stored));
            return;
        }
        texts.begin();
        compiled.dates->append(shown, texts.buffer());
        texts.end(tag);
    };
    dateCell(TagBegin, FieldBeginn, beginUtc, beginLocal);
    dateCell(TagEnd, FieldEnde, endUtc, endLocal);
    dateCell(TagInsertDate, FieldInsertDate, inserted, inserted);
    dateCell(TagLastUpdate, FieldLastUpdate, updated, updated);
    texts.begin();
    compiled.remaining->append(format.nowLocal, endLocal, texts.buffer());
    texts.end(TagRemaining);
    texts.finish(r.cells);

    r.productId = integerOf(row, FieldProduktId);
    const QByteArrayView type = row.bytes(FieldAuktionType);
    if (type.size() == 1 && type[0] >= '0' && type[0] <= '2') {
        r.auctionType = type[0] - '0';
    } else {
        const QString typeText = row.text(FieldAuktionType).trimmed();
        if (typeText.isEmpty()) {
            r.auctionType = 0;
        } else {
            bool ok = false;
            const int t = typeText.toInt(&ok);
            r.auctionType = (ok && t >= 0 && t <= 2) ? t : -1;
        }
    }
    const QByteArrayView ended = row.bytes(FieldBeendet);
    r.ended = ended.size() == 1 && ended[0] == 'Y';
}

} // namespace

ItemRow makeItemRow(const SqlRow &row, const ItemCellFormat &format)
{
    ItemRow r;
    ItemCellCompiled local;
    fillItemRow(r, RowBytes(row), format, compiledFormats(format, local));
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
    ItemCellCompiled local;
    ItemCellCompiled &compiled = compiledFormats(format, local);
    return db.execTyped(sql, [&](const SqlTypedRow &row) {
        fillItemRow(rows.emplace_back(), RowBytes(row), format, compiled);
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
