#include "core/ebay/itempagefields.h"
#include "core/ebay/itempagelayouts.h"
#include "core/ebay/itempagemarkup.h"
#include "core/ebay/pagedecoding.h"
#include "support/fakesite.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace bidlark;

namespace {

using F = ParsedItem;
using FieldValues = QList<QPair<int, QString>>;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString dataDir()
{
    return QStringLiteral(BIDLARK_TESTS_SOURCE_DIR "/ebay/data");
}

// A page of the 2007-2008 layout around `body`: a heading, the item number, the seller box.
QString page2008(const QString &body)
{
    return "<html><body><h1>Old camera</h1><table><tr><td>Item number: 42</td></tr></table>" + body
           + "<h2>Meet the seller</h2><table><tr><td>Seller:</td><td><a>boxseller</a> ( <a>5</a> )</td></tr></table>"
             "<h2>Description</h2><p>Current bid:</p><p>US $999.00</p><p>Ended:</p><p>never</p></body></html>";
}

// A page of today's layout: its canonical address, `head` and `body`.
QString pageToday(const QString &body, const QString &head = QString())
{
    return "<!DOCTYPE html><html><head><link rel=\"canonical\" href=\"https://www.ebay.com/itm/123456789012\">" + head
           + "</head><body>" + body + "</body></html>";
}

QString jsonLd(const QString &offer, const QString &name = "Data name")
{
    return "<script type=\"application/ld+json\">{\"@context\":\"https://schema.org/\",\"@type\":\"Product\",\"name\":\""
           + name + "\",\"offers\":{\"@type\":\"Offer\"" + offer + "}}</script>";
}

// A page whose text runs are exactly `lines`.
QByteArray linesPage(const QStringList &lines)
{
    QByteArray page = "<html><head><title>t</title></head><body>\n";
    for (const QString &l : lines)
        page += "<p>" + l.toUtf8() + "</p>\n";
    return page + "</body></html>\n";
}

// The lines of an original-layout auction down to its description heading.
QStringList originalTop(const QString &number = "4711")
{
    return {"eBay",
            "Back to list",
            "Listed in category",
            "Guitar",
            "Item number: " + number,
            "Current bid:",
            "US $12.50",
            "Time left:",
            "1 days 2 hours",
            "7 days listing",
            "Ends Jul-20-03 13:00:00 PDT",
            "Quantity:",
            "1",
            "History:",
            "2 bids",
            "Location:",
            "Item location",
            "USA/Ohio",
            "Seller information",
            "seller1"};
}

QStringList filler(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("Paragraph %1 of the description").arg(i);
    return out;
}

// The reading as far as the record needs, and the reading of every line, agree in everything.
void compareShortAndWhole(const QByteArray &body, const QByteArray &contentType = QByteArray())
{
    const ItemPageReading asNeeded = ReadItemPageAnyLayoutBytes(body, contentType);
    const ItemPageReading whole = ReadItemPageAnyLayoutBytes(body, contentType, QUrl(), LinesToRead::All);
    QCOMPARE(ItemPageLayoutName(asNeeded.layout), ItemPageLayoutName(whole.layout));
    QCOMPARE(asNeeded.result.status, whole.result.status);
    QCOMPARE(asNeeded.result.toText(), whole.result.toText());
    QCOMPARE(asNeeded.result.error, whole.result.error);
}

void checkFields(const ItemPageReading &r, const FieldValues &fields)
{
    QVERIFY2(r.result.isItem(), qPrintable(r.result.toText() + " " + r.result.error));
    for (const auto &[field, value] : fields)
        QVERIFY2(r.result.item[field] == value,
                 qPrintable(QStringLiteral("field %1: \"%2\", expected \"%3\"").arg(field).arg(r.result.item[field], value)));
}

} // namespace

Q_DECLARE_METATYPE(FieldValues)

class TestItemPageLayouts : public QObject
{
    Q_OBJECT

private slots:
    // Whole pages built to look like the site's, each next to its layout and expected result.
    void wholePages_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(dataDir() + "/layouts").entryList({"*.html"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 7);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }

    void wholePages()
    {
        QFETCH(QString, file);
        const QString base = dataDir() + "/layouts/" + file.chopped(5);
        const QStringList expected = QString::fromUtf8(readFile(base + ".expected")).trimmed().split(u'\n');
        QCOMPARE(expected.size(), 2);
        const ItemPageReading r = ReadItemPageAnyLayoutBytes(readFile(base + ".html"));
        QCOMPARE(ItemPageLayoutName(r.layout), expected.at(0));
        QVERIFY2(!r.result.isParseError(), qPrintable(r.result.error));
        QCOMPARE(r.result.toText(), expected.at(1));
    }

