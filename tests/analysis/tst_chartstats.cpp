/*
 * Checks the chart statistics apart from any window. ChartDb creates a temporary database with the
 * schema, one category and two products, and add writes one item row per Sale. chart builds the
 * SQL from ChartQuery plus the item filter's condition and hands it to ComputeChart. Tests compare
 * bucket labels, units and averages, the listed and chosen currencies and the price distribution.
 * Other tests call ComputePriceDistribution on plain price and unit pairs, and compare
 * LocalClock's fields with the day-number date conversion.
 */
#include "core/analysis/chartstats.h"
#include "core/analysis/itemfilter.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

// The UTC day number of a local time (the tests run with TZ=Europe/Berlin).
double utcOf(int y, int mo, int d, int h = 12, int mi = 0)
{
    const QDateTime utc = QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toUTC();
    return DayNumberFromDateTime(utc.date(), utc.time());
}

// Takes the date and time as they are, with no zone conversion. It gives the local "now" of the
// short-term chart, and in buckets_data a UTC end of 23:30 on New Year's Eve.
double localOf(int y, int mo, int d, int h = 12, int mi = 0)
{
    return DayNumberFromDateTime(QDate(y, mo, d), QTime(h, mi));
}

// A sold auction unless the fields say otherwise.
struct Sale
{
    double price = 10;
    // Every test sets the end itself; the start is written a week before it.
    double endUtc = 0;
    QString currency = QStringLiteral("EUR");
    int bids = 1;
    int offered = 1;
    QString ended = QStringLiteral("Y");
    // In the rows below, 0 is counted as one unit and 1 as the smaller of bids and start quantity;
    // 2 and 3 are never counted.
    int type = 0;
    // "Y" keeps a sale out only when the chart's reservePrice option is on.
    QString reserve = QStringLiteral("N");
    // Stored in reserved_01, the column the item filter's country narrows on.
    QString country = QStringLiteral("Germany");
};

struct ChartDb
{
    QTemporaryDir dir;
    Database db;
    qint64 category = 0;
    qint64 product = 0;
    qint64 other = 0; // a second product of the category

    // Returns false if the temporary folder or the database fails, and each test verifies that
    // first.
    bool open()
    {
        if (!dir.isValid() || !db.open(dir.filePath(QStringLiteral("c.db"))))
            return false;
        // With synchronous writes off, SQLite skips flushing to disk, which speeds up the many
        // small inserts into a database thrown away afterwards.
        db.exec(QStringLiteral("pragma synchronous = off"));
        Schema::create(db);
        db.exec(QStringLiteral("insert into kategorie (name) values ('Cameras')"));
        // The ids come from lastInsertRowId, so chart queries and later inserts use the real keys.
        category = db.lastInsertRowId();
        db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('Nikon', %1)").arg(category));
        product = db.lastInsertRowId();
        db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('Canon', %1)").arg(category));
        other = db.lastInsertRowId();
        return true;
    }

