/*
 * Converts between eBay's date texts, stored day numbers and the texts shown to the user. A day
 * number counts days from 1899-12-30 with the time of day as a fraction, subtracted for earlier
 * days: 1.5 is 1899-12-31 12:00, and -1.5 is 1899-12-29 12:00. TEbayDateTime keeps a UTC and a
 * local day number, filled through parseEbayText, ReadStoredNumber or SetLocal. DateTimeTextFormat
 * compiles a locale's patterns into pieces it writes itself, falling back to QLocale when
 * compiling or its sample check fails. RemainingTimeFormat fills printf-style placeholders with
 * the days, hours and minutes between two day numbers.
 */
#include "core/ebay/ebaydatetime.h"

#include "core/store/database.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace bidlark {

namespace {

// Day 0 of every day number. It is a function-local static, built on first use.
const QDate &epoch()
{
    static const QDate d(1899, 12, 30);
    return d;
}

// DayNumberToDaySeconds lets values down to one day below MinDayNumber through;
// DayNumberToDateTime then refuses anything before year 1.
constexpr double MinDayNumber = -693593.0;   // 0001-01-01
constexpr double MaxDayNumber = 2958466.0;   // 10000-01-01, exclusive
constexpr qint64 MsPerDay = 86400000;
constexpr qint64 SecondsPerDay = 86400;

// An integer as the old conversion read it: optional blanks, an optional sign, digits and
// nothing else.
bool readInt(QStringView s, int *value)
{
    // " 07" gives 7 and "-3" gives -3, while "7a", "" and a lone "-" fail. A magnitude fails as
    // soon as it passes 2147483647, so v never overflows.
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i >= s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > 0x7FFFFFFF)
            return false;
    }
    *value = static_cast<int>(negative ? -v : v);
    return true;
}

// Parses an eBay date text into a UTC day number, consuming a working copy from the left
// exactly as the old parser did.
bool parseEbayText(QStringView text, double *utc)
{
    // Traced for "Jul-20-03 22:05:09 PDT": month 7, day 20, year 2003, then hour 22, minute 5 and
    // second 9, with zone offset -7. utcHour 29 becomes 5 with a one-day move, giving 2003-07-21
    // 05:05:09 UTC. Each step cuts s past what it has read.
    QStringView s = text;
    qsizetype p = s.indexOf(u'-');
    if (p < 0)
        return false;
    // The month must match MonthNumber's abbreviations exactly, case included.
    const int month = MonthNumber(s.left(p));
    if (month < 0)
        return false;
    s = s.mid(p + 1);

    p = s.indexOf(u'-');
    int day = 0;
    int year2 = 0;
    // The year is the two characters after the second dash. A one-digit year followed by a blank
    // fails, because readInt refuses the blank.
    if (p < 0 || !readInt(s.left(p), &day) || !readInt(s.mid(p + 1, 2), &year2))
        return false;
    const int year = 2000 + year2;
    s = s.mid(p + 1);
    p = s.indexOf(u' ');
    if (p >= 0)
        s = s.mid(p + 1);

    int hour = 0;
    int minute = 0;
    int second = 0;
    p = s.indexOf(u':');
    if (p < 0 || !readInt(s.left(p), &hour))
        return false;
    s = s.mid(p + 1);
    p = s.indexOf(u':');
    if (p < 0 || !readInt(s.left(p), &minute))
        return false;
    s = s.mid(p + 1);
    if (!readInt(s.left(2), &second))
        return false;
    p = s.indexOf(u' ');
    if (p >= 0)
        s = s.mid(p + 1);
    // A missing or unknown zone name gives ZoneOffset's -1.
    const int offset = ZoneOffset(s);

    // A time that does not exist is refused before the zone shift could hide it.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    // Offsets run from -12 to 13 hours, so utcHour lies in -13..35 and a single day's move is
    // enough. Years are 2000 to 2099, where day numbers are positive, so adding dayMove shifts
    // exactly one day.
    int utcHour = hour - offset;
    int dayMove = 0;
    if (utcHour >= 24) {
        utcHour -= 24;
        dayMove = 1;
    } else if (utcHour < 0) {
        utcHour += 24;
        dayMove = -1;
    }
    *utc = DayNumberFromDateTime(date, QTime(utcHour, minute, second)) + dayMove;
    return true;
}

