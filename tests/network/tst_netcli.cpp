/*
 * Tests the update, harvest and list-numbers commands by calling cli::run in the same process,
 * against a NetworkFixture that supplies a database, a temporary directory and a fake site. Each
 * test first seeds rows through the fixture's database and tells the fake site what to serve for
 * each item or path. It then runs the command and checks the exit code, the summary line on
 * stdout, progress or error lines on stderr, and which paths the site was asked for. init builds a
 * fresh fixture before every test function and cleanup tears it down, so no rows or pages carry
 * over between tests. The tests expect exit 0 on success, 1 when a run started but did not do its
 * job, and 2 for argument errors.
 */
#include "cli/cli.h"
#include "core/app/settings.h"
#include "networkfixture.h"

#include <QFile>

using namespace bidlark;

namespace {

// Exit code and the captured stdout and stderr text of one in-process CLI run.
struct Run
{
    int code = 0;
    QString out;
    QString err;
};

} // namespace

// The network commands of bidlark-cli, run in-process against the fake site.
class TestNetCli : public QObject
{
    Q_OBJECT

    NetworkFixture f;

    // Prepends --db and --ini so every run uses the fixture's database and a settings file in its
    // directory; a test can write that file beforehand, as the proxy test does.
    Run cli(QStringList args)
    {
        args = QStringList{QStringLiteral("--db"), f.db->fileName(), QStringLiteral("--ini"),
                           f.dir->filePath(QStringLiteral("bidlark.ini"))}
               + args;
        Run r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = cli::run(args, out, err, f.dir->filePath(QStringLiteral("bidlark")));
        // Flushed before r is returned so text still buffered in the streams reaches r.out and
        // r.err.
        out.flush();
        err.flush();
        return r;
    }

    // Empty parts are skipped so a trailing newline does not make the last line empty: "a\nb\n"
    // gives "b", and empty text gives an empty string.
    QString lastLine(const QString &text) const
    {
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }

private slots:
    // QVERIFY fails the test function at once if the fixture cannot be set up.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Four items are stored but only three are requested: the one added with "Y" is left out of a
    // plain update. Item 12 gets an invalid-item page and counts as deleted, item 13 an
    // unknown-kind page and counts as skipped. With three fetches, progress after two of them is
    // 2*100/3 = 66, hence "[ 66%]".
    void updateAll()
    {
        QVERIFY(f.addItem(QStringLiteral("11")));
        QVERIFY(f.addItem(QStringLiteral("12")));
        QVERIFY(f.addItem(QStringLiteral("13")));
        QVERIFY(f.addItem(QStringLiteral("14"), QStringLiteral("Y")));
        f.serveItem(QStringLiteral("11"));
        f.site->setPage(f.site->itemPath(QStringLiteral("12")).toLatin1(), FakePages::invalidItem());
        f.site->setPage(f.site->itemPath(QStringLiteral("13")).toLatin1(), FakePages::unknownKind());
        const Run r = cli({QStringLiteral("update")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("updated=1 deleted=1 skipped=1 failed=0\n"));
        QVERIFY(r.err.contains(QLatin1String("[  0%]")));
        QVERIFY(r.err.contains(QLatin1String("[ 66%]")));
        QVERIFY(lastLine(r.err).startsWith(QLatin1String("[100%]")));
        QCOMPARE(f.site->requestCount(), 3);
        QCOMPARE(f.field(QStringLiteral("11"), QStringLiteral("preis")).toDouble(), 25.5);
    }

    // Each row pairs update options with the item numbers expected to be fetched, in request
    // order.
    void updateSelections_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<QByteArray>>("items");
        QTest::newRow("items") << QStringList{"--items", "21,23"} << QList<QByteArray>{"21", "23"};
        QTest::newRow("product") << QStringList{"--product", "2"} << QList<QByteArray>{"22"};
        QTest::newRow("category") << QStringList{"--category", "1"} << QList<QByteArray>{"21", "22"};
        QTest::newRow("category without products") << QStringList{"--category", "9"} << QList<QByteArray>{};
        QTest::newRow("all closed") << QStringList{"--all-closed"} << QList<QByteArray>{"21", "22", "23"};
    }

