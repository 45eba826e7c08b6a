/*
 * Checks the day-number dates used by the eBay code. A day number counts days from 1899-12-30 and
 * holds the time as its fraction. The tests cover conversion to QDate and QTime rounded to whole
 * seconds, text in many locales, parsing of eBay's "Jul-20-03 13:00:00 PDT" form with zone
 * abbreviations, the locale-free stored text with six decimals, and the remaining-time text.
 * Expected local values assume Berlin, one hour ahead of UTC in winter and two in summer. Each
 * data function feeds rows to the test of the same name.
 */
#include "core/ebay/ebaydatetime.h"

#include <QDateTime>
#include <QLocale>
#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstring>

using namespace bidlark;

namespace {

// Day number of a local date and time; for example, day(2003, 1, 1, 12) is 37622.5, half a day
// after 37622.
double day(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DayNumberFromDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

// The tests run with TZ=Europe/Berlin.
class TestEbayDateTime : public QObject
{
    Q_OBJECT

private slots:
    void dayNumbers()
    {
        // Day 0 is 1899-12-30, and day(1, 1, 1) is the no-date placeholder itself, which
        // storedForm shows as -693593.
        QCOMPARE(day(1899, 12, 30), 0.0);
        QCOMPARE(day(2003, 1, 1), 37622.0);
        QCOMPARE(day(2003, 1, 1, 12), 37622.5);
        QCOMPARE(day(1, 1, 1), NoDateDayNumber);
        QDate d;
        QTime t;
        // 37820 is 198 days after 2003-01-01 (37622), so 37820.5 is 2003-07-18 at noon.
        QVERIFY(DayNumberToDateTime(37820.5, &d, &t));
        QCOMPARE(d, QDate(2003, 7, 18));
        QCOMPARE(t, QTime(12, 0));
        // Values with no date, one too large and one NaN, make the conversion fail instead of
        // giving a date.
        QVERIFY(!DayNumberToDateTime(1e300, &d, &t));
        QVERIFY(!DayNumberToDateTime(std::nan(""), &d, &t));
    }

    // A time is whole seconds, rounded: the stored 20:00:00 (six decimals) is 19:59:59.97.
    void dayNumberToTimeRounds_data()
    {
        QTest::addColumn<double>("dayNumber");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // 0.833333 of a day is 71999.97 seconds, so without rounding this would be 19:59:59.
        QTest::newRow("stored 20:00") << 37822.833333 << QDate(2003, 7, 20) << QTime(20, 0);
        // 0.541667 of a day is 46800.03 seconds, just above 13:00, and rounds down to it.
        QTest::newRow("stored 13:00") << 37815.541667 << QDate(2003, 7, 13) << QTime(13, 0);
        // Values 0.4 seconds either side of 10:00:05 must both round to 10:00:05.
        QTest::newRow("just below a second") << day(2003, 7, 20, 10, 0, 5) - 0.4 / 86400 << QDate(2003, 7, 20)
                                             << QTime(10, 0, 5);
        QTest::newRow("just above a second") << day(2003, 7, 20, 10, 0, 5) + 0.4 / 86400 << QDate(2003, 7, 20)
                                             << QTime(10, 0, 5);
        // 0.999996 of a day is 86399.65 seconds, which rounds to 86400. The date therefore moves
        // on to 37822, 2003-07-20, at midnight.
        QTest::newRow("carries into the next day") << 37821.999996 << QDate(2003, 7, 20) << QTime(0, 0);
        // Before day 0 the whole part still names the day and the fraction adds time: -1.999996 is
        // day -1 (1899-12-29) plus almost a whole day, which rounds to 1899-12-30 00:00.
        QTest::newRow("before 1899, carried") << -1.999996 << QDate(1899, 12, 30) << QTime(0, 0);
        // Read linearly, -1.25 would be 1899-12-28 18:00; here it is day -1 plus a quarter day,
        // 06:00.
        QTest::newRow("before 1899") << -1.25 << QDate(1899, 12, 29) << QTime(6, 0);
    }
    void dayNumberToTimeRounds()
    {
        QFETCH(double, dayNumber);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QDate d;
        QTime t;
        QVERIFY(DayNumberToDateTime(dayNumber, &d, &t));
        QCOMPARE(d, date);
        QCOMPARE(t, time);
    }

    // The text a day number is shown as: the locale's formats and names, whole seconds, and
    // nothing for the no-date placeholder.
    void dayNumberText_data()
    {
        QTest::addColumn<double>("dayNumber");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // The form travels through the data as an int and is cast back to DateTextForm in the
        // test.
        const int date = int(DateTextForm::Date);
        const int dateTime = int(DateTextForm::DateTime);
        const int longForm = int(DateTextForm::LongDateTime);
        // Seconds are rounded before formatting, so the stored 19:59:59.97 prints as 20:00:00.
        QTest::newRow("stored 20:00 is not 19:59:59") << 37822.833333 << dateTime << "de" << "20.07.03 20:00:00";
        QTest::newRow("German long form, names") << 37822.833333 << longForm << "de"
                                                 << "Sonntag, 20. Juli 2003 20:00:00";
        QTest::newRow("German date") << 37822.833333 << date << "de" << "20.07.03";
        QTest::newRow("English") << 37822.833333 << dateTime << "en" << "7/20/03 8:00:00 PM";
        QTest::newRow("English long form") << 37822.833333 << longForm << "en"
                                           << "Sunday, July 20, 2003 8:00:00 PM";
        // A value with no fraction prints only the date, even in the date-time form.
        QTest::newRow("midnight leaves the time out") << 37622.0 << dateTime << "de" << "01.01.03";
        // Rounding comes before the midnight check: 0.999996 becomes the next day's midnight and
        // so shows no time.
        QTest::newRow("rounded to midnight") << 37821.999996 << dateTime << "de" << "20.07.03";
        QTest::newRow("day 0 is a date") << 0.0 << date << "de" << "30.12.99";
        // The placeholder gives empty text in every form and locale.
        QTest::newRow("placeholder") << NoDateDayNumber << dateTime << "de" << "";
        QTest::newRow("placeholder, date") << NoDateDayNumber << date << "en" << "";
        QTest::newRow("placeholder, long") << NoDateDayNumber << longForm << "de" << "";
        // Not only the placeholder itself: any day number inside the year 1 gives empty text.
        QTest::newRow("later in the year 1") << NoDateDayNumber + 100.5 << dateTime << "de" << "";
        // Adding 400 to the placeholder means 365 days to the end of the year 1 and 35 more, which
        // is 5 February of the year 2; that date is printed.
        QTest::newRow("the year 2 is a date") << NoDateDayNumber + 400 << date << "de" << "05.02.02";
        QTest::newRow("out of range") << 1e300 << dateTime << "de" << "";
        QTest::newRow("not a number") << std::nan("") << longForm << "de" << "";
    }
    void dayNumberText()
    {
        QFETCH(double, dayNumber);
        QFETCH(int, form);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QCOMPARE(DayNumberText(dayNumber, DateTextForm(form), QLocale(locale)), text);
    }

    // The list's formatter reads the locale's patterns once; its texts must be DayNumberText's,
    // for every kind of value, in the languages the packs use and in locales with other
    // patterns, names, digits and hours.
    void dateTimeTextFormatMatchesQLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("compiled"); // whether the patterns must be read
        QTest::newRow("German") << "de" << true;
        QTest::newRow("English") << "en" << true;
        QTest::newRow("C") << "C" << true;
        QTest::newRow("British") << "en_GB" << true;
        const char *others[] = {"fr", "es", "it",    "nl", "pl",    "ru", "bg", "el",    "fi",    "sv",
                                "nb", "hu", "cs",    "tr", "pt_BR", "ja", "ko", "zh_CN", "zh_TW", "th",
                                "vi", "he", "ar_EG", "fa", "hi",    "bn", "ta", "sq",    "af",    "ms"};
        for (const char *name : others)
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }
    void dateTimeTextFormatMatchesQLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, compiled);
        const QLocale loc(locale);
        const DateTimeTextFormat format(loc);
        // For the first four locales the formatter must have read the patterns; for the others
        // only the texts are compared, whether or not it read them.
        if (compiled)
            QVERIFY(format.isCompiled());
        // Edge values: both zeros, both sides of the placeholder, days before 1899, the years 99,
        // 999, 1000 and 9999, including the last second and a rounding past it, out-of-range
        // values, infinities and NaN.
        std::vector<double> values = {0.0,
                                      -0.0,
                                      0.5,
                                      -0.5,
                                      -1.25,
                                      37822.833333,
                                      37821.999996,
                                      37622.0,
                                      44000.99999999,
                                      NoDateDayNumber,
                                      NoDateDayNumber + 100.5,
                                      NoDateDayNumber + 400,
                                      NoDateDayNumber - 0.5,
                                      NoDateDayNumber - 1,
                                      NoDateDayNumber - 1.5,
                                      day(99, 3, 4, 5, 6, 7),
                                      day(999, 12, 31, 23, 59, 59),
                                      day(1000, 1, 1, 0, 0, 1),
                                      day(9999, 12, 31, 23, 59, 59),
                                      day(9999, 12, 31, 23, 59, 59) + 0.7 / 86400,
                                      2958466.0,
                                      1e300,
                                      -1e300,
                                      std::nan(""),
                                      HUGE_VAL,
                                      -HUGE_VAL};
        for (int h = 0; h < 24; ++h) // every hour, with one- and two-digit minutes and seconds
            values.push_back(day(2003, 7, 20, h, h * 7 % 60, h * 13 % 60));
        // Steps of 3617.123457 days from -693600.3 give about 1010 values. Their fraction of the
        // day keeps changing, so times vary along with the dates.
        for (double v = -693600.3; v < 2958470; v += 3617.123457) // all months, weekdays and years
            values.push_back(v);
        for (const double v : values) {
            const QString expected = DayNumberText(v, DateTextForm::DateTime, loc);
            const QString text = format.text(v);
            // QString's == treats null and empty as equal, so null-ness is compared as well; an
            // empty result where DayNumberText gives a null one fails.
            if (text != expected || text.isNull() != expected.isNull())
                QFAIL(qPrintable(
                    QStringLiteral("%1: \"%2\", not \"%3\"").arg(v, 0, 'f', 8).arg(text, expected)));
        }
    }

    // An item ending at 13:00 PDT is stored as 20:59:59.97 UTC and shown at 22:00:00 in Berlin.
    void storedEndShowsItsFullSecond()
    {
        // 13:00 PDT at -7 is 20:00 UTC, stored as 37815.833333 (19:59:59.97). Berlin in July is
        // two hours ahead, so the rounded local text is 22:00:00, while ValueText shows the stored
        // UTC time, 20:00:00.
        const TEbayDateTime parsed = TEbayDateTime::fromEbayText(u"Jul-13-03 13:00:00 PDT");
        QCOMPARE(parsed.UtcSqlText(), QStringLiteral("37815.833333"));
        const TEbayDateTime stored = TEbayDateTime::fromStoredText(parsed.UtcSqlText());
        QCOMPARE(stored.LocalText(false, QLocale(QStringLiteral("de"))), QStringLiteral("13.07.03 22:00:00"));
        QCOMPARE(stored.ValueText(QLocale(QStringLiteral("de"))), QStringLiteral("13.07.03 20:00:00"));
        QCOMPARE(stored.LocalText(true, QLocale(QStringLiteral("en"))),
                 QStringLiteral("Sunday, July 13, 2003 10:00:00 PM"));
        // the stored value itself is not changed
        QCOMPARE(stored.UtcSqlText(), QStringLiteral("37815.833333"));
    }

    void placeholderShowsNothing()
    {
        // The placeholder read from its stored text keeps its number without any zone offset, and
        // each of its texts is empty.
        const TEbayDateTime t = TEbayDateTime::fromStoredText(QString::fromLatin1(NoDateText));
        QCOMPARE(t.local(), NoDateDayNumber);
        QCOMPARE(t.LocalText(false), QString());
        QCOMPARE(t.LocalText(true), QString());
        QCOMPARE(t.ValueText(), QString());
        QVERIFY(IsNoDate(NoDateDayNumber));
        QVERIFY(!IsNoDate(0.0));
        // NaN is not the placeholder, even though it has no date either.
        QVERIFY(!IsNoDate(std::nan("")));
    }

    void zoneOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("names");
        // Offsets are whole hours from UTC, and several abbreviations can share one.
        QTest::newRow("0") << 0 << QStringList{"GMT", "UTC", "WET"};
        QTest::newRow("-1") << -1 << QStringList{"WAT"};
        QTest::newRow("-2") << -2 << QStringList{"AT"};
        QTest::newRow("-3") << -3 << QStringList{"ADT"};
        QTest::newRow("-4") << -4 << QStringList{"AST", "EDT"};
        QTest::newRow("-5") << -5 << QStringList{"EST", "CDT"};
        QTest::newRow("-6") << -6 << QStringList{"CST", "MDT"};
        QTest::newRow("-7") << -7 << QStringList{"MST", "PDT"};
        QTest::newRow("-8") << -8 << QStringList{"PST", "YDT"};
        QTest::newRow("-9") << -9 << QStringList{"YST", "HDT"};
        QTest::newRow("-10") << -10 << QStringList{"AHST", "CAT", "HST"};
        QTest::newRow("-11") << -11 << QStringList{"NT"};
        QTest::newRow("-12") << -12 << QStringList{"IDLW"};
        // BST maps to +1 here, along with the central European names.
        QTest::newRow("+1") << 1 << QStringList{"CET", "FWT", "MET", "MEZ", "MEWT", "SWT", "BST"};
        QTest::newRow("+2") << 2 << QStringList{"EET", "MEST", "CEST", "MESZ", "SST", "FST"};
        QTest::newRow("+3") << 3 << QStringList{"BT"};
        QTest::newRow("+7") << 7 << QStringList{"WAST"};
        QTest::newRow("+8") << 8 << QStringList{"CCT", "WADT"};
        QTest::newRow("+9") << 9 << QStringList{"JST"};
        QTest::newRow("+10") << 10 << QStringList{"EAST", "GST"};
        QTest::newRow("+11") << 11 << QStringList{"EADT"};
        QTest::newRow("+12") << 12 << QStringList{"IDLE", "NZST"};
        QTest::newRow("+13") << 13 << QStringList{"NZDT"};
        // Lookup is exact and case-sensitive. Lower case, a trailing blank, empty text and unknown
        // names all give -1, the same offset as a real zone one hour west.
        QTest::newRow("unknown") << -1 << QStringList{"PDX", "pdt", "", "CEST ", "XYZ"};
    }

    void zoneOffset()
    {
        QFETCH(int, offset);
        QFETCH(QStringList, names);
        for (const QString &n : names)
            QCOMPARE(ZoneOffset(n), offset);
    }

    void monthNumber()
    {
        const QStringList months{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(MonthNumber(months.at(i)), i + 1);
        // Only the exact English three-letter abbreviations with a capital first letter count;
        // other cases, full names and shorter or wrong forms give -1.
        for (const char *bad : {"jan", "JAN", "January", "", "Jly", "Ja"})
            QCOMPARE(MonthNumber(QString::fromLatin1(bad)), -1);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("utc");
        QTest::addColumn<double>("local");
        // 13:00 at -7 is 20:00 UTC, which is 22:00 in Berlin's summer.
        QTest::newRow("PDT") << "Jul-20-03 13:00:00 PDT" << day(2003, 7, 20, 20) << day(2003, 7, 20, 22);
        // 00:30 CET (+1) is 23:30 UTC on the previous day; local winter time is again +1, so 00:30
        // on 1 January.
        QTest::newRow("day moves back") << "Jan-01-03 00:30:00 CET" << day(2002, 12, 31, 23, 30)
                                        << day(2003, 1, 1, 0, 30);
        // 20:00 PST (-8) is 04:00 UTC in the next year; local winter time adds one hour, giving
        // 05:00.
        QTest::newRow("year moves forward") << "Dec-31-03 20:00:00 PST" << day(2004, 1, 1, 4) << day(2004, 1, 1, 5);
        // An unknown zone counts as -1: 13:00 becomes 14:00 UTC and 16:00 in Berlin's summer.
        QTest::newRow("misspelt zone is one hour west") << "Jul-20-03 13:00:00 PDX" << day(2003, 7, 20, 14)
                                                        << day(2003, 7, 20, 16);
        QTest::newRow("seconds") << "Mar-05-04 08:09:10 GMT" << day(2004, 3, 5, 8, 9, 10) << day(2004, 3, 5, 9, 9, 10);
        QTest::newRow("leap day") << "Feb-29-04 12:00:00 GMT" << day(2004, 2, 29, 12) << day(2004, 2, 29, 13);
        // NZDT counts as +13 whatever the month: 05:00 on 1 June is 16:00 UTC on 31 May, which is
        // 18:00 in Berlin.
        QTest::newRow("east of UTC") << "Jun-01-05 05:00:00 NZDT" << day(2005, 5, 31, 16) << day(2005, 5, 31, 18);
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(double, utc);
        QFETCH(double, local);
        TEbayDateTime t;
        QVERIFY(t.TryParse(text));
        // The tolerance of 1e-9 days is far below a second; it only absorbs error from building
        // day numbers out of fractions.
        QVERIFY(std::fabs(t.utc() - utc) < 1e-9);
        QVERIFY(std::fabs(t.local() - local) < 1e-9);
        bool ok = false;
        const TEbayDateTime u = TEbayDateTime::fromEbayText(text, &ok);
        QVERIFY(ok);
        // fromEbayText must store the same value as TryParse.
        QCOMPARE(u.UtcSqlText(), t.UtcSqlText());
    }

    void parseFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bad month") << "Jly-20-03 13:00:00 PDT";
        QTest::newRow("empty") << "";
        QTest::newRow("no dashes") << "Jul 20 03 13:00:00 PDT";
        // The date must exist in the calendar: day 32, and 29 February of the non-leap year 2003,
        // are refused.
        QTest::newRow("day 32") << "Jul-32-03 13:00:00 PDT";
        QTest::newRow("no leap day") << "Feb-29-03 13:00:00 PDT";
        QTest::newRow("day not a number") << "Jul-xx-03 13:00:00 PDT";
        QTest::newRow("year not a number") << "Jul-20-ab 13:00:00 PDT";
        QTest::newRow("hour 25") << "Jul-20-03 25:00:00 PDT";
        QTest::newRow("minute 60") << "Jul-20-03 13:60:00 PDT";
        QTest::newRow("second 61") << "Jul-20-03 13:00:61 PDT";
        QTest::newRow("no time") << "Jul-20-03";
        QTest::newRow("one colon") << "Jul-20-03 13:00";
        // A day far beyond any month must fail however many digits it has.
        QTest::newRow("huge day") << "Jul-99999999999-03 13:00:00 PDT";
        // The stored decimal form is not accepted by the eBay-text parser.
        QTest::newRow("stored form") << "37820.5";
    }

    void parseFails()
    {
        QFETCH(QString, text);
        // Starts from a known value, to show that a failed TryParse leaves both fields unchanged.
        TEbayDateTime t = TEbayDateTime::fromStoredText(u"37820.5");
        const double utc = t.utc();
        const double local = t.local();
        QVERIFY(!t.TryParse(text));
        QCOMPARE(t.utc(), utc);
        QCOMPARE(t.local(), local);
        bool ok = true;
        const TEbayDateTime u = TEbayDateTime::fromEbayText(text, &ok);
        QVERIFY(!ok);
        // On failure, fromEbayText returns day 0 in both fields and sets ok to false.
        QCOMPARE(u.utc(), 0.0);
        QCOMPARE(u.local(), 0.0);
    }

    void storedText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("local");
        // Local time is UTC plus the Berlin offset of that date: two hours for this July value,
        // one hour for January.
        QTest::newRow("noon") << "37820.5" << "37820.500000" << 37820.5 + 2.0 / 24;
        QTest::newRow("six decimals") << "37820.541667" << "37820.541667" << 37820.541667 + 2.0 / 24;
        QTest::newRow("winter") << "37622.0" << "37622.000000" << 37622.0 + 1.0 / 24;
        // The placeholder keeps its number in local time too.
        QTest::newRow("no date is not converted") << "-693593.0" << "-693593.000000" << -693593.0;
        // Empty or unreadable text reads as 0, which is 1899-12-30 and takes the winter offset.
        QTest::newRow("no text") << "" << "0.000000" << 0.0 + 1.0 / 24;
        // Only the leading number is read. A comma is not a decimal mark, so 37820,5 reads as
        // 37820.
        QTest::newRow("leading numeric part") << "37820.5abc" << "37820.500000" << 37820.5 + 2.0 / 24;
        QTest::newRow("comma is no decimal mark") << "37820,5" << "37820.000000" << 37820.0 + 2.0 / 24;
        QTest::newRow("garbage") << "abc" << "0.000000" << 0.0 + 1.0 / 24;
    }

    void storedText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sql);
        QFETCH(double, local);
        const TEbayDateTime t = TEbayDateTime::fromStoredText(stored);
        QCOMPARE(t.UtcSqlText(), sql);
        QVERIFY2(std::fabs(t.local() - local) < 1e-6, qPrintable(QString::number(t.local(), 'f', 6)));
    }

    void storedFormIgnoresLocale()
    {
        // A German default locale would use a comma; the stored form must still read and write a
        // point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const TEbayDateTime t = TEbayDateTime::fromStoredText(u"37820.5");
        QCOMPARE(t.UtcSqlText(), QString("37820.500000"));
        QCOMPARE(ReadStoredNumber(u"37820.5"), 37820.5);
        // Restores the C locale so that later tests are not affected.
        QLocale::setDefault(QLocale::c());
    }

    // The stored form is "%f" in the C locale, for any value a day number can take.
    void storedForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("noon") << 37820.5 << "37820.500000";
        // 13/24 of a day is 0.5416666..., which rounds to six decimals as 0.541667.
        QTest::newRow("rounded to six decimals") << 37820.0 + 13.0 / 24 << "37820.541667";
        QTest::newRow("no date") << NoDateDayNumber << "-693593.000000";
        QTest::newRow("zero") << 0.0 << "0.000000";
        QTest::newRow("before the epoch") << -0.25 << "-0.250000";
        // 4e-7 lies below the sixth decimal and prints as zero.
        QTest::newRow("tiny") << 4e-7 << "0.000000";
        QTest::newRow("large, every digit") << 1e20 << "100000000000000000000.000000";
        // 2 to the power 200 prints all 61 of its digits plus six decimals, 68 characters in all,
        // and the whole text must come out.
        QTest::newRow("longer than 64 characters") << std::ldexp(1.0, 200)
                                                   << "1606938044258990275541962092341162602522202993782792835301376.000000";
    }

    void storedForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TEbayDateTime::fromUtc(value).UtcSqlText(), text);
        QCOMPARE(TEbayDateTime::fromStoredText(text).UtcSqlText(), text); // and it reads back
    }

    void readStoredNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << 12.5;
        // Leading blanks are skipped, and a sign is read.
        QTest::newRow("blanks and sign") << "  -3" << -3.0;
        QTest::newRow("plus") << "+4.25" << 4.25;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // An exponent mark with no digits after it is not part of the number, so 5e reads as 5.
        QTest::newRow("lone e") << "5e" << 5.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        // A value beyond the range of double reads as 0, not as infinity.
        QTest::newRow("out of range") << "1e999999" << 0.0;
        QTest::newRow("text after the number") << "12.5abc" << 12.5;
        QTest::newRow("exponent and text") << "25e-1x" << 2.5;
        // At most six exponent digits are read: after the plus sign that is 000001, giving 1e1 =
        // 10, and 2345 is ignored.
        QTest::newRow("exponent cut at six digits") << "1e+0000012345" << 10.0;
        // Only ASCII blanks are skipped and only ASCII digits read, so these texts read as 0.
        QTest::newRow("no-break space is not skipped") << "\u00a012" << 0.0;
        QTest::newRow("other digits") << "\uff11" << 0.0;
        // 1 followed by 69 zeros is 1e69, and with .5e-60 that gives 1e9; the half is far below
        // rounding. All 70 mantissa digits must count.
        QTest::newRow("many digits") << QStringLiteral("1") + QString(69, u'0') + QStringLiteral(".5e-60")
                                     << 1e9;
    }

    // The same from the UTF-8 bytes SQLite gives.
    void readStoredNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ReadStoredNumber(text), value);
        QCOMPARE(ReadStoredNumber(QByteArrayView(text.toUtf8())), value);
    }

    // The quick reading of plain decimals must give from_chars' value bit for bit, and take
    // only the texts it can read so.
    void plainDecimalMatchesFromChars()
    {
        // A fixed seed keeps the 20000 cases the same on every run; the generator is a 64-bit
        // linear congruential one, and only its high bits are used.
        quint64 seed = 12345;
        auto next = [&seed] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return seed >> 33;
        };
        int read = 0;
        for (int k = 0; k < 20000; ++k) {
            // About a quarter of the texts are negative. Each has 0 to 11 whole digits and 0 to 11
            // fraction digits, and a bare point with no fraction digits appears about one time in
            // eight.
            QByteArray text = next() % 4 == 0 ? QByteArray("-") : QByteArray();
            const int whole = static_cast<int>(next() % 12);
            const int fraction = static_cast<int>(next() % 12);
            for (int d = 0; d < whole; ++d)
                text += char('0' + next() % 10);
            if (fraction > 0 || next() % 8 == 0) {
                text += '.';
                for (int d = 0; d < fraction; ++d)
                    text += char('0' + next() % 10);
            }
            double value = 0;
            // ReadPlainDecimal may decline any text, and declined texts are skipped. Accepted ones
            // must equal from_chars bit for bit; memcmp checks this, so even 0.0 and -0.0 are told
            // apart.
            if (!ReadPlainDecimal(text, &value))
                continue;
            double expected = 0;
            const auto res = std::from_chars(text.constData(), text.constData() + text.size(), expected);
            QVERIFY2(res.ec == std::errc() && res.ptr == text.constData() + text.size(), text.constData());
            QVERIFY2(std::memcmp(&value, &expected, sizeof value) == 0, text.constData());
            // Both overloads of ReadStoredNumber must agree on every accepted text.
            QCOMPARE(ReadStoredNumber(QByteArrayView(text)), ReadStoredNumber(QString::fromLatin1(text)));
            ++read;
        }
        // At least three quarters of the texts must be accepted, so the quick path cannot pass
        // simply by declining everything.
        QVERIFY(read > 15000);
        // Refused are: empty or sign-only texts, a plus sign, blanks, an exponent, trailing text,
        // a comma, 19 digits, 9007199254740993 (one more than the 9007199254740992 accepted below)
        // and 23 fraction digits.
        const char *refused[] = {"",
                                 "-",
                                 ".",
                                 "-.",
                                 "+1",
                                 " 1",
                                 "1 ",
                                 "1e5",
                                 "1.5x",
                                 "1,5",
                                 "1234567890123456789",
                                 "9007199254740993",
                                 "0.12345678901234567890123"};
        for (const char *text : refused) {
            double value = 0;
            QVERIFY2(!ReadPlainDecimal(QByteArrayView(text), &value), text);
        }
        double value = 0;
        QVERIFY(ReadPlainDecimal(QByteArrayView("9007199254740992"), &value));
        QCOMPARE(value, 9007199254740992.0);
        // The sign of negative zero is kept.
        QVERIFY(ReadPlainDecimal(QByteArrayView("-0.0"), &value));
        QVERIFY(std::signbit(value));
    }

    void setLocal()
    {
        TEbayDateTime t;
        const double local = day(2003, 7, 20, 22);
        // SetLocal keeps the local value exactly as given and derives UTC from it.
        t.SetLocal(local);
        QCOMPARE(t.local(), local);
        // The offset in force now, whatever the date (the program has always done so).
        const double expected = local - QDateTime::currentDateTime().offsetFromUtc() / 86400.0;
        QVERIFY(std::fabs(t.utc() - expected) < 1e-9);
    }

    void localDateAndTexts()
    {
        const TEbayDateTime t = TEbayDateTime::fromEbayText(u"Jul-20-03 23:30:00 PDT");
        // 23:30 PDT is 06:30 UTC on 21 July, which is 08:30 in Berlin, so the local date moves to
        // the 21st.
        QCOMPARE(t.LocalDate(), QDate(2003, 7, 21));
        QVERIFY(!t.LocalText(false).isEmpty());
        QVERIFY(t.LocalText(true).contains(QLatin1String("2003")));
        QVERIFY(t.LocalText(true).contains(QLatin1String("08:30:00")));
        // ValueText shows the stored UTC time, not the local one.
        QVERIFY(t.ValueText().contains(QLatin1String("06:30:00")));
        // Midnight leaves the time out.
        QVERIFY(!TEbayDateTime::fromStoredText(u"37622.0").ValueText().contains(u':'));
        QVERIFY(TEbayDateTime::fromStoredText(u"37622.5").ValueText().contains(u':'));
        // A default-constructed value has the local date 1899-12-30.
        QCOMPARE(TEbayDateTime().LocalDate(), QDate(1899, 12, 30));
        // A value with no representable date gives empty text.
        QVERIFY(TEbayDateTime::fromStoredText(u"1e300").LocalText(true).isEmpty());
    }

    void remainingTimeText_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // When a lies after b, the whole text is a single dash.
        QTest::newRow("a after b") << 10.0 << 9.0 << "%d:%d:%d" << "-";
        // The numbers filled in are the days, hours and minutes of b - a, in that order: 1.5 days
        // gives 1, 12, 0.
        QTest::newRow("one and a half days") << 100.0 << 101.5 << "%d Tage %d Std %d Min" << "1 Tage 12 Std 0 Min";
        QTest::newRow("equal") << 5.0 << 5.0 << "%d %d %d" << "0 0 0";
        // Placeholders keep printf's flags, widths and precisions; %.2d pads 3 to 03.
        QTest::newRow("hours and minutes") << 0.0 << 2.0 + 3.0 / 24 + 15.0 / 1440 << "%dd %.2dh %2dm" << "2d 03h 15m";
        // %% gives one percent sign. A fourth placeholder and other conversions such as %s are
        // copied unchanged.
        QTest::newRow("percent and extra") << 0.0 << 1.0 << "%d%% %d %d %d %s" << "1% 0 0 %d %s";
        // the stored end 20:00 (19:59:59.97) an hour ahead is a full hour, not 59 minutes
        QTest::newRow("stored end rounds") << day(2003, 7, 20, 19) << 37822.833333 << "%d %d %d"
                                           << "0 1 0";
        // 0.999996 days is 86399.65 seconds, which rounds to a whole day, giving 1 0 0.
        QTest::newRow("rounding carries into a day") << 0.0 << 0.999996 << "%d %d %d"
                                                     << "1 0 0";
        // %-5d left-aligns 1 in five places, %05d pads 2 with zeros, and %5.3d right-aligns 003 in
        // five places.
        QTest::newRow("flags, widths, precisions") << 0.0 << 1.0 + 2.0 / 24 + 3.0 / 1440 << "%-5d|%05d|%5.3d"
                                                   << "1    |00002|  003";
        // A precision turns the zero flag off, as in printf: %06.3d of 12 is three blanks and 012.
        // %-03d left-aligns 0 in three places, and %u is filled like %d.
        QTest::newRow("zero flag with precision") << 0.0 << 12.0 << "%06.3d %-03d %u"
                                                  << "   012 0   0";
        // A width longer than three digits is not read as a placeholder, so the text is copied as
        // it stands.
        QTest::newRow("width ends at three digits") << 0.0 << 5.0 << "%1234d"
                                                    << "%1234d";
        // A lone percent sign at the end is kept as it is.
        QTest::newRow("lone percent at the end") << 0.0 << 1.0 << "%d %"
                                                 << "1 %";
        // %-5x is not a placeholder and is copied; the following %d still receives the days.
        QTest::newRow("flags without a placeholder") << 0.0 << 1.0 << "%-5x %d"
                                                     << "%-5x 1";
        QTest::newRow("empty format") << 0.0 << 1.0 << ""
                                      << "";
        // NaN as the end gives the dash, just as an end already passed does.
        QTest::newRow("not a number") << 0.0 << std::nan("") << "%d"
                                      << "-";
    }

    void remainingTimeText()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(RemainingTimeText(a, b, format), text);
    }
};

QTEST_GUILESS_MAIN(TestEbayDateTime)
#include "tst_ebaydatetime.moc"
