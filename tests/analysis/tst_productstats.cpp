/*
 * Checks the per-product statistics end to end. Rows of eleven text fields are fed to TGridStat
 * and turned into list cells by StatisticsCells; the same cells are sorted by SortStatRows and
 * read back as numbers by StatCellNumber. AddProductStats and FillProductStats run the query
 * against a real SQLite file built by Schema::create. The database overview is read with
 * ReadDbOverview, rendered through DbOverviewHtml and written with WriteDbOverview. The database
 * tests record the error texts that reach the user in a RecordingUi and work in their own
 * temporary folder.
 */
#include "core/analysis/dboverview.h"
#include "core/analysis/itemfilter.h"
#include "core/analysis/productstats.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "support/recordingui.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

// One row of the statistics query. Fields: currency, price, bids, start quantity, quantity,
// ended, type, bought now, begin, end, reserve; "~" stands for NULL.
using Row = QStringList;

// Splitting keeps empty fields as empty strings, which are not NULL; only "~" or a field missing
// at the end of a short row reaches TGridStat as a null pointer.
Row row(const QString &fields)
{
    return fields.split(QLatin1Char(','));
}

// The rows of one product as the list shows them, each row's cells joined with "|".
QStringList figures(const QList<Row> &rows, bool reservePrice)
{
    // The reserve option goes to the grid, which with it set treats an item whose reserve was not
    // met as no sale (see the two reserve cases below).
    TGridStat grid(reservePrice);
    for (const Row &r : rows) {
        std::vector<QByteArray> bytes;
        for (const QString &v : r)
            bytes.push_back(v.toUtf8());
        // All UTF-8 copies exist before any pointer is taken, and addRow runs while bytes still
        // lives, so no pointer in values outlives its data.
        std::vector<const char *> values;
        for (int i = 0; i < 11; ++i)
            values.push_back(i < r.size() && r.at(i) != QLatin1String("~") ? bytes[i].constData() : nullptr);
        grid.addRow(values.data());
    }
    QStringList out;
    // One output line per currency the grid collected; the expected lists put the currency met
    // first first, as in "running auctions only" where EUR precedes US $.
    for (const auto &[currency, totals] : grid.currencies())
        out << StatisticsCells(QStringLiteral("P"), currency, totals).join(QLatin1Char('|'));
    return out;
}

} // namespace

class TestProductStats : public QObject
{
    Q_OBJECT

private slots:
    // Each case gives the rows of one product, the reserve option and the expected lines; the
    // numbers traced below refer to the columns named in the comment under the columns.
    void figures_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<bool>("reservePrice");
        QTest::addColumn<QStringList>("expected");
        // expected: Produkt|Ø Preis|Max|Min|Währung|Verkauft|Ø Gebote|Umsatz|Quote|Ø A|Ø SA|Ø
        // S|3|5|7|10|Items

