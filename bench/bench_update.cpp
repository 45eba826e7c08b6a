// The update run against a local fake site, next to plain sequential GETs of the same pages with
// the same client: what the run adds per item (selecting the open items, reading the page, the
// row statement, the bookkeeping) over the bare download. Reported as counters plain_ms,
// update_ms and ratio (update / plain), each the median of the passes (a pass runs the plain
// GETs, then the update run).
//
// The pages are realistic item pages of about 60 KB (scripts, styles, a long description). With
// BIDLARK_BENCH_DB set, the run works on a copy of that database (the generator's million items,
// all marked ended) holding the 1,000 open items besides; without it, on a table of the 1,000
// items alone.
#include "core/ebay/updaterun.h"
#include "core/ebay/webclient.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "support/fakesite.h"
#include "support/recordingui.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace bidlark;

namespace {

constexpr int kItems = 1000;

// The fake site's item page grown to about 60 KB the way real pages of the time were: scripts
// and a style block in the head, a long description with markup and entities after the fields.
QByteArray realisticPage(const FakeItem &item, int seed)
{
    QByteArray page = item.page();
    QByteArray head;
    for (int s = 0; s < 6; ++s) {
        head += "<SCRIPT language=\"JavaScript\">\n<!--\nvar ebayPage = { id: " + QByteArray::number(s + seed)
            + ", name: \"ViewItem\" };\nfunction openWin(u) { if (u.length > 0) { window.open(u, \"w\", "
              "\"width=400,height=300\"); } }\ndocument.write('<img src=\"pixel.gif\" width=1 height=1>');\n//-->\n"
              "</SCRIPT>\n";
    }
    head += "<style type=\"text/css\">\n<!-- td { font-family: Arial; font-size: 10pt } -->\n</style>\n";
    page.replace("</head>", QByteArray(head + "</head>"));
    QByteArray description = "<table width=\"100%\"><tr><td>\n";
    for (int i = 0; description.size() + page.size() < 60 * 1024; ++i) {
        description += "<p><font face=\"Arial\" size=\"2\" color=\"#000080\">Paragraph " + QByteArray::number(i)
            + ": this guitar was played for years &ndash; it comes with its case, strings &amp; strap. "
              "Shipping &nbsp;to Europe &euro; 15, worldwide US $25. See the <a "
              "href=\"http://pages.example.test/photo.html\">photos</a>.</font></p>\n"
              "<table><tr><td>Condition</td><td>&nbsp;</td><td>very good&#33;</td></tr></table>\n";
    }
    description += "</td></tr></table>\n";
    page.replace("</body>", QByteArray(description + "</body>"));
    return page;
}

struct Setup
{
    QTemporaryDir dir;
    Database db;
    FakeSite site;
    RecordingUi ui;

    bool init()
    {
        if (!dir.isValid() || !site.start())
            return false;
        const QString file = dir.filePath(QStringLiteral("bench.db"));
        const char *big = std::getenv("BIDLARK_BENCH_DB");
        if (big && !QFile::copy(QString::fromLocal8Bit(big), file))
            return false;
        if (!db.open(file))
            return false;
        db.setUserInterface(&ui);
        if (big) {
            // Only the items added below are open; the million others are the table around them.
            db.exec(QStringLiteral("update item set beendet = 'Y' where beendet = 'N'"));
        } else {
            Schema::create(db);
        }
        Schema::ensureIndexes(db); // as the program's opening does
        db.begin();
        for (int i = 0; i < kItems; ++i) {
            const QString n = QString::number(100000 + i);
            db.exec(QStringLiteral("insert into item (nummer, bezeichnung, preis, beendet, ende, produkt_id) "
                                   "values (%1, 'x', 1.0, 'N', 37000.0, 1)")
                        .arg(n));
            FakeItem item;
            item.number = n;
            item.price = QStringLiteral("%1.50").arg(i % 97);
            item.bids = i % 13;
            FakeSite::Response response;
            response.body = realisticPage(item, i);
            site.setItemResponse(n, response);
        }
        return db.commit();
    }

    // The same pages fetched one after the other by the run's own client, nothing read from them.
    double plainGets(WebClient &client)
    {
        QObject context;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kItems; ++i) {
            QEventLoop loop;
            bool done = false;
            client.get(site.itemPrefix() + QString::number(100000 + i), &context, [&](const FetchResult &r) {
                benchmark::DoNotOptimize(r.body.size());
                done = true;
                loop.quit();
            });
            if (!done)
                loop.exec();
        }
        return t.nsecsElapsed() / 1e6;
    }

    double updateRun(WebClient &client)
    {
        db.exec(QStringLiteral("update item set beendet = 'N', preis = 1.0 where nummer between 100000 and %1")
                    .arg(100000 + kItems - 1));
        UpdateRun run(db, ui, client);
        run.setDownloadPrefix(site.itemPrefix());
        QEventLoop loop;
        QObject::connect(&run, &UpdateRun::finished, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        run.start(QString());
        loop.exec();
        const double ms = t.nsecsElapsed() / 1e6;
        if (run.totals().updated != kItems)
            return -1;
        return ms;
    }
};

void BM_UpdateRunVsPlainGets(benchmark::State &state)
{
    Setup s;
    if (!s.init()) {
        state.SkipWithError("set-up failed");
        return;
    }
    WebClient client;
    std::vector<double> plain;
    std::vector<double> update;
    std::vector<double> ratio;
    for (auto _ : state) {
        const double p = s.plainGets(client);
        const double u = s.updateRun(client);
        if (u < 0) {
            state.SkipWithError("the run did not update every item");
            return;
        }
        plain.push_back(p);
        update.push_back(u);
        ratio.push_back(u / p);
        state.SetIterationTime(u / 1000.0);
    }
    // Medians: on a shared machine one disturbed pass should not move the figures.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["plain_ms"] = median(plain);
    state.counters["update_ms"] = median(update);
    state.counters["ratio"] = median(ratio);
    state.counters["items"] = kItems;
}
BENCHMARK(BM_UpdateRunVsPlainGets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
