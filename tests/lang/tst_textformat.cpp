/*
 * Data-driven tests for FormatText, which fills a printf-style format from a QVariantList, and for
 * FormatConversions, which lists the conversions a format holds. Each _data slot builds rows of
 * format, arguments and expected text, and the matching slot fetches one row and compares the
 * result. The rows cover ordinary conversions, arguments of the wrong type or count, malformed
 * specifiers, and the limits on width and precision. One more slot checks that the default locale
 * changes neither digits nor the decimal separator.
 */
#include "core/app/textformat.h"

#include <QLocale>
#include <QtTest>

#include <limits>

using namespace bidlark;

class TestTextFormat : public QObject
{
    Q_OBJECT

private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");

        // Literals go through fromUtf8 because several rows hold non-ASCII text such as umlauts,
        // typographic quotes and the euro sign, which must come through unchanged.
        const auto s = [](const char *t) { return QString::fromUtf8(t); };
        QTest::newRow("plain text") << s("kein Platzhalter") << QVariantList{} << s("kein Platzhalter");
        QTest::newRow("name and count") << s("Das Produkt %s enthält %d Artikel.")
                                        << QVariantList{s("Nikon F3"), 12} << s("Das Produkt Nikon F3 enthält 12 Artikel.");
        QTest::newRow("progress") << s("%d : %d") << QVariantList{0, 40} << s("0 : 40");
        QTest::newRow("days hours minutes") << s("%dT %dh %dm") << QVariantList{1, 12, 0} << s("1T 12h 0m");
        // A doubled percent sign yields one literal percent sign, and 66.666 rounded to one
        // decimal gives 66.7.
        QTest::newRow("percent sign") << s("%.1f%%") << QVariantList{66.666} << s("66.7%");
        // A percent sign with no known conversion after it is copied as is. In the next row the
        // unused argument 5 is dropped.
        QTest::newRow("lone percent kept") << s("100 % sicher") << QVariantList{} << s("100 % sicher");
        QTest::newRow("percent at end") << s("Rabatt %") << QVariantList{5} << s("Rabatt %");
        QTest::newRow("two decimals") << s("%.2f") << QVariantList{12.5} << s("12.50");
        QTest::newRow("default six decimals") << s("%f") << QVariantList{37820.5} << s("37820.500000");
        // 2.675 has no exact binary form and is stored just below that value, so it gives 2.67.
        // 2.5 is an exact tie and gives 2, the even neighbour.
        QTest::newRow("rounding") << s("%.2f|%.0f") << QVariantList{2.675, 2.5} << s("2.67|2");
        QTest::newRow("negative real") << s("%.2f") << QVariantList{-0.5} << s("-0.50");
        QTest::newRow("real from text") << s("%.2f") << QVariantList{s("12.5")} << s("12.50");
        QTest::newRow("integer from text") << s("%d") << QVariantList{s(" 42 ")} << s("42");
        // Reals given to %d are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Text that holds
        // a real is read the same way, so 7.8 gives 7.
        QTest::newRow("integer from real truncates") << s("%d|%d") << QVariantList{2.9, -2.9} << s("2|-2");
        QTest::newRow("integer from real text") << s("%d") << QVariantList{s("7.8")} << s("7");
        QTest::newRow("64-bit item number") << s("%d") << QVariantList{qlonglong(2143658709876LL)} << s("2143658709876");
        // The largest unsigned 64-bit value must print in full and not as the negative number a
        // signed qlonglong would hold.
        QTest::newRow("unsigned beyond qlonglong") << s("%d") << QVariantList{std::numeric_limits<qulonglong>::max()}
                                                   << s("18446744073709551615");
        QTest::newRow("bool as integer") << s("%d") << QVariantList{true} << s("1");
        // 0x40704e4 has seven hex digits, so %08x adds one leading zero.
        QTest::newRow("hex") << s("%x %X %08x") << QVariantList{255, 255, 0x40704e4} << s("ff FF 040704e4");
        QTest::newRow("width right") << s("[%5d][%5s]") << QVariantList{42, s("ab")} << s("[   42][   ab]");
        QTest::newRow("width left") << s("[%-5d][%-4s]") << QVariantList{42, s("ab")} << s("[42   ][ab  ]");
        // With the zero flag the sign comes first and zeros fill the rest of the width. -42 in
        // width 5 gives -0042, and -1.5 in width 7 with two decimals gives -001.50.
        QTest::newRow("zero pad after sign") << s("%05d|%07.2f") << QVariantList{-42, -1.5} << s("-0042|-001.50");
        QTest::newRow("zero flag ignored for text") << s("%05s") << QVariantList{s("ab")} << s("   ab");
        // 0.25 is an exact tie at one decimal and rounds to the even 0.2, after the plus sign.
        QTest::newRow("plus flag") << s("%+d %+d %+.1f") << QVariantList{3, -3, 0.25} << s("+3 -3 +0.2");
        QTest::newRow("text precision cuts") << s("%.3s") << QVariantList{s("abcdef")} << s("abc");
        // Length modifiers such as l and ll are skipped, so each of these acts as a plain %d.
        QTest::newRow("length modifier ignored") << s("%ld|%lu|%lld") << QVariantList{1, 2, 3} << s("1|2|3");
        QTest::newRow("exponent") << s("%e|%.2E") << QVariantList{12345.678, 0.000123} << s("1.234568e+04|1.23E-04");
        QTest::newRow("general") << s("%g|%g") << QVariantList{0.0001, 1234567.0} << s("0.0001|1.23457e+06");
        QTest::newRow("integer shown as text") << s("%s") << QVariantList{12} << s("12");
        QTest::newRow("real shown as text") << s("%s") << QVariantList{12.5} << s("12.5");
        // A null QVariant prints as empty text under both %s and %d.
        QTest::newRow("null argument") << s("[%s][%d]") << QVariantList{QVariant(), QVariant()} << s("[][]");
        QTest::newRow("unicode kept") << s("„%s“ – %d €") << QVariantList{s("Größe"), 3} << s("„Größe“ – 3 €");
        // In this markup template only the doubled percent signs become literal percent signs, and
        // the attribute quotes pass through untouched.
        QTest::newRow("html template") << s("<td width=\"50%%\">%d (%.2f %%)</td>")
                                       << QVariantList{3, 37.5} << s("<td width=\"50%\">3 (37.50 %)</td>");
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QCOMPARE(FormatText(format, args), expected);
    }

    // Texts come from editable files: a format that does not fit its arguments must still give
    // a sound text.
    void mismatches_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");

        const auto s = [](const char *t) { return QString::fromUtf8(t); };
        // Each conversion that has no argument yields empty text while the literal text around it
        // stays, so both spaces around the missing count remain.
        QTest::newRow("missing arguments empty") << s("%s hat %d Artikel (%.2f)") << QVariantList{s("A")} << s("A hat  Artikel ()");
        QTest::newRow("no arguments at all") << s("%d : %d") << QVariantList{} << s(" : ");
        // Width is not applied to a missing argument, so no five spaces appear.
        QTest::newRow("missing argument not padded") << s("[%5d]") << QVariantList{} << s("[]");
        QTest::newRow("extra arguments ignored") << s("%d") << QVariantList{1, 2, 3} << s("1");
        // Text that cannot be read as a number is printed as given in place of the number, and
        // empty text gives nothing.
        QTest::newRow("text for integer") << s("%d Stück") << QVariantList{s("viele")} << s("viele Stück");
        QTest::newRow("text for real") << s("%.2f") << QVariantList{s("n/a")} << s("n/a");
        QTest::newRow("empty text for integer") << s("[%d]") << QVariantList{s("")} << s("[]");
        // A real far beyond the 64-bit range is not forced into an integer but printed in exponent
        // form.
        QTest::newRow("huge real for integer") << s("%d") << QVariantList{1e300} << s("1e+300");
        // NaN and the infinities print as nan, inf and -inf whatever the precision.
        QTest::newRow("nan and inf") << s("%f %f %.1f") << QVariantList{std::nan(""), HUGE_VAL, -HUGE_VAL} << s("nan inf -inf");
        QTest::newRow("nan for integer") << s("%d") << QVariantList{std::nan("")} << s("nan");
        // Unknown letters and a trailing percent sign are copied unchanged and consume no
        // argument.
        QTest::newRow("unknown conversion") << s("%q %y %") << QVariantList{1} << s("%q %y %");
        QTest::newRow("dangling flags") << s("50%-") << QVariantList{1} << s("50%-");
        QTest::newRow("space flag is no conversion") << s("10 % der") << QVariantList{1} << s("10 % der");
        // A star width is not read as a conversion, so the whole specifier stays literal and
        // neither argument is used.
        QTest::newRow("star width is no conversion") << s("%*d") << QVariantList{5, 1} << s("%*d");
        // The expected texts show width and precision both held at 999. Here 998 spaces plus the
        // digit make a field of 999, and in the next row 1. plus 999 zeros carries 999 decimals.
        QTest::newRow("absurd width capped") << s("%99999999999d") << QVariantList{1} << QString(998, QLatin1Char(' ')) + s("1");
        QTest::newRow("absurd precision capped") << s("%.99999999999f") << QVariantList{1}
                                                 << s("1.") + QString(999, QLatin1Char('0'));
        // A nested list has no text form here and prints as empty text.
        QTest::newRow("variant list as text") << s("%s") << QVariantList{QVariant(QVariantList{1, 2})} << s("");
    }
    void mismatches()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QCOMPARE(FormatText(format, args), expected);
    }

    void localeIndependent()
    {
        // The German locale uses a decimal comma. It is put back before the compare, so a failing
        // compare does not leave it set for later slots.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString t = FormatText(QStringLiteral("%.2f %f %d %s"), {1234.5, 0.5, 1234567, 2.5});
        QLocale::setDefault(before);
        QCOMPARE(t, QStringLiteral("1234.50 0.500000 1234567 2.5"));
    }

    // FormatConversions is expected to give one entry per conversion, in order, with the kind
    // only. %i, %u and %x count as %d, %e and %g count as %f, and width, flags and precision are
    // dropped. Literal and doubled percent signs give no entry.
    void conversions_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        QTest::newRow("none") << QStringLiteral("Fehler") << QString();
        QTest::newRow("escaped percent") << QStringLiteral("50 %% Rabatt") << QString();
        QTest::newRow("lone percent") << QStringLiteral("50 % Rabatt %") << QString();
        QTest::newRow("kinds") << QStringLiteral("%s %d %i %u %x %.2f %e %g %5s %-3d %05.1f")
                               << QStringLiteral("%s %d %d %d %d %f %f %f %s %d %f");
        QTest::newRow("percent after real") << QStringLiteral("%.1f%%") << QStringLiteral("%f");
        // In %%%d the first two signs are a literal percent sign, so the third one starts a %d.
        QTest::newRow("percent before conversion") << QStringLiteral("%%%d") << QStringLiteral("%d");
    }
    void conversions()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(FormatConversions(format).join(QLatin1Char(' ')), expected);
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestTextFormat)
#include "tst_textformat.moc"
