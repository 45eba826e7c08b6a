// Speed of the item list: filling it for a product of 5,000 items out of 1,000,000, next to the
// bare SQL query over the same rows, and sorting the 1,000 rows shown by every column.
//
// Run on a database made by the generator (product 1 holds 5,000 items by default):
//   bidlark-gendb --items 1000000 --out /tmp/bidlark-1m.db
//   BIDLARK_BENCH_DB=/tmp/bidlark-1m.db bench_itemlist

#include "core/analysis/itemfilter.h"
#include "core/store/database.h"
#include "core/store/itemlistquery.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>

using namespace bidlark;

namespace {

QString benchDatabase()
{
    const char *env = std::getenv("BIDLARK_BENCH_DB");
    return QString::fromLocal8Bit(env ? env : "/tmp/bidlark-1m.db");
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

constexpr qint64 BigProduct = 1;

QString listQuery()
{
    // what FillItemList runs for a product with the filter off and no sort column
    const ItemFilter filter;
    return ItemListQuery::productItems(BigProduct) + filter.FilterCondition(true) + ItemListQuery::ItemOrderBy(-1, -1);
}

void BM_FillItemList_Product5000(benchmark::State &state)
{
    const QString sql = listQuery();
    for (auto _ : state) {
        std::vector<ItemRow> rows;
        const ItemCellFormat format = ItemCellFormat::now(QStringLiteral("%d Tage %d Std. %d Min."));
        ItemListQuery::read(db(), sql, format, rows);
        if (rows.size() != ItemListLimit)
            state.SkipWithError("the product does not hold 1000 or more items");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FillItemList_Product5000)->Unit(benchmark::kMillisecond);

// The same statement through the bare SQLite API: prepare, step the first 1000 rows, touch
// every column's text.
void BM_BareSql_Product5000(benchmark::State &state)
{
    const QByteArray sql = listQuery().toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db().handle(), sql.constData(), -1, &stmt, nullptr);
        int rows = 0;
        size_t bytes = 0;
        while (rows < ItemListLimit && sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < FieldCount; ++c) {
                const unsigned char *t = sqlite3_column_text(stmt, c);
                bytes += t ? static_cast<size_t>(sqlite3_column_bytes(stmt, c)) : 0;
            }
            ++rows;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BareSql_Product5000)->Unit(benchmark::kMillisecond);

// Sorting the rows on screen by one column, as a header click does (the model sorts an index
// permutation with the same comparison).
void BM_SortShownRows(benchmark::State &state)
{
    const int tag = static_cast<int>(state.range(0));
    std::vector<ItemRow> rows;
    ItemListQuery::read(db(), listQuery(), ItemCellFormat::now(QString()), rows);
    std::vector<int> order(rows.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return compareItemRows(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)], tag) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetLabel(std::to_string(rows.size()) + " rows");
}
BENCHMARK(BM_SortShownRows)->DenseRange(0, TagCount - 1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
