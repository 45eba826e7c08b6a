/*
 * Tests ItemListQuery and the helpers that turn stored item rows into the list's cells and sort
 * keys. A StoreFixture database with one category and product is opened before each test. Items
 * are inserted, query texts (product or category items plus an order clause and an optional
 * filter) are run through ItemListQuery::read, and the resulting ItemRow cells, keys, number,
 * product id, type and ended flag are checked. Several tests compare the fast numeric read with
 * makeItemRow over SQLite's own texts, so both paths must give the same cells. Others check the
 * per-day local time cache, price formatting, leadingReal, the on-screen comparison and the stable
 * sort.
 */
#include "core/analysis/itemfilter.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"
#include "core/store/itemlistquery.h"
#include "storefixture.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <ctime>

using namespace bidlark;

namespace {

// A test format: a remaining-time pattern with three numbers, and a fixed local "now" so remaining
// cells do not depend on the clock. stored switches from shown cells to stored values, which dates
// then show as numbers with six decimals, as cellsAndKeys expects.
ItemCellFormat testFormat(bool stored = false)
{
    ItemCellFormat f;
    f.remainingFormat = QStringLiteral("%d d %d h %d m");
    f.nowLocal = 45000; // a fixed "now" for the remaining time
    f.storedValues = stored;
    return f;
}

// Gives the number cells in row order, so a test can check the order as one string list.
QStringList numbers(const std::vector<ItemRow> &rows)
{
    QStringList out;
    for (const ItemRow &r : rows)
        out << r.cells[TagNumber];
    return out;
}

} // namespace

class TestItemListQuery : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Ids of the category and product made by init(); most tests insert their items under
    // m_product.
    qint64 m_category = 0;
    qint64 m_product = 0;

