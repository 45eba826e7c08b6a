/*
 * Tests ItemFilter, which turns its on switch, type and status flags, country, region and price
 * bounds into an SQL text that starts with " and" and is appended to a query's where clause. The
 * table-driven rows build a filter from a comma separated flag list and compare the exact
 * fragment, with and without the status part. A second test maps Settings fields onto the filter
 * and back. A third runs the fragment on a fixture database, to show that it parses and narrows
 * the rows.
 */
#include "core/analysis/itemfilter.h"
#include "core/app/settings.h"
#include "storefixture.h"

#include <QtTest>

using namespace bidlark;

class TestItemFilter : public QObject
{
    Q_OBJECT

private slots:
    void condition_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("withStatus");
        QTest::addColumn<QString>("expected");

        // setup: comma separated flags of the filter; "active" switches it on
        QTest::newRow("inactive ignores everything")
            << "power,sold,country=DE,from=10" << true << "";
        // With only active set and every "all" flag still on, nothing is written; the row before
        // shows that without active even set flags are ignored.
        QTest::newRow("active, all, empty texts") << "active" << true << "";
        // The parts come in a fixed order: type, then status, then country, with the price bound
        // after the country.
        QTest::newRow("the example: power, sold, country, lower bound")
            << "active,power,sold,country=Germany,from=10" << true
            << " and auktion_type = 1 and auktion_type in(0,1) and beendet = 'Y' and anz_gebote > 0"
               " and reserved_01 = 'Germany' and preis >= 10";
        // Buy-it-now selects type 2 while "sold" adds auktion_type in(0,1), so no row can match;
        // both parts are still written.
        QTest::newRow("buy-it-now with sold matches nothing but keeps both parts")
            << "active,buynow,sold" << true
            << " and auktion_type = 2 and auktion_type in(0,1) and beendet = 'Y' and anz_gebote > 0";
        // With withStatus false the status part is dropped, so a filter whose only flag is a
        // status flag yields an empty fragment.
        QTest::newRow("statistics leave the status out") << "active,open" << false << "";
        QTest::newRow("open") << "active,open" << true << " and beendet = 'N'";
        QTest::newRow("ended") << "active,ended" << true << " and beendet = 'Y'";
        QTest::newRow("not sold") << "active,notsold" << true
                                  << " and auktion_type in(0,1) and beendet = 'Y' and anz_gebote = 0";
        QTest::newRow("auctions") << "active,auctions" << true << " and auktion_type = 0";
        // Power wins over buy-it-now even though buynow is set first, so the choice follows the
        // filter's own check order, not the setup order; open over ended works the same way.
        QTest::newRow("first type flag wins") << "active,buynow,power" << true << " and auktion_type = 1";
        QTest::newRow("first status flag wins") << "active,ended,open" << true << " and beendet = 'N'";
        QTest::newRow("only the upper bound") << "active,to=99.5" << true << " and preis <= 99.5";
        QTest::newRow("only the lower bound") << "active,from=3" << true << " and preis >= 3";
        // The bounds go into "between" as given; 50 and 10 are not reordered.
        QTest::newRow("both bounds, not swapped") << "active,from=50,to=10" << true
                                                  << " and preis between 50 and 10";
        QTest::newRow("decimal comma becomes a point") << "active,from=12;5" << true << " and preis >= 12.5";
        // "10 or 1=1" is no number, so only the upper bound 20 is written.
        QTest::newRow("a bound that is no number is left out")
            << "active,from=10 or 1=1,to=20" << true << " and preis <= 20";
        // A single quote inside a text is doubled, as SQL string literals require.
        QTest::newRow("quote in country and region")
            << "active,country=Cote d'Ivoire,region=O'Hare" << true
            << " and reserved_01 = 'Cote d''Ivoire' and region = 'O''Hare'";
    }

    void condition()
    {
        QFETCH(QString, setup);
        QFETCH(bool, withStatus);
        QFETCH(QString, expected);

        ItemFilter f;
        for (const QString &part : setup.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            // Everything after the first '=' is the value, so "from=10 or 1=1" keeps "10 or 1=1".
            // ';' stands for ',' because ',' already separates the flags, so "from=12;5" becomes
            // "12,5".
            const QString value = part.section(QLatin1Char('='), 1).replace(QLatin1Char(';'), QLatin1Char(','));
            // Each type or status flag also clears the matching "all" flag so that the filter
            // narrows by it; an unknown key fails the row.
            if (key == QLatin1String("active")) f.active = true;
            else if (key == QLatin1String("auctions")) { f.typeAll = false; f.typeAuctions = true; }
            else if (key == QLatin1String("power")) { f.typeAll = false; f.typePower = true; }
            else if (key == QLatin1String("buynow")) { f.typeAll = false; f.typeBuyItNow = true; }
            else if (key == QLatin1String("open")) { f.statusAll = false; f.statusOpen = true; }
            else if (key == QLatin1String("ended")) { f.statusAll = false; f.statusEnded = true; }
            else if (key == QLatin1String("sold")) { f.statusAll = false; f.statusSold = true; }
            else if (key == QLatin1String("notsold")) { f.statusAll = false; f.statusNotSold = true; }
            else if (key == QLatin1String("country")) f.country = value;
            else if (key == QLatin1String("region")) f.region = value;
            else if (key == QLatin1String("from")) f.priceFrom = value;
            else if (key == QLatin1String("to")) f.priceTo = value;
            else QFAIL(qPrintable(part));
        }
        QCOMPARE(f.FilterCondition(withStatus), expected);
    }

    void settingsRoundTrip()
    {
        Settings s;
        // These flags must come back as an active filter with buy-it-now and not-sold and neither
        // "all" flag, and the country and upper price must survive the way back.
        s.fAktiv = true;
        s.fAllet = false;
        s.fSofort = true;
        s.fAlles = false;
        s.fNichtVerkauft = true;
        s.fCountry = QStringLiteral("Japan");
        s.fBisPreis = QStringLiteral("7");
        const ItemFilter f = ItemFilter::fromSettings(s);
        QVERIFY(f.active && f.typeBuyItNow && f.statusNotSold && !f.typeAll && !f.statusAll);
        QCOMPARE(f.country, QStringLiteral("Japan"));
        Settings back;
        f.toSettings(back);
        QCOMPARE(back.fSofort, true);
        QCOMPARE(back.fBisPreis, QStringLiteral("7"));
        QCOMPARE(back.fAllet, false);
    }

    // The fragment really runs and narrows: a country with a quote matches its items.
    void conditionRunsAgainstTheDatabase()
    {
        StoreFixture fx;
        QVERIFY(fx.open());
        const qint64 p = fx.product(QStringLiteral("P"), fx.category(QStringLiteral("K")));
        StoreFixture::Item a;
        a.nummer = 1;
        a.country = QStringLiteral("Cote d'Ivoire");
        a.price = 9.5;
        fx.item(p, a);
        StoreFixture::Item b;
        b.nummer = 2;
        b.price = 10;
        fx.item(p, b);

        ItemFilter f;
        f.active = true;
        f.country = QStringLiteral("Cote d'Ivoire");
        // "where 1=1" gives the fragment's leading " and" something to follow. Only item 1 has the
        // quoted country, so the doubled quote must read back in SQLite as one.
        QCOMPARE(fx.column(QStringLiteral("select nummer from item where 1=1") + f.FilterCondition(true)),
                 QStringList{QStringLiteral("1")});
        // The country is cleared so the price alone decides: "9,6" becomes 9.6, which drops item 1
        // at 9.5 and keeps item 2 at 10.
        f.country.clear();
        f.priceFrom = QStringLiteral("9,6");
        QCOMPARE(fx.column(QStringLiteral("select nummer from item where 1=1") + f.FilterCondition(true)),
                 QStringList{QStringLiteral("2")});
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestItemFilter)
#include "tst_itemfilter.moc"
