#include "core/ebay/itemnumber.h"

#include <QtTest>

using namespace bidlark;

class TestItemNumber : public QObject
{
    Q_OBJECT

private slots:
    void itemNumberFromUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<qint64>("number");
        const QString script = "http://cgi.ebay.com/ws/eBayISAPI.dll?";
        QTest::newRow("item then category") << script + "ViewItem&item=2143&category=7" << qint64(2143);
        QTest::newRow("category then item") << script + "ViewItem&category=7&item=2143" << qint64(2143);
        QTest::newRow("item last") << script + "ViewItem&item=2143" << qint64(2143);
        QTest::newRow("not a number") << script + "ViewItem&item=abc" << qint64(0);
        QTest::newRow("home page") << "http://www.ebay.com/" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("category without item") << script + "ViewItem&category=7" << qint64(0);
        QTest::newRow("category then other key") << script + "ViewItem&category=7&x=5" << qint64(0);
        QTest::newRow("any character after item") << script + "ViewItem&item:2143" << qint64(2143);
        QTest::newRow("case matters") << script + "viewitem&item=2143" << qint64(0);
        QTest::newRow("64-bit number") << script + "ViewItem&item=9223372036854775807" << qint64(9223372036854775807LL);
        QTest::newRow("beyond 64 bits") << script + "ViewItem&item=9223372036854775808" << qint64(0);
        QTest::newRow("negative") << script + "ViewItem&item=-5" << qint64(0);
        QTest::newRow("nothing after marker") << script + "ViewItem&item" << qint64(0);
        QTest::newRow("old form wins over path") << "http://x.test/itm/555?ViewItem&item=abc" << qint64(0);
        QTest::newRow("itm number") << "https://www.ebay.com/itm/123456789012" << qint64(123456789012LL);
        QTest::newRow("itm number query") << "https://www.ebay.com/itm/123456789012?hash=item1&var=0" << qint64(123456789012LL);
        QTest::newRow("itm number fragment") << "https://www.ebay.com/itm/123456789012#desc" << qint64(123456789012LL);
        QTest::newRow("itm number slash") << "https://www.ebay.com/itm/123456789012/" << qint64(123456789012LL);
        QTest::newRow("itm title number") << "https://www.ebay.de/itm/Vintage-Guitar-1965/2143" << qint64(2143);
        QTest::newRow("itm title number query") << "https://www.ebay.com/itm/Vintage-Guitar/2143?hash=1" << qint64(2143);
        QTest::newRow("itm title only") << "https://www.ebay.com/itm/Vintage-Guitar" << qint64(0);
        QTest::newRow("itm title words with digits") << "https://www.ebay.com/itm/1965-Guitar/2143" << qint64(2143);
        QTest::newRow("itm nothing") << "https://www.ebay.com/itm/" << qint64(0);
        QTest::newRow("itm too deep") << "https://www.ebay.com/itm/a/b/2143" << qint64(0);
        QTest::newRow("search page") << "https://www.ebay.com/sch/i.html?_nkw=guitar&item=5" << qint64(0);
    }

    void itemNumberFromUrl()
    {
        QFETCH(QString, address);
        QFETCH(qint64, number);
        QCOMPARE(ItemNumberFromUrl(address), number);
    }
};

QTEST_GUILESS_MAIN(TestItemNumber)
#include "tst_itemnumber.moc"