private slots:
    // QtTest calls init() before every test function; it opens the fixture and adds the category
    // and product whose ids the tests use.
    void init()
    {
        QVERIFY(fx.open());
        m_category = fx.category(QStringLiteral("Cameras"));
        m_product = fx.product(QStringLiteral("Nikon"), m_category);
    }

    void limitKeepsLatestEnds()
    {
        // The 1500 inserts run in one transaction so they commit once.
        fx.db.exec(QStringLiteral("begin"));
        StoreFixture::Item i;
        for (int n = 1; n <= 1500; ++n) {
            i.nummer = n;
            i.ende = 40000 + n; // item n ends n days after day 40000
            fx.item(m_product, i);
        }
        fx.db.exec(QStringLiteral("commit"));
        std::vector<ItemRow> rows;
        // With no sort column the order is "ende desc", and read keeps 1000 rows: items 1500 down
        // to 501, the latest ends.
        const QString sql = ItemListQuery::categoryItems(m_category) + ItemListQuery::ItemOrderBy(-1, -1);
        QVERIFY(ItemListQuery::read(fx.db, sql, testFormat(), rows));
        QCOMPARE(int(rows.size()), 1000);
        QCOMPARE(rows.front().cells[TagNumber], QStringLiteral("1500"));
        QCOMPARE(rows.back().cells[TagNumber], QStringLiteral("501"));
    }

    // The order clause names the column the clicked column shows, whatever its position.
    void orderByTag_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("clause");
        // -1 for both means no column is chosen, which falls back to the latest ends first.
        QTest::newRow("none") << -1 << -1 << " order by ende desc";
        QTest::newRow("number") << 0 << 1 << " order by nummer asc";
        QTest::newRow("title") << 1 << 1 << " order by bezeichnung asc";
        // The remaining-time column has no table column of its own, so it sorts by the end.
        QTest::newRow("remaining time orders by the end") << 2 << -1 << " order by ende desc";
        QTest::newRow("price") << 3 << -1 << " order by preis desc";
        QTest::newRow("currency") << 5 << 1 << " order by waehrung asc";
        QTest::newRow("product") << 6 << 1 << " order by produkt asc";
        QTest::newRow("seller") << 16 << 1 << " order by seller asc";
        QTest::newRow("country") << 18 << 1 << " order by reserved_01 asc";
        QTest::newRow("region") << 19 << 1 << " order by region asc";
    }

    void orderByTag()
    {
        QFETCH(int, tag);
        QFETCH(int, direction);
        QFETCH(QString, clause);
        QCOMPARE(ItemListQuery::ItemOrderBy(tag, direction), clause);
        // and every clause runs on both queries
        std::vector<ItemRow> rows;
        // Id 1 may match nothing; what counts is that each clause is valid after both queries,
        // which read shows by returning true.
        QVERIFY(ItemListQuery::read(fx.db, ItemListQuery::productItems(1) + clause, testFormat(), rows));
        QVERIFY(ItemListQuery::read(fx.db, ItemListQuery::categoryItems(1) + clause, testFormat(), rows));
    }

    // With more than 1000 matching items, sorting by price reads the 1000 cheapest.
    void moreThanLimitByPrice()
    {
        fx.db.exec(QStringLiteral("begin"));
        StoreFixture::Item i;
        for (int n = 1; n <= 1200; ++n) {
            i.nummer = n;
            i.price = n;
            // The item priced n ends at 46000 - n, so the end order is the reverse of the price
            // order.
            i.ende = 46000 - n; // the cheapest end last
            fx.item(m_product, i);
        }
        fx.db.exec(QStringLiteral("commit"));
        std::vector<ItemRow> rows;
        QVERIFY(ItemListQuery::read(fx.db, ItemListQuery::productItems(m_product) + ItemListQuery::ItemOrderBy(TagPrice, 1),
                                    testFormat(), rows));
        QCOMPARE(int(rows.size()), 1000);
        // Prices run from 1 to 1200 and sort ascending, so the 1000th row read must be the one
        // priced 1000.
        QCOMPARE(rows.back().keys[TagPrice], 1000.0);
    }

    void cellsAndKeys()
    {
        StoreFixture::Item i;
        // 7000000000123 needs more than 32 bits, so both the number and its cell must be read as
        // 64-bit.
        i.nummer = 7000000000123; // above 32 bits
        i.title = QStringLiteral("Dave's lens");
        i.price = 12.5;
        i.ende = 45001.5; // 1.5 days after "now" (UTC; the local value is later)
        i.auctionType = 2;
        i.ended = QStringLiteral("Y");
        fx.item(m_product, i);
        fx.db.exec(QStringLiteral("update item set region = NULL"));
        std::vector<ItemRow> rows;
        // With stored values the end and the insert date come back as numbers with six decimals
        // rather than formatted dates.
        QVERIFY(ItemListQuery::read(fx.db, ItemListQuery::productItems(m_product), testFormat(true), rows));
        QCOMPARE(int(rows.size()), 1);
        const ItemRow &r = rows[0];
        QCOMPARE(r.number, qint64(7000000000123));
        QCOMPARE(r.cells[TagTitle], QStringLiteral("Dave's lens"));
        QCOMPARE(r.cells[TagPrice], QStringLiteral("12.5"));
        QCOMPARE(r.keys[TagPrice], 12.5);
        QCOMPARE(r.cells[TagProduct], QStringLiteral("Nikon"));
        QCOMPARE(r.cells[TagRegion], QString()); // NULL shows empty
        QCOMPARE(r.cells[TagEnd], QStringLiteral("45001.500000"));
        QCOMPARE(r.cells[TagInsertDate], QStringLiteral("44000.500000"));
        // The end lies 1.5 UTC days after the fixed now, so the remaining text starts with one
        // whole day.
        QCOMPARE(r.cells[TagRemaining].left(4), QStringLiteral("1 d "));
        QCOMPARE(r.productId, m_product);
        QCOMPARE(r.auctionType, 2);
        QVERIFY(r.ended);
    }

    // The list converts its dates with one zone lookup per UTC day; the result must be what the
    // lookup of each value gives, also on the days the offset changes (at a whole hour, at half
    // past, by half an hour) and before 1970.
    void localTimeCacheMatchesTheZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Berlin") << QByteArrayLiteral("Europe/Berlin");
        QTest::newRow("St. John's") << QByteArrayLiteral("America/St_Johns");
        QTest::newRow("Lord Howe") << QByteArrayLiteral("Australia/Lord_Howe");
        QTest::newRow("UTC") << QByteArrayLiteral("UTC");
    }

    void localTimeCacheMatchesTheZone()
    {
        QFETCH(QByteArray, zone);
        // Whether TZ was set at all is kept too, so afterwards it can be restored or removed;
        // tzset makes the C library read the changed variable.
        const QByteArray saved = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        tzset();
        LocalTimeCache cache;
        int checked = 0;
        // 2003 (the DST changes of the time), 2021 and 1965; every 7 minutes over two weeks
        // around each change, in a shuffled order of days, plus the no-date value.
        const double starts[] = {37700.0, 37915.0, 44275.0, 44492.0, 23800.0, 38000.0};
        for (double start : starts) {
            // Each start is walked backwards from start + 14 days in steps of 7/1440 day. That
            // gives 2881 values per start and about 17286 in all, above the 10000 checked at the
            // end. Walking down through starts that are out of order makes the cache meet days out
            // of sequence.
            for (double t = start + 14; t >= start; t -= 7.0 / 1440) {
                QCOMPARE(cache.toLocal(t), UtcToLocal(t));
                ++checked;
            }
        }
        // The no-date value must pass through unchanged.
        QCOMPARE(cache.toLocal(NoDateDayNumber), NoDateDayNumber);
        // Restoring the zone keeps the date cells of later tests as they were.
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
        QVERIFY(checked > 10000);
    }

    // The cells as the list shows them: dates in the pack's locale and in whole seconds, prices
    // with two decimals, nothing for a missing date.
    void shownCells_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("cells"); // begin, end, insert date, last update
        // The begin cell is empty because beginn holds the placeholder; end, insert date and last
        // update show in the locale's short date with seconds.
        QTest::newRow("German") << "de"
                                << QStringList{"", "20.07.03 22:00:00", "18.06.20 12:00:00", "19.06.20 06:00:00"};
        QTest::newRow("English") << "en"
                                 << QStringList{"", "7/20/03 10:00:00 PM", "6/18/20 12:00:00 PM", "6/19/20 6:00:00 AM"};
    }
    void shownCells()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, cells);
        StoreFixture::Item i;
        i.nummer = 1;
        i.price = 1250;
        i.startPrice = 12.5;
        fx.item(m_product, i);
        // as the page reader stores them: no start shown, the end 13:00 PDT in six decimals
        QVERIFY(fx.db.exec(QStringLiteral("update item set beginn = -693593.0, ende = 37822.833333")));
        // Only the locale differs between rows. read formats the placeholder begin and the
        // six-decimal end for display but must leave the stored values as they are, which the last
        // two checks confirm.
        ItemCellFormat format = testFormat();
        format.locale = QLocale(locale);
        std::vector<ItemRow> rows;
        QVERIFY(ItemListQuery::read(fx.db, ItemListQuery::productItems(m_product), format, rows));
        QCOMPARE(int(rows.size()), 1);
        const ItemRow &r = rows[0];
        QCOMPARE((QStringList{r.cells[TagBegin], r.cells[TagEnd], r.cells[TagInsertDate], r.cells[TagLastUpdate]}),
                 cells);
        QCOMPARE(r.cells[TagPrice], QStringLiteral("1250.00"));
        QCOMPARE(r.cells[TagStartPrice], QStringLiteral("12.50"));
        QCOMPARE(r.keys[TagPrice], 1250.0);
        // the stored values are unchanged
        QCOMPARE(fx.column(QStringLiteral("select ende from item")), QStringList{QStringLiteral("37822.833333")});
        QCOMPARE(fx.column(QStringLiteral("select beginn from item")), QStringList{QStringLiteral("-693593.0")});
    }

    // NULL shows empty, in dates and prices alike; so does the placeholder in every date column.
    void missingValuesShowEmpty_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("shown") << false;
        QTest::newRow("stored values") << true;
    }
    void missingValuesShowEmpty()
    {
        QFETCH(bool, stored);
        fx.item(m_product, 1);
        // Writes NULL into the price and three dates, a text into the start price and the
        // placeholder into last_update.
        QVERIFY(fx.db.exec(QStringLiteral("update item set preis = NULL, startpreis = 'n/a', beginn = NULL, "
                                          "ende = NULL, insert_date = NULL, last_update = -693593.0")));
        std::vector<ItemRow> rows;
        QVERIFY(ItemListQuery::read(fx.db, ItemListQuery::productItems(m_product), testFormat(stored), rows));
        const ItemRow &r = rows.at(0);
        QCOMPARE(r.cells[TagPrice], QString());
        QCOMPARE(r.cells[TagStartPrice], QStringLiteral("n/a"));
        QCOMPARE(r.cells[TagBegin], QString());
        QCOMPARE(r.cells[TagEnd], QString());
        QCOMPARE(r.cells[TagInsertDate], QString());
        // The placeholder is hidden only in shown cells; with stored values it appears as its
        // number.
        QCOMPARE(r.cells[TagLastUpdate], stored ? QStringLiteral("-693593.000000") : QString());
        // With no end the remaining cell is "-".
        QCOMPARE(r.cells[TagRemaining], QStringLiteral("-"));
    }

    void priceText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        // A text that parses whole as a finite number, blanks around allowed, gets two decimals.
        // Anything else, including a comma, trailing text, infinity, NaN or an overflowing
        // exponent, is shown unchanged.
        QTest::newRow("real as SQLite gives it") << "1250.0" << "1250.00";
        QTest::newRow("one decimal") << "12.5" << "12.50";
        QTest::newRow("integer") << "7" << "7.00";
        // 0.126 rounds to 0.13, and 9.999 carries over to 10.00.
        QTest::newRow("rounded") << "0.126" << "0.13";
        QTest::newRow("rounded up") << "9.999" << "10.00";
        QTest::newRow("large") << "123456789.5" << "123456789.50";
        QTest::newRow("exponent") << "1e3" << "1000.00";
        QTest::newRow("blanks around") << " 3.5 " << "3.50";
        QTest::newRow("negative") << "-2" << "-2.00";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("text") << "n/a" << "n/a";
        QTest::newRow("number and text") << "12.5 EUR" << "12.5 EUR";
        QTest::newRow("comma") << "12,5" << "12,5";
        QTest::newRow("infinite") << "inf" << "inf";
        QTest::newRow("not a number") << "nan" << "nan";
        QTest::newRow("too large") << "1e999" << "1e999";
    }
    void priceText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QCOMPARE(PriceText(stored), text);
    }

    // A row's texts are read straight from SQLite's bytes where they are plain; anything else
    // (blanks, signs, exponents, other characters, overflow) must read as the texts always did.
    // The same stored text goes into the price, the start quantity, the number, the auction
    // type and the ended column of one row.
    void oddStoredTexts_data()
    {
        QTest::addColumn<QByteArray>("stored"); // a null array: NULL
        QTest::addColumn<QString>("price");     // the price cell
        QTest::addColumn<qint64>("integer");    // the number and the start quantity's key
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ended");
        // Only a plain integer text sets the number: "12.5" and "1e3" give 0 there, while their
        // price still gets two decimals. The type is 1 or 2 only for those values.
        QTest::newRow("real") << QByteArray("12.5") << "12.50" << qint64(0) << -1 << false;
        QTest::newRow("integer") << QByteArray("7") << "7.00" << qint64(7) << -1 << false;
        QTest::newRow("type 2") << QByteArray("2") << "2.00" << qint64(2) << 2 << false;
        QTest::newRow("negative") << QByteArray("-3") << "-3.00" << qint64(-3) << -1 << false;
        // Blanks around the text, including a UTF-8 no-break space, are allowed for both price and
        // integer, so " 1 " gives type 1.
        QTest::newRow("blanks around") << QByteArray(" 1 ") << "1.00" << qint64(1) << 1 << false;
        QTest::newRow("no-break space") << QByteArray("\xc2\xa0"
                                                      "2")
                                        << "2.00" << qint64(2) << 2 << false;
        // A leading plus is read as the integer 4 but leaves the price text untouched; a lone
        // minus gives 0 and its own text.
        QTest::newRow("plus") << QByteArray("+4") << "+4" << qint64(4) << -1 << false;
        QTest::newRow("lone minus") << QByteArray("-") << "-" << qint64(0) << -1 << false;
        QTest::newRow("leading zeros") << QByteArray("007") << "7.00" << qint64(7) << -1 << false;
        QTest::newRow("point without digits") << QByteArray("1.") << "1.00" << qint64(0) << -1 << false;
        QTest::newRow("exponent") << QByteArray("1e3") << "1000.00" << qint64(0) << -1 << false;
        QTest::newRow("too large") << QByteArray("1e999") << "1e999" << qint64(0) << -1 << false;
        QTest::newRow("number and text") << QByteArray("12.5 EUR") << "12.5 EUR" << qint64(0) << -1 << false;
        // The price goes through a double, so 18 and 19 digits show as the rounded values ending
        // in 680.00 and 808.00. The integer keeps its exact value within 64 bits and falls to 0
        // beyond them.
        QTest::newRow("18 digits") << QByteArray("123456789012345678") << "123456789012345680.00"
                                   << qint64(123456789012345678) << -1 << false;
        QTest::newRow("19 digits") << QByteArray("9223372036854775807") << "9223372036854775808.00"
                                   << qint64(9223372036854775807) << -1 << false;
        QTest::newRow("beyond 64 bits")
            << QByteArray("99999999999999999999") << "100000000000000000000.00" << qint64(0) << -1 << false;
        QTest::newRow("many digits") << QByteArray(30, '9') << "1000000000000000019884624838656.00"
                                     << qint64(0) << -1 << false;
        QTest::newRow("other digits") << QByteArray("\xef\xbc\x91") << "\uff11" << qint64(0) << -1 << false;
        QTest::newRow("umlaut") << QByteArray("\xc3\xa4") << "\u00e4" << qint64(0) << -1 << false;
        // Only "Y" exactly marks an item as ended; a trailing blank does not.
        QTest::newRow("Y") << QByteArray("Y") << "Y" << qint64(0) << -1 << true;
        QTest::newRow("Y and blank") << QByteArray("Y ") << "Y " << qint64(0) << -1 << false;
        // Empty and NULL both count as auction type 0, not -1, and give an empty price.
        QTest::newRow("empty") << QByteArray("") << "" << qint64(0) << 0 << false;
        QTest::newRow("NULL") << QByteArray() << "" << qint64(0) << 0 << false;
    }
    void oddStoredTexts()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, price);
        QFETCH(qint64, integer);
        QFETCH(int, type);
        QFETCH(bool, ended);
        // Builds a row by hand: the five fields get the same bytes, a null pointer stands for
        // NULL, and every other field stays null.
        std::array<const char *, FieldCount> values{};
        for (const int f : {FieldNummer, FieldPreis, FieldStartMenge, FieldAuktionType, FieldBeendet})
            values[static_cast<size_t>(f)] = stored.isNull() ? nullptr : stored.constData();
        const SqlRow sqlRow{FieldCount, values.data(), nullptr};
        const ItemRow r = makeItemRow(sqlRow, testFormat());
        const QString text = stored.isNull() ? QString() : QString::fromUtf8(stored);
        QCOMPARE(r.cells[TagPrice], price);
        // The cells and keys must equal what PriceText and leadingReal give for the decoded text,
        // which ties the byte path to the text helpers.
        QCOMPARE(r.cells[TagPrice], PriceText(text));
        QCOMPARE(r.keys[TagPrice], bidlark::leadingReal(text));
        QCOMPARE(r.number, integer);
        QCOMPARE(r.keys[TagStartQuantity], double(integer));
        QCOMPARE(r.auctionType, type);
        QCOMPARE(r.ended, ended);
        QCOMPARE(r.cells[TagNumber], text);
        // A NULL must stay a null string, not merely an empty one.
        QCOMPARE(r.cells[TagNumber].isNull(), stored.isNull());
    }

    // The list reads stored numbers as numbers; every cell must still be what the row's texts
    // (as SQLite writes them) give, also for values a hair from half a second or half a cent,
    // where the text's fifteen digits round the other way, and for numbers stored as texts,
    // integers in real columns, and values out of the dates' range.
    void numbersReadAsTheirTexts_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("shown") << false;
        QTest::newRow("stored values") << true;
    }
    void numbersReadAsTheirTexts()
    {
        QFETCH(bool, stored);
        // These are SQL literals: quoted ones are stored as texts, the rest as numbers. They mix
        // integers, reals, negatives, NULL, the date placeholder and values beyond the dates'
        // range.
        QStringList values = {QStringLiteral("45000"),
                              QStringLiteral("45000.5"),
                              QStringLiteral("'45000.25'"),
                              QStringLiteral("'12.5 EUR'"),
                              QStringLiteral("NULL"),
                              QStringLiteral("''"),
                              QStringLiteral("0"),
                              QStringLiteral("-0.0"),
                              QStringLiteral("-0.001"),
                              QStringLiteral("-1.5"),
                              QStringLiteral("-100.25"),
                              QStringLiteral("1e12"),
                              QStringLiteral("1e300"),
                              QStringLiteral("-693593"),
                              QStringLiteral("2958465.99999"),
                              QStringLiteral("3000000.5"),
                              QStringLiteral("999999999.995"),
                              QStringLiteral("0.1 + 0.2"),
                              QStringLiteral("1.005"),
                              QStringLiteral("2.675"),
                              QStringLiteral("1e-300"),
                              QStringLiteral("12345678901234567")};
        // 17 significant digits write each double exactly, so SQLite stores the very value the
        // loop computed.
        auto literal = [](double v) { return QString::number(v, 'g', 17); };
        // exactly half a second and half a cent, and the doubles next to them
        for (const double tie : {45000 + 0.5 / 86400, 45000 + 1.5 / 86400, 46000 + 43199.5 / 86400, 0.305,
                                 0.005, 12.345, 1234.565}) {
            // nextafter gives the doubles just below and above each tie, and ±3e-12 gives values a
            // little further off, so both rounding directions are hit.
            values << literal(tie) << literal(std::nextafter(tie, 0.0)) << literal(std::nextafter(tie, 1e9))
                   << literal(tie + 3e-12) << literal(tie - 3e-12);
        }
        // Seed 7 makes the values the same on every run. Each round adds a date near half a second
        // (shifted by up to 1e-11 days), a price near half a cent, and a number scaled by a power
        // of ten from 1 to 10^11.
        QRandomGenerator random(7);
        for (int n = 0; n < 1500; ++n) {
            const double day = 40000 + random.bounded(20000);
            const double second = random.bounded(86400) + 0.5;
            const double shift = (random.bounded(2001) - 1000) * 1e-14;
            values << literal(day + second / 86400 + shift);
            values << literal((random.bounded(1000000) + 0.5) / 100 + shift / 100);
            values << literal(random.generateDouble() * std::pow(10.0, random.bounded(12)));
        }
        for (int n = 0; n < values.size(); ++n) {
            // Each value goes into all nine numeric columns of its own row. The row is numbered by
            // the value's index, so "order by nummer" lines rows up with values.
            QVERIFY(
                fx.db.exec(QStringLiteral("insert into item (nummer, preis, startpreis, start_menge, menge, "
                                          "beginn, ende, insert_date, last_update, produkt_id) values "
                                          "(%1, %2, %2, %2, %2, %2, %2, %2, %2, %3)")
                               .arg(n)
                               .arg(values[n])
                               .arg(m_product)));
        }
        const QString sql = ItemListQuery::productItems(m_product) + QStringLiteral(" order by nummer");
        const ItemCellFormat format = testFormat(stored);
        std::vector<ItemRow> rows;
        // 22 fixed, 35 tie and 4500 random values make 4557 rows, more than the 1000 read keeps
        // without a limit, so the limit is raised to 100000.
        QVERIFY(ItemListQuery::read(fx.db, sql, format, rows, 100000));
        std::vector<ItemRow> fromTexts;
        // The reference reads the same query as texts through makeItemRow.
        QVERIFY(fx.db.exec(sql, [&](const SqlRow &row) {
            fromTexts.push_back(makeItemRow(row, format));
            return false;
        }));
        QCOMPARE(int(rows.size()), int(values.size()));
        QCOMPARE(int(fromTexts.size()), int(values.size()));
        for (size_t r = 0; r < rows.size(); ++r) {
            const QByteArray what = values[int(r)].toUtf8();
            for (size_t tag = 0; tag < TagCount; ++tag) {
                const QByteArray cell = what + " tag " + QByteArray::number(int(tag)) + ": " +
                                        rows[r].cells[tag].toUtf8() + " vs " +
                                        fromTexts[r].cells[tag].toUtf8();
                QVERIFY2(rows[r].cells[tag] == fromTexts[r].cells[tag], cell.constData());
                // a key may differ in the digits past the text's fifteenth
                const double a = rows[r].keys[tag];
                const double b = fromTexts[r].keys[tag];
                // Keys compare within a relative 1e-14, since text and number may part after the
                // fifteenth digit.
                QVERIFY2(a == b || std::fabs(a - b) <= 1e-14 * std::fabs(b),
                         QByteArray(what + " key of tag " + QByteArray::number(int(tag))).constData());
            }
            QCOMPARE(rows[r].number, fromTexts[r].number);
            QCOMPARE(rows[r].productId, fromTexts[r].productId);
        }
    }

    // A row's texts share one block of memory; each must still behave as a string of its own:
    // outlive the row, end where it ends for C APIs, and change without touching the others.
    void cellsAreIndependentStrings()
    {
        StoreFixture::Item i;
        i.nummer = 4711;
        i.title = QStringLiteral("Objektiv");
        i.seller = QStringLiteral("M\u00fcller");
        fx.item(m_product, i);
        std::vector<ItemRow> rows;
        QVERIFY(ItemListQuery::read(fx.db, ItemListQuery::productItems(m_product), testFormat(), rows));
        QCOMPARE(int(rows.size()), 1);
        // A copy of the cells, which must stay valid after rows.clear() frees the rows.
        std::array<QString, TagCount> cells = rows[0].cells;
        // fromUtf16 without a length reads up to a terminator, so a cell that ran on into the next
        // text of the shared block would come out longer.
        for (const QString &cell : cells)
            QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(cell.utf16())),
                     cell); // each ends with its own terminator
        QString title = rows[0].cells[TagTitle];
        rows.clear();
        QCOMPARE(title, QStringLiteral("Objektiv"));
        QCOMPARE(cells[TagSeller], QStringLiteral("M\u00fcller"));
        // Changing one copy must give it its own data: "4711" becomes "5711-changed" while the
        // title and the other cells keep their texts.
        cells[TagNumber].append(QStringLiteral("-changed"));
        cells[TagNumber][0] = u'5';
        title.truncate(3);
        title += QStringLiteral("ive");
        QCOMPARE(cells[TagNumber], QStringLiteral("5711-changed"));
        QCOMPARE(title, QStringLiteral("Objive"));
        QCOMPARE(cells[TagTitle], QStringLiteral("Objektiv"));
        QCOMPARE(cells[TagCurrency], QStringLiteral("EUR"));
        QCOMPARE(cells[TagProduct], QStringLiteral("Nikon"));
        // the last one left owns the block and may grow in place
        std::array<QString, TagCount> single{};
        single[TagPrice] = cells[TagPrice];
        cells = {};
        single[TagPrice].append(QString(300, u'x'));
        QCOMPARE(single[TagPrice], QStringLiteral("10.00") + QString(300, u'x'));
    }

    void auctionTypeImages_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("type");
        QTest::newRow("0") << "0" << 0;
        // Values are SQL literals: '' and NULL read as type 0, 1 and 2 as themselves, any other
        // value as -1.
        QTest::newRow("empty counts as 0") << "''" << 0;
        QTest::newRow("NULL counts as 0") << "NULL" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("other") << "7" << -1;
    }

    void auctionTypeImages()
    {
        QFETCH(QString, stored);
        QFETCH(int, type);
        fx.item(m_product, 1);
        fx.db.exec(QStringLiteral("update item set auktion_type = ") + stored);
        std::vector<ItemRow> rows;
        ItemListQuery::read(fx.db, ItemListQuery::productItems(m_product), testFormat(), rows);
        QCOMPARE(rows.at(0).auctionType, type);
    }

    void leadingReal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Parses the number at the start of the text: no number gives 0, and a comma ends it, so
        // "12,5" reads as 12.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("text") << "abc" << 0.0;
        QTest::newRow("plain") << "9.5" << 9.5;
        QTest::newRow("leading part") << "12.5 EUR" << 12.5;
        QTest::newRow("comma is no decimal mark") << "12,5" << 12.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
    }

    void leadingReal()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(bidlark::leadingReal(text), value);
    }

    // The on-screen comparison of the table, by tag.
    void compare_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        // sign is the expected sign of comparing a with b.
        QTest::newRow("price 9.5 before 10") << int(TagPrice) << "9.5" << "10" << -1;
        QTest::newRow("price empty is 0") << int(TagPrice) << "" << "0.5" << -1;
        QTest::newRow("quantity numeric") << int(TagQuantity) << "9" << "10" << -1;
        QTest::newRow("bids non-number is 0") << int(TagBids) << "x" << "0" << 0;
        QTest::newRow("title ignores case") << int(TagTitle) << "apple" << "Banana" << -1;
        QTest::newRow("title equal but case") << int(TagTitle) << "NIKON" << "nikon" << 0;
        // Remaining time compares as text, so "10 d" sorts before "9 d" because '1' is below '9',
        // and "-" sorts before "1 d".
        QTest::newRow("remaining time compares texts") << int(TagRemaining) << "10 d 0 h 0 m" << "9 d 0 h 0 m" << -1;
        QTest::newRow("ended dash") << int(TagRemaining) << "-" << "1 d 0 h 0 m" << -1;
        // The number compares by its 64-bit value, so 9 comes first, though as text "9" would
        // follow "7000000000123".
        QTest::newRow("number 64-bit") << int(TagNumber) << "9" << "7000000000123" << -1;
    }

    void compare()
    {
        QFETCH(int, tag);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        // Puts the text into the tag's cell and fills the key the way the tag's sort kind reads
        // it: the number field for TagNumber, leadingReal for real kinds, an integer parse for
        // integer kinds. Other tags compare their cell text.
        auto row = [tag](const QString &text) {
            ItemRow r;
            r.cells[static_cast<size_t>(tag)] = text;
            if (tag == TagNumber)
                r.number = text.toLongLong();
            else if (itemSortKind(tag) == ItemSortKind::Real)
                r.keys[static_cast<size_t>(tag)] = bidlark::leadingReal(text);
            else if (itemSortKind(tag) == ItemSortKind::Integer)
                r.keys[static_cast<size_t>(tag)] = text.toLongLong();
            return r;
        };
        const int c = compareItemRows(row(a), row(b), tag);
        QCOMPARE(c < 0 ? -1 : (c > 0 ? 1 : 0), sign);
        // Swapping the rows must flip the sign, and equal rows give 0 both ways.
        const int back = compareItemRows(row(b), row(a), tag);
        QCOMPARE(back < 0 ? -1 : (back > 0 ? 1 : 0), -sign);
    }

    void sortIsStableBothWays()
    {
        std::vector<ItemRow> rows(4);
        // Rows 0 and 2 share the price 10.
        const double prices[] = {10, 9.5, 10, 1};
        for (int i = 0; i < 4; ++i) {
            rows[i].cells[TagNumber] = QString::number(i);
            rows[i].keys[TagPrice] = prices[i];
        }
        // Ascending, the prices 1, 9.5, 10, 10 give rows 3, 1, 0, 2. Descending, the tied rows 0
        // and 2 keep their current order, giving 0, 2, 1, 3 rather than the exact reverse.
        sortItemRows(rows, TagPrice, 1);
        QCOMPARE(numbers(rows), (QStringList{"3", "1", "0", "2"}));
        sortItemRows(rows, TagPrice, -1);
        QCOMPARE(numbers(rows), (QStringList{"0", "2", "1", "3"}));
    }

    void filterNarrowsTheList()
    {
        StoreFixture::Item i;
        i.nummer = 1;
        i.ended = QStringLiteral("Y");
        fx.item(m_product, i);
        i.nummer = 2;
        i.ended = QStringLiteral("N");
        fx.item(m_product, i);
        ItemFilter f;
        f.active = true;
        f.statusAll = false;
        f.statusOpen = true;
        std::vector<ItemRow> rows;
        // The filter's " and" fragment goes between the category query and its order clause. With
        // only open items requested, item 1, ended "Y", drops out.
        QVERIFY(ItemListQuery::read(fx.db,
                                    ItemListQuery::categoryItems(m_category) + f.FilterCondition(true)
                                        + ItemListQuery::ItemOrderBy(-1, -1),
                                    testFormat(), rows));
        QCOMPARE(numbers(rows), QStringList{QStringLiteral("2")});
    }
};

QTEST_GUILESS_MAIN(TestItemListQuery)
#include "tst_itemlistquery.moc"
