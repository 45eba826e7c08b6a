/*
 * Checks PriceAlarms directly: storing and reading a product's alarm settings, checking running
 * offers against them, the alarm view the check rebuilds, and the overview of all alarms. Each
 * test gets a fresh fixture with one product. addHistory gives the product ended sales at 40, 50
 * and 60 as the measure, setAlarm stores the alarm, addOffer adds the running offer, and
 * hitNumbers runs CheckAlarms at the fixed kNow. Errors reach the RecordingUi that init hands to
 * the database, so most tests also check that nothing was reported.
 */
#include "core/alerts/pricealarms.h"
#include "core/app/textids.h"
#include "store/storefixture.h"
#include "support/recordingui.h"

#include <QtTest>

using namespace bidlark;

namespace {

// A "now" with an exact stored form, so that ends written relative to it keep their distance.
constexpr double kNow = 45000.5;

double inMinutes(double minutes)
{
    // 1440 minutes make one day, so inMinutes(30) is 45000.5 + 0.0208333.
    return kNow + minutes / 1440.0;
}

ItemCellFormat cellFormat()
{
    // storedValues is set so that the hit rows' cells can be compared with stored forms, such as
    // SqlReal of the end.
    ItemCellFormat f = ItemCellFormat::now(QStringLiteral("%d d %d h %d m"), QLocale::c());
    f.storedValues = true;
    return f;
}

} // namespace