        QTest::newRow("no items, no row") << QList<Row>{} << false << QStringList{};
        // Nothing has ended, so there are no price figures and no ratio, but bids are still
        // averaged, (2+3)/2 = 2.50 for EUR, and every item is counted.
        QTest::newRow("running auctions only")
            << QList<Row>{row("EUR,10,2,1,1,N,0,N,45000,45007,N"), row("EUR,12,3,1,1,N,0,N,45000,45007,N"),
                          row("US $,5,0,1,1,N,1,N,45000,45007,N")}
            << false
            << QStringList{"P|-|-|-|EUR|0|2.50|0.00|-|-|-|-|-|-|-|-|2",
                           "P|-|-|-|US $|0|0.00|0.00|-|-|-|-|-|-|-|-|1"};
        // Start quantity 5 and quantity 3 give 2 units sold for 2 × 10 = 20.00; the price enters
        // the buy-it-now average, yet the ratio stays "-" because the item has not ended.
        QTest::newRow("running buy-it-now, 2 of 5 gone: price figures, not the ratio")
            << QList<Row>{row("EUR,10,0,5,3,N,2,N,45000,45030,N")} << false
            << QStringList{"P|10.00|10.00|10.00|EUR|2|0.00|20.00|-|-|-|10.00|-|-|-|-|1"};
        // The first item ended with all 5 units gone, 5 × 10 = 50.00; the second still holds its
        // one unit, so its price 20 appears in no price cell, and one sale of two ended items
        // gives 50.0%.
        QTest::newRow("ended buy-it-now: sold; nothing gone: unsold")
            << QList<Row>{row("EUR,10,0,5,0,Y,2,N,45000,45030,N"), row("EUR,20,0,1,1,Y,2,N,45000,45030,N")}
            << false << QStringList{"P|10.00|10.00|10.00|EUR|5|0.00|50.00|50.0%|-|-|10.00|-|-|-|-|2"};
        // A missing start quantity against 1 left yields no unit sold; the ratio is 0.0% rather
        // than "-" because an ended item exists.
        QTest::newRow("buy-it-now with more left than offered is no sale")
            << QList<Row>{row("EUR,10,0,~,1,Y,2,N,45000,45030,N")} << false
            << QStringList{"P|-|-|-|EUR|0|0.00|0.00|0.0%|-|-|-|-|-|-|-|1"};
        // A power auction sells one unit per bid, here 3 × 5 = 15.00, and its price enters none of
        // Ø A, Ø SA and Ø S.
        QTest::newRow("power auction, 3 bids for 10 units")
            << QList<Row>{row("EUR,5,3,10,7,Y,1,N,45000,45007,N")} << false
            << QStringList{"P|5.00|5.00|5.00|EUR|3|3.00|15.00|100.0%|-|-|-|-|-|-|-|1"};
        // Twelve bids are capped at the start quantity of 10, so 10 × 5 = 50.00.
        QTest::newRow("power auction, 12 bids for 10 units")
            << QList<Row>{row("EUR,5,12,10,0,Y,1,N,45000,45007,N")} << false
            << QStringList{"P|5.00|5.00|5.00|EUR|10|12.00|50.00|100.0%|-|-|-|-|-|-|-|1"};
        // A start quantity of 1 and a missing one each allow one unit: average (5+7)/2 = 6.00,
        // turnover 12.00.
        QTest::newRow("power auction, start quantity 1 and missing")
            << QList<Row>{row("EUR,5,4,1,0,Y,1,N,45000,45007,N"), row("EUR,7,4,~,0,Y,1,N,45000,45007,N")}
            << false << QStringList{"P|6.00|7.00|5.00|EUR|2|4.00|12.00|100.0%|-|-|-|-|-|-|-|2"};
        // End minus begin is rounded down: 7.9 days lands in the 7 column, 6.99 days in none, so
        // only the 10.00 item shows there while Ø A averages both at 15.00.
        QTest::newRow("7.9 days is a 7-day auction, 6.99 days none")
            << QList<Row>{row("EUR,10,1,1,0,Y,0,N,45000.05,45007.95,N"),
                          row("EUR,20,1,1,0,Y,0,N,45000,45006.99,N")}
            << false << QStringList{"P|15.00|20.00|10.00|EUR|2|1.00|30.00|100.0%|15.00|-|-|-|-|10.00|-|2"};
        // Durations 3, 5.5 and 10 land in the 3, 5 and 10 columns; the fourth row's begin gives it
        // no duration column, yet its price still counts: (3+5+10+1)/4 = 4.75.
        QTest::newRow("3, 5 and 10 days; no start date")
            << QList<Row>{row("EUR,3,1,1,0,Y,0,N,45000,45003,N"), row("EUR,5,1,1,0,Y,0,N,45000,45005.5,N"),
                          row("EUR,10,1,1,0,Y,0,N,45000,45010,N"), row("EUR,1,1,1,0,Y,0,N,-693593.0,45010,N")}
            << false << QStringList{"P|4.75|10.00|1.00|EUR|4|1.00|19.00|100.0%|4.75|-|-|3.00|5.00|-|10.00|4"};
        // An auction ended by a buy-it-now purchase goes under Ø SA, not Ø A; the unsold one adds
        // an item and 0 bids, so bids average (1+0)/2 = 0.50.
        QTest::newRow("auction ended by a buy-it-now purchase; an unsold one")
            << QList<Row>{row("EUR,40,1,1,0,Y,0,Y,45000,45007,N"), row("EUR,30,0,1,1,Y,0,N,45000,45007,N")}
            << false << QStringList{"P|40.00|40.00|40.00|EUR|1|0.50|40.00|50.0%|-|40.00|-|-|-|40.00|-|2"};
        // With the option on, items whose reserve was not met add only to the item count and to
        // the bid average, (4+0)/2 = 2.00, so no ratio appears.
        QTest::newRow("reserve not met, option on: only items and bids")
            << QList<Row>{row("EUR,99,4,1,0,Y,0,N,45000,45007,Y"), row("EUR,10,0,1,0,Y,1,N,45000,45007,Y")}
            << true << QStringList{"P|-|-|-|EUR|0|2.00|0.00|-|-|-|-|-|-|-|-|2"};
        QTest::newRow("reserve not met, option off: a sale")
            << QList<Row>{row("EUR,99,4,1,0,Y,0,N,45000,45007,Y")} << false
            << QStringList{"P|99.00|99.00|99.00|EUR|1|4.00|99.00|100.0%|99.00|-|-|-|-|99.00|-|1"};
        // "EUR" joins the row opened by "eur", which keeps that spelling, giving (10+20)/2 = 15.00
        // over two units.
        QTest::newRow("currencies differing in case share the row spelled first")
            << QList<Row>{row("eur,10,1,1,0,Y,0,N,45000,45007,N"), row("US $,1,0,1,1,N,0,N,45000,45007,N"),
                          row("EUR,20,1,1,0,Y,0,N,45000,45007,N")}
            << false
            << QStringList{"P|15.00|20.00|10.00|eur|2|1.00|30.00|100.0%|15.00|-|-|-|-|15.00|-|2",
                           "P|-|-|-|US $|0|0.00|0.00|-|-|-|-|-|-|-|-|1"};
        // A row of only NULLs still counts as one item, under an empty currency cell.
        QTest::newRow("NULL everywhere: one item of the empty currency")
            << QList<Row>{row("~,~,~,~,~,~,~,~,~,~,~")} << false
            << QStringList{"P|-|-|-||0|0.00|0.00|-|-|-|-|-|-|-|-|1"};
        // A type the grid does not know adds to items and the bid average but makes no sale.
        QTest::newRow("unknown type counts as an item only")
            << QList<Row>{row("EUR,10,3,1,0,Y,7,N,45000,45007,N")} << false
            << QStringList{"P|-|-|-|EUR|0|3.00|0.00|-|-|-|-|-|-|-|-|1"};
        QTest::newRow("price 0 sold is a max of '-' but a min of 0.00")
            << QList<Row>{row("EUR,0,1,1,0,Y,0,N,45000,45007,N")} << false
            << QStringList{"P|0.00|-|0.00|EUR|1|1.00|0.00|100.0%|0.00|-|-|-|-|0.00|-|1"};
        // One sale among three ended items prints as 33.3%, and the bid average 1/3 as 0.33.
        QTest::newRow("ratio with one decimal")
            << QList<Row>{row("EUR,1,1,1,0,Y,0,N,45000,45002,N"), row("EUR,1,0,1,1,Y,0,N,45000,45002,N"),
                          row("EUR,1,0,1,1,Y,0,N,45000,45002,N")}
            << false << QStringList{"P|1.00|1.00|1.00|EUR|1|0.33|1.00|33.3%|1.00|-|-|-|-|-|-|3"};
    }

    void figures()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(bool, reservePrice);
        QFETCH(QStringList, expected);
        // The leading :: picks the helper in the anonymous namespace over this slot of the same
        // name.
        QCOMPARE(::figures(rows, reservePrice), expected);
    }

    // The list shows a decimal point in every locale.
    void pointWhateverTheLocale()
    {
        // The default is restored before the comparison because a failing QCOMPARE returns at once
        // and would leave German formatting for the remaining tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QStringList got = ::figures({row("EUR,10.5,1,1,0,Y,0,N,45000,45007,N")}, false);
        QLocale::setDefault(before);
        QCOMPARE(got, QStringList{"P|10.50|10.50|10.50|EUR|1|1.00|10.50|100.0%|10.50|-|-|-|-|10.50|-|1"});
    }

    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("order");

        // rows: a "Nikon" 12.50 / 3 units, b "canon" - / 10 units, c "Leica" 9.99 / 2 units
        QTest::newRow("name ascending, case ignored") << int(StatProduct) << 1 << "bca";
        QTest::newRow("name descending") << int(StatProduct) << -1 << "acb";
        // The tags alone would sort to "abc"; "bca" shows the currency column falls back to the
        // product name.
        QTest::newRow("currency column orders by name") << int(StatCurrency) << 1 << "bca";
        // As a number "-" is 0, below 9.99 and 12.50.
        QTest::newRow("price: '-' counts as 0") << int(StatAvgPrice) << 1 << "bca";
        QTest::newRow("price descending") << int(StatAvgPrice) << -1 << "acb";
        // As text "10" would come before "2" and "3", giving "bca"; numerically 2, 3, 10 give
        // "cab".
        QTest::newRow("units as integers, not texts") << int(StatUnits) << 1 << "cab";
        // With the percent sign dropped, 9.5 sorts below 75.0 and "-" counts as 0.
        QTest::newRow("ratio without its percent sign") << int(StatRatio) << 1 << "bca";
        QTest::newRow("ratio descending") << int(StatRatio) << -1 << "acb";
    }

    void sorting()
    {
        QFETCH(int, column);
        QFETCH(int, direction);
        QFETCH(QString, order);

        auto make = [](const char *tag, const char *name, const char *price, const char *units,
                       const char *ratio) {
            // Cells left unset stay "-", so rows differ only in the columns under test.
            QStringList r(StatColumnCount, QStringLiteral("-"));
            r[StatProduct] = QString::fromUtf8(name);
            r[StatAvgPrice] = QString::fromUtf8(price);
            r[StatCurrency] = QString::fromUtf8(tag); // the tag rides in the currency cell
            r[StatUnits] = QString::fromUtf8(units);
            r[StatRatio] = QString::fromUtf8(ratio);
            return r;
        };
        std::vector<QStringList> rows = {make("a", "Nikon", "12.50", "3", "75.0%"),
                                         make("b", "canon", "-", "10", "-"),
                                         make("c", "Leica", "9.99", "2", "9.5%")};
        // Sorting happens in place; the tags in the currency cells then spell out the resulting
        // order.
        SortStatRows(rows, column, direction);
        QString got;
        for (const QStringList &r : rows)
            got += r[StatCurrency];
        QCOMPARE(got, order);
    }

    void sortingTwiceReverses()
    {
        std::vector<QStringList> rows;
        // As text "11.25" would come before "3.5"; the expected lists require a numeric order,
        // with "-" as 0 first ascending and last descending.
        for (const char *p : {"7.00", "3.5", "11.25", "-"}) {
            QStringList r(StatColumnCount, QString());
            r[StatMaxPrice] = QString::fromLatin1(p);
            rows.push_back(r);
        }
        SortStatRows(rows, StatMaxPrice, 1);
        QStringList asc;
        for (const auto &r : rows)
            asc << r[StatMaxPrice];
        QCOMPARE(asc, (QStringList{"-", "3.5", "7.00", "11.25"}));
        SortStatRows(rows, StatMaxPrice, -1);
        QStringList desc;
        for (const auto &r : rows)
            desc << r[StatMaxPrice];
        QCOMPARE(desc, (QStringList{"11.25", "7.00", "3.5", "-"}));
    }

    void cellNumbers_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("value");
        QTest::newRow("dash") << "-" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // The percent sign is dropped before parsing.
        QTest::newRow("ratio") << "45.5%" << 45.5;
        QTest::newRow("plain") << "1234.56" << 1234.56;
        // A leading minus still parses as a negative number; only a lone "-" means 0.
        QTest::newRow("negative") << "-3.25" << -3.25;
        // Text that is not a number reads as 0 rather than failing.
        QTest::newRow("text") << "abc" << 0.0;
    }

    void cellNumbers()
    {
        QFETCH(QString, cell);
        QFETCH(double, value);
        QCOMPARE(StatCellNumber(cell), value);
    }

    // The query runs against the database with the filter's condition, without its status part.
    void queryWithFilter()
    {
        QTemporaryDir dir;
        Database db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("s.db"))));
        Schema::create(db);
        // Product 1 has two Germany items, one sold and one running, plus one sold Austria item;
        // product 2 has one Germany item.
        QVERIFY(db.exec(
            QStringLiteral("insert into item (produkt_id, waehrung, preis, anz_gebote, start_menge, menge, "
                           "beendet, auktion_type, kaufart, beginn, ende, reserve_price, reserved_01) values "
                           "(1, 'EUR', 10, 1, 1, 0, 'Y', 0, 'N', 45000, 45007, 'N', 'Germany'),"
                           "(1, 'EUR', 30, 1, 1, 0, 'Y', 0, 'N', 45000, 45007, 'N', 'Austria'),"
                           "(1, 'EUR', 50, 1, 1, 1, 'N', 0, 'N', 45000, 45007, 'N', 'Germany'),"
                           "(2, 'EUR', 70, 1, 1, 0, 'Y', 0, 'N', 45000, 45007, 'N', 'Germany')")));
        ItemFilter filter;
        filter.active = true;
        filter.statusAll = false;
        filter.statusSold = true; // left out: the statistics judge the state themselves
        filter.country = QStringLiteral("Germany");
        RecordingUi ui;
        std::vector<QStringList> rows;
        // Only product 1's Germany items remain: the 10.00 sale and the running 50.00 item, which
        // keeps the item total at 2 because the status part is left out.
        QVERIFY(AddProductStats(db, &ui, {1, QStringLiteral("Nikon")}, false, filter, rows));
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].join(QLatin1Char('|')),
                 QStringLiteral("Nikon|10.00|10.00|10.00|EUR|1|1.00|10.00|100.0%|10.00|-|-|-|-|10.00|-|2"));
        // The generated SQL carries no condition on the ended flag.
        QVERIFY(!ProductStatsQuery(1, filter).contains(QLatin1String("beendet =")));

        // Several products in the order given; a product without items adds nothing.
        rows.clear();
        // Products come back in the order given; product 9 has no items and yields no row, so two
        // rows result.
        QVERIFY(FillProductStats(
            db, &ui,
            {{2, QStringLiteral("Canon")}, {9, QStringLiteral("Empty")}, {1, QStringLiteral("Nikon")}}, false,
            ItemFilter(), rows));
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].first(), QStringLiteral("Canon"));
        QCOMPARE(rows[1].first(), QStringLiteral("Nikon"));
        // Without a filter Nikon has all three items, the Austria one included.
        QCOMPARE(rows[1].last(), QStringLiteral("3"));
        QVERIFY(ui.plain.isEmpty());

        // Values read in their types give what their texts give: NULLs, numbers stored as text.
        QVERIFY(db.exec(QStringLiteral("insert into item (produkt_id) values (3)")));
        // Numbers stored as text, integers stored as reals and a NULL reserve flag must read like
        // their text form.
        QVERIFY(db.exec(
            QStringLiteral("insert into item (produkt_id, waehrung, preis, anz_gebote, start_menge, menge, "
                           "beendet, auktion_type, kaufart, beginn, ende, reserve_price) values "
                           "(3, 'eur', '12.5', '2', '1', '0', 'Y', '0', 'N', '45000', '45007.9', 'N'),"
                           "(3, 'EUR', 7, 1.0, 5, 2, 'Y', 2.0, 'N', 45000, 45003, NULL)")));
        rows.clear();
        QVERIFY(AddProductStats(db, &ui, {3, QStringLiteral("P")}, false, ItemFilter(), rows));
        QStringList typed;
        for (const QStringList &r : rows)
            typed << r.join(QLatin1Char('|'));
        // The same rows written as text give the reference, the all-NULL item first under the
        // empty currency.
        QCOMPARE(typed, ::figures({row("~,~,~,~,~,~,~,~,~,~,~"), row("eur,12.5,2,1,0,Y,0,N,45000,45007.9,N"),
                                   row("EUR,7,1,5,2,Y,2,N,45000,45003,~")},
                                  false));
        // eur and EUR merge: 1 auction unit plus 5 − 2 = 3 buy-it-now units make 4, turnover 12.50
        // + 3 × 7 = 33.50, average 33.50 / 4 = 8.38; the 3-day buy-it-now item stays out of the 3
        // column.
        QCOMPARE(typed.value(1),
                 QStringLiteral("P|8.38|12.50|7.00|eur|4|1.50|33.50|100.0%|12.50|-|7.00|-|-|12.50|-|2"));

        // A failing query shows SQLite's text and the list goes on.
        QVERIFY(db.exec(QStringLiteral("drop table item")));
        rows.clear();
        // The call returns false, adds no row, and the single message names the missing table.
        QVERIFY(!AddProductStats(db, &ui, {1, QStringLiteral("Nikon")}, false, ItemFilter(), rows));
        QCOMPARE(ui.plain.size(), 1);
        QVERIFY(ui.plain.first().contains(QLatin1String("item")));
        QVERIFY(rows.empty());
    }

    void overview()
    {
        QTemporaryDir dir;
        Database db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("o.db"))));
        Schema::create(db);
        RecordingUi ui;
        // The template takes the counts, the percentages, a date as %s, then products and
        // categories.
        const QString tpl = QStringLiteral("%d|%d|%.2f|%d|%.2f|%d|%.2f|%d|%.2f|%d|%.2f|%s|%d|%d");
        DbOverview o;
        QVERIFY(ReadDbOverview(db, &ui, &o));
        const QLocale c = QLocale::c();
        // An empty database gives zeros everywhere and "-" for the date.
        QCOMPARE(DbOverviewHtml(tpl, o, c), QStringLiteral("0|0|0.00|0|0.00|0|0.00|0|0.00|0|0.00|-|0|0"));

        QVERIFY(db.exec(QStringLiteral("insert into kategorie (name) values ('K')")));
        QVERIFY(db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('P', 1)")));
        // One open and three ended items, with types 0, 0, 1 and 2.
        QVERIFY(db.exec(
            QStringLiteral("insert into item (beendet, auktion_type, insert_date) values "
                           "('N', 0, 45000.5), ('Y', 0, 44000.25), ('Y', 1, 46000), ('Y', 2, 45500)")));
        QVERIFY(ReadDbOverview(db, &ui, &o));
        // 4 items: 1 open (25.00), 3 ended (75.00), type 0 twice (50.00), types 1 and 2 once each
        // (25.00).
        QCOMPARE(DbOverviewHtml(tpl, o, c).section(QLatin1Char('|'), 0, 10),
                 QStringLiteral("4|1|25.00|3|75.00|2|50.00|1|25.00|1|25.00"));
        QCOMPARE(DbOverviewHtml(tpl, o, c).section(QLatin1Char('|'), 12), QStringLiteral("1|1"));
        // Of the insert dates only 44000.25 has a quarter-day fraction, which shows as 06:00.
        QVERIFY(DbOverviewHtml(tpl, o, c).section(QLatin1Char('|'), 11, 11).contains(QLatin1String("06:00")));

        // Text from the database never becomes markup.
        QVERIFY(db.exec(
            QStringLiteral("update item set insert_date = '<script>x</script>' where auktion_type = 1")));
        QVERIFY(ReadDbOverview(db, &ui, &o));
        const QString html = DbOverviewHtml(tpl, o, c);
        QVERIFY2(!html.contains(QLatin1String("<script>")), qPrintable(html));

        // The page replaces an earlier one.
        const QString file = dir.filePath(QStringLiteral("bidlark.htm"));
        QString error;
        QVERIFY(WriteDbOverview(file, QStringLiteral("old"), &error));
        // The second write replaces the first, stored as UTF-8 so the ä reads back intact.
        QVERIFY(WriteDbOverview(file, QStringLiteral("new ä"), &error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("new ä"));
        // A path under a folder that does not exist fails and fills error.
        QVERIFY(!WriteDbOverview(dir.filePath(QStringLiteral("no/such/folder/x.htm")), QStringLiteral("x"),
                                 &error));
        QVERIFY(!error.isEmpty());

        // A failing count is shown and counts as 0.
        QVERIFY(db.exec(QStringLiteral("drop table produkt")));
        ui.clear();
        QVERIFY(!ReadDbOverview(db, &ui, &o));
        QCOMPARE(ui.plain.size(), 1);
        QCOMPARE(o.products, 0);
        // The other counts still succeed, so the item total stays 4.
        QCOMPARE(o.total, 4);
    }
};

QTEST_GUILESS_MAIN(TestProductStats)
#include "tst_productstats.moc"
