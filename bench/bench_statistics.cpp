// Speed of the product statistics: the statistics list of a category with 100,000 items out of
// 1,000,000, next to SQLite's own grouped aggregate (count, sum, min, max per product and
// currency) over the same rows.
//
// Run on a database made by the generator with a big category:
//   bidlark-gendb --items 1000000 --big-category 100000 --out /tmp/bidlark-1m-cat.db
//   BIDLARK_BENCH_DB=/tmp/bidlark-1m-cat.db bench_statistics

#include "core/analysis/itemfilter.h"
#include "core/analysis/productstats.h"
#include "core/store/database.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace bidlark;

namespace {

QString benchDatabase()
{
    const char *env = std::getenv("BIDLARK_BENCH_DB");
    return QString::fromLocal8Bit(env ? env : "/tmp/bidlark-1m-cat.db");
}

Database &db()
{
    static Database database;
    if (!database.isOpen() && !database.open(benchDatabase())) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(benchDatabase()));
        std::exit(1);
    }
    return database;
}

constexpr qint64 BigCategory = 1;

// The products of the category in tree order, as FillProductStats walks them.
const QList<StatsProduct> &products()
{
    static QList<StatsProduct> list = [] {
        QList<StatsProduct> l;
        db().exec(
            QStringLiteral("select id, name from produkt where kat_id = %1 order by name").arg(BigCategory),
            [&l](const SqlRow &r) {
                l << StatsProduct{r.text(0).toLongLong(), r.text(1)};
                return false;
            });
        return l;
    }();
    return list;
}

qint64 categoryItems()
{
    return db()
        .scalar(QStringLiteral("select count(*) from item i, produkt p where i.produkt_id = p.id and "
                               "p.kat_id = %1")
                    .arg(BigCategory))
        .toLongLong();
}

void BM_FillProductStats_Category(benchmark::State &state)
{
    const ItemFilter filter; // off
    const qint64 items = categoryItems();
    if (items < 100000)
        state.SkipWithError(
            "category 1 holds fewer than 100,000 items: run bidlark-gendb --big-category 100000");
    for (auto _ : state) {
        std::vector<QStringList> rows;
        FillProductStats(db(), nullptr, products(), false, filter, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_FillProductStats_Category)->Unit(benchmark::kMillisecond);

// SQLite's own aggregate over the same rows, one grouped query per product as the list runs
// them: count, sum, min and max of the price and the sum of the bids per currency.
void BM_SqlAggregate_Category(benchmark::State &state)
{
    for (auto _ : state) {
        size_t groups = 0;
        for (const StatsProduct &p : products()) {
            const QByteArray sql =
                QStringLiteral("select waehrung, count(*), sum(preis), min(preis), max(preis), "
                               "sum(anz_gebote) from item where produkt_id = %1 group by waehrung")
                    .arg(p.id)
                    .toUtf8();
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db().handle(), sql.constData(), -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, 2));
                ++groups;
            }
            sqlite3_finalize(stmt);
        }
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_SqlAggregate_Category)->Unit(benchmark::kMillisecond);

// The same aggregate as one statement over the whole category.
void BM_SqlAggregate_CategoryOneQuery(benchmark::State &state)
{
    const QByteArray sql =
        QStringLiteral("select i.produkt_id, i.waehrung, count(*), sum(i.preis), min(i.preis), "
                       "max(i.preis), sum(i.anz_gebote) from item i, produkt p where "
                       "i.produkt_id = p.id and p.kat_id = %1 group by i.produkt_id, i.waehrung")
            .arg(BigCategory)
            .toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db().handle(), sql.constData(), -1, &stmt, nullptr);
        size_t groups = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++groups;
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_SqlAggregate_CategoryOneQuery)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