class TestPriceAlarms : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    RecordingUi ui;
    qint64 m_category = 0;
    qint64 m_product = 0;
    // Next item number. Starting at 100 keeps generated items apart from those numbered by hand (1
    // and 9); init resets it.
    qint64 m_next = 100;

    // Ended ordinary auctions at 40, 50 and 60 EUR: average 50, lowest 40.
    void addHistory(qint64 product, const QString &currency = QStringLiteral("EUR"))
    {
        for (double price : {40.0, 50.0, 60.0}) {
            StoreFixture::Item i;
            i.nummer = m_next++;
            i.price = price;
            i.ended = QStringLiteral("Y");
            // Three days before kNow, so these sales have ended well outside any alarm window.
            i.ende = kNow - 3;
            i.currency = currency;
            fx.item(product, i);
        }
    }

    // Returns the new item's number, which the hit lists carry as text. Type 0 is an ordinary
    // auction, 1 a power auction and 2 buy-it-now, as the rows of matches_data name them. bids
    // defaults to one so that the no-bid kind does not match by accident.
    qint64 addOffer(qint64 product, double price, double endsInMinutes, int type = 0, int bids = 1,
                    const QString &currency = QStringLiteral("EUR"))
    {
        StoreFixture::Item i;
        i.nummer = m_next++;
        i.title = QStringLiteral("Offer %1").arg(i.nummer);
        i.price = price;
        i.ende = inMinutes(endsInMinutes);
        i.auctionType = type;
        i.bids = bids;
        i.currency = currency;
        fx.item(product, i);
        return i.nummer;
    }

    void setAlarm(qint64 product, int kind, int value, int minutes, int from = 0, int to = 0, bool on = true)
    {
        AlarmSettings s;
        s.on = on;
        s.kind = kind;
        s.value = value;
        s.minutes = minutes;
        s.from = from;
        s.to = to;
        // A false result records a failure, but only this helper returns; the calling test keeps
        // running.
        QVERIFY(PriceAlarms::storeAlarm(fx.db, product, s));
    }

    QStringList hitNumbers(bool withBuyItNow = true)
    {
        QStringList numbers;
        // withBuyItNow stands for the settings option that lets buy-it-now offers count.
        for (const AlarmHit &h : PriceAlarms::CheckAlarms(fx.db, withBuyItNow, kNow, cellFormat()))
            numbers << h.number;
        return numbers;
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        // Hooks the recorder in so that messages from PriceAlarms land in ui.plain.
        fx.db.setUserInterface(&ui);
        m_category = fx.category(QStringLiteral("Cameras"));
        m_product = fx.product(QStringLiteral("Nikon"), m_category);
        m_next = 100;
    }

    void matches_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("endsIn");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bids");
        QTest::addColumn<bool>("buyItNowOption");
        QTest::addColumn<bool>("match");

        // The history gives an average of 50 and a lowest price of 40. Kind 0 with value 10 puts
        // the threshold 10 % under the average, 50 * 0.9 = 45, and only prices strictly below it
        // match. Value -10 raises the threshold to 55.
        QTest::newRow("average 10 %: 44.99 is below 45") << 0 << 10 << 60 << 44.99 << 30.0 << 0 << 1 << true << true;
        QTest::newRow("average 10 %: 45.00 is not") << 0 << 10 << 60 << 45.00 << 30.0 << 0 << 1 << true << false;
        QTest::newRow("average -10 %: 54.99 is below 55") << 0 << -10 << 60 << 54.99 << 30.0 << 0 << 1 << true << true;
        QTest::newRow("average -10 %: 55.00 is not") << 0 << -10 << 60 << 55.00 << 30.0 << 0 << 1 << true << false;
        // Kind 1 measures from the lowest price: 40 * 0.9 = 36, again strictly below.
        QTest::newRow("lowest 10 %: 35.99 is below 36") << 1 << 10 << 60 << 35.99 << 30.0 << 0 << 1 << true << true;
        QTest::newRow("lowest 10 %: 36.00 is not") << 1 << 10 << 60 << 36.00 << 30.0 << 0 << 1 << true << false;
        // Kind 2 matches only offers without a bid, whatever the price.
        QTest::newRow("no bid: none") << 2 << 0 << 60 << 99.0 << 30.0 << 0 << 0 << true << true;
        QTest::newRow("no bid: one") << 2 << 0 << 60 << 1.0 << 30.0 << 0 << 1 << true << false;
        // Kind 3 uses the from and to prices 30 and 45 that matches passes to setAlarm, and both
        // edges count.
        QTest::newRow("between: lower edge") << 3 << 0 << 60 << 30.0 << 30.0 << 0 << 1 << true << true;
        QTest::newRow("between: upper edge") << 3 << 0 << 60 << 45.0 << 30.0 << 0 << 1 << true << true;
        QTest::newRow("between: above") << 3 << 0 << 60 << 45.01 << 30.0 << 0 << 1 << true << false;
        QTest::newRow("between: below") << 3 << 0 << 60 << 29.99 << 30.0 << 0 << 1 << true << false;
        // The alarm window includes its end: 30 minutes left matches an alarm time of 30 but not
        // one of 29.
        QTest::newRow("ends in 30 min, alarm 30 min") << 2 << 0 << 30 << 1.0 << 30.0 << 0 << 0 << true << true;
        QTest::newRow("ends in 30 min, alarm 29 min") << 2 << 0 << 29 << 1.0 << 30.0 << 0 << 0 << true << false;
        // Only offers that end after kNow are checked; one ending exactly at kNow is out.
        QTest::newRow("ended a minute ago") << 2 << 0 << 60 << 1.0 << -1.0 << 0 << 0 << true << false;
        QTest::newRow("ends now") << 2 << 0 << 60 << 1.0 << 0.0 << 0 << 0 << true << false;
        // Buy-it-now offers (type 2) match only with the option on, and they still must end inside
        // the window.
        QTest::newRow("buy-it-now, option on") << 2 << 0 << 60 << 1.0 << 30.0 << 2 << 0 << true << true;
        QTest::newRow("buy-it-now, option off") << 2 << 0 << 60 << 1.0 << 30.0 << 2 << 0 << false << false;
        QTest::newRow("buy-it-now after the window") << 2 << 0 << 60 << 1.0 << 90.0 << 2 << 0 << true << false;
        QTest::newRow("buy-it-now long ended") << 2 << 0 << 60 << 1.0 << -600.0 << 2 << 0 << true << false;
        // Power auctions (type 1) match in neither case.
        QTest::newRow("power auction") << 2 << 0 << 60 << 1.0 << 30.0 << 1 << 0 << true << false;
        QTest::newRow("power auction, option off") << 2 << 0 << 60 << 1.0 << 30.0 << 1 << 0 << false << false;
        QTest::newRow("unknown kind") << 7 << 0 << 60 << 1.0 << 30.0 << 0 << 0 << true << false;
        // 32000 minutes, the same alarm time storeAndRead stores, still covers an offer ending
        // 31999 minutes ahead.
        QTest::newRow("longest alarm time") << 2 << 0 << 32000 << 1.0 << 31999.0 << 0 << 0 << true << true;
    }

    void matches()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(int, minutes);
        QFETCH(double, price);
        QFETCH(double, endsIn);
        QFETCH(int, type);
        QFETCH(int, bids);
        QFETCH(bool, buyItNowOption);
        QFETCH(bool, match);
        addHistory(m_product);
        setAlarm(m_product, kind, value, minutes, 30, 45);
        const qint64 offer = addOffer(m_product, price, endsIn, type, bids);
        // Offer numbers come back as text, so the expectation is built with QString::number.
        const QStringList expected = match ? QStringList{QString::number(offer)} : QStringList{};
        QCOMPARE(hitNumbers(buyItNowOption), expected);
        // Neither a match nor a miss may produce a message to the user.
        QVERIFY2(ui.plain.isEmpty(), qPrintable(ui.plain.join(QLatin1Char('\n'))));
    }

    // Ordinary ended auctions of the offer's own currency are the measure: without any there is
    // no alarm of any kind, and other kinds of offer or other currencies do not count.
    void needsEndedAuctionsOfItsCurrency()
    {
        setAlarm(m_product, AlarmNoBid, 0, 60);
        StoreFixture::Item i;
        i.nummer = 1;
        i.ended = QStringLiteral("Y");
        i.ende = kNow - 1;
        i.auctionType = 2; // an ended buy-it-now offer is no measure
        fx.item(m_product, i);
        // This offer has no bid and ends in 30 minutes, so it would match as soon as a measure
        // exists.
        addOffer(m_product, 10, 30, 0, 0);
        QCOMPARE(hitNumbers(), QStringList());

        // USD history gives the product ended sales, but not in the EUR of the offer.
        addHistory(m_product, QStringLiteral("USD"));
        QCOMPARE(hitNumbers(), QStringList()); // the offer is in EUR
        addHistory(m_product);
        // Once EUR history exists, the same offer becomes the single hit.
        QCOMPARE(hitNumbers().size(), 1);
    }

    // The average counts the final price of every ended auction, with or without a bid.
    void averageOfEndedAuctions()
    {
        addHistory(m_product);
        StoreFixture::Item unsold;
        unsold.nummer = 9;
        unsold.price = 90; // average now 60, threshold 54
        unsold.bids = 0;
        unsold.ended = QStringLiteral("Y");
        fx.item(m_product, unsold);
        setAlarm(m_product, AlarmBelowAverage, 10, 60);
        // 53.99 is under the threshold of 54 and 54.0 is not, so only the first offer is a hit.
        const qint64 hit = addOffer(m_product, 53.99, 10);
        addOffer(m_product, 54.0, 10);
        QCOMPARE(hitNumbers(), QStringList{QString::number(hit)});
    }

    void alarmOffAndOtherProducts()
    {
        addHistory(m_product);
        // The last argument switches this alarm off, so the no-bid offer added next raises
        // nothing.
        setAlarm(m_product, AlarmNoBid, 0, 60, 0, 0, false);
        addOffer(m_product, 1, 10, 0, 0);
        const qint64 other = fx.product(QStringLiteral("Canon"), m_category);
        addHistory(other);
        addOffer(other, 1, 10, 0, 1); // has a bid
        // Canon has an active no-bid alarm, but its only offer has a bid, so neither product
        // yields a hit.
        setAlarm(other, AlarmNoBid, 0, 60);
        QCOMPARE(hitNumbers(), QStringList());
    }

    // The hits come soonest end first, as rows of the item list with the product's name.
    void hitsAsListRows()
    {
        addHistory(m_product);
        setAlarm(m_product, AlarmNoBid, 0, 120);
        const qint64 later = addOffer(m_product, 12.5, 90, 0, 0);
        // The sooner offer is buy-it-now. It counts here because CheckAlarms gets true for the
        // option.
        const qint64 sooner = addOffer(m_product, 7, 20, 2, 0);
        const std::vector<AlarmHit> hits = PriceAlarms::CheckAlarms(fx.db, true, kNow, cellFormat());
        // Both no-bid offers fall within the 120-minute alarm and come ordered by end, 20 minutes
        // before 90.
        QCOMPARE(hits.size(), size_t(2));
        QCOMPARE(hits[0].number, QString::number(sooner));
        QCOMPARE(hits[1].number, QString::number(later));
        const ItemRow &row = hits[1].row;
        // Each hit carries an ItemRow indexed by the Tag constants, filled like an item list row
        // with the product name added.
        QCOMPARE(row.cells[TagNumber], QString::number(later));
        QCOMPARE(row.cells[TagTitle], QStringLiteral("Offer %1").arg(later));
        QCOMPARE(row.cells[TagProduct], QStringLiteral("Nikon"));
        QCOMPARE(row.cells[TagPrice], QStringLiteral("12.5"));
        QCOMPARE(row.cells[TagCurrency], QStringLiteral("EUR"));
        QCOMPARE(row.cells[TagEnd], SqlReal(inMinutes(90)));
        // Seller, region and country are not set by addOffer, so these come from the fixture's
        // item defaults.
        QCOMPARE(row.cells[TagSeller], QStringLiteral("hans"));
        QCOMPARE(row.cells[TagRegion], QStringLiteral("Bayern"));
        QCOMPARE(row.cells[TagCountry], QStringLiteral("Germany"));
        QCOMPARE(row.productId, m_product);
        QCOMPARE(row.auctionType, 0);
        QCOMPARE(hits[0].row.auctionType, 2);
        // The hit's own price field is compared as "7.0", a different text form from the row cell
        // "12.5" of the other offer.
        QCOMPARE(hits[0].price, QStringLiteral("7.0"));
        QCOMPARE(hits[0].productName, QStringLiteral("Nikon"));
        // endUtc is compared through SqlReal so that both sides use the same stored text.
        QCOMPARE(SqlReal(hits[0].endUtc), SqlReal(inMinutes(20)));
    }

    // The view is built anew on every check: one left with another definition is replaced, and
    // a check without any view creates it.
    void viewRebuilt()
    {
        addHistory(m_product);
        setAlarm(m_product, AlarmNoBid, 0, 60);
        addOffer(m_product, 1, 10, 0, 0);
        // Leaves a view of the alarm view's name with an unrelated definition, which the check
        // must replace.
        QVERIFY(fx.db.exec(QStringLiteral("create view valarm as select 1 as name")));
        QCOMPARE(hitNumbers().size(), 1);
        // SQLite writes the statement's first words in capitals.
        const QString sql = fx.column(QStringLiteral("select sql from sqlite_master where name = 'valarm'")).value(0);
        // Skipping 12 characters drops "CREATE VIEW " (12 characters with its trailing space), so
        // only the text after the keywords must equal viewDefinition().
        QCOMPARE(sql.mid(12), PriceAlarms::viewDefinition().mid(12));
        QVERIFY(fx.db.exec(QStringLiteral("drop view valarm")));
        // With the view dropped, the check creates it again and still finds the hit.
        QCOMPARE(hitNumbers().size(), 1);
        QVERIFY(ui.plain.isEmpty());
    }

    // A view that cannot be built shows SQLite's text; the check ends without hits.
    void failingViewIsReported()
    {
        // Without the item table the view cannot be built.
        QVERIFY(fx.db.exec(QStringLiteral("drop table item")));
        QCOMPARE(hitNumbers(), QStringList());
        QVERIFY(!ui.plain.isEmpty());
        // The first message names the missing table, as taken from SQLite's error text.
        QVERIFY(ui.plain.first().contains(QLatin1String("item")));
    }

    void storeAndRead()
    {
        // readAlarm gives no value both for a product without stored settings and for an id that
        // has no product row.
        QVERIFY(!PriceAlarms::readAlarm(fx.db, m_product)); // never set: the dialog's defaults
        QVERIFY(!PriceAlarms::readAlarm(fx.db, 4711));
        AlarmSettings s;
        s.on = true;
        // Values at the ends of their ranges, -100 % and an upper price of 32767, must come back
        // unchanged.
        s.value = -100;
        s.kind = AlarmPriceBetween;
        s.minutes = 32000;
        s.from = 0;
        s.to = 32767;
        QVERIFY(PriceAlarms::storeAlarm(fx.db, m_product, s));
        QCOMPARE(PriceAlarms::readAlarm(fx.db, m_product), std::optional<AlarmSettings>(s));
        // The produkt columns hold the settings in the order on, value, kind (3 for
        // AlarmPriceBetween), minutes, from and to.
        QCOMPARE(fx.column(QStringLiteral("select alarm_on || ',' || alarm_value || ',' || alarm_type || ',' || "
                                          "alarm_time || ',' || von_preis || ',' || bis_preis from produkt")),
                 QStringList{QStringLiteral("1,-100,3,32000,0,32767")});
        // Storing again over existing settings switches the alarm off.
        s.on = false;
        QVERIFY(PriceAlarms::storeAlarm(fx.db, m_product, s));
        QCOMPARE(PriceAlarms::readAlarm(fx.db, m_product)->on, false);
        // Read back as on when the stored text starts with '1'.
        fx.db.exec(QStringLiteral("update produkt set alarm_on = '1x'"));
        QCOMPARE(PriceAlarms::readAlarm(fx.db, m_product)->on, true);
        QVERIFY(ui.plain.isEmpty());
    }

    void storeFailureIsReported()
    {
        QVERIFY(fx.db.exec(QStringLiteral("drop table produkt")));
        // Default settings fail to store once produkt is gone, and the failure yields exactly one
        // message.
        QVERIFY(!PriceAlarms::storeAlarm(fx.db, m_product, AlarmSettings{}));
        QCOMPARE(ui.plain.size(), 1);
    }

    void overview()
    {
        const qint64 b = fx.category(QStringLiteral("Books"));
        const qint64 p2 = fx.product(QStringLiteral("Atlas"), b);
        const qint64 p3 = fx.product(QStringLiteral("Dune"), b);
        const qint64 p4 = fx.product(QStringLiteral("Canon"), m_category);
        const qint64 off = fx.product(QStringLiteral("Off"), m_category);
        setAlarm(m_product, AlarmBelowAverage, 15, 30);
        setAlarm(p2, AlarmPriceBetween, 0, 45, 10, 20);
        // Dune's alarm is then given kind 9, which has no text, and a NULL time.
        setAlarm(p3, AlarmNoBid, 0, 0);
        setAlarm(p4, AlarmBelowLowest, -5, 60);
        // The switched-off alarm on "Off" is left out of the overview, so four rows remain.
        setAlarm(off, AlarmNoBid, 0, 60, 0, 0, false);
        fx.db.exec(QStringLiteral("update produkt set alarm_type = 9, alarm_time = NULL where id = %1").arg(p3));
        // Maps each text id to a template. %s is filled with values and %% yields a single percent
        // sign, as the expected "15 % below average" shows.
        const auto text = [](int id) {
            switch (id) {
            case TextId::AlarmKindBelowAverage: return QStringLiteral("%s %% below average");
            case TextId::AlarmKindBelowLowest: return QStringLiteral("%s %% below lowest");
            case TextId::AlarmKindNoBid: return QStringLiteral("no bid");
            case TextId::AlarmKindBetween: return QStringLiteral("between %s and %s");
            case TextId::AlarmTimeText: return QStringLiteral("%s min");
            default: return QString();
            }
        };
        const std::vector<PriceAlarms::OverviewRow> rows = PriceAlarms::alarmOverview(fx.db, text);
        QCOMPARE(rows.size(), size_t(4));
        QStringList got;
        for (const auto &r : rows)
            got << QStringList{r.category, r.product, r.kind, r.time}.join(QLatin1Char('|'));
        // Ordered by category; a missing value is an empty text, an unknown kind an empty cell.
        QCOMPARE(got.mid(0, 2), (QStringList{QStringLiteral("Books|Atlas|between 10 and 20|45 min"),
                                             QStringLiteral("Books|Dune|| min")}));
        // The Cameras rows are checked with contains, without a fixed order.
        QVERIFY(got.contains(QStringLiteral("Cameras|Nikon|15 % below average|30 min")));
        QVERIFY(got.contains(QStringLiteral("Cameras|Canon|-5 % below lowest|60 min")));
        // Rows carry the product id; the first row is Atlas.
        QCOMPARE(rows[0].productId, p2);
    }
};

QTEST_GUILESS_MAIN(TestPriceAlarms)
#include "tst_pricealarms.moc"
