/*
 * Checks the routines that turn HTML into trimmed text lines, decode entities and whole pages, and
 * pull numbers, currencies and values out of text, using Qt Test data-driven slots. Fixed rows pin
 * the string-level HtmlToLines, and a literal reference checks its script and title removal.
 * Decoding a page with DecodePage and then splitting it with HtmlToLines is the reference for the
 * byte-level readers. HtmlBytesToLines, HtmlBytesToLinesUntil and HtmlFileToLines must each give
 * exactly those reference lines, over the fixture pages under data and over random pages built
 * from fragments, at many read sizes, from devices that can and cannot seek. The random generators
 * have fixed seeds, so a failing page recurs on every run, and it is printed percent-encoded.
 */
#include "core/ebay/htmltext.h"
#include "core/ebay/pagedecoding.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

using namespace bidlark;

namespace {

// A single no-break space; the rows that use it show that a raw one in the page and one produced
// by &nbsp; are treated differently.
const QString Nbsp = QString(QChar(0xA0));

// The block removal as the rules state it, one search from the start per step: the reference
// for the one-pass removal.
void naiveRemove(QString &s, const QString &start, const QString &end)
{
    // Upper-cases ASCII only: just a to z move, by 32, and each character maps to exactly one
    // character, so every index found in the upper copy is valid in s. A letter such as the
    // dotless i is left alone and so never completes a marker.
    auto upper = [](QString t) {
        for (QChar &c : t) {
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        }
        return t;
    };
    // Each step searches the whole page again from the start, so text joined by a removal is seen
    // on the next step. Trace "<scr</SCRIPT>ipt>hidden</script><p>a</p><script></script>": the
    // first start marker is the final block, but the first end marker comes before it and is
    // removed alone. That joins "<script>hidden</script>", and the next two steps remove that
    // block and then the last one.
    for (;;) {
        const QString up = upper(s);
        const qsizetype a = up.indexOf(start);
        // The loop ends only when no start marker is left; any stray end markers after that point
        // stay in the page.
        if (a < 0)
            return;
        // b is the first end marker anywhere, not the first one after a. An end marker before the
        // start is a stray and is removed on its own. With no end marker at all, the page is cut
        // at the start, so an open block swallows the rest.
        const qsizetype b = up.indexOf(end);
        if (b >= 0 && b < a)
            s.remove(b, end.size());
        else if (b < 0)
            s.truncate(a);
        else
            s.remove(a, b - a + end.size());
    }
}

// The lines of a page as HtmlToLines gives them for the decoded page: the reference.
QStringList decodedLines(const QByteArray &body, const QByteArray &contentType)
{
    // The whole body is decoded to text first, and only then split into lines.
    QString decoded = DecodePage(body, contentType);
    QStringList lines;
    HtmlToLines(decoded, lines);
    return lines;
}

// The lines of a page read piece by piece from a file-like device.
QStringList streamedLines(const QByteArray &body, const QByteArray &contentType, qsizetype chunk,
                          bool *ok = nullptr)
{
    // A QBuffer over the body gives a device that can seek, unlike PipeDevice below.
    QBuffer file;
    file.setData(body);
    file.open(QIODevice::ReadOnly);
    QStringList lines;
    // chunk is the piece size handed to the reader; each line view is turned into an owned QString
    // before it is stored.
    const bool read = HtmlFileToLines(
        file, contentType, [&](QStringView line) { lines << line.toString(); }, chunk);
    // The reader's result is written to ok only when the caller asks for it.
    if (ok)
        *ok = read;
    return lines;
}

// A device that cannot seek, as a pipe.
class PipeDevice : public QIODevice
{
public:
    // Holds its own copy of the bytes and serves them from m_pos onward.
    explicit PipeDevice(const QByteArray &data) : m_data(data) {}
    // Reporting the device as sequential makes it a stream that cannot seek back, so a reader
    // cannot go over the same bytes twice.
    bool isSequential() const override { return true; }
    // Counts the unread bytes of m_data plus any that the QIODevice base has already buffered.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Copies at most max bytes; once m_pos reaches the end, n is 0, which reports the end of
        // the data.
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        std::memcpy(data, m_data.constData() + m_pos, static_cast<size_t>(n));
        m_pos += n;
        return n;
    }
    // Writing always fails with -1; the tests open this device for reading only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    // Read position in m_data; it only ever moves forward.
    qint64 m_pos = 0;
};

// Every fixture page, with its name.
QList<std::pair<QString, QByteArray>> fixturePages()
{
    QList<std::pair<QString, QByteArray>> pages;
    // QFINDTESTDATA locates the data folder of the test.
    const QDir dir(QFINDTESTDATA("data"));
    // Collects *.html files at the top of data, plus *.html and *.htm files one folder down,
    // stored as paths relative to data such as "sub/page.htm".
    QStringList files = dir.entryList({"*.html"}, QDir::Files);
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &f : QDir(dir.filePath(sub)).entryList({"*.html", "*.htm"}, QDir::Files))
            files << sub + "/" + f;
    }
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        // A file that cannot be opened is skipped without a failure, whereas
        // bytesGiveTheLinesOfTheDecodedPage_data fails on one.
        if (file.open(QIODevice::ReadOnly))
            pages.append({f, file.readAll()});
    }
    return pages;
}

