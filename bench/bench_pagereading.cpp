// Throughput of the page reading core: reading the lines from the bytes (HtmlBytesToLines, what
// a download and bidlark-cli lines do), HtmlToLines on decoded text, and ParseItemPage, on a
// realistic item page of about 60 KB and on 5 MB and 50 MB concatenations of such pages, against
// a plain scan for '<' over the same bytes (the floor any flattening has to pay). The three
// sizes show that the reading stays linear.
#include "core/ebay/htmltext.h"
#include "core/ebay/itempagelayouts.h"
#include "core/ebay/itempageparser.h"
#include "core/ebay/pagedecoding.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>

using namespace bidlark;

namespace {

// An item page in the layout the parser reads: navigation, scripts and styles in the head,
// the item table, seller box, and a long description with markup and entities, as listings
// of the time had.
QByteArray makeItemPage(int seed)
{
    QByteArray p;
    p += "<html>\n<head>\n<title>eBay item " + QByteArray::number(2143 + seed)
        + " (Ends Jul-20-03 13:00:00 PDT) - Vintage Guitar</title>\n"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n";
    for (int s = 0; s < 6; ++s) {
        p += "<SCRIPT language=\"JavaScript\">\n<!--\nvar ebayPage = { id: " + QByteArray::number(s)
            + ", name: \"ViewItem\", flags: [1,2,3] };\nfunction openWin" + QByteArray::number(s)
            + "(u) { if (u.length > 0 && document.images) { window.open(u, \"w\", \"width=400,height=300\"); } }\n"
              "document.write('<img src=\"http://pics.example.test/pixel.gif\" width=1 height=1>');\n//-->\n</SCRIPT>\n";
    }
    p += "<style type=\"text/css\">\n<!-- td { font-family: Arial, Helvetica; font-size: 10pt } a:visited "
         "{ color: #663399 } -->\n</style>\n</head>\n<body bgcolor=\"#ffffff\">\n";
    p += "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td><a href=\"/\"><img "
         "src=\"logo.gif\" alt=\"eBay\" border=\"0\"></a></td><td align=\"right\"><a href=\"#\">home</a> | <a "
         "href=\"#\">pay</a> | <a href=\"#\">register</a> | <a href=\"#\">sign in</a> | <a href=\"#\">services</a> "
         "| <a href=\"#\">site map</a> | <a href=\"#\">help</a></td></tr></table>\n";
    p += "<table width=\"100%\" bgcolor=\"#99cccc\"><tr><td><b><font size=\"3\">Vintage O'Neil's Guitar, 1965 "
         "&amp; case</font></b></td><td align=\"right\"><font size=\"2\">Item number: "
        + QByteArray::number(2143 + seed) + "</font></td></tr></table>\n";
    p += "<table border=\"0\" cellpadding=\"2\" width=\"100%\">\n"
         "<tr><td><font size=\"2\">Current bid:</font></td><td><b>US $1,234.56</b></td></tr>\n"
         "<tr><td>&nbsp;</td><td><font size=\"2\"><a href=\"#\">Place a bid</a></font></td></tr>\n"
         "<tr><td><font size=\"2\">Time left:</font></td><td><b>2 days 3 hours</b></td></tr>\n"
         "<tr><td><font size=\"2\">7 days listing</font></td><td><font size=\"2\">Ends Jul-20-03 13:00:00 "
         "PDT</font></td></tr>\n"
         "<tr><td><font size=\"2\">History:</font></td><td><a href=\"#\">12 bids</a></td></tr>\n"
         "<tr><td><font size=\"2\">Quantity:</font></td><td>1</td></tr>\n"
         "<tr><td><font size=\"2\">Location:</font></td><td>Item location</td><td>Germany/Berlin</td></tr>\n"
         "</table>\n<table width=\"100%\"><tr><td bgcolor=\"#cccccc\"><b>Seller information</b></td></tr>\n"
         "<tr><td><a href=\"#\">guitarjoe</a> ( <a href=\"#\">123</a> )</td></tr></table>\n"
         "<table width=\"100%\"><tr><td bgcolor=\"#99cccc\"><b>Description</b></td></tr><tr><td>\n";
    int i = 0;
    while (p.size() < 60 * 1024) {
        p += "<p><font face=\"Arial\" size=\"2\" color=\"#000080\">Paragraph " + QByteArray::number(i++)
            + ": this guitar was played by O'Neil for years &ndash; it comes with its case, strings &amp; "
              "strap. Shipping &nbsp;to Europe &euro; 15, worldwide US $25. See the <a "
              "href=\"http://pages.example.test/photo.html\">photos</a>.</font></p>\n"
              "<table><tr><td>Condition</td><td>&nbsp;</td><td>very good&#33;</td></tr></table>\n";
    }
    p += "</td></tr></table>\n<p>Copyright &copy; 1995-2003 eBay Inc.</p>\n</body>\n</html>\n";
    return p;
}

const QByteArray &smallPage()
{
    static const QByteArray p = makeItemPage(0);
    return p;
}

const QByteArray &bigPage()
{
    static const QByteArray p = [] {
        QByteArray all;
        for (int s = 0; all.size() < 5 * 1024 * 1024; ++s)
            all += makeItemPage(s);
        return all;
    }();
    return p;
}

// The first 64 KB of a hostile page: unfinished meta tags, each of which once sent the charset
// search over the rest of the window again.
const QByteArray &hugePage()
{
    static const QByteArray p = [] {
        QByteArray all;
        all.reserve(51 * 1024 * 1024);
        while (all.size() < 50 * 1024 * 1024)
            all += bigPage();
        return all;
    }();
    return p;
}

const QByteArray &metaTagsPage()
{
    static const QByteArray p = [] {
        QByteArray all(70 * 1024, ' ');
        for (qsizetype i = 0; i + 13 <= all.size(); i += 13)
            std::memcpy(all.data() + i, "<meta name=x ", 13);
        all += '>';
        return all;
    }();
    return p;
}

void scanForTags(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        const char *p = bytes.constData();
        const char *end = p + bytes.size();
        size_t tags = 0;
        while (p < end) {
            const void *hit = std::memchr(p, '<', static_cast<size_t>(end - p));
            if (!hit)
                break;
            ++tags;
            p = static_cast<const char *>(hit) + 1;
        }
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

// Decoding is part of the work on every download, so it is counted in.
void htmlToLines(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QString page = DecodePage(bytes);
        QStringList lines;
        HtmlToLines(page, lines);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

// The lines straight from the bytes, handed to a callback as they are found. The page is
// copied back into one reused buffer each round (HtmlBytesToLines cuts script blocks out of
// it); the copy is timed too.
void bytesToLines(benchmark::State &state, const QByteArray &bytes)
{
    QByteArray page;
    page.reserve(bytes.size());
    for (auto _ : state) {
        page.resize(bytes.size());
        std::memcpy(page.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
        size_t chars = 0;
        HtmlBytesToLines(page, QByteArray(), [&](QStringView line) { chars += static_cast<size_t>(line.size()); });
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void htmlToLinesDecoded(benchmark::State &state, const QByteArray &bytes)
{
    const QString decoded = DecodePage(bytes);
    for (auto _ : state) {
        QString page = decoded;
        QStringList lines;
        HtmlToLines(page, lines);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void decodePage(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QString page = DecodePage(bytes);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void parseItemPage(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        ItemPageResult r = ParseItemPageBytes(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

// What the update run does with a downloaded page: the reader of its layout, reading the lines
// only as far as the record needs, next to the same reading of all lines.
void readItemPage(benchmark::State &state, const QByteArray &bytes, LinesToRead lines)
{
    for (auto _ : state) {
        ItemPageReading r = ReadItemPageAnyLayoutBytes(bytes, QByteArray(), QUrl(), lines);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

} // namespace

BENCHMARK_CAPTURE(scanForTags, page60k, smallPage());
BENCHMARK_CAPTURE(scanForTags, pages5m, bigPage());
BENCHMARK_CAPTURE(scanForTags, pages50m, hugePage());
BENCHMARK_CAPTURE(bytesToLines, page60k, smallPage());
BENCHMARK_CAPTURE(bytesToLines, pages5m, bigPage());
BENCHMARK_CAPTURE(bytesToLines, pages50m, hugePage());
BENCHMARK_CAPTURE(htmlToLines, page60k, smallPage());
BENCHMARK_CAPTURE(htmlToLines, pages5m, bigPage());
BENCHMARK_CAPTURE(htmlToLinesDecoded, page60k, smallPage());
BENCHMARK_CAPTURE(htmlToLinesDecoded, pages5m, bigPage());
BENCHMARK_CAPTURE(decodePage, page60k, smallPage());
BENCHMARK_CAPTURE(decodePage, metaTags70k, metaTagsPage());
BENCHMARK_CAPTURE(parseItemPage, page60k, smallPage());
BENCHMARK_CAPTURE(parseItemPage, pages5m, bigPage());
BENCHMARK_CAPTURE(readItemPage, page60k, smallPage(), LinesToRead::AsNeeded);
BENCHMARK_CAPTURE(readItemPage, page60kAllLines, smallPage(), LinesToRead::All);

BENCHMARK_MAIN();
