/*
 * Runs the command-line "chart" command, which groups ended sales of a product or category by
 * month, weekday, timeline month, short-term interval or price band. It prints one tab-separated
 * line per group with a label, average price and count, followed by summary lines such as the
 * average. init builds a new database per test in a temporary directory, with two products and six
 * sales of chosen prices, ends, currencies and reserve marks. Each run starts the command on that
 * file and on a settings file in the same directory. The tests check the lines and the exit codes:
 * 2 for bad arguments, 1 for ids that do not exist.
 */
#include "support/clirun.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

double utcOf(int y, int mo, int d, int h = 12)
{
    // Noon local time on the given day, converted to UTC and expressed as a day number, the form
    // sale stores as the end.
    const QDateTime utc = QDateTime(QDate(y, mo, d), QTime(h, 0), Qt::LocalTime).toUTC();
    return DayNumberFromDateTime(utc.date(), utc.time());
}

} // namespace

class TestChartCli : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_category = 0;
    qint64 m_product = 0;

    // Every sale gets item number 1 and runs seven days (beginn is endUtc - 7). Each is ended
    // ('Y') with two bids and is an ordinary auction; product -1 means the Nikon product.
    void sale(Database &db, double price, double endUtc, const QString &currency = QStringLiteral("EUR"),
              const QString &reserve = QStringLiteral("N"), qint64 product = -1)
    {
        QVERIFY(db.execBound(
            QStringLiteral("insert into item (nummer, waehrung, preis, anz_gebote, start_menge, menge, "
                           "beendet, auktion_type, beginn, ende, reserve_price, produkt_id) "
                           "values (1, ?, ?, 2, 1, 0, 'Y', 0, ?, ?, ?, ?)"),
            {currency, SqlReal(price), SqlReal(endUtc - 7), SqlReal(endUtc), reserve,
             QString::number(product < 0 ? m_product : product)}));
    }

    int run(const QStringList &args, QString *out, QString *err = nullptr)
    {
        const testing::CliRun r =
            testing::runCliOn(m_dir->filePath(QStringLiteral("bidlark.db")), m_dir->filePath(QStringLiteral("bidlark.ini")),
                              args, m_dir->filePath(QStringLiteral("bidlark-cli")));
        if (out)
            *out = r.out;
        if (err)
            *err = r.err;
        return r.code;
    }

    QStringList lines(const QString &out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private slots:
    void init()
    {
        // A new temporary directory per test, so each test starts from a fresh database and
        // without a settings file from an earlier test.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        Database db;
        QVERIFY(db.open(m_dir->filePath(QStringLiteral("bidlark.db"))));
        // Schema::create lays out the tables on the empty database file.
        Schema::create(db);
        db.exec(QStringLiteral("insert into kategorie (name) values ('Cameras')"));
        m_category = db.lastInsertRowId();
        db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('Nikon', %1)").arg(m_category));
        m_product = db.lastInsertRowId();
        db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('Canon', %1)").arg(m_category));
        const qint64 other = db.lastInsertRowId();
        // Nikon's EUR sales are 10, 20, 30 and 90, the 90 with reserve 'Y'. The 100 is in "US $",
        // and the 50 belongs to Canon.
        sale(db, 10, utcOf(2003, 1, 5)); // a Sunday
        sale(db, 20, utcOf(2004, 1, 5)); // a Monday
        sale(db, 30, utcOf(2003, 3, 3)); // a Monday
        sale(db, 100, utcOf(2003, 3, 4), QStringLiteral("US $"));
        sale(db, 90, utcOf(2003, 3, 4), QStringLiteral("EUR"), QStringLiteral("Y"));
        sale(db, 50, utcOf(2003, 6, 1), QStringLiteral("EUR"), QStringLiteral("N"), other);
    }

    void monthLinesAndAverage()
    {
        QString out;
        // "eur" in lower case still selects the EUR sales.
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("month"), QStringLiteral("--product"),
                      QString::number(m_product), QStringLiteral("--currency"), QStringLiteral("eur")},
                     &out),
                 0);
        const QStringList l = lines(out);
        // Twelve month lines and the average line.
        QCOMPARE(l.size(), 13);
        // January gathers the two January sales of different years, (10 + 20) / 2 = 15. February
        // has none and shows 0.00 with count 0.
        QCOMPARE(l[0], QStringLiteral("January\t15.00\t2"));
        QCOMPARE(l[1], QStringLiteral("February\t0.00\t0"));
        // March: (30 + 90) / 2 = 60.
        QCOMPARE(l[2], QStringLiteral("March\t60.00\t2"));
        // The average is taken over the sales, not the months: (10 + 20 + 30 + 90) / 4 = 37.50.
        QCOMPARE(l[12], QStringLiteral("average=37.50"));
    }

    void reservePriceLeavesOutUnmetReserves()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("month"), QStringLiteral("--product"),
                      QString::number(m_product), QStringLiteral("--currency"), QStringLiteral("EUR"),
                      QStringLiteral("--reserve-price")},
                     &out),
                 0);
        // --reserve-price drops the sale with reserve 'Y'. March keeps 30 alone, and the average
        // becomes (10 + 20 + 30) / 3 = 20.
        QCOMPARE(lines(out).at(2), QStringLiteral("March\t30.00\t1"));
        QCOMPARE(lines(out).last(), QStringLiteral("average=20.00"));
    }

    void preferredCurrencyMissingTakesTheFirst()
    {
        QString out;
        // No GBP sale exists, so another currency is taken. Monday's 25.00 from 20 and 30 shows it
        // is EUR here.
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("weekday"), QStringLiteral("--product"),
                      QString::number(m_product), QStringLiteral("--currency"), QStringLiteral("GBP")},
                     &out),
                 0);
        const QStringList l = lines(out);
        // Seven weekday lines and the average.
        QCOMPARE(l.size(), 8);
        QCOMPARE(l[0], QStringLiteral("Monday\t25.00\t2"));
        QCOMPARE(l[6], QStringLiteral("Sunday\t10.00\t1"));
        // The default is the settings' currency, "US $" in a new settings file.
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("weekday"), QStringLiteral("--product"),
                      QString::number(m_product)},
                     &out),
                 0);
        // Only the single 100 sale is in that currency, so it alone makes the average.
        QCOMPARE(lines(out).last(), QStringLiteral("average=100.00"));
    }

    void timelineAndCategory()
    {
        QString out;
        // By category both products count, so Canon's 50 shows up in month 6.
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("timeline"), QStringLiteral("--category"),
                      QString::number(m_category), QStringLiteral("--currency"), QStringLiteral("EUR")},
                     &out),
                 0);
        const QStringList l = lines(out);
        // 24 months over the two years plus the average line. Months without sales print 0.00 with
        // count 0.
        QCOMPARE(l.size(), 25);
        QCOMPARE(l[0], QStringLiteral("1.2003\t10.00\t1"));
        QCOMPARE(l[5], QStringLiteral("6.2003\t50.00\t1"));
        QCOMPARE(l[23], QStringLiteral("12.2004\t0.00\t0"));
    }

    void shortTermWithFixedNow()
    {
        QString out;
        // 2003-03-10 12:00 local: the sale of 3 March is 7 days old, bucket 1 with interval 7.
        const QString now = QString::number(DayNumberFromDateTime(QDate(2003, 3, 10), QTime(12, 0)), 'f', 6);
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("shortterm"), QStringLiteral("--product"),
                      QString::number(m_product), QStringLiteral("--currency"), QStringLiteral("EUR"),
                      QStringLiteral("--interval"), QStringLiteral("7"), QStringLiteral("--now"), now},
                     &out),
                 0);
        const QStringList l = lines(out);
        QCOMPARE(l.size(), 16);
        // Bucket 0 is labelled with the now date and holds the 90 sale six days earlier. The 100
        // of the same day is left out by its currency.
        QCOMPARE(l[0], QStringLiteral("3/10/03\t90.00\t1"));
        QCOMPARE(l[1], QStringLiteral("3/3/03\t30.00\t1"));
        // Interval 0 counts as 1.
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("shortterm"), QStringLiteral("--product"),
                      QString::number(m_product), QStringLiteral("--currency"), QStringLiteral("EUR"),
                      QStringLiteral("--interval"), QStringLiteral("0"), QStringLiteral("--now"), now},
                     &out),
                 0);
        // With an interval of 1 each bucket is one day, so index 6 is six days back and index 7
        // seven days back.
        QCOMPARE(lines(out).at(6), QStringLiteral("3/4/03\t90.00\t1"));
        QCOMPARE(lines(out).at(7), QStringLiteral("3/3/03\t30.00\t1"));
    }

    void distribution()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("distribution"), QStringLiteral("--product"),
                      QString::number(m_product), QStringLiteral("--currency"), QStringLiteral("EUR")},
                     &out),
                 0);
        // The bands are 50 wide: 10, 20 and 30 average 20 in the first, and 90 sits in the second.
        // The reserve sale counts because --reserve-price is not given. The median of the four
        // prices is (20 + 30) / 2 = 25. q1 17.50 lies three quarters of the way from 10 to 20, and
        // q3 45.00 a quarter of the way from 30 to 90.
        QCOMPARE(lines(out), (QStringList{"0.00-50.00\t20.00\t3", "50.00-100.00\t90.00\t1", "average=37.50",
                                          "median=25.00", "q1=17.50", "q3=45.00"}));
        // A category that does not exist is an error, not an empty chart.
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("distribution"), QStringLiteral("--category"),
                      QString::number(m_category + 1000)},
                     &out),
                 1);
    }

    void noItemsJustTheAverage()
    {
        Database db;
        // The database is opened alongside the command only to add an empty product, and it is
        // closed before the run.
        QVERIFY(db.open(m_dir->filePath(QStringLiteral("bidlark.db"))));
        db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('Empty', %1)").arg(m_category));
        const qint64 empty = db.lastInsertRowId();
        db.close();
        QString out;
        QCOMPARE(run({QStringLiteral("chart"), QStringLiteral("distribution"), QStringLiteral("--product"),
                      QString::number(empty)},
                     &out),
                 0);
        // With no sales the average is 0.00, and median and quartiles print "-".
        QCOMPARE(lines(out), (QStringList{"average=0.00", "median=-", "q1=-", "q3=-"}));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        // Code 2 rows are malformed or missing arguments; code 1 rows name ids that are not in the
        // database.
        QTest::newRow("no kind") << QStringList{"chart", "--product", "1"} << 2 << "give the chart kind";
        QTest::newRow("unknown kind")
            << QStringList{"chart", "months", "--product", "1"} << 2 << "unknown chart kind months";
        QTest::newRow("no node") << QStringList{"chart", "month"} << 2
                                 << "either --product ID or --category ID";
        QTest::newRow("both nodes") << QStringList{"chart", "month", "--product", "1", "--category", "1"} << 2
                                    << "either --product ID or --category ID";
        QTest::newRow("bad id") << QStringList{"chart", "month", "--product", "x"} << 2
                                << "--product needs an id";
        QTest::newRow("bad interval")
            << QStringList{"chart", "shortterm", "--product", "1", "--interval", "-1"} << 2
            << "--interval needs a number of days";
        QTest::newRow("bad now") << QStringList{"chart", "shortterm", "--product", "1", "--now", "soon"} << 2
                                 << "--now needs a day number";
        QTest::newRow("unknown product")
            << QStringList{"chart", "month", "--product", "999"} << 1 << "no product with the id 999";
        QTest::newRow("unknown category")
            << QStringList{"chart", "hour", "--category", "999"} << 1 << "no category with the id 999";
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QString out, err;
        // Every error prints nothing on stdout and exactly one line on stderr, which must contain
        // the row's message.
        QCOMPARE(run(args, &out, &err), code);
        QVERIFY(out.isEmpty());
        QCOMPARE(lines(err).size(), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestChartCli)
#include "tst_chartcli.moc"