// Pieces of a random page with bytes from 0x80 up: characters in UTF-8, or Windows-1252
// bytes that are no UTF-8.
QList<QByteArray> highBytePieces(bool utf8)
{
    // The flag picks one of the two lists; randomPage joins the pieces in any order, so
    // neighbouring pieces can also form further byte sequences.
    if (utf8)
        return {"\xc2\xa0", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    return {"\xa0", "\xe9", "\x80", "\x96", "\xff"};
}

// A page of 1 to 39 pieces picked at random.

QByteArray randomPage(QRandomGenerator &rng, const QList<QByteArray> &pieces)
{
    QByteArray body;
    const int count = rng.bounded(1, 40);
    // pieces must not be empty, because bounded needs a positive bound. Pieces are appended as
    // they are, so neighbours can join into markers, entities or longer byte sequences.
    for (int i = 0; i < count; ++i)
        body += pieces.at(rng.bounded(pieces.size()));
    return body;
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data adds rows, and the slot of the
// same name reads their columns with QFETCH, once per row.
class TestHtmlText : public QObject
{
    Q_OBJECT

private slots:
    void htmlToLines_data()
    {
        // Each row pairs an input page with its exact lines; none is the empty list for pages that
        // yield nothing.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("lines");
        const QStringList none;
        // Apostrophes come out doubled, whether written plainly or as a character reference.
        QTest::newRow("apostrophe doubled") << "<td>O'Neil</td>" << QStringList{"O''Neil"};
        QTest::newRow("numeric apostrophe") << "<td>O&#39;Neil</td>" << QStringList{"O''Neil"};
        // A negative number is taken by its low byte: -217 + 256 = 39, the apostrophe, which is
        // then doubled.
        QTest::newRow("apostrophe by a negative number") << "<td>a&#-217;b</td>" << QStringList{"a''b"};
        // A cell holding only &nbsp; gives no line, while a cell with a letter after it keeps the
        // leading no-break space.
        QTest::newRow("nbsp only") << "<td>&nbsp;</td><td>x</td>" << QStringList{"x"};
        QTest::newRow("spaces only") << "<td>   </td><td>\t\r\n</td>" << none;
        QTest::newRow("nbsp and letter") << "<td>&nbsp;a</td>" << QStringList{Nbsp + "a"};
        // A no-break space written raw in the page becomes a plain space and is trimmed at the end
        // of the line, unlike one that comes from &nbsp;.
        QTest::newRow("raw nbsp is a space")
            << QString("<td>a" + Nbsp + "b" + Nbsp + "</td>") << QStringList{"a b"};
        // Each tag ends a line, and text between tags is trimmed of its outer blanks.
        QTest::newRow("price split by tags")
            << "<b>Price:</b> US $9.99<br>" << QStringList{"Price:", "US $9.99"};
        // A CR LF pair inside text becomes a single space; other blanks inside a line stay as they
        // are.
        QTest::newRow("CR LF") << "<p>one\r\ntwo</p>" << QStringList{"one two"};
        QTest::newRow("inner blanks kept") << "<p>a   b\tc</p>" << QStringList{"a   b\tc"};
        // The first "</SCRIPT>" comes before any start marker and is dropped alone; the script
        // block, with the markup quoted inside it, goes whole.
        QTest::newRow("stray end before block")
            << "<p>a</p></SCRIPT><p>b</p><script>var x='<p>c</p>';</script><p>d</p>"
            << QStringList{"a", "b", "d"};
        QTest::newRow("stray end without any block")
            << "<p>a</p></script>b<p>c</p>" << QStringList{"a", "b", "c"};
        QTest::newRow("mixed case script") << "<ScRiPt>x</sCrIpT><p>a</p>" << QStringList{"a"};
        QTest::newRow("two scripts") << "<script>1</script><p>a</p><script>2</script><p>b</p>"
                                     << QStringList{"a", "b"};
        // A start marker with no end marker removes everything after it.
        QTest::newRow("script without end cuts the rest")
            << "<p>a</p><script>var b; <p>c</p>" << QStringList{"a"};
        QTest::newRow("markers joined by a removal")
            << "<scr</SCRIPT>ipt>hidden</script><p>a</p><script></script>" << QStringList{"a"};
        QTest::newRow("title removed") << "<title>T</title><p>a</p>" << QStringList{"a"};
        QTest::newRow("stray title end")
            << "<p>a</p></title><title>T</title><p>b</p>" << QStringList{"a", "b"};
        QTest::newRow("title without end") << "<p>a</p><TITLE>x<p>b</p>" << QStringList{"a"};
        // Only ASCII letters are folded when markers are matched, so U+0131 does not make
        // "<script", and the text between the tags stays.
        QTest::newRow("dotless i is no letter of a marker")
            << QString::fromUtf8("<scr\u0131pt>x</scr\u0131pt><p>a</p>") << QStringList{"x", "a"};
        QTest::newRow("copyright") << "<p>&copy; 2003</p>" << QStringList{QString(QChar(169)) + " 2003"};
        // Entities and numbers outside Latin-1 turn into "?".
        QTest::newRow("entity outside Latin-1") << "<p>&hearts;</p>" << QStringList{"?"};
        QTest::newRow("euro by number") << "<p>&#8364;</p>" << QStringList{"?"};
        QTest::newRow("A by number") << "<p>&#65;</p>" << QStringList{"A"};
        QTest::newRow("amp") << "<p>AT&amp;T</p>" << QStringList{"AT&T"};
        // Text after the last tag gives no line, which is why many pages below end with an opening
        // tag.
        QTest::newRow("tail text dropped") << "<p>a</p>tail" << QStringList{"a"};
        QTest::newRow("comment skipped like a tag") << "<!-- c --><p>a</p>" << QStringList{"a"};
        // Only script and title blocks are removed; the content of a style block comes out as a
        // line.
        QTest::newRow("style text stays")
            << "<style>td { x }</style><p>a</p>" << QStringList{"td { x }", "a"};
        // An ampersand with no semicolon soon after it leaves the text as written.
        QTest::newRow("no semicolon: text kept")
            << "<p>AT&T rocks and rolls</p>" << QStringList{"AT&T rocks and rolls"};
        // These rows pin the first ten characters from an ampersand whose entity is unfinished.
        // Apostrophes there are still doubled. "&abcdefghi" is exactly ten characters, so a
        // no-break space after it is the eleventh and turns into a space, while in "&ab" it is the
        // fourth and stays.
        QTest::newRow("apostrophe inside the raw ten")
            << "<p>&'abcdefghijkl</p>" << QStringList{"&''abcdefghijkl"};
        QTest::newRow("apostrophe ending the raw ten")
            << "<p>&abcdefgh'xyz</p>" << QStringList{"&abcdefgh''xyz"};
        QTest::newRow("apostrophe after the raw ten")
            << "<p>&abcdefghi'xyz</p>" << QStringList{"&abcdefghi''xyz"};
        // "&#12345678;" is eleven characters with the semicolon last, and it still counts as an
        // entity; its value is above 255, so it gives "?".
        QTest::newRow("semicolon at eleven still an entity") << "<p>&#12345678;x</p>" << QStringList{"?x"};
        // A tag that comes before any semicolon ends the pending entity, and the ampersand stays
        // as text.
        QTest::newRow("tag ends a pending entity") << "<p>R&D</p>" << QStringList{"R&D"};
        // A bare ampersand at the end is tail text, and like all tail text it gives nothing.
        QTest::newRow("bare ampersand at the end") << "<p>a</p>x &" << QStringList{"a"};
        // A CR LF inside the pending ten characters still becomes one space.
        QTest::newRow("line break in a pending entity")
            << "<p>&ab\r\ncdefghijkl</p>" << QStringList{"&ab cdefghijkl"};
        QTest::newRow("nbsp in the raw ten stays")
            << QString("<p>&ab" + Nbsp + "cdefghijkl</p>") << QStringList{"&ab" + Nbsp + "cdefghijkl"};
        QTest::newRow("nbsp after the raw ten is a space")
            << QString("<p>&abcdefghi" + Nbsp + "jk</p>") << QStringList{"&abcdefghi jk"};
        QTest::newRow("nbsp in an entity ended by a tag")
            << QString("<p>R&" + Nbsp + "D</p>") << QStringList{"R&" + Nbsp + "D"};
        // Names match case-sensitively: &AMP; is unknown and gives "?".
        QTest::newRow("named entities exact")
            << "<p>&Auml;&auml;&AMP;</p>" << QStringList{QString(QChar(0xC4)) + QChar(0xE4) + "?"};
        // Line feeds and carriage returns written as numbers stay inside a line. The next row
        // shows that they are trimmed at the ends of a line, and that a line of only &#32; is
        // dropped.
        QTest::newRow("line feed by number kept") << "<p>a&#10;b&#13;c</p>" << QStringList{"a\nb\rc"};
        QTest::newRow("less-than by number") << "<p>a&#60;b&#62;</p>" << QStringList{"a<b>"};
        QTest::newRow("line feed by number trimmed") << "<p>&#10;a&#9;</p><p>&#32;</p>" << QStringList{"a"};
        // A NUL character is removed from the text.
        QTest::newRow("NUL dropped") << QString("<p>a" + QString(QChar(0)) + "b</p>") << QStringList{"ab"};
        QTest::newRow("empty page") << "" << none;
        // A lone "<" gives no lines and must not fail.
        QTest::newRow("only a tag start") << "<" << none;
    }

    void htmlToLines()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, lines);
        // out starts non-empty, so the check proves the list is replaced rather than appended to.
        QStringList out{"stale"};
        // HtmlToLines edits the string it is given, so it gets a copy, and the original page is
        // kept for the one-argument form.
        QString copy = page;
        HtmlToLines(copy, out);
        QCOMPARE(out, lines);
        // The form that returns the list must give the same lines.
        QCOMPARE(HtmlToLines(page), lines);
    }

    // The page handed in loses its script and title blocks.
    void htmlToLinesCutsCallersPage()
    {
        QString page = "<p>a</p><script>x</script><title>t</title><p>b</p>";
        QStringList lines;
        HtmlToLines(page, lines);
        // Only the blocks go; the text "a" and "b" and their tags stay in the string.
        QCOMPARE(page, QString("<p>a</p><p>b</p>"));
    }

    // The one-pass removal against the rules applied literally, on pages made of marker
    // fragments that join in every way.
    void blockRemovalMatchesRules()
    {
        // The fragments can join into markers in many ways. "x'" adds an apostrophe, and the
        // comparison requires it to stay single in the edited page, since only block removal
        // happens in place.
        const QStringList pieces{"<script", "</script>", "<SCR", "IPT", "ipt>", "</scr", "<", ">", "a", " ",
                                 "<title",  "</TITLE>",  "<tit", "le>", "</ti", "tle>",  "x'"};
        // Fixed seed: the same 3000 pages on every run.
        QRandomGenerator rng(4711);
        for (int round = 0; round < 3000; ++round) {
            QString page;
            const int count = rng.bounded(1, 30);
            for (int i = 0; i < count; ++i)
                page += pieces.at(rng.bounded(pieces.size()));
            QString expected = page;
            // Scripts are removed before titles, because removing a script can join title
            // fragments into a marker.
            naiveRemove(expected, "<SCRIPT", "</SCRIPT>");
            naiveRemove(expected, "<TITLE", "</TITLE>");
            QString actual = page;
            QStringList lines;
            HtmlToLines(actual, lines);
            // Only the edited page is compared; the lines are not checked here.
            if (actual != expected)
                QFAIL(qPrintable(QString("page %1: got %2, expected %3").arg(page, actual, expected)));
        }
    }

    void decodeHtmlEntity_data()
    {
        // An input with neither an ampersand nor a semicolon gives an empty string; any other
        // unknown or malformed input gives "?".
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("result");
        QTest::newRow("amp") << "&amp;"
                             << "&";
        QTest::newRow("AMP not known") << "&AMP;"
                                       << "?";
        // The apostrophe comes out doubled here too.
        QTest::newRow("apostrophe") << "&#39;"
                                    << "''";
        QTest::newRow("A") << "&#65;"
                           << "A";
        // A plus sign before the digits is accepted: 66 is "B".
        QTest::newRow("plus sign") << "&#+66;"
                                   << "B";
        // -191 + 256 = 65, "A": negative numbers wrap by their low byte.
        QTest::newRow("negative low byte") << "&#-191;"
                                           << "A";
        QTest::newRow("above 255") << "&#8364;"
                                   << "?";
        // 255 is the last value kept; 256 already gives "?".
        QTest::newRow("256") << "&#256;"
                             << "?";
        QTest::newRow("255") << "&#255;" << QString(QChar(255));
        // A number too large for any integer type still gives "?", like any value above 255.
        QTest::newRow("huge") << "&#99999999999999999999;"
                              << "?";
        QTest::newRow("no digits") << "&#;"
                                   << "?";
        // Only decimal digits are read, so the x stops the number before any digit is seen.
        QTest::newRow("hex not read") << "&#x41;"
                                      << "?";
        // Zero yields "?", not a NUL character.
        QTest::newRow("zero") << "&#0;"
                              << "?";
        // Digits are read up to the first non-digit, so 65 decides the result.
        QTest::newRow("digits then junk") << "&#65abc;"
                                          << "A";
        // 150 gives an en dash, not the Latin-1 control character with that code.
        QTest::newRow("Windows en dash") << "&#150;" << QString(QChar(0x2013));
        QTest::newRow("nbsp") << "&nbsp;" << QString(QChar(0xA0));
        QTest::newRow("copy") << "&copy;" << QString(QChar(169));
        QTest::newRow("frac34") << "&frac34;" << QString(QChar(190));
        QTest::newRow("Auml") << "&Auml;" << QString(QChar(0xC4));
        QTest::newRow("szlig") << "&szlig;" << QString(QChar(0xDF));
        QTest::newRow("yuml") << "&yuml;" << QString(QChar(255));
        // Only some named entities are known: &amp; is, but &lt;, &gt;, &quot;, &apos; and &euro;
        // give "?".
        QTest::newRow("lt") << "&lt;"
                            << "?";
        QTest::newRow("gt") << "&gt;"
                            << "?";
        QTest::newRow("quot") << "&quot;"
                              << "?";
        QTest::newRow("apos") << "&apos;"
                              << "?";
        QTest::newRow("euro name") << "&euro;"
                                   << "?";
        QTest::newRow("neither end") << "abc"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only ampersand") << "&abc"
                                        << "?";
        QTest::newRow("only semicolon") << "abc;"
                                        << "?";
        QTest::newRow("ampersand only") << "&"
                                        << "?";
    }

    void decodeHtmlEntity()
    {
        QFETCH(QString, entity);
        QFETCH(QString, result);
        QCOMPARE(DecodeHtmlEntity(entity), result);
    }

    void extractors_data()
    {
        // ExtractNumber and ExtractCurrency are checked on the same text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("currency");
        // Grouping commas are dropped from the number, and the currency is the trimmed text before
        // the first digit.
        QTest::newRow("dollars") << "US $1,234.56"
                                 << "1234.56"
                                 << "US $";
        QTest::newRow("bids") << "12 bids"
                              << "12"
                              << "";
        // In these rows a comma turns into a point only when one or two digits follow it and no
        // further digit or point follows anywhere in the text. "EUR 1,50" gives 1.50, "1,5 of 30"
        // gives 1530, and "EUR 1,50." gives "150.".
        QTest::newRow("decimal comma") << "EUR 1,50"
                                       << "1.50"
                                       << "EUR";
        QTest::newRow("decimal comma, point groups") << "EUR 1.234,50"
                                                     << "1234.50"
                                                     << "EUR";
        QTest::newRow("decimal comma, one digit") << "EUR 12,5"
                                                  << "12.5"
                                                  << "EUR";
        QTest::newRow("decimal comma, text after") << "EUR 5,00 (approx)"
                                                   << "5.00"
                                                   << "EUR";
        // With nothing before the comma, the currency takes the text up to the first digit, so it
        // ends with the comma.
        QTest::newRow("decimal comma, nothing before") << "EUR ,75"
                                                       << ".75"
                                                       << "EUR ,";
        QTest::newRow("comma groups, no decimals") << "US $1,234"
                                                   << "1234"
                                                   << "US $";
        QTest::newRow("comma groups thousands") << "1,000 available"
                                                << "1000"
                                                << "";
        QTest::newRow("comma then more digits") << "1,5 of 30"
                                                << "1530"
                                                << "";
        QTest::newRow("comma then a point") << "EUR 1,50."
                                            << "150."
                                            << "EUR";
        // Three digits after the last comma mark the commas as grouping, so every comma is
        // dropped.
        QTest::newRow("three digits after the last comma") << "EUR 1,234,567"
                                                           << "1234567"
                                                           << "EUR";
        QTest::newRow("comma without digits") << "EUR 5, more"
                                              << "5"
                                              << "EUR";
        QTest::newRow("euro") << "EUR 12.00"
                              << "12.00"
                              << "EUR";
        QTest::newRow("leading point") << ".5"
                                       << ".5"
                                       << "";
        // With no digit, the number is empty and the whole text is the currency.
        QTest::newRow("no digits") << "free"
                                   << ""
                                   << "free";
        // The tab and spaces around the currency are trimmed, but the next row shows that a
        // leading no-break space is kept.
        QTest::newRow("control trimmed") << "  GBP\t7"
                                         << "7"
                                         << "GBP";
        QTest::newRow("nbsp kept") << QString(Nbsp + "EUR 5") << "5" << QString(Nbsp + "EUR");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void extractors()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(QString, currency);
        QCOMPARE(ExtractNumber(text), number);
        QCOMPARE(ExtractCurrency(text), currency);
    }

    void valueAfterColon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        // Each row equals the text from two characters past the first colon, with a missing colon
        // counted as -1. "abc" starts at -1 + 2 = 1, giving "bc"; "x:y" starts at 1 + 2 = 3, its
        // end, so the result is empty.
        QTest::newRow("item number") << "Item number: 2143"
                                     << "2143";
        QTest::newRow("no colon") << "abc"
                                  << "bc";
        QTest::newRow("colon last") << "a:"
                                    << "";
        QTest::newRow("one after colon") << "x:y"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("first colon") << "a: b: c"
                                     << "b: c";
    }

    void valueAfterColon()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(ValueAfterColon(text), value);
    }

    void decodePage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");
        // cafe is the expected text of every row whose bytes decode correctly.
        const QString cafe = QString::fromUtf8("Caf\u00e9 \u20ac");
        // With no charset anywhere, the bytes are read as Windows-1252.
        QTest::newRow("default Windows-1252") << QByteArray("Caf\xe9 \x80") << QByteArray() << cafe;
        QTest::newRow("header utf-8")
            << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << QByteArray("text/html; charset=UTF-8") << cafe;
        QTest::newRow("quoted header charset")
            << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << QByteArray("text/html; charset=\"utf-8\"") << cafe;
        // A charset in the header beats one in a meta tag, and the meta tag itself stays in the
        // text.
        QTest::newRow("header wins over meta")
            << QByteArray("<meta charset=utf-8>Caf\xe9 \x80") << QByteArray("text/html; charset=windows-1252")
            << QString("<meta charset=utf-8>" + cafe);
        QTest::newRow("meta charset") << QByteArray("<META CHARSET=\"UTF-8\">Caf\xc3\xa9 \xe2\x82\xac")
                                      << QByteArray() << QString("<META CHARSET=\"UTF-8\">" + cafe);
        // A meta charset counts when the header names none.
        QTest::newRow("meta http-equiv")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=iso-8859-1\">Caf\xe9 \x80")
            << QByteArray("text/html")
            << QString("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=iso-8859-1\">" +
                       cafe);
        // An unknown charset name falls back to Windows-1252.
        QTest::newRow("unknown charset")
            << QByteArray("Caf\xe9 \x80") << QByteArray("text/html; charset=x-nonsense") << cafe;
        // The byte order mark is consumed, not kept as text.
        QTest::newRow("utf-8 byte order mark") << QByteArray("\xef\xbb\xbf"
                                                             "Caf\xc3\xa9 \xe2\x82\xac")
                                               << QByteArray() << cafe;
        QTest::newRow("empty") << QByteArray() << QByteArray() << QString();
    }

    // Reading the bytes must give exactly the lines of decoding first: every fixture page, and
    // pages built at random from the pieces the rules treat specially (markers, entities cut at
    // every length, no-break spaces, apostrophes, line ends, Windows-1252 codes, two-, three- and
    // four-byte UTF-8 characters where the ten characters of an unfinished entity end).
    void bytesGiveTheLinesOfTheDecodedPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        const QDir dir(QFINDTESTDATA("data"));
        QStringList files = dir.entryList({"*.html"}, QDir::Files);
        for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString &f : QDir(dir.filePath(sub)).entryList({"*.html", "*.htm"}, QDir::Files))
                files << sub + "/" + f;
        }
        // Fails when the fixtures are missing, instead of passing with no rows.
        QVERIFY(files.size() > 10);
        for (const QString &f : files) {
            QFile file(dir.filePath(f));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Each fixture is tried both without a header and declared UTF-8, whatever its real
            // encoding.
            QTest::newRow(qPrintable(f)) << bytes << QByteArray();
            QTest::newRow(qPrintable(f + " as utf-8")) << bytes << QByteArray("text/html; charset=utf-8");
        }
        QTest::newRow("utf-8 with a byte order mark")
            << QByteArray("\xef\xbb\xbf<p>Caf\xc3\xa9</p><p>") << QByteArray();
        QTest::newRow("declared utf-8, invalid bytes")
            << QByteArray("<p>Caf\xe9 &amp; \xc3</p><p>") << QByteArray("text/html; charset=utf-8");
        QTest::newRow("undeclared windows-1252")
            << QByteArray("<p>Caf\xe9 \x80 &#150;\xa0x</p><p>") << QByteArray();
        QTest::newRow("utf-16") << QByteArray("\xff\xfe<\0p\0>\0a\0<\0") << QByteArray();
        QTest::newRow("koi8-r") << QByteArray("<p>\xc1\xc2</p><p>")
                                << QByteArray("text/html; charset=koi8-r");
        QTest::newRow("noncharacter") << QByteArray("<p>a\xef\xbf\xbe</p><p>") << QByteArray();
    }

    void bytesGiveTheLinesOfTheDecodedPage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        // The reference comes first: decode the page, then split it.
        QString decoded = DecodePage(body, contentType);
        QStringList expected;
        HtmlToLines(decoded, expected);
        QStringList actual;
        // The reader gets a copy, which leaves body as the row gave it.
        QByteArray bytes = body;
        HtmlBytesToLines(bytes, contentType, [&](QStringView line) { actual << line.toString(); });
        QCOMPARE(actual, expected);
    }

    void bytesMatchAtRandom_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("utf8");
        // Each row pairs a header with the kind of high-byte pieces its pages get; the two
        // undeclared rows feed both kinds of bytes with no charset named.
        QTest::newRow("windows-1252") << QByteArray("text/html; charset=windows-1252") << false;
        QTest::newRow("utf-8") << QByteArray("text/html; charset=utf-8") << true;
        QTest::newRow("undeclared") << QByteArray() << true;
        QTest::newRow("decoded first") << QByteArray("text/html; charset=koi8-r") << false;
        QTest::newRow("undeclared, windows-1252 bytes") << QByteArray() << false;
    }

    void bytesMatchAtRandom()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, utf8);
        // The pieces split markers, entities and line ends. The NUL byte is made with
        // QByteArray(1, '\0'), since a string literal would end at it.
        QList<QByteArray> pieces{"<script>",   "</script>", "<SCR",  "IPT",   "<title>",
                                 "</title>",   "<",         ">",     "<p>",   "</p>",
                                 "a",          "Z",         " ",     "'",     "\r\n",
                                 "\n",         "&",         ";",     "&amp;", "&#",
                                 "39;",        "&nbsp;",    "&euro", "#",     "1",
                                 "0123456789", "&#150;",    "&#65",  "\t",    QByteArray(1, '\0')};
        pieces << highBytePieces(utf8);
        // UTF-8 rows get one longer high-byte piece.
        if (utf8)
            pieces << "\xf0\x9f\x98\x80\xf0\x9f\x98\x80";
        // Fixed seed, 4000 pages per row.
        QRandomGenerator rng(1213);
        for (int round = 0; round < 4000; ++round) {
            const QByteArray body = randomPage(rng, pieces);
            QString decoded = DecodePage(body, contentType);
            QStringList expected;
            HtmlToLines(decoded, expected);
            QStringList actual;
            QByteArray bytes = body;
            HtmlBytesToLines(bytes, contentType, [&](QStringView line) { actual << line.toString(); });
            // Bodies are printed percent-encoded, so control and high bytes show.
            if (actual != expected)
                QFAIL(qPrintable(QString("page %1: got [%2], expected [%3]")
                                     .arg(QString::fromLatin1(body.toPercentEncoding()), actual.join('|'),
                                          expected.join('|'))));
            // Stopped after any line, the reading has handed over exactly the first lines.
            if (expected.isEmpty())
                continue;
            // stopAt runs from 0 to one less than the number of expected lines, and the callback
            // returns true once it holds stopAt + 1 lines. With three lines and stopAt 1, it
            // answers false to the first line and true to the second.
            const qsizetype stopAt = rng.bounded(static_cast<int>(expected.size()));
            QStringList first;
            // bytes is refilled from body, so the second read gets the whole page again, whatever
            // the first read did to its argument.
            bytes = body;
            const bool stopped = HtmlBytesToLinesUntil(bytes, contentType, [&](QStringView line) {
                first << line.toString();
                return first.size() > stopAt;
            });
            // A stop made at the callback's request must be reported as true.
            QVERIFY(stopped);
            if (first != expected.mid(0, stopAt + 1))
                QFAIL(qPrintable(QString("page %1 stopped after line %2: got [%3]")
                                     .arg(QString::fromLatin1(body.toPercentEncoding()))
                                     .arg(stopAt + 1)
                                     .arg(first.join('|'))));
        }
    }

    // A page read from a file piece by piece gives exactly the lines of the decoded page, at
    // every piece size: every fixture page (as it is, declared UTF-8, and all of them in one
    // page), and pages that put a marker, an entity, a UTF-8 character, a byte order mark or
    // a line end across the cut.
    void fileLinesMatchTheDecodedPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QByteArray all;
        // Each fixture is added as it is and declared UTF-8, and is also appended to one long
        // page.
        for (const auto &[name, bytes] : fixturePages()) {
            QTest::newRow(qPrintable(name)) << bytes << QByteArray();
            QTest::newRow(qPrintable(name + " as utf-8")) << bytes << QByteArray("text/html; charset=utf-8");
            all += bytes;
        }
        // Confirms that fixtures were found and that the joined page is long enough to take the
        // short list of sizes below.
        QVERIFY(all.size() > 4000);
        QTest::newRow("all fixtures in one page") << all << QByteArray();
        QTest::newRow("script across pieces")
            << QByteArray("<p>a</p><sCrIpT>x</p></ScRiPt><p>b</p><script>y") << QByteArray();
        QTest::newRow("stray end markers")
            << QByteArray("<p>a</script><p>b</SCRIPT><script>c</script></script><p>d</p>") << QByteArray();
        QTest::newRow("joined markers")
            << QByteArray("<p>q<SC<SCR<script>x</script>IPT>y</script>ipt>z</script><p>e</p>")
            << QByteArray();
        QTest::newRow("title after scripts")
            << QByteArray("<p>a</title><script></script><ti<script>x</script>tle>t</title><p>b")
            << QByteArray();
        QTest::newRow("unclosed title") << QByteArray("<p>a</p><title>never closed <p>b</p>") << QByteArray();
        QTest::newRow("unclosed comment")
            << QByteArray("<p>a &amp; b</p><!-- <p>c</p> -- <p>d") << QByteArray();
        QTest::newRow("entities")
            << QByteArray("<p>&amp;&#39;&nbsp;&euro;&#150;&#x41;&unfinished entity text&#1234567;&<p>x")
            << QByteArray();
        QTest::newRow("utf-8")
            << QByteArray(
                   "<p>Caf\xc3\xa9 "
                   "\xe2\x82\xac\xf0\x9f\x98\x80&\xf0\x9f\x98\x80\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x</p><p>")
            << QByteArray();
        QTest::newRow("byte order mark")
            << QByteArray("\xef\xbb\xbf<p>Caf\xc3\xa9</p><script>x</script><p>") << QByteArray();
        QTest::newRow("undeclared windows-1252")
            << QByteArray("<p>Caf\xe9 \x80 &#150;\xa0x</p><p>") << QByteArray();
        QTest::newRow("undeclared, a noncharacter")
            << QByteArray("<p>a\xef\xbf\xbe</p><p>\xe9</p><p>") << QByteArray();
        QTest::newRow("undeclared, overlong")
            << QByteArray("<p>\xc3\xa9 \xc0\xaf \xe0\x80\xaf</p><p>") << QByteArray();
        QTest::newRow("undeclared, surrogate") << QByteArray("<p>\xed\xa0\x80</p><p>") << QByteArray();
        QTest::newRow("undeclared, beyond U+10FFFF")
            << QByteArray("<p>\xf4\x90\x80\x80</p><p>") << QByteArray();
        QTest::newRow("undeclared, cut at the end")
            << QByteArray("<p>\xc3\xa9</p><p>\xe2\x82") << QByteArray();
        QTest::newRow("declared utf-8, cut at the end")
            << QByteArray("<p>Caf\xc3\xa9</p><p>\xe2\x82") << QByteArray("text/html; charset=utf-8");
        QTest::newRow("declared utf-8, invalid bytes")
            << QByteArray("<p>Caf\xe9 &amp; \xc3</p><p>") << QByteArray("text/html; charset=utf-8");
        // The length 12 is given because the literal holds NUL bytes, where the constructor
        // without a length would stop.
        QTest::newRow("utf-16") << QByteArray("\xff\xfe<\0p\0>\0a\0<\0", 12) << QByteArray();
        QTest::newRow("koi8-r") << QByteArray("<p>\xc1\xc2</p><p>")
                                << QByteArray("text/html; charset=koi8-r");
        QTest::newRow("line ends") << QByteArray("<p>a\r\nb\rc\nd</p>\r\n<p>\r\n</p><p>") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // The charset named in the first 64 KiB counts, and the bytes after them still decide
        // whether an undeclared page is UTF-8.
        const QByteArray filler = "<p>filler text &amp; more</p>\n";
        QByteArray late = "<p>start</p>";
        // Filler is appended until the page reaches 70 * 1024 = 71680 bytes, so whatever follows
        // lies past the first 65536 bytes.
        while (late.size() < 70 * 1024)
            late += filler;
        // The first two rows put a single telling character after the limit; the meta rows place
        // the same charset after the limit and before it.
        QTest::newRow("windows-1252 byte after 64 KiB") << late + "<p>\xe9</p><p>" << QByteArray();
        QTest::newRow("utf-8 character after 64 KiB") << late + "<p>\xc3\xa9</p><p>" << QByteArray();
        QTest::newRow("meta charset after 64 KiB")
            << late + "<meta charset=\"koi8-r\"><p>\xc1</p><p>" << QByteArray();
        QTest::newRow("meta charset at the start")
            << "<meta charset=\"koi8-r\">" + late + "<p>\xc1</p><p>" << QByteArray();
    }

    void fileLinesMatchTheDecodedPage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        const QStringList expected = decodedLines(body, contentType);
        QList<qsizetype> chunks;
        // Every size from 1 to 80 bytes, capped at one past the body's length: a 10-byte page gets
        // sizes 1 to 11, and an empty page gets only 1.
        for (qsizetype c = 1; c <= 80 && c <= body.size() + 1; ++c)
            chunks << c;
        // Sizes just under, at and just over 64 KiB, plus 1 << 20 = 1048576 bytes, which reads
        // most pages in one piece.
        for (qsizetype c : {97, 256, 1000, 4096, 65535, 65536, 65537, 1 << 20})
            chunks << c;
        if (body.size() > 4000) // the long pages at every size would take minutes
            chunks = {1, 2, 3, 5, 7, 8, 9, 13, 16, 17, 31, 64, 97, 1000, 4096, 65536, 65537, 1 << 20};
        for (const qsizetype chunk : chunks) {
            bool ok = false;
            // ok must be true at every size.
            const QStringList actual = streamedLines(body, contentType, chunk, &ok);
            QVERIFY(ok);
            // Long lists are cut to 2000 characters in the failure message.
            if (actual != expected)
                QFAIL(qPrintable(QString("pieces of %1 bytes: got [%2], expected [%3]")
                                     .arg(chunk)
                                     .arg(actual.join('|').left(2000), expected.join('|').left(2000))));
        }
    }

    // Random pages of the pieces the rules treat specially, read at every piece size up to
    // their length.
    void fileLinesMatchAtRandom_data() { bytesMatchAtRandom_data(); }

    void fileLinesMatchAtRandom()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, utf8);
        // Adds comment markers and more split marker pieces to the pieces of bytesMatchAtRandom.
        QList<QByteArray> pieces{"<script>", "</script>",  "<SCR",
                                 "IPT",      "ipt>",       "</scr",
                                 "<title>",  "</title>",   "<tit",
                                 "le>",      "</ti",       "<",
                                 ">",        "<p>",        "</p>",
                                 "a",        " ",          "'",
                                 "\r\n",     "\n",         "&",
                                 ";",        "&amp;",      "&#",
                                 "39;",      "&nbsp;",     "&euro",
                                 "#",        "0123456789", "&#150;",
                                 "<!--",     "-->",        QByteArray(1, '\0')};
        pieces << highBytePieces(utf8);
        // Fixed seed; every page is read at every piece size from 1 to its length.
        QRandomGenerator rng(2612);
        for (int round = 0; round < 1000; ++round) {
            const QByteArray body = randomPage(rng, pieces);
            const QStringList expected = decodedLines(body, contentType);
            for (qsizetype chunk = 1; chunk <= body.size(); ++chunk) {
                const QStringList actual = streamedLines(body, contentType, chunk);
                if (actual != expected)
                    QFAIL(qPrintable(QString("page %1 in pieces of %2: got [%3], expected [%4]")
                                         .arg(QString::fromLatin1(body.toPercentEncoding()))
                                         .arg(chunk)
                                         .arg(actual.join('|'), expected.join('|'))));
            }
        }
    }

    // A pipe cannot be read twice: its page is read whole, with the same lines.
    void fileLinesFromAPipe()
    {
        // The trailing "<p>" makes "b & c" followed by a tag, so it comes out as a line.
        const QByteArray body = "<p>a</p><script>x</script><p>b &amp; c</p><p>";
        PipeDevice pipe(body);
        QVERIFY(pipe.open(QIODevice::ReadOnly));
        QStringList lines;
        // Pieces of 4 bytes from a device that cannot seek; the reader must still succeed and give
        // every line.
        QVERIFY(HtmlFileToLines(
            pipe, QByteArray(), [&](QStringView line) { lines << line.toString(); }, 4));
        QCOMPARE(lines, (QStringList{"a", "b & c"}));
    }

    // Lines come to the callback in page order, one call each; a callback may read another page.
    void linesStreamToTheCallback()
    {
        QString page = "<p>one</p><p>two &amp; three</p><p>";
        QStringList seen;
        // The callback form of HtmlToLines, run on a string.
        HtmlToLines(page, [&](QStringView line) {
            seen << line.toString();
            // During the first line a second page is read through the byte reader. Its line must
            // land between the outer lines, so the outer read must keep its place across the
            // nested one.
            if (seen.size() == 1) {
                QByteArray inner("<b>inner</b>");
                HtmlBytesToLines(inner, QByteArray(), [&](QStringView l) { seen << l.toString(); });
            }
        });
        QCOMPARE(seen, (QStringList{"one", "inner", "two & three"}));
    }

    void decodePage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        // The decoded text must match exactly.
        QCOMPARE(DecodePage(body, contentType), text);
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
