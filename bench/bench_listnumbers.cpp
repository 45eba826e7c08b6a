// Reading the item numbers of a result list (CollectItemNumbers, as the harvest does it: the
// body taken as Latin-1, entities resolved, the links read) on a list of 200,000 links, plain
// and with the ampersands written as nested entities ("&amp;amp;"), against a plain scan for
// '&' over the same bytes (the floor any reading of the links has to pay).
#include "core/ebay/harvester.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>

using namespace bidlark;

namespace {

constexpr int kLinks = 200000;

QByteArray makeList(const QByteArray &amp)
{
    QByteArray p = "<html><body><table>\r\n";
    for (int i = 0; i < kLinks; ++i) {
        const QByteArray n = QByteArray::number(2000000000LL + i);
        p += "<tr><td><a href=\"http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem" + amp + "item=" + n + amp
            + "category=7\">Item " + n + "</a></td></tr>\r\n";
    }
    p += "</table></body></html>\r\n";
    return p;
}

const QByteArray &plainList()
{
    static const QByteArray p = makeList("&");
    return p;
}

const QByteArray &nestedList()
{
    static const QByteArray p = makeList("&amp;amp;");
    return p;
}

void scanForAmpersands(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        const char *p = bytes.constData();
        const char *end = p + bytes.size();
        size_t hits = 0;
        while (p < end) {
            const void *hit = std::memchr(p, '&', static_cast<size_t>(end - p));
            if (!hit)
                break;
            ++hits;
            p = static_cast<const char *>(hit) + 1;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void collectItemNumbers(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        const QStringList numbers = CollectItemNumbers(QString::fromLatin1(bytes));
        if (numbers.size() != kLinks) {
            state.SkipWithError("not every link was read");
            return;
        }
        benchmark::DoNotOptimize(numbers);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLinks);
}

} // namespace

BENCHMARK_CAPTURE(scanForAmpersands, links200k, plainList())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanForAmpersands, nested200k, nestedList())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(collectItemNumbers, links200k, plainList())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(collectItemNumbers, nested200k, nestedList())->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