// The locale's long time format without the zone, which a bare time of day does not have.
QString longTimeFormat(const QLocale &loc)
{
    // Each apostrophe flips quoted, so a doubled "''" leaves the state as it was; only unquoted
    // 't' letters are dropped. "HH:mm:ss t" becomes "HH:mm:ss" after trimming.
    QString f = loc.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : f) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out.append(c);
    }
    return out.trimmed();
}

} // namespace

double DayNumberFromDateTime(const QDate &date, const QTime &time)
{
    // An invalid time counts as midnight. For 1899-12-29 18:00, days is -1 and fraction 0.75,
    // giving -1.75.
    const double days = static_cast<double>(epoch().daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / double(MsPerDay) : 0.0;
    return days >= 0 ? days + fraction : days - fraction;
}

bool DayNumberToDaySeconds(double dayNumber, qint64 *days, qint64 *seconds)
{
    // NaN, infinities and values outside the range fail. The fraction's magnitude, rounded to
    // whole seconds, goes to seconds, and a fraction that rounds to a full day carries: 1.999999
    // gives 86399.9 s, rounded to 86400, so days 2 and seconds 0. For negatives ++d moves toward
    // zero, which is the following day in this numbering: -1.999999 gives days 0.
    if (!std::isfinite(dayNumber) || dayNumber < MinDayNumber - 1 || dayNumber >= MaxDayNumber)
        return false;
    const double whole = std::trunc(dayNumber);
    // Six stored decimals are steps of 0.0864 s: 20:00:00 comes back as 19:59:59.97.
    qint64 s = std::llround(std::fabs(dayNumber - whole) * SecondsPerDay);
    qint64 d = static_cast<qint64>(whole);
    if (s >= SecondsPerDay) {
        s -= SecondsPerDay;
        ++d;
    }
    *days = d;
    *seconds = s;
    return true;
}

double DayNumberFromDaySeconds(qint64 days, qint64 seconds)
{
    // as DayNumberFromDateTime computes it from the date and the time
    const double whole = static_cast<double>(days);
    // The seconds become int milliseconds, as msecsSinceStartOfDay counts them, so the result
    // equals DayNumberFromDateTime for the same moment. Days 2 with 43200 s give 2.5; days -1 with
    // 43200 s give -1.5.
    const double fraction = static_cast<int>(seconds * 1000) / double(MsPerDay);
    return whole >= 0 ? whole + fraction : whole - fraction;
}

bool DayNumberToDateTime(double dayNumber, QDate *date, QTime *time)
{
    qint64 days = 0;
    qint64 seconds = 0;
    if (!DayNumberToDaySeconds(dayNumber, &days, &seconds))
        return false;
    // Dates before year 1 are refused, so the range that converts starts at 0001-01-01.
    const QDate d = epoch().addDays(days);
    if (!d.isValid() || d.year() < 1)
        return false;
    if (date)
        *date = d;
    if (time)
        *time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds * 1000));
    return true;
}

bool IsNoDate(double dayNumber)
{
    QDate date;
    // Only negative numbers are looked at, and of them only those whose date falls in year 1.
    // DayNumberText turns such a value into an empty text.
    return std::isfinite(dayNumber) && dayNumber < 0 && DayNumberToDateTime(dayNumber, &date, nullptr)
        && date.year() == 1;
}