    // Each Sale becomes one item row with nummer 1 and menge 0. A productId of -1 means the first
    // product.
    void add(const Sale &s, qint64 productId = -1)
    {
        QVERIFY(db.execBound(
            QStringLiteral("insert into item (nummer, waehrung, preis, anz_gebote, start_menge, menge, "
                           "beendet, auktion_type, beginn, ende, reserve_price, reserved_01, "
                           "produkt_id) values (1, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
            {s.currency, SqlReal(s.price), QString::number(s.bids), QString::number(s.offered), s.ended,
             QString::number(s.type), SqlReal(s.endUtc - 7), SqlReal(s.endUtc), s.reserve, s.country,
             QString::number(productId < 0 ? product : productId)}));
    }

    // The names are filled only when empty, so a test can pass its own.
    ChartResult chart(ChartOptions o, const ItemFilter &filter = {}, bool ofCategory = false)
    {
        if (o.monthNames.isEmpty())
            o.monthNames =
                QStringLiteral("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec").split(QLatin1Char(','));
        if (o.weekdayNames.isEmpty())
            o.weekdayNames = QStringLiteral("Mon,Tue,Wed,Thu,Fri,Sat,Sun").split(QLatin1Char(','));
        // Passing false leaves the filter's status part out, as itemFilterNarrowsTheItems checks.
        const QString sql =
            ChartQuery(ofCategory, ofCategory ? category : product) + filter.FilterCondition(false);
        return ComputeChart(db, sql, o);
    }
};

// All other options keep their defaults.
ChartOptions kind(ChartKind k)
{
    ChartOptions o;
    o.kind = k;
    return o;
}

// "label=average/units" of every point with units, joined with blanks.
QString sold(const ChartResult &r)
{
    QStringList out;
    for (const ChartPoint &p : r.points)
        if (p.units > 0)
            out << QStringLiteral("%1=%2/%3").arg(p.label, QString::asprintf("%.2f", p.average)).arg(p.units);
    return out.join(QLatin1Char(' '));
}

// Unlike sold, this keeps the labels of points with no units.
QStringList labels(const ChartResult &r)
{
    QStringList out;
    for (const ChartPoint &p : r.points)
        out << p.label;
    return out;
}

} // namespace

class TestChartStats : public QObject
{
    Q_OBJECT

private slots:
    // Which rows count as sales, and with how many units: the rule every kind shares.
    void countedSales_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("ended");
        QTest::addColumn<int>("bids");
        QTest::addColumn<int>("offered");
        QTest::addColumn<QString>("reserve");
        QTest::addColumn<bool>("reserveOption");
        QTest::addColumn<int>("units"); // 0: not counted

