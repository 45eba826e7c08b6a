// Speed of the end warning's check, which the window runs every ten seconds on its main thread
// (WatchedItems::nextTurn: the watched item that ends soonest, due within the warning's
// minutes), and of the watched list's query, on the million-item database with 20 watched
// items. Each is timed with the watched items' index and, as the program ran them before it
// had one, without it; the floor is the same statement stepped through the bare SQLite API.
//
//   BIDLARK_BENCH_DB=/tmp/bidlark-1m.db bench_watch
//
// The database is only changed inside a transaction that is rolled back at the end (the
// indexes the program adds on opening stay, as after any opening by the program).

#include "core/alerts/watcheditems.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace bidlark;

namespace {

constexpr int kWatched = 20;

double nowLocal()
{
    const QDateTime now = QDateTime::currentDateTime();
    return DayNumberFromDateTime(now.date(), now.time());
}

// The connection, opened or not.
Database &connection()
{
    static Database database;
    return database;
}

// The connection to the benchmark's database, opened on first use with the watched items marked
// inside a transaction that main() rolls back.
Database &db()
{
    Database &database = connection();
    if (!database.isOpen()) {
        const char *env = std::getenv("BIDLARK_BENCH_DB");
        const QString file = QString::fromLocal8Bit(env ? env : "/tmp/bidlark-1m.db");
        if (!database.open(file)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            std::exit(1);
        }
        Schema::ensureIndexes(database); // as the program's opening does
        // Twenty items spread over the table are watched, ending over the next days.
        database.begin();
        database.exec(QStringLiteral("update item set reserved_02 = NULL where reserved_02 is not null"));
        for (int i = 0; i < kWatched; ++i)
            database.exec(QStringLiteral("update item set reserved_02 = 'Y', ende = %1 where id = %2")
                              .arg(SqlReal(nowLocal() + 1.0 + i * 0.25))
                              .arg(1 + i * 49999));
    }
    return database;
}

// Runs `body` with the watched items' index (false: dropped inside a savepoint, as a file
// without it reads).
template <typename Body> void withIndex(benchmark::State &state, bool index, Body body)
{
    Database &d = db();
    if (!index) {
        d.exec(QStringLiteral("savepoint noindex"));
        d.exec(QStringLiteral("drop index xbeobachtet"));
    }
    for (auto _ : state)
        body();
    if (!index) {
        d.exec(QStringLiteral("rollback to noindex"));
        d.exec(QStringLiteral("release noindex"));
    }
}

// The check of one timer tick, as the window runs it (warning 10 minutes before the end).
void BM_WatchCheck(benchmark::State &state)
{
    const double now = nowLocal();
    withIndex(state, state.range(0) != 0, [&] {
        const WatchedItems::WatchTurn turn = WatchedItems::nextTurn(db(), now + 2.0, 10);
        benchmark::DoNotOptimize(turn.action);
    });
    state.SetLabel(state.range(0) ? "with index" : "without index");
}
BENCHMARK(BM_WatchCheck)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The floor: the check's statement prepared and stepped through the bare SQLite API.
void BM_WatchCheckBareSql(benchmark::State &state)
{
    TEbayDateTime limit;
    limit.SetLocal(nowLocal() + 2.0 + 10 / 1440.0);
    const QByteArray sql = WatchedItems::dueQuery(limit.utc()).toUtf8();
    withIndex(state, true, [&] {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db().handle(), sql.constData(), -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows);
    });
}
BENCHMARK(BM_WatchCheckBareSql)->Unit(benchmark::kMillisecond);

// The watched list's query (the items that end from today on), stepped to its end.
void BM_WatchedList(benchmark::State &state)
{
    TEbayDateTime since;
    since.SetLocal(nowLocal());
    const QString sql = WatchedItems::listQuery(since.utc());
    withIndex(state, state.range(0) != 0, [&] {
        int rows = 0;
        db().exec(sql, [&rows](const SqlRow &) {
            ++rows;
            return false;
        });
        benchmark::DoNotOptimize(rows);
    });
    state.SetLabel(state.range(0) ? "with index" : "without index");
}
BENCHMARK(BM_WatchedList)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (connection().isOpen()) // closed: no benchmark ran, nothing was marked
        connection().rollback();
    return 0;
}