QString DayNumberText(double dayNumber, DateTextForm form, const QLocale &locale)
{
    QDate date;
    QTime time;
    if (IsNoDate(dayNumber) || !DayNumberToDateTime(dayNumber, &date, &time))
        return QString();
    switch (form) {
    case DateTextForm::Date:
        return locale.toString(date, QLocale::ShortFormat);
    case DateTextForm::DateTime:
        // Midnight shows the date alone, the same rule DateTimeTextFormat::write keeps with
        // seconds != 0.
        if (time == QTime(0, 0))
            return locale.toString(date, QLocale::ShortFormat);
        return locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ')
            + locale.toString(time, longTimeFormat(locale));
    case DateTextForm::LongDateTime:
        // LongDateTime leaves the switch for the long date, which is always followed by the time.
        break;
    }
    return locale.toString(date, QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(time, longTimeFormat(locale));
}

namespace {

// ReadStoredNumber over UTF-16 or UTF-8 code units: only ASCII counts, and no multi-byte
// UTF-8 sequence holds an ASCII byte, so both read the same value from the same text.
template <typename Text> double readStoredNumber(Text text)
{
    // Both text kinds are read as code points: UTF-16 units as they are, and bytes as unsigned so
    // a UTF-8 byte never turns negative.
    auto at = [&text](qsizetype i) -> char32_t {
        if constexpr (std::is_same_v<Text, QStringView>)
            return text[i].unicode();
        else
            return static_cast<unsigned char>(text[i]);
    };
    qsizetype i = 0;
    // Blanks and control characters, code 32 and below, are skipped before the number.
    while (i < text.size() && at(i) <= 32)
        ++i;
    // Short numbers (every stored date) in a buffer on the stack, longer ones in a string.
    char buffer[40];
    std::string num;
    size_t n = 0;
    // The first 40 characters go to buffer. When the 40th arrives all of them are copied to num
    // and later ones are appended there, so the whole text is always in one of the two.
    auto add = [&](char32_t c) {
        if (n < sizeof buffer)
            buffer[n] = static_cast<char>(c);
        else
            num += static_cast<char>(c);
        if (++n == sizeof buffer)
            num.assign(buffer, n);
    };
    if (i < text.size() && (at(i) == u'-' || at(i) == u'+')) {
        // A plus sign is dropped, since from_chars does not read one.
        if (at(i) == u'-')
            add('-');
        ++i;
    }
    bool digits = false;
    for (; i < text.size() && at(i) >= u'0' && at(i) <= u'9'; ++i) {
        add(at(i));
        digits = true;
    }
    if (i < text.size() && at(i) == u'.') {
        add('.');
        for (++i; i < text.size() && at(i) >= u'0' && at(i) <= u'9'; ++i) {
            add(at(i));
            digits = true;
        }
    }
    // Text with no digits in either part, such as "" or "-.", reads as 0.
    if (!digits)
        return 0.0;
    // An exponent counts only with at least one digit after e and its sign, and its digits stop
    // once exp holds 8 characters; "2e" and "2ex" read as 2. Whatever follows the number is
    // ignored, so "45123.5 abc" reads 45123.5.
    if (i + 1 < text.size() && (at(i) == u'e' || at(i) == u'E')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (at(j) == u'-' || at(j) == u'+')
            exp += static_cast<char>(at(j++));
        bool expDigits = false;
        for (; j < text.size() && at(j) >= u'0' && at(j) <= u'9' && exp.size() < 8; ++j) {
            exp += static_cast<char>(at(j));
            expDigits = true;
        }
        if (expDigits) {
            for (const char c : exp)
                add(static_cast<unsigned char>(c));
        }
    }
    const char *first = n < sizeof buffer ? buffer : num.data();
    double value = 0.0;
    // A value from_chars cannot give, such as an exponent beyond the double range, reads as 0.
    const auto res = std::from_chars(first, first + n, value);
    if (res.ec != std::errc())
        return 0.0;
    return value;
}

} // namespace

double ReadStoredNumber(QStringView text)
{
    return readStoredNumber(text);
}

double ReadStoredNumber(QByteArrayView text)
{
    double value = 0.0;
    // Plain decimals are read without the general parser; any other form goes to it.
    if (ReadPlainDecimal(text, &value))
        return value;
    return readStoredNumber(text);
}

bool ReadPlainDecimal(QByteArrayView text, double *value)
{
    // The digits as an integer below 2^53 and a power of ten up to 1e22 are both exact
    // doubles, so their quotient is the correctly rounded value, as from_chars gives it.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const qsizetype n = text.size();
    // Only a whole text of the form "-digits.digits" counts: no blanks, no plus sign, no exponent
    // and nothing after. "45123.5" gives mantissa 451235 and fraction 1, so 451235 / 10 = 45123.5.
    // "5." is read as 5, while "-" and "" are refused.
    qsizetype i = n > 0 && text[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    quint64 mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        mantissa = mantissa * 10 + static_cast<quint64>(text[i] - '0');
    if (i < n && text[i] == '.') {
        for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits, ++fraction)
            mantissa = mantissa * 10 + static_cast<quint64>(text[i] - '0');
    }
    // Eighteen digits keep the mantissa below 10^18, inside quint64; the 2^53 bound keeps it exact
    // as a double.
    if (i != n || digits == 0 || digits > 18 || mantissa > (quint64(1) << 53) || fraction > 22)
        return false;
    const double v = static_cast<double>(mantissa) / powers[fraction];
    *value = negative ? -v : v;
    return true;
}

int MonthNumber(QStringView text)
{
    // Case matters: "Jul" gives 7, while "jul" or "July" gives -1.
    static const char *const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (text == QLatin1StringView(names[i]))
            return i + 1;
    }
    return -1;
}