        QTest::newRow("sold auction") << 0 << "Y" << 3 << 1 << "N" << false << 1;
        QTest::newRow("ended without bids") << 0 << "Y" << 0 << 1 << "N" << false << 0;
        QTest::newRow("running auction") << 0 << "N" << 3 << 1 << "N" << false << 0;
        QTest::newRow("buy-it-now never") << 2 << "Y" << 3 << 5 << "N" << false << 0;
        QTest::newRow("other type") << 3 << "Y" << 3 << 1 << "N" << false << 0;
        // Type 1 counts the smaller of bids and start quantity: 4 bids of 10 give 4, 12 bids of 10
        // give 10, and 4 bids of 1 give 1.
        QTest::newRow("power auction, 4 bids for 10") << 1 << "Y" << 4 << 10 << "N" << false << 4;
        QTest::newRow("power auction, 12 bids for 10") << 1 << "Y" << 12 << 10 << "N" << false << 10;
        QTest::newRow("power auction, start quantity 1") << 1 << "Y" << 4 << 1 << "N" << false << 1;
        // An unmet reserve counts only while the reservePrice option is off.
        QTest::newRow("reserve not met, option off") << 0 << "Y" << 2 << 1 << "Y" << false << 1;
        QTest::newRow("reserve not met, option on") << 0 << "Y" << 2 << 1 << "Y" << true << 0;
        QTest::newRow("reserve met, option on") << 0 << "Y" << 2 << 1 << "N" << true << 1;
    }
    void countedSales()
    {
        QFETCH(int, type);
        QFETCH(QString, ended);
        QFETCH(int, bids);
        QFETCH(int, offered);
        QFETCH(QString, reserve);
        QFETCH(bool, reserveOption);
        QFETCH(int, units);
        ChartDb c;
        QVERIFY(c.open());
        Sale s;
        s.type = type;
        s.ended = ended;
        s.bids = bids;
        s.offered = offered;
        s.reserve = reserve;
        // A price of 7 makes the average exactly 7 whenever the row counts.
        s.price = 7;
        s.endUtc = utcOf(2003, 5, 6);
        c.add(s);
        ChartOptions o = kind(ChartKind::Month);
        o.reservePrice = reserveOption;
        const ChartResult r = c.chart(o);
        // The currency is listed even when none of its rows counts.
        QCOMPARE(r.currencies, QStringList{QStringLiteral("EUR")});
        QCOMPARE(r.points.size(), size_t(12));
        // Month points start with January at index 0, so the May sale lands at index 4.
        QCOMPARE(r.points[4].units, units);
        QCOMPARE(r.points[4].average, units ? 7.0 : 0.0);
        // With nothing counted, the overall average is 0, not undefined.
        QCOMPARE(r.average, units ? 7.0 : 0.0);
    }

    void nullValuesCountAsZero()
    {
        ChartDb c;
        QVERIFY(c.open());
        // Currency, price and end time stay null, yet the chart still lists one null currency and
        // all 24 hours.
        c.db.exec(
            QStringLiteral(
                "insert into item (produkt_id, beendet, auktion_type, anz_gebote) values (%1, 'Y', 0, 2)")
                .arg(c.product));
        const ChartResult r = c.chart(kind(ChartKind::Hour));
        QCOMPARE(r.currencies, QStringList{QString()});
        QCOMPARE(r.points.size(), size_t(24));
    }

    // Buckets of each kind for sales at given local times.
    void buckets_data()
    {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<QList<double>>("ends"); // UTC day numbers, each a sale of price 10, 20, 30...
        QTest::addColumn<QString>("expected");
        QTest::addColumn<double>("average");

        // January 2003 (10) and January 2004 (20) share one bar averaging 15, and July holds 30.
        // The overall average is (10 + 20 + 30) / 3 = 20.
        QTest::newRow("month: January of two years in one bar")
            << int(ChartKind::Month)
            << QList<double>{utcOf(2003, 1, 10), utcOf(2004, 1, 20), utcOf(2003, 7, 1)}
            << "Jan=15.00/2 Jul=30.00/1" << 20.0;
        // 23:30 UTC on 31 December is 00:30 on 1 January in local winter time, an hour ahead, so
        // the bucket is January.
        QTest::newRow("month: local time decides (New Year's Eve 23:30 UTC is January)")
            << int(ChartKind::Month) << QList<double>{localOf(2003, 12, 31, 23, 30)} << "Jan=10.00/1" << 10.0;
        // 9 June 2024 is a Sunday and 10 June a Monday; the later Monday sale (20) still comes
        // first.
        QTest::newRow("weekday: Monday first, Sunday last")
            << int(ChartKind::Weekday) << QList<double>{utcOf(2024, 6, 9), utcOf(2024, 6, 10)}
            << "Mon=20.00/1 Sun=10.00/1" << 15.0;
        QTest::newRow("weekday: Saturday before Sunday")
            << int(ChartKind::Weekday) << QList<double>{utcOf(2024, 6, 8, 23, 59), utcOf(2024, 6, 9, 0, 1)}
            << "Sat=10.00/1 Sun=20.00/1" << 15.0;
        // 14:59 in July and 14:00 in January map to different UTC hours, yet both fall in 14h: (10
        // + 20) / 2 = 15.
        QTest::newRow("hour: local hour, summer and winter time")
            << int(ChartKind::Hour) << QList<double>{utcOf(2024, 7, 1, 14, 59), utcOf(2024, 1, 1, 14, 0)}
            << "14h=15.00/2" << 15.0;
        QTest::newRow("hour: midnight is 0h")
            << int(ChartKind::Hour) << QList<double>{utcOf(2024, 7, 1, 0, 0), utcOf(2024, 7, 1, 23, 59)}
            << "0h=10.00/1 23h=20.00/1" << 15.0;
        // Only the third sale, price 30, is in range, so the overall average is 30: excluded sales
        // leave the average too.
        QTest::newRow("timeline: years outside 2000-2063 are not counted")
            << int(ChartKind::Timeline)
            << QList<double>{utcOf(1999, 5, 1), utcOf(2064, 1, 5), utcOf(2003, 2, 1)} << "2.2003=30.00/1"
            << 30.0;
    }
    void buckets()
    {
        QFETCH(int, kindIndex);
        QFETCH(QList<double>, ends);
        QFETCH(QString, expected);
        QFETCH(double, average);
        ChartDb c;
        QVERIFY(c.open());
        // Prices follow insert order: 10, 20, 30 and so on.
        double price = 10;
        for (const double end : ends) {
            Sale s;
            s.price = price;
            s.endUtc = end;
            c.add(s);
            price += 10;
        }
        const ChartResult r = c.chart(kind(ChartKind(kindIndex)));
        QCOMPARE(sold(r), expected);
        QCOMPARE(r.average, average);
    }

    void bucketOrderAndLabels()
    {
        ChartDb c;
        QVERIFY(c.open());
        Sale s;
        s.endUtc = utcOf(2003, 3, 1);
        c.add(s);
        // The labels are the names chart() passes in, in the same order.
        QCOMPARE(labels(c.chart(kind(ChartKind::Month))).join(QLatin1Char(',')),
                 QStringLiteral("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"));
        QCOMPARE(labels(c.chart(kind(ChartKind::Weekday))).join(QLatin1Char(',')),
                 QStringLiteral("Mon,Tue,Wed,Thu,Fri,Sat,Sun"));
        const QStringList hours = labels(c.chart(kind(ChartKind::Hour)));
        QCOMPARE(hours.size(), 24);
        QCOMPARE(hours.first(), QStringLiteral("0h"));
        QCOMPARE(hours.last(), QStringLiteral("23h"));
        // Sales only in 2003: twelve points from 1.2003 to 12.2003, the months without sales at 0.
        const ChartResult timeline = c.chart(kind(ChartKind::Timeline));
        QCOMPARE(labels(timeline).size(), 12);
        QCOMPARE(labels(timeline).first(), QStringLiteral("1.2003"));
        QCOMPARE(labels(timeline).last(), QStringLiteral("12.2003"));
        QCOMPARE(timeline.points[0].average, 0.0);
        QCOMPARE(sold(timeline), QStringLiteral("3.2003=10.00/1"));
        // A second year further on spans every year between.
        s.endUtc = utcOf(2005, 1, 1);
        c.add(s);
        const QStringList span = labels(c.chart(kind(ChartKind::Timeline)));
        // 2003 through 2005 gives 3 × 12 = 36 points, the empty 2004 included.
        QCOMPARE(span.size(), 36);
        QCOMPARE(span.last(), QStringLiteral("12.2005"));
    }

    void timelineWithoutSalesHasNoPoints()
    {
        ChartDb c;
        QVERIFY(c.open());
        Sale s;
        s.ended = QStringLiteral("N");
        s.endUtc = utcOf(2003, 3, 1);
        c.add(s);
        // The unfinished sale lists its currency but gives the timeline no year range, so no
        // points. Month kinds keep their fixed 12 points even when nothing counts.
        const ChartResult r = c.chart(kind(ChartKind::Timeline));
        QCOMPARE(r.currencies.size(), 1);
        QVERIFY(r.points.empty());
        QCOMPARE(r.average, 0.0);
    }

    void shortTerm_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<double>("ageDays");
        QTest::addColumn<int>("bucket"); // -1: in none

        // Each bucket spans interval days back from now. With 7, 13.5 days land in bucket 1, 14 in
        // bucket 2, 104.9 in bucket 14, and 105 in none, so 15 buckets cover 105 days. Interval 0
        // acts as 1: 3.5 days land in bucket 3.
        QTest::newRow("just now") << 7 << 0.1 << 0;
        QTest::newRow("13.5 days: bucket 1") << 7 << 13.5 << 1;
        QTest::newRow("14 days: bucket 2") << 7 << 14.0 << 2;
        QTest::newRow("104.9 days: bucket 14") << 7 << 104.9 << 14;
        QTest::newRow("105 days: none") << 7 << 105.0 << -1;
        QTest::newRow("400 days: none") << 7 << 400.0 << -1;
        QTest::newRow("interval 0 counts as 1") << 0 << 3.5 << 3;
        QTest::newRow("interval 0, 15 days: none") << 0 << 15.0 << -1;
        QTest::newRow("interval 1") << 1 << 14.9 << 14;
        QTest::newRow("half a day ahead: newest") << 7 << -0.5 << 0;
        QTest::newRow("days ahead: none") << 7 << -3.0 << -1;
    }
    void shortTerm()
    {
        QFETCH(int, interval);
        QFETCH(double, ageDays);
        QFETCH(int, bucket);
        ChartDb c;
        QVERIFY(c.open());
        // Now is given as local time, while ends are stored as UTC of the same wall clock, so
        // ageDays is the sale's age.
        const double now = localOf(2024, 3, 20, 12, 0);
        const double nowUtc = utcOf(2024, 3, 20, 12, 0);
        Sale s;
        s.endUtc = nowUtc - ageDays;
        c.add(s);
        ChartOptions o = kind(ChartKind::ShortTerm);
        o.interval = interval;
        o.nowLocal = now;
        // The German locale makes the labels dd.MM.yy.
        o.locale = QLocale(QLocale::German, QLocale::Germany);
        const ChartResult r = c.chart(o);
        // There are always 15 points, even when the sale falls in none.
        QCOMPARE(r.points.size(), size_t(15));
        for (int i = 0; i < 15; ++i)
            QCOMPARE(r.points[size_t(i)].units, i == bucket ? 1 : 0);
        // Bucket 0, the newest, is today and on the left.
        QCOMPARE(r.points[0].label, QStringLiteral("20.03.24"));
        // Bucket 1 is one interval earlier: 7 days give 13.03.24, and interval 0 or 1 gives
        // 19.03.24.
        QCOMPARE(r.points[1].label, interval == 7 ? QStringLiteral("13.03.24") : QStringLiteral("19.03.24"));
    }

    void priceZeroBucketShowsItsUnits()
    {
        ChartDb c;
        QVERIFY(c.open());
        Sale s;
        // A price of 0 with type 1, 3 bids and 5 offered counts 3 units.
        s.price = 0;
        s.endUtc = utcOf(2003, 4, 2);
        s.type = 1;
        s.bids = 3;
        s.offered = 5;
        c.add(s);
        s.price = 8;
        s.type = 0;
        s.offered = 1;
        s.endUtc = utcOf(2003, 6, 2);
        c.add(s);
        const ChartResult r = c.chart(kind(ChartKind::Month));
        // April shows its 3 units although its average is 0, because sold filters on units, not
        // price.
        QCOMPARE(sold(r), QStringLiteral("Apr=0.00/3 Jun=8.00/1"));
        // The average weighs each price by its units: (0 × 3 + 8 × 1) / 4 = 2.
        QCOMPARE(r.average, 2.0);
    }

    // The currency shown: the preferred one regardless of case, else the first found; currencies
    // differing in case share one record named as first seen.
    void currencyChoice_data()
    {
        QTest::addColumn<QStringList>("currencies"); // of the sales, in insert order
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("units");

        QTest::newRow("preferred found")
            << QStringList{"EUR", "US $"} << "US $" << QStringList{"EUR", "US $"} << 1 << 1;
        QTest::newRow("found regardless of case")
            << QStringList{"EUR", "US $"} << "us $" << QStringList{"EUR", "US $"} << 1 << 1;
        QTest::newRow("missing: the first")
            << QStringList{"GBP", "EUR"} << "US $" << QStringList{"GBP", "EUR"} << 0 << 1;
        // "Eur", seen first, names the record for all three spellings, so August holds 3 units.
        // The preferred "EUR" matches it at index 0.
        QTest::newRow("case variants share a record")
            << QStringList{"Eur", "EUR", "eur", "US $"} << "EUR" << QStringList{"Eur", "US $"} << 0 << 3;
        // Case folding goes beyond ASCII: "zł" and "ZŁ" merge, and "Zł" finds the record.
        QTest::newRow("beyond ASCII") << QStringList{"zł", "ZŁ"} << "Zł" << QStringList{"zł"} << 0 << 2;
    }
    void currencyChoice()
    {
        QFETCH(QStringList, currencies);
        QFETCH(QString, preferred);
        QFETCH(QStringList, listed);
        QFETCH(int, chosen);
        QFETCH(int, units);
        ChartDb c;
        QVERIFY(c.open());
        for (const QString &cur : currencies) {
            Sale s;
            s.currency = cur;
            s.endUtc = utcOf(2003, 8, 8);
            c.add(s);
        }
        ChartOptions o = kind(ChartKind::Month);
        o.preferredCurrency = preferred;
        const ChartResult r = c.chart(o);
        QCOMPARE(r.currencies, listed);
        QCOMPARE(r.currencyIndex, chosen);
        // August is index 7 of the month points.
        QCOMPARE(r.points[7].units, units);
    }

    void noRowsNoCurrencies()
    {
        ChartDb c;
        QVERIFY(c.open());
        // With no rows, every kind reports success with no currencies, index -1 and no points.
        // Month and Hour otherwise always give 12 and 24.
        for (int k = 0; k < ChartKindCount; ++k) {
            const ChartResult r = c.chart(kind(ChartKind(k)));
            QVERIFY(r.ok);
            QVERIFY(r.currencies.isEmpty());
            QCOMPARE(r.currencyIndex, -1);
            QVERIFY(r.points.empty());
        }
    }

    void categoryChartsAllItsProducts()
    {
        ChartDb c;
        QVERIFY(c.open());
        Sale s;
        s.endUtc = utcOf(2003, 2, 2);
        c.add(s);
        s.price = 30;
        c.add(s, c.other);
        // The product chart sees only its own sale of 10.
        QCOMPARE(sold(c.chart(kind(ChartKind::Month))), QStringLiteral("Feb=10.00/1"));
        // The category chart takes both products: (10 + 30) / 2 = 20 over 2 units.
        QCOMPARE(sold(c.chart(kind(ChartKind::Month), {}, true)), QStringLiteral("Feb=20.00/2"));
    }

    // The charts narrow their items with the item filter, without its state part.
    void itemFilterNarrowsTheItems()
    {
        ChartDb c;
        QVERIFY(c.open());
        Sale s;
        s.endUtc = utcOf(2003, 2, 2);
        // The apostrophe must survive the quoting of the filter's SQL condition.
        s.country = QStringLiteral("O'Land");
        c.add(s);
        s.price = 50;
        s.country = QStringLiteral("Germany");
        c.add(s);
        ItemFilter f;
        f.active = true;
        f.country = QStringLiteral("O'Land");
        f.statusOpen = true; // would leave no sale if the state part applied
        f.statusAll = false;
        QCOMPARE(sold(c.chart(kind(ChartKind::Month), f)), QStringLiteral("Feb=10.00/1"));
        QCOMPARE(sold(c.chart(kind(ChartKind::Month), f, true)), QStringLiteral("Feb=10.00/1"));
        f.country.clear();
        // With the country cleared and prices from 20, only the sale of 50 remains, and its
        // single-price bin runs from 50 to 55.
        f.priceFrom = QStringLiteral("20");
        QCOMPARE(sold(c.chart(kind(ChartKind::Distribution), f, true)),
                 QStringLiteral("50.00-55.00=50.00/1"));
        f.active = false;
        // An inactive filter leaves both sales in: (10 + 50) / 2 = 30.
        QCOMPARE(sold(c.chart(kind(ChartKind::Month), f)), QStringLiteral("Feb=30.00/2"));
    }

    void failingQueryKeepsWhatWasGathered()
    {
        ChartDb c;
        QVERIFY(c.open());
        Sale s;
        s.endUtc = utcOf(2003, 2, 2);
        c.add(s);
        ChartOptions o = kind(ChartKind::Month);
        // ComputeChart is called directly here, not through chart(), so the names are set by hand.
        o.monthNames = QStringList(12, QString());
        o.weekdayNames = QStringList(7, QString());
        const ChartResult r = ComputeChart(c.db, QStringLiteral("select * from nothing_here"), o);
        QVERIFY(!r.ok);
        // The error text names the missing table.
        QVERIFY(r.error.contains(QStringLiteral("nothing_here")));
        QVERIFY(r.currencies.isEmpty());
    }

    // The fast local time equals the conversion of TEbayDateTime, also around the changes of
    // summer time and at whole-second rounding.
    void localClockMatchesTheDateConversion_data()
    {
        QTest::addColumn<double>("utc");
        const double spring = utcOf(2024, 3, 31, 1, 0); // 00:00 UTC, the hour before the change
        // 59 minutes on is 01:59 local, just before the jump; 60 minutes on is 03:00 summer time.
        QTest::newRow("before the spring change") << spring + 59.0 / 1440;
        QTest::newRow("spring change") << spring + 60.0 / 1440;
        // These two rows are an hour apart in UTC, and both read 2:30 local.
        QTest::newRow("autumn change, first 2:30") << utcOf(2024, 10, 27, 2, 30) - 1.0 / 24;
        QTest::newRow("autumn change, second 2:30") << utcOf(2024, 10, 27, 2, 30);
        // 0.0000001 day is under 10 ms, so rounding to whole seconds must move the date forward to
        // 1 June.
        QTest::newRow("rounds to the next second at midnight") << utcOf(2024, 6, 1, 0, 0) - 0.0000001;
        QTest::newRow("stored with six decimals") << 37820.833333;
        QTest::newRow("day number 0") << 0.0;
        QTest::newRow("no date") << NoDateDayNumber;
        QTest::newRow("before 1899") << -1000.25;
    }
    void localClockMatchesTheDateConversion()
    {
        QFETCH(double, utc);
        LocalClock clock;
        const LocalClock::Fields f = clock.fields(utc);
        const double expected = TEbayDateTime::fromUtc(utc).local();
        QDate date;
        QTime time;
        QVERIFY(DayNumberToDateTime(expected, &date, &time));
        QVERIFY(f.valid);
        QCOMPARE(f.year, date.year());
        QCOMPARE(f.month, date.month());
        // LocalClock numbers weekdays 1 for Sunday to 7 for Saturday. QDate gives Sunday 7, and 7
        // % 7 + 1 = 1; Monday 1 gives 1 % 7 + 1 = 2.
        QCOMPARE(f.weekday, date.dayOfWeek() % 7 + 1);
        QCOMPARE(f.hour, time.hour());
        // The local day number must agree to within one second.
        QVERIFY(qAbs(f.local - expected) < 1.0 / 86400);
        // Asked again (from its memory), the same.
        QCOMPARE(clock.fields(utc).hour, f.hour);
    }

    void quartiles_data()
    {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QList<int>>("units");
        QTest::addColumn<double>("q1");
        QTest::addColumn<double>("median");
        QTest::addColumn<double>("q3");

        QTest::newRow("one sale") << QList<double>{12.5} << QList<int>{1} << 12.5 << 12.5 << 12.5;
        // Sorted 1, 2, 3, 4: positions 0.75, 1.5 and 2.25 give 1.75, 2.5 and 3.25.
        QTest::newRow("four sales, unordered")
            << QList<double>{4, 1, 3, 2} << QList<int>{1, 1, 1, 1} << 1.75 << 2.5 << 3.25;
        QTest::newRow("odd count") << QList<double>{10, 20, 30, 40, 50} << QList<int>{1, 1, 1, 1, 1} << 20.0
                                   << 30.0 << 40.0;
        // Units repeat a price: 10, 10, 10, 100. Q3 at position 2.25 is 10 + 0.25 × 90 = 32.5.
        QTest::newRow("units weigh: 3 units at 10, 1 at 100")
            << QList<double>{100, 10} << QList<int>{1, 3} << 10.0 << 10.0 << 32.5;
        // The outlier of 250 barely moves the quartiles: median at position 4.5 is 24.5.
        QTest::newRow("skewed market: one rare variant")
            << QList<double>{20, 21, 22, 23, 24, 25, 26, 27, 28, 250}
            << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1} << 22.25 << 24.5 << 26.75;
    }
    void quartiles()
    {
        QFETCH(QList<double>, prices);
        QFETCH(QList<int>, units);
        QFETCH(double, q1);
        QFETCH(double, median);
        QFETCH(double, q3);
        std::vector<std::pair<double, int>> sales;
        for (int i = 0; i < prices.size(); ++i)
            sales.emplace_back(prices[i], units[i]);
        const PriceDistribution d = ComputePriceDistribution(sales);
        QCOMPARE(d.q1, q1);
        QCOMPARE(d.median, median);
        QCOMPARE(d.q3, q3);
        int binned = 0;
        for (const auto &b : d.bins)
            binned += b.units;
        // The bins account for every unit counted.
        QCOMPARE(binned, d.units);
    }

    void distributionBins_data()
    {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QString>("bins"); // from-to=units of each bin

        // No sales give no bins at all.
        QTest::newRow("none") << QList<double>{} << "";
        QTest::newRow("one price") << QList<double>{12.5} << "12.00-14.00=1";
        QTest::newRow("all at 0") << QList<double>{0, 0} << "0.00-1.00=2";
        // A bin holds its lower bound: 19.99 falls in 15 to 20 and 20 in 20 to 25. The highest
        // price, 30, joins the last bin rather than opening a new one.
        QTest::newRow("round widths, highest price on a bound")
            << QList<double>{10, 12, 19.99, 20, 30}
            << "10.00-15.00=2 15.00-20.00=1 20.00-25.00=1 25.00-30.00=1";
        // A width of 100 leaves 100 to 200 empty, and the empty bin is kept.
        QTest::newRow("skewed: empty bins between")
            << QList<double>{20, 21, 22, 250} << "0.00-100.00=3 100.00-200.00=0 200.00-300.00=1";
    }
    void distributionBins()
    {
        QFETCH(QList<double>, prices);
        QFETCH(QString, bins);
        std::vector<std::pair<double, int>> sales;
        for (double p : prices)
            sales.emplace_back(p, 1);
        const PriceDistribution d = ComputePriceDistribution(sales);
        QStringList shown;
        for (const auto &b : d.bins)
            shown << QString::asprintf("%.2f-%.2f=%d", b.from, b.to, b.units);
        QCOMPARE(shown.join(QLatin1Char(' ')), bins);
        // The bins are contiguous: each starts where the previous one ends.
        for (size_t i = 1; i < d.bins.size(); ++i)
            QCOMPARE(d.bins[i].from, d.bins[i - 1].to);
    }

    void distributionChart()
    {
        ChartDb c;
        QVERIFY(c.open());
        const double prices[] = {20, 22, 24, 26, 250};
        for (double p : prices) {
            Sale s;
            s.price = p;
            s.endUtc = utcOf(2010, 1, 1);
            c.add(s);
        }
        Sale unsold;
        unsold.price = 999;
        unsold.bids = 0;
        // No bids, so this sale and its 999 stay out of every figure.
        c.add(unsold);
        const ChartResult r = c.chart(kind(ChartKind::Distribution));
        // Only the five sales with bids count.
        QCOMPARE(r.distribution.units, 5);
        // Sorted 20, 22, 24, 26, 250: positions 1, 2 and 3 give Q1 22, median 24 and Q3 26.
        QCOMPARE(r.distribution.median, 24.0);
        QCOMPARE(r.distribution.q1, 22.0);
        QCOMPARE(r.distribution.q3, 26.0);
        // The average keeps the outlier: 342 / 5 = 68.4.
        QCOMPARE(r.average, 68.4);
        // The bins are 100 wide, and sold omits the empty middle one. The first averages (20 + 22
        // + 24 + 26) / 4 = 23.
        QCOMPARE(sold(r), QStringLiteral("0.00-100.00=23.00/4 200.00-300.00=250.00/1"));
        QCOMPARE(r.points.size(), size_t(3));
    }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestChartStats)
#include "tst_chartstats.moc"
