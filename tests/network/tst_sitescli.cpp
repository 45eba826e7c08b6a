/*
 * Tests the sites command, which lists and edits the country rows of site addresses. The same file
 * also calls SetSiteRow, ListSiteRows, SelectSiteUrls and ItemAddress directly on the database
 * file. init gives each test function a new temporary directory, so each test starts from a
 * database that the CLI or Schema::create fills with the default rows. runCli prepends --db and
 * --ini pointing into that directory, and a test reopens the same file through Database to check
 * what a run stored.
 */
#include "cli/cli.h"
#include "core/ebay/siteurls.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

// Exit code and captured stdout and stderr of one run; the code starts at -1 so an unset result
// cannot pass as success.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

} // namespace

// The site rows: listing and changing them from the CLI, today's https item addresses.
class TestSitesCli : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString dbFile() const { return dir->filePath(QStringLiteral("bidlark.db")); }

    // Every run points at the current test's database file and settings file, so later runs in a
    // test see what earlier ones changed.
    CliRun runCli(const QStringList &args)
    {
        CliRun r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = cli::run(QStringList{"--db", dbFile(), "--ini", dir->filePath("bidlark.ini")} + args, out, err,
                          dir->filePath("bidlark"));
        out.flush();
        err.flush();
        return r;
    }

private slots:
    // Replacing the pointer destroys the previous QTemporaryDir, which removes that directory and
    // its database.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    // Each listed row is tab-separated. The USA row comes first with an empty second field, then
    // its home and item addresses; the German row follows with "de".
    void listsTheRows()
    {
        const CliRun r = runCli({"sites"});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("USA\t\t") + Schema::usHomeUrl() + "\t" + Schema::usItemUrl() + "\t"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("Deutschland\tde\t")));
    }

    // The successful --set echoes the changed USA row on stdout. After that, both the CLI listing
    // and SelectSiteUrls must return the https item address unchanged. ItemAddress then appends
    // the number to that prefix, giving ".../itm/2143". The call with an empty home still returns
    // the changed prefix.
    void setsTodaysAddresses()
    {
        CliRun r = runCli({"sites", "--set", "USA", "--item-url", "https://www.ebay.com/itm/", "--home",
                           "https://www.ebay.com/"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("USA\t\thttps://www.ebay.com/\thttps://www.ebay.com/itm/\t"), qPrintable(r.out));
        // The next start does not take an https row for one without its scheme.
        r = runCli({"sites"});
        QVERIFY2(r.out.contains("\thttps://www.ebay.com/itm/\t"), qPrintable(r.out));
        QVERIFY(!r.out.contains("http://https://"));
        Database db;
        QVERIFY(db.open(dbFile()));
        QCOMPARE(SelectSiteUrls(db, QStringLiteral("https://www.ebay.com/")).itemDownloadPrefix,
                 QStringLiteral("https://www.ebay.com/itm/"));
        QCOMPARE(ItemAddress(SelectSiteUrls(db, QString()).itemDownloadPrefix, "2143"),
                 QStringLiteral("https://www.ebay.com/itm/2143"));
    }

    // Exit 1 is expected where the arguments are well formed but the value is refused: an unknown
    // country or an address that is not http(s) with a host, including one containing a quote.
    // Exit 2 is expected for misuse of the options themselves.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        QTest::newRow("unknown country") << QStringList{"--set", "Atlantis", "--item-url", "https://x.test/itm/"} << 1
                                         << "no site row";
        QTest::newRow("not http") << QStringList{"--set", "USA", "--item-url", "ftp://x.test/itm/"} << 1 << "not an http";
        QTest::newRow("no host") << QStringList{"--set", "USA", "--item-url", "https:///itm/"} << 1 << "not an http";
        QTest::newRow("quote in an address") << QStringList{"--set", "USA", "--item-url", "https://x.test/it'm/"} << 1
                                             << "not an http";
        QTest::newRow("bad seller address") << QStringList{"--set", "USA", "--item-url", "https://x.test/itm/",
                                                           "--seller-url", "x"}
                                            << 1 << "not an http";
        QTest::newRow("no item address") << QStringList{"--set", "USA"} << 2 << "go together";
        QTest::newRow("home alone") << QStringList{"--home", "https://x.test/"} << 2 << "go together";
        QTest::newRow("missing value") << QStringList{"--set"} << 2 << "needs a value";
        QTest::newRow("unknown option") << QStringList{"--country", "USA"} << 2 << "unknown argument";
        QTest::newRow("twice") << QStringList{"--set", "USA", "--set", "USA"} << 2 << "twice";
    }

    // Every refusal leaves stdout empty, and a later listing still shows the default US item
    // address.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        const CliRun r = runCli(QStringList{"sites"} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        // Nothing was changed.
        QVERIFY(runCli({"sites"}).out.contains(Schema::usItemUrl()));
    }

    void sellerAndCountryWithQuote()
    {
        Database db;
        QVERIFY(db.open(dbFile()));
        Schema::create(db);
        QVERIFY(db.exec("insert into ebayurls (country, shortcountry, ebayurl, itemurl, sellerurl) values "
                        "('Côte d''Ivoire', 'ci', 'http://a/', 'http://a/i=', 'http://a/s=')"));
        QString error;
        QVERIFY2(SetSiteRow(db, QString::fromUtf8("Côte d'Ivoire"), "https://a/itm/", QString(), "https://a/usr/", &error),
                 qPrintable(error));
        QList<SiteRow> rows;
        QVERIFY(ListSiteRows(db, &rows));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.last().itemUrl, QStringLiteral("https://a/itm/"));
        QCOMPARE(rows.last().sellerUrl, QStringLiteral("https://a/usr/"));
        QCOMPARE(rows.last().homeUrl, QStringLiteral("http://a/"));
    }
};

QTEST_GUILESS_MAIN(TestSitesCli)
#include "tst_sitescli.moc"