int ZoneOffset(QStringView zone)
{
    static const struct
    {
        const char *name;
        int offset;
    } zones[] = {
        {"GMT", 0},    {"UTC", 0},   {"WET", 0},   {"WAT", -1},  {"AT", -2},    {"ADT", -3},
        {"AST", -4},   {"EDT", -4},  {"EST", -5},  {"CDT", -5},  {"CST", -6},   {"MDT", -6},
        {"MST", -7},   {"PDT", -7},  {"PST", -8},  {"YDT", -8},  {"YST", -9},   {"HDT", -9},
        {"AHST", -10}, {"CAT", -10}, {"HST", -10}, {"NT", -11},  {"IDLW", -12}, {"CET", 1},
        {"FWT", 1},    {"MET", 1},   {"MEZ", 1},   {"MEWT", 1},  {"SWT", 1},    {"BST", 1},
        {"EET", 2},    {"MEST", 2},  {"CEST", 2},  {"MESZ", 2},  {"SST", 2},    {"FST", 2},
        {"BT", 3},     {"WAST", 7},  {"CCT", 8},   {"WADT", 8},  {"JST", 9},    {"EAST", 10},
        {"GST", 10},   {"EADT", 11}, {"IDLE", 12}, {"NZST", 12}, {"NZDT", 13},
    };
    // Offsets are whole hours that the zone's local time is ahead of UTC, and parseEbayText
    // subtracts them. A name must match exactly; one not in the table gives -1.
    for (const auto &z : zones) {
        if (zone == QLatin1StringView(z.name))
            return z.offset;
    }
    return -1;
}

double UtcToLocal(double utcDayNumber)
{
    QDate date;
    QTime time;
    if (!DayNumberToDateTime(utcDayNumber, &date, &time))
        return utcDayNumber;
    // The date and time are read as UTC and moved into the system's local zone with the offset in
    // force at that date. On failure the UTC value comes back unchanged.
    const QDateTime local = QDateTime(date, time, Qt::UTC).toLocalTime();
    if (!local.isValid())
        return utcDayNumber;
    return DayNumberFromDateTime(local.date(), local.time());
}

TEbayDateTime TEbayDateTime::fromUtc(double utc)
{
    TEbayDateTime t;
    t.m_utc = utc;
    // The no-date placeholder is kept the same in both fields instead of being shifted by the
    // zone.
    t.m_local = IsNoDate(utc) ? utc : UtcToLocal(utc);
    return t;
}

TEbayDateTime TEbayDateTime::fromStoredText(QStringView stored)
{
    return fromUtc(ReadStoredNumber(stored));
}

TEbayDateTime TEbayDateTime::fromEbayText(QStringView text, bool *ok)
{
    TEbayDateTime t;
    // On failure *ok is false and t keeps the values its declaration gives it.
    const bool parsed = t.TryParse(text);
    if (ok)
        *ok = parsed;
    return t;
}

bool TEbayDateTime::TryParse(QStringView text)
{
    double utc = 0.0;
    if (!parseEbayText(text, &utc))
        return false;
    // The members change only after a complete parse succeeds.
    m_utc = utc;
    m_local = UtcToLocal(utc);
    return true;
}

void TEbayDateTime::SetLocal(double local)
{
    // The offset in force now, not at `local`: the program has always converted this way.
    const int offsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    m_local = local;
    // Seconds become days: an offset of 7200 s, two hours ahead of UTC, gives local minus 0.0833.
    m_utc = local - offsetSeconds / 86400.0;
}

QString TEbayDateTime::UtcSqlText() const
{
    return SqlReal(m_utc);
}

QString TEbayDateTime::ValueText(const QLocale &locale) const
{
    // Shows the UTC value, not the local one, as short date and time.
    return DayNumberText(m_utc, DateTextForm::DateTime, locale);
}

QString TEbayDateTime::LocalText(bool longForm, const QLocale &locale) const
{
    return DayNumberText(m_local, longForm ? DateTextForm::LongDateTime : DateTextForm::DateTime, locale);
}

QDate TEbayDateTime::LocalDate() const
{
    QDate date;
    // A failed conversion leaves date as the invalid QDate().
    DayNumberToDateTime(m_local, &date, nullptr);
    return date;
}

