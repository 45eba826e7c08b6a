#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVarLengthArray>

#include <vector>

namespace bidlark {

// Day numbers: days since 1899-12-30 00:00, the fraction being the time of day.
constexpr double NoDateDayNumber = -693593.0; // 0001-01-01 00:00, "no date"
inline constexpr char NoDateText[] = "-693593.0";

// One instant as eBay shows it, held as a UTC and a local day number. Parses eBay's date texts
// ("Jul-20-03 13:00:00 PDT"), reads and writes the stored form ("%f" with a point) and formats
// for display. A plain value class: copy it freely.
class TEbayDateTime
{
public:
    // Both values 0.
    TEbayDateTime() = default;

    // From a stored day-number text (leading numeric part, read whatever the locale; an empty
    // text reads as 0). The no-date placeholder (year 1) is not converted to local time.
    static TEbayDateTime fromStoredText(QStringView stored);
    // From a UTC day number, as fromStoredText.
    static TEbayDateTime fromUtc(double utc);
    // From an eBay date text; ok (when given) tells whether the text could be read. On failure
    // both values are 0.
    static TEbayDateTime fromEbayText(QStringView text, bool *ok = nullptr);

    // Parses an eBay date text into this object; false (and the object unchanged) when the text
    // cannot be read.
    bool TryParse(QStringView text);

    // Local value := local; UTC value := local plus the computer's current offset from UTC
    // (daylight saving time counted when it is in force now, as the program always did).
    void SetLocal(double local);

    double utc() const { return m_utc; }
    double local() const { return m_local; }

    // The UTC value in the stored form ("%f": six decimals, a point).
    QString UtcSqlText() const;
    // The UTC value, unconverted, as DayNumberText(DateTime): for stored values that are
    // already local.
    QString ValueText(const QLocale &locale = QLocale()) const;
    // The local value as DayNumberText: LongDateTime when longForm, else DateTime.
    QString LocalText(bool longForm = false, const QLocale &locale = QLocale()) const;
    // Year, month and day of the local value.
    QDate LocalDate() const;

private:
    double m_utc = 0.0;
    double m_local = 0.0;
};

// 1 to 12 for "Jan" .. "Dec" (exact, with case), -1 for anything else.
int MonthNumber(QStringView text);

// Offset of a zone abbreviation from UTC in whole hours, -1 for a name not in the table.
int ZoneOffset(QStringView zone);

// A UTC day number converted to the local time of the operating system's time zone.
double UtcToLocal(double utcDayNumber);

// The time from a to b: "-" when a is later than b, else `format` with its three integer
// placeholders ("%d", also with flags/width/precision) filled with days, hours and minutes.
QString RemainingTimeText(double a, double b, const QString &format);

// Day number conversions (time-zone free: the fields as they are). A day number becomes a time
// of whole seconds, rounded to the nearest (23:59:59.6 is midnight of the next day).
double DayNumberFromDateTime(const QDate &date, const QTime &time);
bool DayNumberToDateTime(double dayNumber, QDate *date, QTime *time);
// The same as days since 1899-12-30 and the second of that day, without the calendar: false
// only for values out of range (DayNumberToDateTime also refuses the days before the year 1).
bool DayNumberToDaySeconds(double dayNumber, qint64 *days, qint64 *seconds);
double DayNumberFromDaySeconds(qint64 days, qint64 seconds);

// True for the no-date placeholder: any day number of the year 1.
bool IsNoDate(double dayNumber);

enum class DateTextForm {
    Date,        // the locale's short date
    DateTime,    // short date, a blank, long time without zone; the date alone at midnight
    LongDateTime // long date (with the month's and weekday's names), a blank, long time
};

// The text a day number is shown as, in the locale's formats and names, the time rounded to
// the nearest second. Empty for the no-date placeholder and for values out of range. The
// caller converts to local time first where the value is UTC (TEbayDateTime::local()).
QString DayNumberText(double dayNumber, DateTextForm form, const QLocale &locale = QLocale());

// Reads the leading numeric part of a stored number text, locale-independently; 0 for none.
double ReadStoredNumber(QStringView text);
// The same for UTF-8 bytes (a column's text as SQLite gives it).
double ReadStoredNumber(QByteArrayView text);

// A text that is wholly "[-]digits[.digits]" with few enough digits that one division gives
// the nearest double, read to exactly what std::from_chars gives; false for any other text
// (the caller reads it the general way). SQLite's texts of stored reals and dates are such.
bool ReadPlainDecimal(QByteArrayView text, double *value);

// Where the formatters below append their texts (UTF-16), for callers that gather many texts
// before making strings of them.
using TextBuffer = QVarLengthArray<char16_t, 512>;

// DayNumberText(dayNumber, DateTextForm::DateTime, locale) for many values, with the locale's
// patterns and names read once: a list shows thousands of dates, and QLocale reads its pattern
// anew for every one. The texts are exactly DayNumberText's: a pattern this does not know, or
// one whose texts differ from QLocale's on a set of sample dates, leaves every value to
// DayNumberText, and so do the years after 9999.
class DateTimeTextFormat
{
public:
    explicit DateTimeTextFormat(const QLocale &locale = QLocale());

    QString text(double dayNumber) const;
    // Appends text(dayNumber) (nothing for an empty text).
    void append(double dayNumber, TextBuffer &out) const;
    // Whether the patterns were read (false: every value goes through DayNumberText).
    bool isCompiled() const { return m_compiled; }
    const QLocale &locale() const { return m_locale; }

private:
    enum class Field : unsigned char {
        Literal,
        Day,
        Month,
        Year2,
        Year4,
        Hour12,
        Hour24,
        Minute,
        Second,
        Names
    };
    enum class NamesOf : unsigned char { Weekday, Month, AmPm };
    struct Piece
    {
        Field field = Field::Literal;
        int digits = 1;  // 1: no leading zero, 2: two digits
        QString literal; // Field::Literal
        NamesOf namesOf = NamesOf::Weekday;
        std::vector<QString> names; // weekdays 1 to 7, months 1 to 12, am and pm (index 0 unused)
    };

    bool compile(const QString &pattern, bool date, std::vector<Piece> &pieces) const;
    // The date (and time unless midnight) into out; false for a value left to DayNumberText.
    bool write(double dayNumber, TextBuffer &out) const;

    QLocale m_locale;
    std::vector<Piece> m_date;
    std::vector<Piece> m_time;
    qsizetype m_maxLength = 0;
    bool m_compiled = false;
};

// RemainingTimeText with its format read once.
class RemainingTimeFormat
{
public:
    explicit RemainingTimeFormat(const QString &format = QString());
    QString text(double a, double b) const;
    void append(double a, double b, TextBuffer &out) const;
    const QString &format() const { return m_format; }

private:
    struct Piece
    {
        QString literal;   // when value < 0
        int value = -1;    // 0 days, 1 hours, 2 minutes
        bool left = false; // "-"
        bool zero = false; // "0"
        int width = 0;
        int precision = -1;
    };
    QString m_format;
    std::vector<Piece> m_pieces;
};

} // namespace bidlark
