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
    Database m_db;
    RecordingUi m_ui;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_db.open(m_dir.filePath(QStringLiteral("sites.db"))));
        m_db.setUserInterface(&m_ui);
        Schema::create(m_db);
    }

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
        QCOMPARE(SellerItemsAddress(QStringLiteral("http://s/?userid="), seller),
                 QStringLiteral("http://s/?userid=") + encoded + QStringLiteral("&include=0&since=-1&sort=3&rows=25"));
    }
};

QTEST_GUILESS_MAIN(TestSiteUrls)
#include "tst_siteurls.moc"