namespace {

// A quoted part of a date pattern, as QLocale reads it: "''" is a quote, 'text' is text.
QString readQuoted(const QString &pattern, qsizetype *index)
{
    // Expects *index on the opening apostrophe and leaves it past the closing one. "''" gives one
    // apostrophe, "'o''clock'" gives "o'clock", and an unclosed quote takes the rest of the
    // pattern.
    qsizetype &i = *index;
    ++i;
    if (i == pattern.size())
        return QString();
    if (pattern[i] == u'\'') {
        ++i;
        return QStringLiteral("'");
    }
    QString text;
    while (i < pattern.size()) {
        if (pattern[i] == u'\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                text.append(u'\'');
                i += 2;
            } else {
                break;
            }
        } else {
            text.append(pattern[i++]);
        }
    }
    if (i < pattern.size())
        ++i;
    return text;
}

// Whether the hours of a time pattern count to 12: an "a" or "A" outside quotes.
bool showsAmPm(const QString &pattern)
{
    // Quoted text is skipped, so an 'a' inside apostrophes does not make hours count to 12.
    qsizetype i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == u'\'') {
            readQuoted(pattern, &i);
            continue;
        }
        if (pattern[i] == u'a' || pattern[i] == u'A')
            return true;
        ++i;
    }
    return false;
}