    // Items 21, 22 and 23 belong to products 1, 2 and 3, and only products 1 and 2 are in category
    // 1, so --category 1 picks 21 and 22. A category with no products gives an empty selection and
    // still exits 0.
    void updateSelections()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<QByteArray>, items);
        QVERIFY(f.db->exec(QStringLiteral("insert into kategorie (id, name) values (1, 'k')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id) values (1, 'a', 1)")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id) values (2, 'b', 1)")));
        QVERIFY(f.addItem(QStringLiteral("21"), QStringLiteral("N"), 1.0, 1));
        QVERIFY(f.addItem(QStringLiteral("22"), QStringLiteral("N"), 1.0, 2));
        QVERIFY(f.addItem(QStringLiteral("23"), QStringLiteral("N"), 1.0, 3));
        for (const char *n : {"21", "22", "23"})
            f.serveItem(QString::fromLatin1(n));
        const Run r = cli(QStringList{QStringLiteral("update")} + args);
        QCOMPARE(r.code, 0);
        // The updated count equals the number of expected items; for example, the "items" row
        // expects updated=2.
        QCOMPARE(r.out, QStringLiteral("updated=%1 deleted=0 skipped=0 failed=0\n").arg(items.size()));
        QList<QByteArray> asked;
        // Takes the text after the last '=' of each requested path as the item number, for example
        // "21" from a path ending in "=21". The list is then compared in order.
        for (const QByteArray &p : f.site->requestedPaths())
            asked << p.mid(p.lastIndexOf('=') + 1);
        QCOMPARE(asked, items);
    }

    // Every row is an argument the update command has to refuse before it starts: text with SQL in
    // it, empty or zero-only item lists, a non-numeric product, an unknown option and a timeout
    // that is not a number.
    void updateUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("items with SQL") << QStringList{"--items", "1) or (1=1"};
        QTest::newRow("items empty") << QStringList{"--items", ""};
        QTest::newRow("item number zero") << QStringList{"--items", "0"};
        QTest::newRow("item numbers zero") << QStringList{"--items", "0,00"};
        QTest::newRow("product not a number") << QStringList{"--product", "x"};
        QTest::newRow("unknown option") << QStringList{"--everything"};
        QTest::newRow("bad timeout") << QStringList{"--timeout", "soon"};
    }

    // One item is stored, so a run that got past argument checking would have had something to
    // fetch; exit 2 together with zero requests shows the refusal came first.
    void updateUsage()
    {
        QFETCH(QStringList, args);
        QVERIFY(f.addItem(QStringLiteral("31")));
        const Run r = cli(QStringList{QStringLiteral("update")} + args);
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(f.site->requestCount(), 0);
    }

    // Three ways item 42 can end the run: an unavailable page, a dropped connection and no answer
    // at all. Each row carries the text expected on stderr.
    void updateEndsEarly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("why");
        QTest::newRow("unavailable") << int(FakeSite::Response::Normal) << FakePages::unavailable()
                                     << QStringLiteral("temporarily unavailable");
        QTest::newRow("connection dropped") << int(FakeSite::Response::CloseAtOnce) << QByteArray()
                                            << QStringLiteral("connection failed");
        QTest::newRow("never answers") << int(FakeSite::Response::NeverAnswer) << QByteArray()
                                       << QStringLiteral("connection failed");
    }

    // Items 41 and 43 are served normally around 42, so the run updates 41 and then stops at 42.
    // Item 43 keeps its stored preis of 1.0, which shows the run did not go on to it.
    void updateEndsEarly()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        QFETCH(QString, why);
        QVERIFY(f.addItem(QStringLiteral("41")));
        QVERIFY(f.addItem(QStringLiteral("42")));
        QVERIFY(f.addItem(QStringLiteral("43")));
        f.serveItem(QStringLiteral("41"));
        f.serveItem(QStringLiteral("43"));
        FakeSite::Response resp;
        resp.mode = FakeSite::Response::Mode(mode);
        resp.body = body;
        f.site->setItemResponse(QStringLiteral("42"), resp);
        // The short timeout lets the never-answering case end quickly instead of holding up the
        // test.
        const Run r = cli({QStringLiteral("update"), QStringLiteral("--timeout"), QStringLiteral("0.3")});
        QCOMPARE(r.code, 1);
        // lastLine is used because stdout may hold more than the summary line. The test treats
        // mode 0 as the unavailable page, which counts failed=0; the two connection failures count
        // failed=1.
        QCOMPARE(lastLine(r.out), QStringLiteral("updated=1 deleted=0 skipped=0 failed=%1").arg(mode == 0 ? 0 : 1));
        QVERIFY2(r.err.contains(why), qPrintable(r.err));
        QCOMPARE(f.field(QStringLiteral("43"), QStringLiteral("preis")).toDouble(), 1.0);
    }

    void updateThroughTheProxyOfTheSettings()
    {
        QVERIFY(f.addItem(QStringLiteral("51")));
        f.serveItem(QStringLiteral("51"));
        f.site->requireProxyAuth(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY(f.db->exec(QStringLiteral("update ebayurls set itemurl = "
                                          "'http://cgi.site.invalid/ws/eBayISAPI.dll?ViewItem&item=' "
                                          "where country = 'USA'")));
        Settings s;
        s.useProxy = true;
        s.proxyName = QStringLiteral("127.0.0.1");
        s.proxyPort = f.site->port();
        s.proxyAuth = true;
        s.proxyUser = QStringLiteral("u");
        s.proxyPassword = QStringLiteral("p");
        // Written to the same bidlark.ini path that cli passes with --ini, so the run reads these
        // proxy settings.
        QVERIFY(s.saveFile(f.dir->filePath(QStringLiteral("bidlark.ini"))));
        const Run r = cli({QStringLiteral("update")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("updated=1 deleted=0 skipped=0 failed=0\n"));
        QVERIFY(f.site->requests().first().viaProxy);
    }

    // The first result page lists 61 twice and is followed by an empty page at skip=50. The run
    // therefore fetches two pages and stores each item once: stored=2 pages=2, and two item rows
    // for product 5.
    void harvestUrl()
    {
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id) values (5, 'e', 1)")));
        f.site->setPage("/search.dll?q=x", FakePages::resultList({"61", "62", "61"}, true));
        f.site->setPage("/search.dll?q=x&skip=50", FakePages::resultList({}));
        f.serveItem(QStringLiteral("61"));
        f.serveItem(QStringLiteral("62"));
        const Run r = cli({QStringLiteral("harvest"), QStringLiteral("--url"), f.site->base() + "/search.dll?q=x",
                           QStringLiteral("--product"), QStringLiteral("5")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("stored=2 pages=2 failed=0\n"));
        QVERIFY(lastLine(r.err).startsWith(QLatin1String("[100%]")));
        QCOMPARE(f.db->scalar(QStringLiteral("select count(*) from item where produkt_id = 5")).toInt(), 2);
    }

    // Products 1 and 2 carry bookmark addresses to result lists. After --product 2 has stored 72
    // and 73, --category 1 visits both lists (pages=2) but stores only 71 (stored=1). Each item
    // keeps the product of the list it came from.
    void harvestBookmarks()
    {
        QVERIFY(f.db->exec(QStringLiteral("insert into kategorie (id, name) values (1, 'k')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (1, 'a', 1, '%1')")
                               .arg(f.site->base() + "/list/a")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (2, 'b', 1, '%1')")
                               .arg(f.site->base() + "/list/b")));
        f.site->setPage("/list/a", FakePages::resultList({"71"}));
        f.site->setPage("/list/b", FakePages::resultList({"72", "73"}));
        for (const char *n : {"71", "72", "73"})
            f.serveItem(QString::fromLatin1(n));

        Run r = cli({QStringLiteral("harvest"), QStringLiteral("--product"), QStringLiteral("2")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("stored=2 pages=1 failed=0\n"));
        r = cli({QStringLiteral("harvest"), QStringLiteral("--category"), QStringLiteral("1")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("stored=1 pages=2 failed=0\n"));
        QCOMPARE(f.field(QStringLiteral("71"), QStringLiteral("produkt_id")).toInt(), 1);
        QCOMPARE(f.field(QStringLiteral("73"), QStringLiteral("produkt_id")).toInt(), 2);
    }

    // An unavailable item page is not counted as failed, yet the run still exits 1, as in the
    // update case.
    void harvestFailureExitsOne()
    {
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id) values (1, 'a', 1)")));
        f.site->setPage("/search.dll?q=y", FakePages::resultList({"81"}));
        f.site->setPage(f.site->itemPath(QStringLiteral("81")).toLatin1(), FakePages::unavailable());
        const Run r = cli({QStringLiteral("harvest"), QStringLiteral("--url"), f.site->base() + "/search.dll?q=y",
                           QStringLiteral("--product"), QStringLiteral("1")});
        QCOMPARE(r.code, 1);
        QCOMPARE(lastLine(r.out), QStringLiteral("stored=0 pages=1 failed=0"));
    }

    // Selections that name nothing to work on are errors: exit 1, one line on stderr, nothing
    // fetched.
    void nothingToWorkOn_data()
    {
        // Each row pairs arguments with the exact stderr line. Repeated unknown numbers such as 98
        // are reported once, in ascending order. The --url row shows the product is checked before
        // any address is fetched.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("line");
        QTest::newRow("update of no product") << QStringList{"update", "--product", "99"}
                                              << "bidlark-cli: there is no product 99";
        QTest::newRow("update of numbers not stored") << QStringList{"update", "--items", "31,98,99,98"}
                                                      << "bidlark-cli: not stored: 98, 99";
        QTest::newRow("harvest of no product") << QStringList{"harvest", "--product", "7"}
                                               << "bidlark-cli: there is no product 7";
        QTest::newRow("harvest of an address into no product")
            << QStringList{"harvest", "--url", "http://127.0.0.1:1/search.dll?q=x", "--product", "7"}
            << "bidlark-cli: there is no product 7";
        QTest::newRow("harvest of a product without bookmark") << QStringList{"harvest", "--product", "1"}
                                                               << "bidlark-cli: product 1 has no bookmark";
        QTest::newRow("harvest of no category") << QStringList{"harvest", "--category", "9"}
                                                << "bidlark-cli: there is no category 9";
        QTest::newRow("harvest of a category without bookmarks")
            << QStringList{"harvest", "--category", "1"} << "bidlark-cli: no product of category 1 has a bookmark";
    }

    // Product 1 has an empty bookmark and is the only product of category 1, which gives the two
    // "bookmark" messages. Item 31 is stored, so only 98 and 99 are reported as not stored.
    void nothingToWorkOn()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, line);
        QVERIFY(f.db->exec(QStringLiteral("insert into kategorie (id, name) values (1, 'k')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (1, 'a', 1, '')")));
        QVERIFY(f.addItem(QStringLiteral("31")));
        const Run r = cli(args);
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, line + QLatin1Char('\n'));
        QCOMPARE(f.site->requestCount(), 0);
    }

    // A run that visited everything but could not write some rows did not do its job.
    void refusedRowsExitOne()
    {
        // The trigger aborts any update of item 33, so one fetched item cannot be written. The run
        // then reports failed=1 and exits 1.
        QVERIFY(f.addItem(QStringLiteral("33")));
        QVERIFY(f.addItem(QStringLiteral("34")));
        f.serveItem(QStringLiteral("33"));
        f.serveItem(QStringLiteral("34"));
        QVERIFY(f.db->exec(QStringLiteral("create trigger refuse33 before update on item when old.nummer = 33 "
                                          "begin select raise(abort, 'refused'); end")));
        const Run r = cli({QStringLiteral("update")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QStringLiteral("updated=1 deleted=0 skipped=0 failed=1\n"));
        QCOMPARE(lastLine(r.err), QStringLiteral("bidlark-cli: 1 of the items could not be written"));
    }

    // Argument errors for harvest: no selection, --url without --product, both --product and
    // --category, and an option without its value.
    void harvestUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("url without product") << QStringList{"--url", "http://x/"};
        QTest::newRow("product and category") << QStringList{"--product", "1", "--category", "2"};
        QTest::newRow("missing value") << QStringList{"--product"};
    }

    // Exit 2 with zero requests: the arguments are refused before any fetch.
    void harvestUsage()
    {
        QFETCH(QStringList, args);
        const Run r = cli(QStringList{QStringLiteral("harvest")} + args);
        QCOMPARE(r.code, 2);
        QCOMPARE(f.site->requestCount(), 0);
    }

    // The file lists 9001 twice. The output holds each number once, in first-seen order. A missing
    // file exits 1, and a missing file argument exits 2.
    void listNumbers()
    {
        const QString file = f.dir->filePath(QStringLiteral("list.html"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(FakePages::resultList({"9001", "9002", "9001", "9003"}, true));
        out.close();
        Run r = cli({QStringLiteral("list-numbers"), file});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("9001\n9002\n9003\n"));
        r = cli({QStringLiteral("list-numbers"), f.dir->filePath(QStringLiteral("missing.html"))});
        QCOMPARE(r.code, 1);
        r = cli({QStringLiteral("list-numbers")});
        QCOMPARE(r.code, 2);
    }
};

// Generates a main that runs the tests with a non-GUI application; the moc include follows because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNetCli)
#include "tst_netcli.moc"
