// Converting a database of the earlier SQLite 2 format: the 20,000-item fixture
// (tests/store/data/legacy/big.db, 16 MB, a 7-level item tree, 7,143 rows on overflow pages)
// read alone, and migrated into a new database (read twice, once to decide the text encoding,
// then written in one transaction with the four indexes). BIDLARK_BENCH_SQLITE2 names another
// file.
#include "core/store/sqlite2migration.h"
#include "core/store/sqlite2reader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

using namespace bidlark;

namespace {

QString fixture()
{
    if (const char *env = std::getenv("BIDLARK_BENCH_SQLITE2"))
        return QString::fromLocal8Bit(env);
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../tests/store/data/legacy/big.db"));
}

void BM_ReadEveryTable(benchmark::State &state)
{
    Sqlite2Reader reader;
    if (!reader.open(fixture())) {
        state.SkipWithError(qPrintable(reader.errorString()));
        return;
    }
    for (auto _ : state) {
        qint64 values = 0;
        for (const Sqlite2Table &t : reader.tables())
            reader.readTable(t, [&](const Sqlite2Row &row) {
                values += row.count();
                return false;
            });
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_ReadEveryTable)->Unit(benchmark::kMillisecond);

void BM_MigrateToFile(benchmark::State &state)
{
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        const QString target = dir.filePath(QStringLiteral("new%1.db").arg(run++));
        const Sqlite2Migration::Result r = Sqlite2Migration::migrateToFile(fixture(), target);
        if (!r.ok()) {
            state.SkipWithError(qPrintable(r.detail));
            return;
        }
        state.counters["items"] = r.items;
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MigrateToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