// A date field (0 to 9999) with at least `digits` digits, at p; returns the end.
char16_t *writeNumber(char16_t *p, int value, int digits)
{
    // Digits are collected lowest first in buf and written in reverse, after zeros that pad up to
    // `digits`: 7 with 2 gives "07", and 2003 with 4 gives "2003". At most four digits are kept,
    // and write() stops at year 9999 to match.
    char16_t buf[4];
    int n = 0;
    do {
        buf[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 4);
    for (int pad = digits - n; pad > 0; --pad)
        *p++ = u'0';
    while (n > 0)
        *p++ = buf[--n];
    return p;
}

char16_t *writeText(char16_t *p, const QString &text)
{
    // Copies without a bounds check. The room comes from m_maxLength, which write() reserves
    // beforehand.
    std::memcpy(p, text.constData(), static_cast<size_t>(text.size()) * sizeof(char16_t));
    return p + text.size();
}

// Year, month and day of the proleptic Gregorian calendar for days since 1970-01-01 (the
// year 0 being the year before 1, as QDate's year -1; only the years from 1 on are shown).
void civilDate(qint64 days, int *year, int *month, int *day)
{
    // 719468 moves day 0 to 0000-03-01. An era is 146097 days (400 years), and months count from
    // March so a leap day falls at a year's end. Day 0 traces to era 4, doe 135080, yoe 369, doy
    // 306 and mp 10, giving day 1, month 1 and year 1970.
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

void appendText(TextBuffer &out, const QString &text)
{
    out.append(reinterpret_cast<const char16_t *>(text.constData()), text.size());
}

} // namespace

DateTimeTextFormat::DateTimeTextFormat(const QLocale &locale) : m_locale(locale)
{
    // writeNumber writes ASCII digits only, so a locale with other digits is left to QLocale.
    if (m_locale.zeroDigit() != QStringLiteral("0"))
        return;
    // The date half uses the short date pattern and the time half the long time pattern without
    // its zone, the same forms DayNumberText uses for DateTime.
    if (!compile(m_locale.dateFormat(QLocale::ShortFormat), true, m_date) ||
        !compile(longTimeFormat(m_locale), false, m_time))
        return;
    // The longest text the pieces can make, room write() takes before it writes.
    for (const auto *pieces : {&m_date, &m_time}) {
        for (const Piece &p : *pieces) {
            // A number field writes at most four digits, and a names field writes its longest
            // name.
            qsizetype longest = p.field == Field::Literal ? p.literal.size() : 4;
            for (const QString &name : p.names)
                longest = std::max(longest, name.size());
            m_maxLength += longest;
        }
    }
    m_maxLength += 1; // the blank between date and time
    m_compiled = true;
    // Samples with one- and two-digit fields, both halves of the day, midnight and noon; the
    // names come from the locale itself. Any difference leaves the texts to QLocale.
    static const int samples[][6] = {
        {2003, 7, 20, 22, 5, 9}, {2011, 1, 3, 0, 30, 45},  {1987, 11, 28, 12, 7, 0},
        {2024, 2, 9, 9, 59, 1},  {1999, 12, 31, 13, 0, 0}, {2000, 10, 14, 11, 11, 11},
        {2003, 7, 20, 0, 0, 0},  {1905, 5, 6, 23, 59, 59},
    };
    for (const auto &v : samples) {
        const double day = DayNumberFromDateTime(QDate(v[0], v[1], v[2]), QTime(v[3], v[4], v[5]));
        TextBuffer fast;
        const QString expected = DayNumberText(day, DateTextForm::DateTime, m_locale);
        // `fast` starts empty for each sample, so the whole written text is compared with
        // QLocale's.
        if (!write(day, fast) || QStringView(fast.constData(), fast.size()) != expected) {
            m_compiled = false;
            return;
        }
    }
}

bool DateTimeTextFormat::compile(const QString &pattern, bool date, std::vector<Piece> &pieces) const
{
    const bool twelveHours = !date && showsAmPm(pattern);
    // Neighbouring literal texts merge into one piece.
    auto literal = [&pieces](const QString &text) {
        if (pieces.empty() || pieces.back().field != Field::Literal)
            pieces.push_back(Piece());
        pieces.back().literal += text;
    };
    // Weekday and month names get an empty entry at index 0, so write() can index by weekday 1-7
    // and month 1-12. AM/PM names are the texts for 01:00 and 13:00, at index 0 and 1.
    auto names = [&](NamesOf of, const QString &token) {
        Piece p;
        p.field = Field::Names;
        p.namesOf = of;
        switch (of) {
        case NamesOf::Weekday: // 2001-01-01 was a Monday
            p.names.emplace_back();
            for (int d = 1; d <= 7; ++d)
                p.names.push_back(m_locale.toString(QDate(2001, 1, d), token));
            break;
        case NamesOf::Month:
            p.names.emplace_back();
            for (int m = 1; m <= 12; ++m)
                p.names.push_back(m_locale.toString(QDate(2001, m, 1), token));
            break;
        case NamesOf::AmPm:
            p.names = {m_locale.toString(QTime(1, 0), token), m_locale.toString(QTime(13, 0), token)};
            break;
        }
        pieces.push_back(std::move(p));
    };
    auto number = [&pieces](Field field, int digits) {
        Piece p;
        p.field = field;
        p.digits = digits;
        pieces.push_back(std::move(p));
    };

    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            literal(readQuoted(pattern, &i));
            continue;
        }
        qsizetype repeat = 1;
        while (i + repeat < pattern.size() && pattern[i + repeat] == c)
            ++repeat;
        const char16_t u = c.unicode();
        // One or two letters give a number and three or four give names. A longer run is cut at
        // four and its remainder starts the next token, so "ddddd" is a weekday name followed by a
        // day number.
        if (date && (u == u'd' || u == u'M')) {
            repeat = std::min<qsizetype>(repeat, 4);
            if (repeat <= 2)
                number(u == u'd' ? Field::Day : Field::Month, static_cast<int>(repeat));
            else
                names(u == u'd' ? NamesOf::Weekday : NamesOf::Month, pattern.mid(i, repeat));
        } else if (date && u == u'y') {
            // yyyy and longer runs take four letters and yy or yyy take two, with the rest read
            // again; a single y is kept as the letter itself.
            if (repeat >= 4) {
                repeat = 4;
                number(Field::Year4, 4);
            } else if (repeat >= 2) {
                repeat = 2;
                number(Field::Year2, 2);
            } else {
                literal(QStringLiteral("y"));
            }
        } else if (!date && (u == u'h' || u == u'H' || u == u'm' || u == u's')) {
            repeat = std::min<qsizetype>(repeat, 2);
            // h counts to 12 only when the pattern shows AM/PM; H always counts 24 hours.
            const Field field = u == u'm'                  ? Field::Minute
                                : u == u's'                ? Field::Second
                                : u == u'h' && twelveHours ? Field::Hour12
                                                           : Field::Hour24;
            number(field, static_cast<int>(repeat));
        } else if (!date && (u == u'a' || u == u'A')) {
            // A following p or P makes a two-letter token such as "ap"; otherwise the token is the
            // single letter.
            repeat = i + 1 < pattern.size() && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P') ? 2 : 1;
            names(NamesOf::AmPm, pattern.mid(i, repeat));
        } else if (!date && (u == u'z' || u == u't')) {
            return false; // milliseconds and zones: not in the list's texts
        } else if (c.isLetter() && (date ? (u == u'h' || u == u'H' || u == u'm' || u == u's' || u == u'a' ||
                                            u == u'A' || u == u'z' || u == u't')
                                         : (u == u'd' || u == u'M' || u == u'y'))) {
            literal(QString(repeat, c)); // a field of the other half: QLocale keeps it as written
        } else if (c.isLetter() && u < 128) {
            // Any other ASCII letter refuses the pattern. Other characters, non-ASCII letters
            // included, are kept as written.
            return false; // a letter QLocale may read as a field
        } else {
            literal(QString(repeat, c));
        }
        i += repeat;
    }
    return true;
}

