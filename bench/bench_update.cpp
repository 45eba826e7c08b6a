// The update run against a local fake site, next to plain sequential GETs of the same pages:
// what the run adds per item (parsing, the row statement, the bookkeeping) over the bare
// download. Reported as counters plain_ms, update_ms and ratio (update / plain), each the median
// of the passes (a pass runs the plain GETs, then the update run).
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
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace bidlark;

namespace {

constexpr int kItems = 1000;

struct Setup
{
    QTemporaryDir dir;
    Database db;
    FakeSite site;
    RecordingUi ui;

    bool init()
    {
        if (!dir.isValid() || !db.open(dir.filePath(QStringLiteral("bench.db"))) || !site.start())
            return false;
        db.setUserInterface(&ui);
        Schema::create(db);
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
            site.setItem(item);
        }
        return db.commit();
    }

    double plainGets(QNetworkAccessManager &nam)
    {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kItems; ++i) {
            QNetworkRequest request(QUrl(site.itemPrefix() + QString::number(100000 + i)));
            QNetworkReply *reply = nam.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            benchmark::DoNotOptimize(reply->readAll());
            reply->deleteLater();
        }
        return t.nsecsElapsed() / 1e6;
    }

    double updateRun(WebClient &client)
    {
        db.exec(QStringLiteral("update item set beendet = 'N', preis = 1.0"));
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
    QNetworkAccessManager nam;
    WebClient client;
    std::vector<double> plain;
    std::vector<double> update;
    std::vector<double> ratio;
    for (auto _ : state) {
        const double p = s.plainGets(nam);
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
