// Speed of the item list, as the user waits for it: the whole fill of the list in the window
// (query, rows with their cell texts, model reset, column sizing, one paint), offscreen, the
// same without the paint, and the query with the cell texts alone, next to the bare SQL query
// stepping the same rows. Products of 500, 5,000 and 50,000 items out of a million show how
// the fill scales (the list shows at most 1,000 rows); sorting the rows shown is measured per
// column.
//
// Run on a database made by the generator:
//   bidlark-gendb --items 1000000 --sized-products 500,50000 --out /tmp/bidlark-1m.db
//   BIDLARK_BENCH_DB=/tmp/bidlark-1m.db QT_QPA_PLATFORM=offscreen bench_itemlist
// Product 1 holds exactly 5,000 items, product 2 500 and product 3 50,000.

#include "core/analysis/itemfilter.h"
#include "core/store/database.h"
#include "core/store/itemlistquery.h"
#include "core/store/schema.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"

#include <benchmark/benchmark.h>

#include <QApplication>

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
    if (!database.isOpen()) {
        if (!database.open(benchDatabase())) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(benchDatabase()));
            std::exit(1);
        }
        Schema::ensureIndexes(database); // as the program's opening does
    }
    return database;
}

// The product holding exactly `size` items (see the generator's options above).
qint64 productOfSize(int size)
{
    return size == 5000 ? 1 : (size == 500 ? 2 : 3);
}

QString listQuery(qint64 product)
{
    // what FillItemList runs for a product with the filter off and no sort column
    const ItemFilter filter;
    return ItemListQuery::productItems(product) + filter.FilterCondition(true) + ItemListQuery::ItemOrderBy(-1, -1);
}

bool checkSize(benchmark::State &state, qint64 product, int size)
{
    const QString n = db().scalar(QStringLiteral("select count(*) from item where produkt_id = %1").arg(product));
    if (n.toInt() != size) {
        state.SkipWithError(qPrintable(QStringLiteral("product %1 holds %2 items, not %3 (see the generator's "
                                                      "--sized-products)")
                                           .arg(product)
                                           .arg(n)
                                           .arg(size)));
        return false;
    }
    return true;
}

gui::ItemListView &view()
{
    static gui::ItemListView *v = [] {
        auto *w = new gui::ItemListView;
        w->resize(1200, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *v;
}

// Query and rows, the model reset and the columns sized: the fill as both list benchmarks do it.
void fillList(gui::ItemListView &list, const QString &sql)
{
    std::vector<ItemRow> rows;
    ItemListQuery::read(db(), sql, ItemCellFormat::now(QStringLiteral("%d Tage %d Std. %d Min.")), rows);
    list.itemModel()->setRows(std::move(rows));
    list.sizeColumns();
}

// The whole fill in the window, as the store's FillItemList does it: query and rows, the model
// reset, the columns sized, and the list painted once.
void BM_FillInWindow(benchmark::State &state)
{
    const int size = static_cast<int>(state.range(0));
    const qint64 product = productOfSize(size);
    if (!checkSize(state, product, size))
        return;
    const QString sql = listQuery(product);
    gui::ItemListView &list = view();
    for (auto _ : state) {
        list.setUpdatesEnabled(false);
        fillList(list, sql);
        list.setUpdatesEnabled(true);
        list.viewport()->repaint();
        benchmark::DoNotOptimize(list.columnWidth(1));
    }
    state.SetLabel(std::to_string(list.itemModel()->rowCount()) + " rows of " + std::to_string(size));
}
BENCHMARK(BM_FillInWindow)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The fill without the paint: query and rows, the model reset and the columns sized. The
// paint costs the same whatever the product (the rows on screen), so this is the part that
// grows with the query.
void BM_FillNoPaint(benchmark::State &state)
{
    const int size = static_cast<int>(state.range(0));
    const qint64 product = productOfSize(size);
    if (!checkSize(state, product, size))
        return;
    const QString sql = listQuery(product);
    gui::ItemListView &list = view();
    list.setUpdatesEnabled(false);
    for (auto _ : state) {
        fillList(list, sql);
        benchmark::DoNotOptimize(list.columnWidth(1));
    }
    list.setUpdatesEnabled(true);
    state.SetLabel(std::to_string(list.itemModel()->rowCount()) + " rows of " + std::to_string(size));
}
BENCHMARK(BM_FillNoPaint)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Query and cell texts only (no window).
void BM_QueryAndCells(benchmark::State &state)
{
    const int size = static_cast<int>(state.range(0));
    const qint64 product = productOfSize(size);
    if (!checkSize(state, product, size))
        return;
    const QString sql = listQuery(product);
    for (auto _ : state) {
        std::vector<ItemRow> rows;
        ItemListQuery::read(db(), sql, ItemCellFormat::now(QStringLiteral("%d Tage %d Std. %d Min.")), rows);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_QueryAndCells)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Prepares the list's statement for the product of the benchmark's size through the bare
// SQLite API, steps the rows the list shows and hands each to `readRow` (a floor's reading of
// its values). Skips the benchmark when the product does not have that size.
template <typename ReadRow> void stepListRows(benchmark::State &state, ReadRow readRow)
{
    const int size = static_cast<int>(state.range(0));
    const qint64 product = productOfSize(size);
    if (!checkSize(state, product, size))
        return;
    const QByteArray sql = listQuery(product).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db().handle(), sql.constData(), -1, &stmt, nullptr);
        int rows = 0;
        while (rows < ItemListLimit && sqlite3_step(stmt) == SQLITE_ROW) {
            readRow(stmt);
            ++rows;
        }
        sqlite3_finalize(stmt);
    }
}

// The floor: the same statement through the bare SQLite API, preparing it, stepping the rows
// the list shows and touching every column's text, as a row callback of sqlite3_exec gets it.
void BM_BareSql(benchmark::State &state)
{
    size_t bytes = 0;
    stepListRows(state, [&bytes](sqlite3_stmt *stmt) {
        for (int c = 0; c < FieldCount; ++c) {
            const unsigned char *t = sqlite3_column_text(stmt, c);
            bytes += t ? static_cast<size_t>(sqlite3_column_bytes(stmt, c)) : 0;
        }
        benchmark::DoNotOptimize(bytes);
    });
}
BENCHMARK(BM_BareSql)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A lower floor: the same statement stepping the same rows and reading each value in the type
// it is stored in, so that no text is made for a number (what the fill itself now does for
// numbers). Texts are touched as above.
void BM_BareSqlTyped(benchmark::State &state)
{
    size_t bytes = 0;
    double sum = 0;
    stepListRows(state, [&bytes, &sum](sqlite3_stmt *stmt) {
        for (int c = 0; c < FieldCount; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                sum += static_cast<double>(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                break;
            default:
                if (sqlite3_column_text(stmt, c))
                    bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
            }
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_BareSqlTyped)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Sorting the rows on screen by one column, as a header click does (the model sorts an index
// permutation with the same comparison).
void BM_SortShownRows(benchmark::State &state)
{
    const int tag = static_cast<int>(state.range(0));
    std::vector<ItemRow> rows;
    ItemListQuery::read(db(), listQuery(1), ItemCellFormat::now(QString()), rows);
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