bool DateTimeTextFormat::write(double dayNumber, TextBuffer &text) const
{
    qint64 days = 0;
    qint64 seconds = 0;
    if (!DayNumberToDaySeconds(dayNumber, &days, &seconds))
        return true; // out of range: empty
    // Day number of 1970-01-01, which civilDate counts from.
    constexpr qint64 Day1970 = 25569;
    int year = 0;
    int month = 0;
    int day = 0;
    civilDate(days - Day1970, &year, &month, &day);
    if (year <= 1) // before the calendar's start, or the no-date placeholder (year 1)
        return true;
    // Years past 9999 return false so the caller falls back to QLocale. The out-of-range and early
    // cases above return true with nothing written, which is the empty text.
    if (year > 9999)
        return false;
    const int hour = static_cast<int>(seconds / 3600);
    const int minute = static_cast<int>(seconds / 60 % 60);
    const int second = static_cast<int>(seconds % 60);
    // Day 0 gives ((0 % 7 + 7) % 7 + 5) % 7 + 1 = 6, Saturday; the + 7 keeps negative days in
    // 0..6.
    auto weekday = [days] { // 1 Monday to 7 Sunday; 1899-12-30 was a Saturday
        return static_cast<int>(((days % 7 + 7) % 7 + 5) % 7 + 1);
    };

    const qsizetype start = text.size();
    // Room for the longest text is taken first, so the writers can go through a raw pointer. The
    // buffer is cut back to the written end afterwards.
    text.resize(start + m_maxLength);
    char16_t *out = text.data() + start;
    auto put = [&](const std::vector<Piece> &pieces) {
        for (const Piece &p : pieces) {
            switch (p.field) {
            case Field::Literal:
                out = writeText(out, p.literal);
                break;
            case Field::Day:
                out = writeNumber(out, day, p.digits);
                break;
            case Field::Month:
                out = writeNumber(out, month, p.digits);
                break;
            case Field::Year2:
                out = writeNumber(out, year % 100, 2);
                break;
            case Field::Year4:
                out = writeNumber(out, year, 4);
                break;
            case Field::Hour12:
                // Hours 0 and 12 show as 12: 13:00 gives 1, and 00:30 gives 12.
                out = writeNumber(out, hour % 12 == 0 ? 12 : hour % 12, p.digits);
                break;
            case Field::Hour24:
                out = writeNumber(out, hour, p.digits);
                break;
            case Field::Minute:
                out = writeNumber(out, minute, p.digits);
                break;
            case Field::Second:
                out = writeNumber(out, second, p.digits);
                break;
            case Field::Names: {
                // AM/PM uses index 0 before noon and 1 from noon on.
                const int index = p.namesOf == NamesOf::Weekday ? weekday()
                                  : p.namesOf == NamesOf::Month ? month
                                                                : (hour < 12 ? 0 : 1);
                out = writeText(out, p.names[static_cast<size_t>(index)]);
                break;
            }
            }
        }
    };
    put(m_date);
    if (seconds != 0) { // midnight shows the date alone
        *out++ = u' ';
        put(m_time);
    }
    text.resize(out - text.data());
    return true;
}

QString DateTimeTextFormat::text(double dayNumber) const
{
    TextBuffer text;
    // An uncompiled format, or write refusing a year past 9999, leaves the text to QLocale.
    if (!m_compiled || !write(dayNumber, text))
        return DayNumberText(dayNumber, DateTextForm::DateTime, m_locale);
    // An empty write, out of range or no date, gives a null QString, as DayNumberText does.
    if (text.isEmpty())
        return QString();
    return QString(reinterpret_cast<const QChar *>(text.constData()), text.size());
}

void DateTimeTextFormat::append(double dayNumber, TextBuffer &out) const
{
    const qsizetype start = out.size();
    if (m_compiled && write(dayNumber, out))
        return;
    // The buffer is cut back to where it started before the QLocale text is added.
    out.resize(start);
    appendText(out, DayNumberText(dayNumber, DateTextForm::DateTime, m_locale));
}

QString RemainingTimeText(double a, double b, const QString &format)
{
    // Compiles the format anew on each call.
    return RemainingTimeFormat(format).text(a, b);
}