    // Every page of the original layout reads exactly as ParseItemPage reads it.
    void originalPagesReadAsBefore_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(dataDir()).entryList({"*.html"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 10);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }

    void originalPagesReadAsBefore()
    {
        QFETCH(QString, file);
        const QByteArray body = readFile(dataDir() + "/" + file);
        const ItemPageResult before = ParseItemPageBytes(body);
        const ItemPageReading r = ReadItemPageAnyLayoutBytes(body);
        QCOMPARE(r.layout, ItemPageLayout::Original);
        QCOMPARE(r.result.status, before.status);
        QCOMPARE(r.result.toText(), before.toText());
        QCOMPARE(r.result.error, before.error);
    }

    void layoutSigns_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("layout");
        const QString old = "<p>T</p><p>Item number: 7</p><p>a</p><p>b</p><p>Price:</p><p>$1</p>";
        QTest::newRow("original") << old << "2003";
        QTest::newRow("original, later labels only in its description")
            << old + "<p>Description</p><p>Meet the seller</p><p>Item location:</p><p>price:</p>" << "2003";
        QTest::newRow("original, an item address in its description")
            << old + "<p>Description</p><a href=\"http://www.ebay.com/itm/99\">x</a>" << "2003";
        QTest::newRow("2008: meet the seller") << "<p>Meet the seller</p>" + old << "2007-2008";
        QTest::newRow("2008: listing details") << old + "<h2>Listing and payment details: Show</h2>" << "2007-2008";
        QTest::newRow("2008: price after an image") << "<td><img src=bin.gif> price:</td>" << "2007-2008";
        QTest::newRow("2008: item location") << "<td>Item location:</td>" << "2007-2008";
        QTest::newRow("2008: starting time") << "<td>Starting time:</td>" << "2007-2008";
        QTest::newRow("2008: buy it now price") << "<td>Buy It Now price: US $5</td>" << "2007-2008";
        QTest::newRow("today: canonical") << "<link rel=canonical href=https://www.ebay.de/itm/123>" + old << "today";
        QTest::newRow("today: canonical with title")
            << "<link href=\"https://www.ebay.com/itm/Nice-Lamp/123?x=1\" rel=\"canonical\">" << "today";
        QTest::newRow("today: og:url") << "<meta property=\"og:url\" content=\"https://www.ebay.com/itm/123\">" << "today";
        QTest::newRow("today: price class") << "<div class=\"a x-price-primary b\"><span>US $1</span></div>" << "today";
        QTest::newRow("today: title class") << "<h1 class=x-item-title__mainTitle>T</h1>" << "today";
        QTest::newRow("today: JSON-LD product") << jsonLd(",\"price\":\"1\"") << "today";
        QTest::newRow("canonical without an item number") << "<link rel=canonical href=https://www.ebay.com/b/123x>" + old
                                                          << "2003";
    }

    void layoutSigns()
    {
        QFETCH(QString, page);
        QFETCH(QString, layout);
        QCOMPARE(ItemPageLayoutName(ReadItemPageAnyLayout(page).layout), layout);
        // The bytes are searched for the signs 16 places at a time: a sign at every place of a block.
        for (int shift = 0; shift < 40; ++shift) {
            const QByteArray body = "<!--" + QByteArray(shift, '.') + "-->" + page.toUtf8();
            QCOMPARE(ItemPageLayoutName(ReadItemPageAnyLayoutBytes(body).layout), layout);
        }
    }

    void labels2008_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<FieldValues>("fields");
        QTest::newRow("price after the Buy It Now image")
            << "<table><tr><td><img src=bin.gif alt=\"Buy It Now\"> price:</td><td>US $14.95</td></tr></table>"
            << FieldValues{{F::Currency, "US $"}, {F::Price, "14.95"}, {F::AuctionType, "2"}, {F::Bids, ""}};
        QTest::newRow("Buy It Now price alone") << "<p>Buy It Now price:</p><p>GBP 3.50</p>"
                                                << FieldValues{{F::Currency, "GBP"}, {F::Price, "3.50"}, {F::AuctionType, "2"}};
        QTest::newRow("auction with a Buy It Now price")
            << "<p>Starting bid:</p><p>US $1.00</p><p>Buy It Now price:</p><p>US $50.00</p>"
            << FieldValues{{F::Price, "1.00"}, {F::AuctionType, "0"}};
        QTest::newRow("winning bid, not the starting bid of the details")
            << "<p>Winning bid:</p><p>US $152.50</p><p>Listing and payment details:</p><p>Starting bid:</p><p>US $9.99</p>"
            << FieldValues{{F::Price, "152.50"}};
        QTest::newRow("label and value in one text run") << "<p>Current bid: US $5.25</p>"
                                                         << FieldValues{{F::Price, "5.25"}, {F::Currency, "US $"}};
        QTest::newRow("end time with the time left after it")
            << "<p>Current bid:</p><p>$1</p><p>End time:</p><p>Jul-20-08 13:00:00 PDT (2 days 3 hours)</p>"
            << FieldValues{{F::Ended, "N"}, {F::End, "39649.833333"}, {F::Start, "-693593.0"}};
        QTest::newRow("ended, start from the duration")
            << "<p>Current bid:</p><p>$1</p><p>Ended:</p><p>Jul-20-08 13:00:00 PDT</p><p>Duration:</p><p>7 days</p>"
            << FieldValues{{F::Ended, "Y"}, {F::End, "39649.833333"}, {F::Start, "39642.833333"}};
        QTest::newRow("starting time") << "<p>Current bid:</p><p>$1</p><p>Starting time:</p><p>Jul-13-08 13:00:00 PDT</p>"
                                       << FieldValues{{F::Start, "39642.833333"}, {F::End, "-693593.0"}};
        QTest::newRow("time left with the end in brackets")
            << "<p>Current bid:</p><p>$1</p><p>Time left:</p><p>2 days 3 hours (Jul-20-08 13:00:00 PDT)</p>"
            << FieldValues{{F::Ended, "N"}, {F::End, "39649.833333"}};
        QTest::newRow("quantity available makes a power auction")
            << "<p>Starting bid:</p><p>$1</p><p>Quantity:</p><p>3 available</p>"
            << FieldValues{{F::Quantity, "3"}, {F::AuctionType, "1"}};
        QTest::newRow("more than 10 available") << "<p>price:</p><p>$1</p><p>More than 10 available</p>"
                                                << FieldValues{{F::Quantity, "10"}, {F::AuctionType, "2"}};
        QTest::newRow("last one") << "<p>price:</p><p>$1</p><p>Last One</p>" << FieldValues{{F::Quantity, "1"}};
        QTest::newRow("only sold") << "<p>price:</p><p>$1</p><p>History:</p><p>5 sold</p>" << FieldValues{{F::Quantity, "5"}};
        QTest::newRow("bids") << "<p>Current bid:</p><p>$1</p><p>History:</p><p><a>1 bid</a></p>"
                              << FieldValues{{F::Bids, "1"}};
        QTest::newRow("seller of the box, not of the description")
            << "<p>price:</p><p>$1</p>" << FieldValues{{F::Seller, "boxseller"}};
        QTest::newRow("location without a comma") << "<p>price:</p><p>$1</p><p>Item location:</p><p>Berlin</p>"
                                                  << FieldValues{{F::Country, "Berlin"}, {F::Region, " "}};
        QTest::newRow("location in the same run") << "<p>price:</p><p>$1</p><p>Item location: Leeds, United Kingdom</p>"
                                                  << FieldValues{{F::Country, "United Kingdom"}, {F::Region, "Leeds"}};
        QTest::newRow("reserve not met in brackets") << "<p>Current bid:</p><p>$1</p><p>(Reserve not met)</p>"
                                                     << FieldValues{{F::ReserveNotMet, "Y"}};
        QTest::newRow("ended early with Buy It Now")
            << "<p>Winning bid:</p><p>$1</p><p>Auction ended early with Buy It Now.</p>" << FieldValues{{F::BoughtNow, "Y"}};
    }

    void labels2008()
    {
        QFETCH(QString, body);
        QFETCH(FieldValues, fields);
        const ItemPageReading r = ReadItemPageAnyLayout(page2008(body));
        QCOMPARE(r.layout, ItemPageLayout::Listing2008);
        checkFields(r, fields);
        QCOMPARE(r.result.item[F::Number], QString("42"));
        QCOMPARE(r.result.item[F::Title], QString("Old camera"));
    }

    void numbersAreTrimmed_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("2003: two blanks") << "<p>T</p><p>Item number:  2143</p><p>a</p><p>b</p><p>Price:</p><p>$1</p>";
        QTest::newRow("2003: no-break space") << "<p>T</p><p>Item number:&nbsp;&nbsp;2143&nbsp;</p><p>a</p><p>b</p><p>Price:</p><p>$1</p>";
        QTest::newRow("2008: a line break in the run") << page2008("<p>Item number:\n      2143</p><p>price:</p><p>$1</p>")
                                                              .replace("Item number: 42", "x");
        QTest::newRow("2008: value on the next line") << page2008("<p>price:</p><p>$1</p>").replace(
            "<td>Item number: 42</td>", "<td>Item number:</td><td> 2143 </td>");
        QTest::newRow("today: item number row") << "<div class=x-price-primary>$1</div><span>eBay item number:</span><span>&nbsp;2143</span>";
    }

    void numbersAreTrimmed()
    {
        QFETCH(QString, page);
        const ItemPageReading r = ReadItemPageAnyLayout(page);
        QVERIFY2(r.result.isItem(), qPrintable(r.result.toText() + r.result.error));
        QCOMPARE(r.result.item[F::Number], QString("2143"));
        QCOMPARE(r.result.item.itemNumber(), qint64(2143));
    }

    void fails2008_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no price") << "<p>Item location:</p><p>Berlin</p>" << int(ItemPageResult::Status::UnknownPage);
        QTest::newRow("a date that does not read") << "<p>price:</p><p>$1</p><p>Ended:</p><p>Jly-20-08 13:00:00 PDT</p>"
                                                   << int(ItemPageResult::Status::ParseError);
        QTest::newRow("unavailable before any price") << "<p>Our Site Is Temporarily Unavailable</p><p>price:</p><p>$1</p>"
                                                      << int(ItemPageResult::Status::TmpUnavailable);
        QTest::newRow("price before an unavailable line") << "<p>price:</p><p>$1</p><p>Our Site Is Temporarily Unavailable</p>"
                                                          << int(ItemPageResult::Status::Item);
    }

    void fails2008()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        const ItemPageReading r = ReadItemPageAnyLayout(page2008(body));
        QCOMPARE(int(r.result.status), status);
        if (r.result.isParseError())
            QVERIFY(r.result.error.contains("Jly-20-08"));
    }

    void labelsToday_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<FieldValues>("fields");
        QTest::newRow("visible price before the data's conversion")
            << pageToday("<div class=x-price-primary><span>EUR 164,00</span></div>",
                         jsonLd(",\"price\":\"176.33\",\"priceCurrency\":\"USD\""))
            << FieldValues{{F::Currency, "EUR"}, {F::Price, "164.00"}, {F::Title, "Data name"}};
        QTest::newRow("data price only") << pageToday("", jsonLd(",\"price\":\"24.99\",\"priceCurrency\":\"USD\""))
                                         << FieldValues{{F::Currency, "US $"}, {F::Price, "24.99"}, {F::AuctionType, "2"}};
        QTest::newRow("data price as a number") << pageToday("", jsonLd(",\"price\":24.5,\"priceCurrency\":\"GBP\""))
                                                << FieldValues{{F::Currency, "GBP"}, {F::Price, "24.50"}};
        QTest::newRow("offers as a list, inside a graph")
            << pageToday("", "<script type=application/ld+json>{\"@graph\":[{\"@type\":\"WebPage\"},{\"@type\":[\"Product\"],"
                             "\"offers\":[{\"price\":\"3\"},{\"price\":\"4\"}]}]}</script>")
            << FieldValues{{F::Price, "3"}};
        QTest::newRow("microdata") << pageToday("<div itemscope><span itemprop=price content=\"12.00\">12,00 EUR</span>"
                                                "<meta itemprop=priceCurrency content=EUR><h2 itemprop=name>Micro</h2></div>")
                                   << FieldValues{{F::Currency, "EUR"}, {F::Price, "12.00"}, {F::Title, "Micro"}};
        QTest::newRow("price range: the first") << pageToday("<div class=x-price-primary>US $10.00 to US $20.00</div>")
                                                << FieldValues{{F::Currency, "US $"}, {F::Price, "10.00"}};
        QTest::newRow("currency after the amount") << pageToday("<div class=x-price-primary>1.234,50 EUR</div>")
                                                   << FieldValues{{F::Currency, "EUR"}, {F::Price, "1234.50"}};
        QTest::newRow("title: wbr splits no word, quotes doubled")
            << pageToday("<h1 class=\"x-item-title__mainTitle\"><span>O'Neil Super<wbr/>long<wbr>word &amp; more</span></h1>"
                         "<div class=x-price-primary>$1</div>")
            << FieldValues{{F::Title, "O''Neil Superlongword & more"}};
        QTest::newRow("title from the data, quotes doubled") << pageToday("", jsonLd(",\"price\":\"1\"", "Joe's \\\"best\\\""))
                                                             << FieldValues{{F::Title, "Joe''s \"best\""}};
        QTest::newRow("quantity: last one") << pageToday("<div class=x-price-primary>$1</div><div id=qtyAvailability>Last One</div>")
                                            << FieldValues{{F::Quantity, "1"}};
        QTest::newRow("quantity: older class, sold only")
            << pageToday("<div class=x-price-primary>$1</div><span class=d-quantity__availability><span>48 sold</span></span>")
            << FieldValues{{F::Quantity, "48"}};
        QTest::newRow("bids make an auction") << pageToday("<div class=x-price-primary>$1</div><span>1 bid</span>")
                                              << FieldValues{{F::Bids, "1"}, {F::AuctionType, "0"}};
        QTest::newRow("auction of several") << pageToday("<div class=x-price-primary>$1</div><span>[3 bids]</span>"
                                                         "<div id=qtyAvailability>4 available</div>")
                                            << FieldValues{{F::Bids, "3"}, {F::AuctionType, "1"}, {F::Quantity, "4"}};
        QTest::newRow("bid label without bids") << pageToday("<span>Starting bid:</span><div class=x-price-primary>$1</div>")
                                                << FieldValues{{F::Bids, ""}, {F::AuctionType, "0"}};
        QTest::newRow("bids of similar items are not this item's")
            << pageToday("<div class=x-price-primary>$1</div><h2>Similar sponsored items</h2><span>4 bids</span>"
                         "<span>Located in: Elsewhere</span>")
            << FieldValues{{F::Bids, ""}, {F::AuctionType, "2"}, {F::Country, " "}};
        QTest::newRow("ended banner although the data says in stock")
            << pageToday("<div class=x-price-primary>$1</div><div>This listing has ended. The seller has relisted it.</div>",
                         jsonLd(",\"availability\":\"https://schema.org/InStock\""))
            << FieldValues{{F::Ended, "Y"}};
        QTest::newRow("sold out") << pageToday("<div class=x-price-primary>$1</div>",
                                               jsonLd(",\"availability\":\"https://schema.org/SoldOut\""))
                                  << FieldValues{{F::Ended, "Y"}};
        QTest::newRow("in stock, no banner") << pageToday("<div class=x-price-primary>$1</div>",
                                                          jsonLd(",\"availability\":\"https://schema.org/InStock\""))
                                             << FieldValues{{F::Ended, "N"}, {F::End, "-693593.0"}, {F::Start, "-693593.0"}};
        QTest::newRow("end date with an offset")
            << pageToday("<div class=x-price-primary>$1</div><script>var d={\"endDate\":\"2025-03-01T10:00:00-08:00\"};</script>")
            << FieldValues{{F::End, "45717.750000"}};
        QTest::newRow("visible end date")
            << pageToday("<div class=x-price-primary>$1</div><span>Ended:</span><span>Mar 01, 2025 10:00:00 PST</span>")
            << FieldValues{{F::End, "45717.750000"}};
        QTest::newRow("visible end date with AM/PM")
            << pageToday("<div class=x-price-primary>$1</div><span>Ends: Mar 1, 2025 at 10:00 AM PST</span>")
            << FieldValues{{F::End, "45717.750000"}};
        QTest::newRow("a visible end date that does not read is left out")
            << pageToday("<div class=x-price-primary>$1</div><span>Ended:</span><span>Saturday</span>")
            << FieldValues{{F::End, "-693593.0"}};
        QTest::newRow("seller: member id of the inline data")
            << pageToday("<div class=x-price-primary>$1</div><script>x={\"sellerUserName\":\"o'k_seller\"}</script>"
                         "<div class=x-sellercard-atf><a href=\"/usr/other\">Store</a></div>")
            << FieldValues{{F::Seller, "o''k_seller"}};
        QTest::newRow("seller: member id of a link")
            << pageToday("<div class=x-price-primary>$1</div><div class=x-sellercard-atf><a href=\"https://www.ebay.com/usr/jo.hn-1?x=1\">Store</a></div>")
            << FieldValues{{F::Seller, "jo.hn-1"}};
        QTest::newRow("seller: store name of the card")
            << pageToday("<div class=x-price-primary>$1</div><div class=x-sellercard-atf><div><a href=/str/x><span>Bob's Store</span></a></div><span>(12)</span></div>")
            << FieldValues{{F::Seller, "Bob''s Store"}};
        QTest::newRow("location: label above its value")
            << pageToday("<div class=x-price-primary>$1</div><span>Located in:</span><span>Lyon, France</span>")
            << FieldValues{{F::Country, "France"}, {F::Region, "Lyon"}};
        QTest::newRow("reserve not met") << pageToday("<div class=x-price-primary>$1</div><span>Reserve not met</span>")
                                         << FieldValues{{F::ReserveNotMet, "Y"}};
        QTest::newRow("number from og:url")
            << "<meta property=og:url content=\"https://www.ebay.co.uk/itm/555\"><div class=x-price-primary>$1</div>"
            << FieldValues{{F::Number, "555"}};
        QTest::newRow("number from the offer") << jsonLd(",\"price\":\"1\",\"url\":\"https://www.ebay.com/itm/556\"")
                                               << FieldValues{{F::Number, "556"}};
        QTest::newRow("no price: left empty") << pageToday("<h1 class=x-item-title__mainTitle>Lamp</h1>")
                                              << FieldValues{{F::Price, ""}, {F::Currency, ""}, {F::Number, "123456789012"}};
    }

    void labelsToday()
    {
        QFETCH(QString, page);
        QFETCH(FieldValues, fields);
        const ItemPageReading r = ReadItemPageAnyLayout(page);
        QCOMPARE(r.layout, ItemPageLayout::Today);
        checkFields(r, fields);
    }

    void todayWithoutNumber()
    {
        const ItemPageReading withPrice = ReadItemPageAnyLayout("<div class=x-price-primary>$1</div>");
        QVERIFY(withPrice.result.isParseError());
        QVERIFY(withPrice.result.error.contains("item number"));
        const ItemPageReading nothing = ReadItemPageAnyLayout("<h1 class=x-item-title__mainTitle>Lamp</h1>");
        QCOMPARE(nothing.result.status, ItemPageResult::Status::UnknownPage);
    }

    // Pages that are no item page end a run like an unavailable site; none deletes an item.
    void noItemPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason"); // empty: the page is of no known kind ("ERROR")
        QTest::newRow("bot check, title only") << "<html><head><title>Pardon Our Interruption...</title></head><body><p>x</p></body></html>"
                                               << "" << "a bot check";
        QTest::newRow("bot check by its address") << "<p>Please wait</p>" << "https://www.ebay.com/splashui/challenge?x=1"
                                                  << "a bot check";
        QTest::newRow("captcha address") << "<p>x</p>" << "https://www.ebay.com/captcha/x" << "a bot check";
        QTest::newRow("sign-in host") << "<p>Welcome</p>" << "https://signin.ebay.com/ws/eBayISAPI.dll?SignIn" << "a sign-in page";
        QTest::newRow("sign-in text") << "<label>Email or username</label><input>" << "" << "a sign-in page";
        QTest::newRow("page missing") << "<h1>We looked everywhere.</h1><p>Looks like this page is missing.</p>" << ""
                                      << "a page-not-found page";
        QTest::newRow("an item address that redirected to a sign-in page")
            << "<link rel=canonical href=https://www.ebay.com/itm/5><div class=x-price-primary>$1</div>"
            << "https://www.ebay.com/signin/?ru=%2Fitm%2F5" << "a sign-in page";
        QTest::newRow("original unknown page stays ERROR") << "<p>Hello</p><p>Sign in</p>" << "" << "";
    }

    void noItemPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, address);
        QFETCH(QString, reason);
        const ItemPageReading r = ReadItemPageAnyLayout(page, QUrl(address));
        if (reason.isEmpty()) {
            QCOMPARE(r.result.status, ItemPageResult::Status::UnknownPage);
            QCOMPARE(r.result.toText(), QString("ERROR"));
            return;
        }
        QCOMPARE(r.layout, ItemPageLayout::NoItemPage);
        QCOMPARE(r.result.status, ItemPageResult::Status::TmpUnavailable);
        QCOMPARE(r.result.toText(), QString("Tmp_Unavailable"));
        QCOMPARE(r.result.error, reason);
    }

    // An item page of today's site whose header offers to sign in is still the item.
    void itemPageWithSignInLink()
    {
        const ItemPageReading r = ReadItemPageAnyLayout(
            pageToday("<a href=\"https://signin.ebay.com/\">Sign in to your account</a><div class=x-price-primary>$7</div>"),
            QUrl("https://www.ebay.com/itm/123456789012"));
        QCOMPARE(r.layout, ItemPageLayout::Today);
        QVERIFY(r.result.isItem());
    }

    void noItemPageMessage()
    {
        const auto pack = [](int id) {
            return id == 4600 ? QStringLiteral("Item %s: %s.") : id == 4601 ? QStringLiteral("Bot") : QString();
        };
        QCOMPARE(NoItemPageMessage("5", "a bot check", pack), QString("Item 5: Bot."));
        QCOMPARE(NoItemPageMessage("5", "a sign-in page", pack), QString("Item 5: a sign-in page."));
        QVERIFY(NoItemPageMessage("5", "a bot check", nullptr).contains("item 5 with a bot check"));
        // A save says that nothing was stored, with the same reason.
        const auto savePack = [](int id) {
            return id == 4620 ? QStringLiteral("%s: %s, nothing stored.") : id == 4603 ? QStringLiteral("Weg") : QString();
        };
        QCOMPARE(NoItemPageSaveMessage("7", "a page-not-found page", savePack), QString("7: Weg, nothing stored."));
        QVERIFY(NoItemPageSaveMessage("7", "a sign-in page", nullptr).contains("item 7 with a sign-in page"));
        QVERIFY(NoItemPageSaveMessage("7", "a sign-in page", nullptr).contains("Nothing was stored"));
    }

    void markup_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("text");
        QTest::newRow("unquoted attributes") << "<div id=a class=x-y>one</div>" << "x-y" << "one";
        QTest::newRow("single quotes, other tokens") << "<div class='a x-y b'>one</div>" << "x-y" << "one";
        QTest::newRow("nested elements of the same name")
            << "<div class=x-y><div>in</div>tail</div><div>after</div>" << "x-y" << "in tail";
        QTest::newRow("a tag inside a script is no tag")
            << "<script>var s = '<div class=x-y>fake</div>';</script><div class=x-y>real</div>" << "x-y" << "real";
        QTest::newRow("a tag inside a comment is no tag") << "<!-- <div class=x-y>fake</div> --><div class=x-y>real</div>"
                                                          << "x-y" << "real";
        QTest::newRow("not closed: to the end") << "<div class=x-y><span>a</span>b" << "x-y" << "a b";
        QTest::newRow("a token is not a part of one") << "<div class=x-y-z>no</div>" << "x-y" << "";
        QTest::newRow("tag cut at the end of the page") << "<div class=x-y>a</div><div class=\"x-y" << "x-y" << "a";
    }

    void markup()
    {
        QFETCH(QString, page);
        QFETCH(QString, cls);
        QFETCH(QString, text);
        const PageMarkup m(page);
        const QByteArray c = cls.toLatin1();
        QCOMPARE(m.elementText(m.findByClass(QLatin1StringView(c))), text);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");
        QTest::newRow("dollars") << "US $1,234.56" << "US $" << "1234.56";
        QTest::newRow("decimal comma") << "EUR 164,00" << "EUR" << "164.00";
        QTest::newRow("each") << "US $24.99/ea" << "US $" << "24.99";
        QTest::newRow("currency after") << "164,00 €" << "€" << "164.00";
        QTest::newRow("blank groups") << "EUR 1 234,50" << "EUR" << "1234.50";
        QTest::newRow("no digits") << "Free" << "" << "";
    }

    void fields()
    {
        QFETCH(QString, text);
        QFETCH(QString, currency);
        QFETCH(QString, price);
        QString c, p;
        QCOMPARE(SplitAmount(text, &c, &p), !price.isEmpty());
        if (!price.isEmpty()) {
            QCOMPARE(c, currency);
            QCOMPARE(p, price);
        }
    }

    void shortDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortText");
        QTest::newRow("long") << "Mar 01, 2025 10:00:00 PST" << "Mar-01-25 10:00:00 PST";
        QTest::newRow("pm, no seconds") << "Sat, Mar 1, 2025 at 10:05 PM PST" << "Mar-01-25 22:05:00 PST";
        QTest::newRow("midnight am") << "Dec 31, 2024 12:00 AM PDT" << "Dec-31-24 00:00:00 PDT";
        QTest::newRow("short stays") << "Jul-20-08 13:00:00 PDT" << "Jul-20-08 13:00:00 PDT";
    }

    void shortDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortText);
        QCOMPARE(ShortEbayDateText(text), shortText);
    }

    void undeclaredCharset()
    {
        const QByteArray utf8 = QString("<p>Märklin</p>").toUtf8();
        QCOMPARE(DecodePage(utf8), QString("<p>Märklin</p>"));
        QCOMPARE(DecodePage("<p>M\xE4rklin \x80</p>"), QString("<p>Märklin €</p>"));
        // A declared charset wins over the look of the bytes.
        QCOMPARE(DecodePage(utf8, "text/html; charset=iso-8859-1"), QString::fromLatin1(utf8));
    }

    // A page is read only a few lines past its description heading, unless the record could
    // depend on more: every fixture, and pages where the fields, the number or the signs of
    // another kind of page stand below the heading, read exactly as a reading of all lines.
    void shortReadingIsTheWholeReading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        for (const QString &folder : QStringList{dataDir(), dataDir() + "/layouts"}) {
            for (const QString &f : QDir(folder).entryList({"*.html"}, QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(f)) << readFile(folder + "/" + f) << QByteArray();
        }
        FakeItem item;
        item.number = "777";
        QByteArray big = item.page();
        big.replace("</body>", QByteArray(linesPage(filler(2000)) + "</body>"));
        QTest::newRow("fake site page, long description")
            << big << QByteArray("text/html; charset=iso-8859-1");
        FakeItem ended = item;
        ended.ended = true;
        ended.fixedPrice = true;
        QTest::newRow("fake site page, ended, utf-8")
            << ended.page() << QByteArray("text/html; charset=utf-8");

        const QStringList top = originalTop();
        const auto row = [](const char *name, const QStringList &lines) {
            QTest::newRow(name) << linesPage(lines) << QByteArray();
        };
        row("fields above the description", top + QStringList{"Description"} + filler(50));
        row("price only below the description",
            QStringList{"eBay", "a", "b", "Thing", "Item number: 5", "Description"} + filler(6) +
                QStringList{"Current bid:", "US $5.00"} + filler(6));
        QStringList noNumber = top;
        noNumber.removeAt(4);
        row("number only below the description",
            noNumber + QStringList{"Description"} + filler(6) + QStringList{"Item number: 9"} + filler(6));
        QStringList timeLeft = top.mid(0, 8);
        row("time left reads past the heading",
            timeLeft + QStringList{"Description", "7 days listing", "Ends Jul-21-03 10:00:00 PDT"} +
                filler(8));
        row("time left runs off the page", timeLeft + QStringList{"Description", "7 days listing"});
        row("heading is the last line", top + QStringList{"Description"});
        row("heading among the top lines",
            QStringList{"eBay", "Description", "Guitar", "Item number: 8"} + top.mid(5) + filler(10));
        row("ended early below the heading", top + QStringList{"Description"} + filler(3) +
                                                 QStringList{"Auction ended early with Buy It Now."} +
                                                 filler(3));
        row("2007-2008 signs only below the heading",
            top + QStringList{"Description"} + filler(5) +
                QStringList{"Meet the seller", "Item location:", "Berlin"});
        row("removed notice below the heading",
            QStringList{"eBay", "a", "b", "c", "Description"} + filler(5) +
                QStringList{"This listing (5) has been removed, or this item is not available."});
        row("bot check below the heading", QStringList{"eBay", "a", "b", "c", "Description"} + filler(5) +
                                               QStringList{"Please verify you are a human"});
        row("unavailable above the heading",
            QStringList{"eBay", "a", "b", "Our Site Is Temporarily Unavailable", "Description"} + filler(6));
        row("invalid item above the heading",
            QStringList{"eBay", "a", "b", "Invalid Item", "Description"} + filler(6));
        // The 2007-2008 reader takes the number from the line below an empty "Item number:".
        const QStringList top2008{
            "eBay",           "Old camera",    "Starting bid:", "US $3.00",
            "Item location:", "Bonn, Germany", "Time left:",    "2 days (Jul-20-08 13:00:00 PDT)"};
        row("2008 number on the last line read",
            top2008 + QStringList{"Description", "a", "b", "c", "Item number:", "123", "d"} + filler(4));
        row("2008 number above the heading",
            top2008 + QStringList{"Item number:", "321", "Description"} + filler(9));
    }

    void shortReadingIsTheWholeReading()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        compareShortAndWhole(body, contentType);
    }

    // Pages made of labels, values and headings in any order.
    void shortReadingAtRandom()
    {
        const QStringList pool{"eBay",
                               "Guitar",
                               "Item number: 4711",
                               "Item number:",
                               "4712",
                               "Current bid:",
                               "Price:",
                               "US $5.00",
                               "EUR 7,50",
                               "Time left:",
                               "1 days 2 hours",
                               "7 days listing",
                               "Ends Jul-20-03 13:00:00 PDT",
                               "Description",
                               "Description",
                               "Description",
                               "Item description",
                               "Quantity:",
                               "3",
                               "History:",
                               "2 bids",
                               "Location:",
                               "USA/Ohio",
                               "Seller information",
                               "seller1",
                               "Reserve not met",
                               "Ended:",
                               "Jul-20-03 13:00:00 PDT",
                               "Meet the seller",
                               "Seller:",
                               "Listing and payment details",
                               "Invalid Item",
                               "Our Site Is Temporarily Unavailable",
                               "This listing (5) has been removed, or this item is not available.",
                               "verify you are a human",
                               "Starting time:",
                               "Item location:",
                               "Berlin, Germany",
                               "Auction ended early with Buy It Now.",
                               "filler",
                               "filler",
                               "filler"};
        QRandomGenerator rng(4242);
        for (int round = 0; round < 3000; ++round) {
            QStringList lines;
            const int count = rng.bounded(3, 30);
            for (int i = 0; i < count; ++i)
                lines << pool.at(rng.bounded(pool.size()));
            compareShortAndWhole(linesPage(lines));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable("lines: " + lines.join(" | ")));
        }
    }

    // Pages cut off anywhere (an answer dropped mid-way) never crash a reader.
    void cutPages()
    {
        const QStringList files = QDir(dataDir() + "/layouts").entryList({"*.html"}, QDir::Files, QDir::Name);
        for (const QString &f : files) {
            const QString page = QString::fromUtf8(readFile(dataDir() + "/layouts/" + f));
            for (qsizetype cut = 0; cut < page.size(); cut += 37) {
                const ItemPageReading r = ReadItemPageAnyLayout(page.left(cut));
                if (r.result.isItem())
                    QVERIFY(!r.result.item[F::Number].isEmpty());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestItemPageLayouts)
#include "tst_itempagelayouts.moc"
