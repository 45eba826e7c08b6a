#include "core/ebay/ebaydatetime.h"

#include "core/store/database.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <charconv>
#include <cmath>
#include <string>

namespace bidlark {

namespace {

const QDate &epoch()
{
    static const QDate d(1899, 12, 30);
    return d;
}

constexpr double MinDayNumber = -693593.0;   // 0001-01-01
constexpr double MaxDayNumber = 2958466.0;   // 10000-01-01, exclusive
constexpr qint64 MsPerDay = 86400000;
constexpr qint64 SecondsPerDay = 86400;

// An integer as the old conversion read it: optional blanks, an optional sign, digits and
// nothing else.
bool readInt(QStringView s, int *value)
{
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
    QStringView s = text;
    qsizetype p = s.indexOf(u'-');
    if (p < 0)
        return false;
    const int month = MonthNumber(s.left(p));
    if (month < 0)
        return false;
    s = s.mid(p + 1);

    p = s.indexOf(u'-');
    int day = 0;
    int year2 = 0;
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
    const int offset = ZoneOffset(s);

    // A time that does not exist is refused before the zone shift could hide it.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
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

// printf's "%d" with its flags, width and precision, for one integer.
QString formatInt(qint64 value, bool left, bool zero, int width, int precision)
{
    QString digits = QString::number(value < 0 ? -value : value);
    if (precision >= 0 && digits.size() < precision)
        digits = QString(precision - digits.size(), u'0') + digits;
    QString sign = value < 0 ? QStringLiteral("-") : QString();
    QString out = sign + digits;
    if (out.size() < width) {
        if (left)
            out += QString(width - out.size(), u' ');
        else if (zero && precision < 0)
            out = sign + QString(width - out.size(), u'0') + digits;
        else
            out = QString(width - out.size(), u' ') + out;
    }
    return out;
}

} // namespace

double DayNumberFromDateTime(const QDate &date, const QTime &time)
{
    const double days = static_cast<double>(epoch().daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / double(MsPerDay) : 0.0;
    return days >= 0 ? days + fraction : days - fraction;
}

bool DayNumberToDateTime(double dayNumber, QDate *date, QTime *time)
{
    if (!std::isfinite(dayNumber) || dayNumber < MinDayNumber - 1 || dayNumber >= MaxDayNumber)
        return false;
    const double whole = std::trunc(dayNumber);
    // Six stored decimals are steps of 0.0864 s: 20:00:00 comes back as 19:59:59.97.
    qint64 seconds = std::llround(std::fabs(dayNumber - whole) * SecondsPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (seconds >= SecondsPerDay) {
        seconds -= SecondsPerDay;
        ++days;
    }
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
        if (time == QTime(0, 0))
            return locale.toString(date, QLocale::ShortFormat);
        return locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ')
            + locale.toString(time, longTimeFormat(locale));
    case DateTextForm::LongDateTime:
        break;
    }
    return locale.toString(date, QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(time, longTimeFormat(locale));
}

double ReadStoredNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= 32)
        ++i;
    std::string num;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            num += '-';
        ++i;
    }
    bool digits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        num += static_cast<char>(text[i].unicode());
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        num += '.';
        for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            num += static_cast<char>(text[i].unicode());
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (text[j] == u'-' || text[j] == u'+')
            exp += static_cast<char>(text[j++].unicode());
        bool expDigits = false;
        for (; j < text.size() && text[j] >= u'0' && text[j] <= u'9' && exp.size() < 8; ++j) {
            exp += static_cast<char>(text[j].unicode());
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    double value = 0.0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), value);
    if (res.ec != std::errc())
        return 0.0;
    return value;
}

int MonthNumber(QStringView text)
{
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
    const QDateTime local = QDateTime(date, time, Qt::UTC).toLocalTime();
    if (!local.isValid())
        return utcDayNumber;
    return DayNumberFromDateTime(local.date(), local.time());
}

TEbayDateTime TEbayDateTime::fromUtc(double utc)
{
    TEbayDateTime t;
    t.m_utc = utc;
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
    m_utc = utc;
    m_local = UtcToLocal(utc);
    return true;
}

void TEbayDateTime::SetLocal(double local)
{
    // The offset in force now, not at `local`: the program has always converted this way.
    const int offsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    m_local = local;
    m_utc = local - offsetSeconds / 86400.0;
}

QString TEbayDateTime::UtcSqlText() const
{
    return SqlReal(m_utc);
}

QString TEbayDateTime::ValueText(const QLocale &locale) const
{
    return DayNumberText(m_utc, DateTextForm::DateTime, locale);
}

QString TEbayDateTime::LocalText(bool longForm, const QLocale &locale) const
{
    return DayNumberText(m_local, longForm ? DateTextForm::LongDateTime : DateTextForm::DateTime, locale);
}

QDate TEbayDateTime::LocalDate() const
{
    QDate date;
    DayNumberToDateTime(m_local, &date, nullptr);
    return date;
}

QString RemainingTimeText(double a, double b, const QString &format)
{
    if (a > b || !std::isfinite(b - a))
        return QStringLiteral("-");
    const double d = b - a;
    const double whole = std::trunc(d);
    qint64 days = whole > 2e9 ? qint64(2e9) : static_cast<qint64>(whole);
    // Whole seconds, rounded, as the dates themselves are shown.
    qint64 seconds = std::llround((d - whole) * SecondsPerDay);
    if (seconds >= SecondsPerDay) {
        seconds -= SecondsPerDay;
        ++days;
    }
    const qint64 values[3] = {days, seconds / 3600, (seconds / 60) % 60};

    QString out;
    int next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out.append(c);
            continue;
        }
        if (i + 1 < n && format[i + 1] == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool left = false;
        bool zero = false;
        while (j < n && (format[j] == u'-' || format[j] == u'0')) {
            (format[j] == u'-' ? left : zero) = true;
            ++j;
        }
        int width = 0;
        while (j < n && format[j].isDigit() && width < 100)
            width = width * 10 + format[j++].digitValue();
        int precision = -1;
        if (j < n && format[j] == u'.') {
            precision = 0;
            ++j;
            while (j < n && format[j].isDigit() && precision < 100)
                precision = precision * 10 + format[j++].digitValue();
        }
        if (j < n && (format[j] == u'd' || format[j] == u'u') && next < 3) {
            out += formatInt(values[next++], left, zero, width, precision);
            i = j;
        } else {
            out.append(c); // not a placeholder we fill: kept as written
        }
    }
    return out;
}

} // namespace bidlark