RemainingTimeFormat::RemainingTimeFormat(const QString &format) : m_format(format)
{
    Piece literal;
    // Pushes the pending literal only when it holds text, then starts a new one.
    auto flush = [&] {
        if (!literal.literal.isEmpty())
            m_pieces.push_back(std::move(literal));
        literal = Piece();
    };
    int next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            literal.literal.append(c);
            continue;
        }
        // "%%" becomes one literal percent sign.
        if (i + 1 < n && format[i + 1] == u'%') {
            literal.literal.append(u'%');
            ++i;
            continue;
        }
        Piece p;
        qsizetype j = i + 1;
        // Flags may repeat in any order. Width and precision digits stop being read once the value
        // reaches 100 or more.
        while (j < n && (format[j] == u'-' || format[j] == u'0')) {
            (format[j] == u'-' ? p.left : p.zero) = true;
            ++j;
        }
        while (j < n && format[j].isDigit() && p.width < 100)
            p.width = p.width * 10 + format[j++].digitValue();
        if (j < n && format[j] == u'.') {
            p.precision = 0;
            ++j;
            while (j < n && format[j].isDigit() && p.precision < 100)
                p.precision = p.precision * 10 + format[j++].digitValue();
        }
        // Only %d and %u are filled, and only the first three: days, then hours, then minutes.
        // Anything else, a fourth %d included, keeps its % as text and the following characters
        // are read again as plain text, so "%5x" stays "%5x".
        if (j < n && (format[j] == u'd' || format[j] == u'u') && next < 3) {
            flush();
            p.value = next++;
            m_pieces.push_back(p);
            i = j;
        } else {
            literal.literal.append(c); // not a placeholder we fill: kept as written
        }
    }
    flush();
}

QString RemainingTimeFormat::text(double a, double b) const
{
    TextBuffer out;
    append(a, b, out);
    if (out.isEmpty())
        return QString();
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size());
}

void RemainingTimeFormat::append(double a, double b, TextBuffer &out) const
{
    // A start after the end, or a difference that is not finite, shows as "-".
    if (a > b || !std::isfinite(b - a)) {
        out.append(u'-');
        return;
    }
    const double d = b - a;
    const double whole = std::trunc(d);
    // Days are capped at 2e9 so the cast stays in range.
    qint64 days = whole > 2e9 ? qint64(2e9) : static_cast<qint64>(whole);
    // Whole seconds, rounded, as the dates themselves are shown.
    qint64 seconds = std::llround((d - whole) * SecondsPerDay);
    // Rounding up to a full day carries into days, as in DayNumberToDaySeconds.
    if (seconds >= SecondsPerDay) {
        seconds -= SecondsPerDay;
        ++days;
    }
    // Seconds below a minute are dropped. For a = 0 and b = 1.75: days 1, seconds 64800, hours 18
    // and minutes 0, so "%d days %02d:%02d" gives "1 days 18:00".
    const qint64 values[3] = {days, seconds / 3600, (seconds / 60) % 60};

    // printf's "%d" with its flags, width and precision
    for (const Piece &p : m_pieces) {
        // Pieces with a negative value are literals; the others index values.
        if (p.value < 0) {
            out.append(reinterpret_cast<const char16_t *>(p.literal.constData()), p.literal.size());
            continue;
        }
        const qint64 value = values[p.value];
        char digits[24];
        const auto res = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
        const int count = static_cast<int>(res.ptr - digits);
        // Precision is the minimum count of digits. "%5.3d" with 7 gives two zeros, size 3 and pad
        // 2, so "  007".
        const int zeros = p.precision > count ? p.precision - count : 0;
        const int sign = value < 0 ? 1 : 0;
        const int size = sign + zeros + count;
        const int pad = p.width > size ? p.width - size : 0;
        // The 0 flag pads with zeros only when there is no precision. "-" pads on the right with
        // blanks and wins over 0: "%04d" gives "0007", and "%-4d" gives "7   ".
        const bool zeroPad = p.zero && p.precision < 0;
        if (pad && !p.left && !zeroPad)
            out.insert(out.end(), pad, u' ');
        if (sign)
            out.append(u'-');
        if (pad && !p.left && zeroPad)
            out.insert(out.end(), pad, u'0');
        out.insert(out.end(), zeros, u'0');
        for (int k = 0; k < count; ++k)
            out.append(static_cast<char16_t>(digits[k]));
        if (pad && p.left)
            out.insert(out.end(), pad, u' ');
    }
}

} // namespace bidlark
