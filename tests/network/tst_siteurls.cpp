/*
 * Tests the site-address functions: SelectSiteUrls choosing prefixes by home address,
 * SellerItemsAddress building a seller page address, CheckSiteRows and SiteRowCheckMessage judging
 * edited rows, and StoreSiteRows writing them. initTestCase opens one database for the whole class
 * and fills it with Schema::create. Tests that delete rows or write edits open their own temporary
 * database instead, so the shared one keeps its defaults apart from the row that
 * homeWithAQuoteMatchesItsOwnRow adds after selectSiteUrls has run. The CheckSiteRows tests work
 * on rows built in memory and need no database.
 */
#include "core/ebay/siteurls.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "support/recordingui.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

class TestSiteUrls : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Opened once in initTestCase and shared by all test functions that use it.
    Database m_db;
    // Attached to the database; selectSiteUrls expects its plain list to stay empty, so the
    // lookups report nothing to the interface.
    RecordingUi m_ui;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_db.open(m_dir.filePath(QStringLiteral("sites.db"))));
        m_db.setUserInterface(&m_ui);
        Schema::create(m_db);
    }

    // Each row gives a home address and the view and seller prefixes expected for it. A home with
    // no matching row, including one with quotes in it, falls back to the US row.
    void selectSiteUrls_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("seller");
        QTest::newRow("US home") << Schema::usHomeUrl() << Schema::usItemUrl() << Schema::sellerUrl();
        QTest::newRow("German home, own row") << Schema::germanHomeUrl() << Schema::germanItemUrl()
                                              << Schema::sellerUrl();
        QTest::newRow("unknown home falls back to the US row")
            << QStringLiteral("http://www.example.invalid/") << Schema::usItemUrl() << Schema::sellerUrl();
        QTest::newRow("home with a quote is just not found")
            << QStringLiteral("http://x.invalid/?a=' or ''='") << Schema::usItemUrl() << Schema::sellerUrl();
    }

    void selectSiteUrls()
    {
        QFETCH(QString, home);
        QFETCH(QString, view);
        QFETCH(QString, seller);
        const SiteUrls urls = SelectSiteUrls(m_db, home);
        QCOMPARE(urls.itemViewPrefix, view);
        QCOMPARE(urls.sellerPagePrefix, seller);
        // Downloads always read the US site.
        QCOMPARE(urls.itemDownloadPrefix, Schema::usItemUrl());
        QVERIFY(m_ui.plain.isEmpty());
    }

    // The row is inserted with its home passed through SqlQuote. SelectSiteUrls must still match
    // that row by the unquoted address, while the download prefix stays the US one.
    void homeWithAQuoteMatchesItsOwnRow()
    {
        const QString home = QStringLiteral("http://o'brien.invalid/");
        QVERIFY(m_db.exec(QStringLiteral("insert into ebayurls values ('Irland', 'ie', '%1', 'http://i/?item=', "
                                         "'http://s/?userid=')")
                              .arg(SqlQuote(home))));
        const SiteUrls urls = SelectSiteUrls(m_db, home);
        QCOMPARE(urls.itemViewPrefix, QStringLiteral("http://i/?item="));
        QCOMPARE(urls.sellerPagePrefix, QStringLiteral("http://s/?userid="));
        QCOMPARE(urls.itemDownloadPrefix, Schema::usItemUrl());
    }

    // Without a USA row the view prefix still comes from the German row, but there is nothing to
    // take the download prefix from, so it is empty.
    void noUsRowLeavesDownloadPrefixEmpty()
    {
        QTemporaryDir dir;
        Database db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("empty.db"))));
        Schema::create(db);
        QVERIFY(db.exec(QStringLiteral("delete from ebayurls where country = 'USA'")));
        const SiteUrls urls = SelectSiteUrls(db, Schema::germanHomeUrl());
        QCOMPARE(urls.itemViewPrefix, Schema::germanItemUrl());
        QVERIFY(urls.itemDownloadPrefix.isEmpty());
    }

    // The seller name is percent-encoded as UTF-8: "ü" becomes its two bytes %C3%BC, a blank
    // becomes %20 and "+" becomes %2B. Plain letters and digits stay as they are.
    void sellerAddressIsEncoded_data()
    {
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "seller1" << "seller1";
        QTest::newRow("ampersand and hash") << "a&b#c" << "a%26b%23c";
        QTest::newRow("blank and plus") << "big shop+" << "big%20shop%2B";
        QTest::newRow("umlaut") << QStringLiteral("m\u00fcller") << "m%C3%BCller";
    }

    void sellerAddressIsEncoded()
    {
        QFETCH(QString, seller);
        QFETCH(QString, encoded);
        // The encoded name is placed right after the prefix and followed by the fixed query text.
        QCOMPARE(SellerItemsAddress(QStringLiteral("http://s/?userid="), seller),
                 QStringLiteral("http://s/?userid=") + encoded + QStringLiteral("&include=0&since=-1&sort=3&rows=25"));
    }

    // --- editing the site rows (the options dialog) -------------------------------------------

    void checkSiteRows_data()
    {
        QTest::addColumn<int>("field"); // 0 home, 1 item, 2 seller
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("otherRow");
        using P = SiteRowCheck::Problem;
        // Field 0 with the US home address is the one duplicate case, so only that row expects
        // otherRow 0, the US row's index.
        QTest::newRow("today's item address") << 1 << "https://www.ebay.de/itm/" << int(P::None) << -1;
        QTest::newRow("new home address") << 0 << "https://www.ebay.de/" << int(P::None) << -1;
        QTest::newRow("item address emptied") << 1 << "" << int(P::Empty) << -1;
        QTest::newRow("seller address blanks only") << 2 << "   " << int(P::Empty) << -1;
        QTest::newRow("no scheme") << 1 << "www.ebay.de/itm/" << int(P::NotAnAddress) << -1;
        QTest::newRow("ftp") << 2 << "ftp://www.ebay.de/usr/" << int(P::NotAnAddress) << -1;
        QTest::newRow("quote") << 0 << "http://www.ebay.de/'" << int(P::NotAnAddress) << -1;
        QTest::newRow("blank inside") << 1 << "http://www.ebay.de/it m/" << int(P::NotAnAddress) << -1;
        QTest::newRow("home of the other row") << 0 << Schema::usHomeUrl() << int(P::HomeTaken) << 0;
    }

    // The German row (the second) edited in one field; the US row stays as it is.
    void checkSiteRows()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(int, problem);
        QFETCH(int, otherRow);
        const QList<SiteRow> before = defaultRows();
        QList<SiteRow> after = before;
        // A reference, so the field chosen on the next line changes row 1 of after in place.
        SiteRow &de = after[1];
        (field == 0 ? de.homeUrl : field == 1 ? de.itemUrl : de.sellerUrl) = value;
        const SiteRowCheck check = CheckSiteRows(before, after);
        QCOMPARE(int(check.problem), problem);
        // A passing check names no row.
        if (problem == int(SiteRowCheck::Problem::None)) {
            QCOMPARE(check.row, -1);
            return;
        }
        // A refusal names row 1 and the edited field; otherRow stays -1 except for HomeTaken.
        QCOMPARE(check.row, 1);
        QCOMPARE(int(check.field), field);
        QCOMPARE(check.otherRow, otherRow);
        // With an empty pack the message still starts with the row's country followed by ", ".
        const QString message = SiteRowCheckMessage(after, check, {});
        QVERIFY2(message.startsWith(de.country + QStringLiteral(", ")), qPrintable(message));
    }

    // What was there is not checked again: only what the user typed is refused.
    void untouchedOddAddressesPass()
    {
        // Row 0 starts with an empty seller address and row 1 with a home that is not an address.
        // Changing only row 1's item address passes, because unchanged fields are not judged.
        // Setting row 0's seller to "x" is then refused on row 0.
        QList<SiteRow> before = defaultRows();
        before[0].sellerUrl.clear();
        before[1].homeUrl = QStringLiteral("not an address");
        QList<SiteRow> after = before;
        after[1].itemUrl = QStringLiteral("https://www.ebay.de/itm/");
        QVERIFY(CheckSiteRows(before, after).ok());
        after[0].sellerUrl = QStringLiteral("x");
        QCOMPARE(CheckSiteRows(before, after).row, 0);
    }

    void checkMessageInThePacksLanguage()
    {
        QList<SiteRow> after = defaultRows();
        after[1].itemUrl = QStringLiteral("www.x/");
        const SiteRowCheck check = CheckSiteRows(defaultRows(), after);
        // The pack answers only ids 4627 and 4624 and returns an empty string for any other id.
        const auto pack = [](int id) {
            return id == 4627 ? QStringLiteral("%s/%s/%s") : id == 4624 ? QStringLiteral("Artikel") : QString();
        };
        QCOMPARE(SiteRowCheckMessage(after, check, pack), after[1].country + QStringLiteral("/Artikel/www.x/"));
    }

    // Changes the German row's item and home addresses. The USA row and the German seller address
    // must read back as they were.
    void storeSiteRowsWritesTheChangedRowOnly()
    {
        QTemporaryDir dir;
        Database db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("store.db"))));
        Schema::create(db);
        QList<SiteRow> before;
        QVERIFY(ListSiteRows(db, &before));
        QList<SiteRow> after = before;
        after[1].itemUrl = QStringLiteral("https://www.ebay.de/itm/");
        after[1].homeUrl = QStringLiteral("https://www.ebay.de/");
        QString error;
        QVERIFY2(StoreSiteRows(db, before, after, &error), qPrintable(error));
        QList<SiteRow> read;
        QVERIFY(ListSiteRows(db, &read));
        QCOMPARE(read.size(), before.size());
        QCOMPARE(read[0].itemUrl, before[0].itemUrl);
        QCOMPARE(read[0].homeUrl, before[0].homeUrl);
        QCOMPARE(read[1].itemUrl, after[1].itemUrl);
        QCOMPARE(read[1].homeUrl, after[1].homeUrl);
        QCOMPARE(read[1].sellerUrl, before[1].sellerUrl);
        // The new home address has the row's own pages.
        QCOMPARE(SelectSiteUrls(db, after[1].homeUrl).itemViewPrefix, after[1].itemUrl);
    }

    // Two causes of refusal: an invalid seller address, or the German row changed in the database
    // after it was read into before.
    void storeSiteRowsRefusals_data()
    {
        QTest::addColumn<bool>("badAddress");
        QTest::newRow("a bad address") << true;
        QTest::newRow("a row changed meanwhile") << false;
    }

    // A refused store writes nothing, not even the rows that were fine.
    void storeSiteRowsRefusals()
    {
        // In both cases row 0 holds a valid change. After the refusal its item address must still
        // be the old one, which shows the whole store is all or nothing.
        QFETCH(bool, badAddress);
        QTemporaryDir dir;
        Database db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("refuse.db"))));
        Schema::create(db);
        QList<SiteRow> before;
        QVERIFY(ListSiteRows(db, &before));
        QList<SiteRow> after = before;
        after[0].itemUrl = QStringLiteral("https://www.ebay.com/itm/");
        if (badAddress)
            after[1].sellerUrl = QStringLiteral("nowhere");
        else {
            after[1].itemUrl = QStringLiteral("https://www.ebay.de/itm/");
            QVERIFY(db.exec(QStringLiteral("update ebayurls set itemurl = 'http://cli.invalid/?item=' where "
                                           "country = '%1'")
                                .arg(SqlQuote(before[1].country))));
        }
        QString error;
        QVERIFY(!StoreSiteRows(db, before, after, &error));
        QVERIFY(!error.isEmpty());
        QList<SiteRow> read;
        QVERIFY(ListSiteRows(db, &read));
        QCOMPARE(read[0].itemUrl, before[0].itemUrl);
        QCOMPARE(read[1].sellerUrl, before[1].sellerUrl);
        // No transaction is left open.
        QVERIFY(db.exec(QStringLiteral("begin")));
        QVERIFY(db.exec(QStringLiteral("rollback")));
    }

private:
    // The two rows in the order the tests index them, 0 USA and 1 Deutschland, built in memory
    // from Schema's address values.
    static QList<SiteRow> defaultRows()
    {
        return {SiteRow{QStringLiteral("USA"), QStringLiteral("us"), Schema::usHomeUrl(), Schema::usItemUrl(),
                        Schema::sellerUrl()},
                SiteRow{QStringLiteral("Deutschland"), QStringLiteral("de"), Schema::germanHomeUrl(),
                        Schema::germanItemUrl(), Schema::sellerUrl()}};
    }
};

QTEST_GUILESS_MAIN(TestSiteUrls)
#include "tst_siteurls.moc"
