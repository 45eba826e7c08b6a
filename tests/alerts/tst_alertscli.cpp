/*
 * Runs the command-line "alarms" and "watch" commands as a separate process against the fixture's
 * database and settings file, and checks their tab-separated output lines and exit codes. init
 * gives each test a product with three ended sales at 40, 50 and 60, and a stored alarm for prices
 * 10 % below the average within 120 minutes. Offers under 45 that end in the next two hours are
 * therefore hits. All ends are day numbers based on the current local time, so items must be added
 * only after init has set m_nowUtc.
 */
#include "support/clirun.h"
#include "core/alerts/pricealarms.h"
#include "core/ebay/ebaydatetime.h"
#include "store/storefixture.h"

#include <QDateTime>
#include <QtTest>

using namespace bidlark;

class TestAlertsCli : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Product that init creates anew for each test; add files every item under it.
    qint64 m_product = 0;
    // Current time as a UTC day number. It is the base for every item end and for the end values
    // expected in the output.
    double m_nowUtc = 0;

    int run(const QStringList &args, QString *out, QString *err = nullptr)
    {
        // Each call starts the command on the fixture's database file and on a settings file in
        // the fixture directory, the one the alarms rows may write before running.
        const testing::CliRun r = testing::runCliOn(fx.db.fileName(), fx.dir->filePath(QStringLiteral("bidlark.ini")), args,
                                                    fx.dir->filePath(QStringLiteral("bidlark-cli")));
        if (out)
            *out = r.out;
        if (err)
            *err = r.err;
        return r.code;
    }

    // Minutes become a day fraction by dividing by 1440, so 60 gives m_nowUtc + 0.041667 and
    // negative minutes give an end in the past. The tab in the title comes back as a space ("Lens
    // 1"), since the output fields are themselves split on tabs.
    qint64 add(qint64 number, double price, double minutes, const QString &ended = QStringLiteral("N"), int type = 0)
    {
        StoreFixture::Item i;
        i.nummer = number;
        i.title = QStringLiteral("Lens\t%1").arg(number);
        i.price = price;
        i.ended = ended;
        i.ende = m_nowUtc + minutes / 1440.0;
        i.auctionType = type;
        return fx.item(m_product, i);
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        m_product = fx.product(QStringLiteral("Nikon"), fx.category(QStringLiteral("Cameras")));
        const QDateTime now = QDateTime::currentDateTime();
        m_nowUtc = UtcFromLocalDayNumber(DayNumberFromDateTime(now.date(), now.time()));
        // Each ended sale's number equals its price. They ended 3000 minutes ago and give the
        // average of 50 that the alarm measures against.
        for (double price : {40.0, 50.0, 60.0})
            add(qint64(price), price, -3000, QStringLiteral("Y"));
        AlarmSettings s;
        s.on = true;
        s.kind = AlarmBelowAverage;
        s.value = 10;
        s.minutes = 120;
        QVERIFY(PriceAlarms::storeAlarm(fx.db, m_product, s));
    }

    void alarms_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("numbers");
        // With the default settings both buy-it-now offer 2 (ends in 30 minutes) and offer 1 (ends
        // in 60) are listed, soonest end first.
        QTest::newRow("buy-it-now counted") << QString() << QStringList{QStringLiteral("2"), QStringLiteral("1")};
        // Setting alarmsofortbauf to 0 in the settings file drops buy-it-now offers, leaving only
        // offer 1.
        QTest::newRow("buy-it-now left out")
            << QStringLiteral("[PRG]\nalarmsofortbauf=0\n") << QStringList{QStringLiteral("1")};
    }

    void alarms()
    {
        QFETCH(QString, ini);
        QFETCH(QStringList, numbers);
        if (!ini.isEmpty()) {
            QFile f(fx.dir->filePath(QStringLiteral("bidlark.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini.toUtf8());
        }
        add(1, 44.5, 60);
        // Type 2 is buy-it-now. Its price of 30 is below the threshold of 45, and it ends within
        // the 120 minutes.
        add(2, 30, 30, QStringLiteral("N"), 2);
        add(3, 45, 30);       // not below the threshold
        add(4, 10, 300);      // after the alarm time
        QString out, err;
        QCOMPARE(run({QStringLiteral("alarms")}, &out, &err), 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList got;
        for (const QString &line : lines)
            got << line.split(QLatin1Char('\t')).value(1);
        QCOMPARE(got, numbers);
        // In both rows offer 1 ends last, so the last line is its full row: product, number,
        // title, price with two decimals, currency and the end as SqlReal writes it.
        const QStringList first = lines.last().split(QLatin1Char('\t'));
        QCOMPARE(first, (QStringList{QStringLiteral("Nikon"), QStringLiteral("1"), QStringLiteral("Lens 1"),
                                     QStringLiteral("44.50"), QStringLiteral("EUR"), SqlReal(m_nowUtc + 60 / 1440.0)}));
    }

    void watch()
    {
        add(7, 10, 30);
        // Item 8 ended 30 minutes ago yet is listed, so watch lists marked items whether or not
        // they have ended.
        add(8, 10, -30);
        // Item 9 gets no mark and must not appear in the output.
        add(9, 10, 60);
        fx.db.exec(QStringLiteral("update item set reserved_02 = 'Y' where nummer = 7"));
        fx.db.exec(QStringLiteral("update item set reserved_02 = 'N' where nummer = 8"));
        QString out;
        QCOMPARE(run({QStringLiteral("watch")}, &out), 0);
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Lines come ordered by end, so the ended item 8 precedes item 7. Each line holds the
        // number, mark, end, product name and title.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].split(QLatin1Char('\t')).mid(0, 2), (QStringList{QStringLiteral("8"), QStringLiteral("N")}));
        QCOMPARE(lines[1].split(QLatin1Char('\t')),
                 (QStringList{QStringLiteral("7"), QStringLiteral("Y"), SqlReal(m_nowUtc + 30 / 1440.0),
                              QStringLiteral("Nikon"), QStringLiteral("Lens 7")}));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Exit code 2 is for a command given an argument it does not take; code 1 is for a
        // database without the item table.
        QTest::newRow("alarms with an argument") << QStringList{QStringLiteral("alarms"), QStringLiteral("x")} << 2;
        QTest::newRow("watch with an argument") << QStringList{QStringLiteral("watch"), QStringLiteral("x")} << 2;
        QTest::newRow("alarms without item table") << QStringList{QStringLiteral("alarms")} << 1;
        QTest::newRow("watch without item table") << QStringList{QStringLiteral("watch")} << 1;
    }

    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        if (code == 1)
            QVERIFY(fx.db.exec(QStringLiteral("alter table item rename to item_gone")));
        QString out, err;
        QCOMPARE(run(args, &out, &err), code);
        // Either kind of failure writes nothing to stdout and some text to stderr.
        QVERIFY(out.isEmpty());
        QVERIFY(!err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAlertsCli)
#include "tst_alertscli.moc"
