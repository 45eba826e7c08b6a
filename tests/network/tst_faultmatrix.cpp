/*
 * Runs the update run, the harvest and the command-line front end against a fake site and a
 * temporary database, with one fault injected per test row. Setup serves good pages but puts the
 * fault on one item page or the result list, or on the whole run through a filled database or a
 * held write lock. Each slot starts the run, waits for finished, and checks the end reason,
 * totals, message ids and SQLite texts shown, and the item table. init and cleanup rebuild the
 * fixture and client per row, so rows share no state.
 */
#include "cli/cli.h"
#include "core/ebay/harvester.h"
#include "core/ebay/updaterun.h"
#include "core/ebay/webclient.h"
#include "networkfixture.h"

#include <QSignalSpy>

#include <sqlite3.h>

using namespace bidlark;

namespace {

// What goes wrong, and where: on the item page in the middle of the run (12 for the update, 22
// for the harvest), on the result list, or around the whole run.
enum Fault {
    // Http404, Http500 and Http503 answer the item page with that status while still sending a
    // body.
    Http404,
    Http500,
    Http503,
    Refused,      // nothing listens on the site's port
    Dropped,      // the connection closes in the middle of the page
    Silent,       // the request is never answered
    Drip,         // one byte every 50 ms: never quiet long enough for the time-out
    RedirectLoop, // the page redirects to itself
    Oversize,     // a page over the size cap
    WrongNumber,  // the page shows another item
    DiskFull,     // the database may not grow
    Locked,       // another program holds the write lock
    // ListHttp500, ListSilent and ListOversize put the same faults as Http500, Silent and Oversize
    // on the result list instead of on an item page.
    ListHttp500,
    ListSilent,
    ListOversize,
    ListRepeats,  // every skip gets the same page again
    ListNeverEnds // every skip brings one new item
};

// 50 ms stays well below the 300 ms transfer time-out set in init, so only the overall deadline
// can stop a drip.
constexpr int kDripMs = 50;
constexpr qint64 kCapBytes = 256 * 1024; // above what a dropped answer promises

// Flattens the update totals into one line in the same form the summary column and the command
// line's stdout use.
QString updateSummary(const UpdateTotals &t)
{
    return QStringLiteral("updated=%1 deleted=%2 skipped=%3 failed=%4").arg(t.updated).arg(t.deleted).arg(t.skipped).arg(t.failed);
}

QString harvestSummary(const HarvestTotals &t)
{
    return QStringLiteral("stored=%1 pages=%2 failed=%3").arg(t.stored).arg(t.pages).arg(t.failed);
}

} // namespace

// The update run and the harvest against every fault the site, the network or the disk can
// throw at them: how each ends, what it reports, and what the database holds afterwards.
class TestFaultMatrix : public QObject
{
    Q_OBJECT

    NetworkFixture f;
    // Recreated in init with short time-outs, so each row starts with an idle client.
    std::unique_ptr<WebClient> client;
    // Filled in initTestCase with a port that nothing listens on, and used by the Refused rows.
    quint16 closedPort = 0;

    QString search(const QByteArray &query) const { return f.site->base() + QString::fromLatin1("/search.dll?" + query); }

    // The answer a fault gives in place of a page.
    FakeSite::Response faulty(Fault fault, const QByteArray &path, const QByteArray &goodPage) const
    {
        FakeSite::Response r;
        // The good page stays as the body, so faults that change only the status or the delivery
        // mode still send a full page.
        r.body = goodPage;
        switch (fault) {
        case Http404:
            r.status = 404;
            break;
        case Http500:
        case ListHttp500:
            r.status = 500;
            break;
        case Http503:
            r.status = 503;
            break;
        case Dropped:
            r.mode = FakeSite::Response::DropMidAnswer;
            break;
        case Silent:
        case ListSilent:
            r.mode = FakeSite::Response::NeverAnswer;
            break;
        case Drip:
            r.mode = FakeSite::Response::Drip;
            r.dripMs = kDripMs;
            break;
        case RedirectLoop:
            r.status = 302;
            // Location points at the same path, so each redirect leads back to itself.
            r.headers << qMakePair(QByteArray("Location"), path);
            break;
        case Oversize:
        case ListOversize:
            // Appending kCapBytes spaces to a non-empty page always takes it past the cap that
            // init sets to the same value.
            r.body = goodPage + QByteArray(kCapBytes, ' ');
            break;
        // WrongNumber and the run-wide faults change nothing here, because they are set up in
        // setUpUpdate, setUpHarvest or applyRunFault.
        default:
            break;
        }
        return r;
    }

    // Every write that needs room fails as on a full disk: the file may not grow, and each
    // write of an item needs a page more.
    bool fillTheDisk()
    {
        // The triggers add an 8000-byte blob to ballast for every insert or update of an item,
        // inside the same statement. max_page_count is then set to the current page count, so the
        // item write fails together with the blob that cannot fit.
        return f.db->exec(QStringLiteral("create table ballast (b)"))
               && f.db->exec(QStringLiteral("create trigger grow_on_update after update on item begin "
                                            "insert into ballast values (zeroblob(8000)); end"))
               && f.db->exec(QStringLiteral("create trigger grow_on_insert after insert on item begin "
                                            "insert into ballast values (zeroblob(8000)); end"))
               && f.db->exec(QStringLiteral("pragma max_page_count = %1")
                                 .arg(f.db->scalar(QStringLiteral("pragma page_count"))));
    }

    // Applies a fault that is not about one answer. `lock` receives a second connection holding
    // the write lock.
    bool applyRunFault(Fault fault, sqlite3 **lock)
    {
        if (fault == DiskFull)
            return fillTheDisk();
        if (fault == Locked) {
            // The short busy time-out makes each write on the main connection wait 100 ms for the
            // lock and then fail, instead of blocking the run.
            sqlite3_busy_timeout(f.db->handle(), 100);
            // begin immediate on the second connection takes the write lock and keeps it until the
            // test rolls back after the run.
            return sqlite3_open(f.db->fileName().toUtf8().constData(), lock) == SQLITE_OK
                   && sqlite3_exec(*lock, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        // Every other fault is carried by the served pages and needs nothing here.
        return true;
    }

    QString items()
    {
        QStringList out;
        // Each row becomes number:price, sorted by number. This gives text such as 11:25.5 12:1.0
        // 13:1.0 that a test row compares in full.
        f.db->exec(QStringLiteral("select nummer, preis from item order by nummer"), [&](const SqlRow &row) {
            out << row.text(0) + QLatin1Char(':') + row.text(1);
            return false;
        });
        return out.join(QLatin1Char(' '));
    }

    QString harvested()
    {
        // Gives count:lowest-highest number. An empty table gives 0:- because coalesce turns the
        // missing min and max into empty text.
        return f.db->scalar(QStringLiteral("select count(*) || ':' || coalesce(min(nummer), '') || '-' || "
                                           "coalesce(max(nummer), '') from item"));
    }

    // Items 11, 12 and 13 stored at 1.0; 11 and 13 served at 25.50, 12 with the fault.
    void setUpUpdate(Fault fault)
    {
        for (const char *n : {"11", "12", "13"}) {
            QVERIFY(f.addItem(QString::fromLatin1(n)));
            f.serveItem(QString::fromLatin1(n));
        }
        const QByteArray path = f.site->itemPath(QStringLiteral("12")).toLatin1();
        // The page of item 13, with price 77.00, is served at 12's path, so the run finds the
        // wrong number there.
        if (fault == WrongNumber) {
            FakeItem other;
            other.number = QStringLiteral("13");
            other.price = QStringLiteral("77.00");
            f.site->setPage(path, other.page());
        } else {
            // The route wraps a good page of 12, so only the fault can keep that page from being
            // read.
            f.site->setRoute(path, faulty(fault, path, FakeItem{QStringLiteral("12")}.page()));
        }
    }

    // The list q=m links to 21, 22 and 23 (its second page is empty); 21 and 23 are served, 22
    // or the list has the fault.
    void setUpHarvest(Fault fault)
    {
        for (const char *n : {"21", "22", "23"})
            f.serveItem(QString::fromLatin1(n));
        const QByteArray list = "/search.dll?q=m";
        const QByteArray listPage = FakePages::resultList({"21", "22", "23"});
        const QByteArray item = f.site->itemPath(QStringLiteral("22")).toLatin1();
        // An empty second page ends a normal harvest after two pages.
        f.site->setPage(list + "&skip=50", FakePages::resultList({}));
        switch (fault) {
        case ListHttp500:
        case ListSilent:
        case ListOversize:
            f.site->setRoute(list, faulty(fault, list, listPage));
            break;
        case ListRepeats:
        case ListNeverEnds:
            f.site->setPage(list, listPage);
            if (fault == ListNeverEnds) {
                // The items of the endless pages are stored already: only the paging costs time.
                QVERIFY(f.db->begin());
                // One item per page, from 1 to MaxPagesPerBookmark + 9, is stored as 100000 + 50 *
                // page. This matches every item the handler lists for skip values up to that page.
                for (int page = 1; page < MaxPagesPerBookmark + 10; ++page)
                    QVERIFY(f.addItem(QString::number(100000 + 50 * page)));
                QVERIFY(f.db->commit());
            }
            f.site->setHandler([this, fault](const FakeSite::Request &r) {
                FakeSite::Response resp;
                resp.status = 0;
                // The handler takes only list requests with a skip parameter, and any other
                // request gets status 0 from it.
                const qsizetype at = r.path.indexOf("&skip=");
                if (!r.path.startsWith("/search.dll?q=m") || at < 0)
                    return resp;
                resp.status = 200;
                if (fault == ListRepeats) {
                    resp.body = FakePages::resultList({"21", "22", "23"});
                    return resp;
                }
                // For skip=N it lists the single item 100000 + N, so skip=50 lists 100050, which
                // is already stored.
                resp.body = FakePages::resultList({QString::number(100000 + r.path.mid(at + 6).toInt())});
                return resp;
            });
            break;
        case WrongNumber: {
            FakeItem other;
            other.number = QStringLiteral("29");
            // Item 22's path serves the page of item 29, so the harvest meets a number it did not
            // ask for.
            f.site->setPage(item, other.page());
            f.site->setPage(list, listPage);
            break;
        }
        default:
            f.site->setRoute(item, faulty(fault, item, FakeItem{QStringLiteral("22")}.page()));
            f.site->setPage(list, listPage);
            break;
        }
    }

    // Columns shared by update_data and harvest_data, so both slots fetch rows in the same layout.
    void addColumns()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("messages"); // error boxes, by text id
        QTest::addColumn<int>("plain");            // SQLite's texts shown
        QTest::addColumn<QStringList>("notes");    // why a list stopped early
        QTest::addColumn<QString>("database");
    }

private slots:
    void initTestCase()
    {
        // The probe listens on a port the system picks and closes it when it goes out of scope,
        // leaving a port where connections are refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }

    void init()
    {
        QVERIFY(f.setUp());
        client = std::make_unique<WebClient>();
        // A transfer time-out of 300 ms and a deadline of 1000 ms keep the silent and dripping
        // faults short, and the page cap matches kCapBytes.
        client->setTransferTimeout(300);
        client->setDeadline(1000);
        client->setMaxPageBytes(kCapBytes);
    }

    void cleanup()
    {
        client.reset();
        f.tearDown();
    }

    // The headless commands over some of the same faults: exit code, summary, and the reason on
    // the last line of stderr.
    void cli_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("reason");
        QTest::newRow("update, page dropped") << "update" << int(Dropped) << 1
                                              << "updated=1 deleted=0 skipped=0 failed=1" << "connection failed";
        QTest::newRow("update, slow drip") << "update" << int(Drip) << 1 << "updated=1 deleted=0 skipped=0 failed=1"
                                           << "did not arrive within 1.5 seconds";
        QTest::newRow("update, wrong number") << "update" << int(WrongNumber) << 0
                                              << "updated=2 deleted=0 skipped=1 failed=0" << "12 (13)";
        QTest::newRow("harvest, item 503") << "harvest" << int(Http503) << 1 << "stored=1 pages=1 failed=0"
                                           << "ended early";
        QTest::newRow("harvest, wrong number") << "harvest" << int(WrongNumber) << 0 << "stored=2 pages=2 failed=0"
                                               << "22 (29)";
        QTest::newRow("harvest, list repeats") << "harvest" << int(ListRepeats) << 0 << "stored=3 pages=2 failed=0"
                                               << "no new item on page 2";
    }

    void cli()
    {
        QFETCH(QString, command);
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(QString, summary);
        QFETCH(QString, reason);
        QStringList args{QStringLiteral("--db"), f.db->fileName(), QStringLiteral("--ini"),
                         f.dir->filePath(QStringLiteral("bidlark.ini")), command};
        if (command == QLatin1String("update")) {
            setUpUpdate(Fault(fault));
        } else {
            setUpHarvest(Fault(fault));
            // The harvest command is given --product 1, so a product row with that id is created
            // first.
            QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id) values (1, 'p', 1)")));
            args << QStringLiteral("--url") << search("q=m") << QStringLiteral("--product") << QStringLiteral("1");
        }
        args << QStringLiteral("--timeout") << QStringLiteral("0.3");
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int rc = cli::run(args, outStream, errStream, f.dir->filePath(QStringLiteral("bidlark")));
        outStream.flush();
        errStream.flush();
        QCOMPARE(rc, code);
        QCOMPARE(out, summary + QLatin1Char('\n'));
        // Only the last non-empty line of stderr has to contain the reason. The whole text is
        // printed when it does not.
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().contains(reason), qPrintable(err));
    }

    void update_data()
    {
        addColumns();
        const QString before = QStringLiteral("11:1.0 12:1.0 13:1.0");
        // The state after 11 was updated and the run stopped at the fault on 12, leaving 13
        // untouched.
        const QString firstOnly = QStringLiteral("11:25.5 12:1.0 13:1.0");
        const QString oneAndFailed = QStringLiteral("updated=1 deleted=0 skipped=0 failed=1");
        const auto row = [&](const char *name, Fault fault, UpdateEnd end, const QString &summary,
                             const QStringList &messages, int plain, const QString &db) {
            QTest::newRow(name) << int(fault) << int(end) << summary << messages << plain << QStringList() << db;
        };
        row("404", Http404, UpdateEnd::HttpError, oneAndFailed, {"T4108"}, 0, firstOnly);
        row("500", Http500, UpdateEnd::HttpError, oneAndFailed, {"T4108"}, 0, firstOnly);
        row("503", Http503, UpdateEnd::HttpError, oneAndFailed, {"T4108"}, 0, firstOnly);
        // With a refused connection the very first fetch fails, so nothing is updated.
        row("refused", Refused, UpdateEnd::ConnectionFailed, "updated=0 deleted=0 skipped=0 failed=1", {"T1067"}, 0,
            before);
        row("dropped mid-body", Dropped, UpdateEnd::ConnectionFailed, oneAndFailed, {"T1067"}, 0, firstOnly);
        row("silent", Silent, UpdateEnd::ConnectionFailed, oneAndFailed, {"T1067"}, 0, firstOnly);
        row("slow drip", Drip, UpdateEnd::ConnectionFailed, oneAndFailed, {"T4105"}, 0, firstOnly);
        row("redirect loop", RedirectLoop, UpdateEnd::HttpError, oneAndFailed, {"T4106"}, 0, firstOnly);
        row("over-size page", Oversize, UpdateEnd::HttpError, oneAndFailed, {"T4104"}, 0, firstOnly);
        // 12 is left alone, and 13 gets its own page's price, not the 77 of 12's.
        row("wrong item number", WrongNumber, UpdateEnd::Completed, "updated=2 deleted=0 skipped=1 failed=0",
            {"T4101"}, 0, "11:25.5 12:1.0 13:25.5");
        // The first row that cannot be written ends the run: no further page is fetched.
        row("disk full", DiskFull, UpdateEnd::StorageFailed, "updated=0 deleted=0 skipped=0 failed=1", {"T4107"},
            0, before);
        // A lock is no broken disk: each row waits, fails with its text, and the run goes on.
        row("locked", Locked, UpdateEnd::Completed, "updated=0 deleted=0 skipped=0 failed=3", {}, 3, before);
    }

    void update()
    {
        QFETCH(int, fault);
        QFETCH(int, end);
        QFETCH(QString, summary);
        QFETCH(QStringList, messages);
        QFETCH(int, plain);
        QFETCH(QString, database);
        setUpUpdate(Fault(fault));
        sqlite3 *lock = nullptr;
        QVERIFY(applyRunFault(Fault(fault), &lock));
        UpdateRun run(*f.db, f.ui, *client);
        // langText turns each message id into T followed by the id, which is the form the messages
        // column expects.
        run.setTextFunction(&NetworkFixture::langText);
        run.setWriteInterval(0);
        // Refused rows download from the closed port, and all others from the fake site.
        run.setDownloadPrefix(fault == Refused
                                  ? QStringLiteral("http://127.0.0.1:%1/ws/eBayISAPI.dll?ViewItem&item=").arg(closedPort)
                                  : f.site->itemPrefix());
        QSignalSpy finished(&run, &UpdateRun::finished);
        QVERIFY(run.start(QString()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        // The second connection is released only after the run has finished, so the lock lasts for
        // the whole run.
        if (lock) {
            sqlite3_exec(lock, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close(lock);
        }
        QCOMPARE(int(run.lastEnd()), end);
        QCOMPARE(updateSummary(run.totals()), summary);
        QCOMPARE(f.ui.messages, messages);
        QCOMPARE(f.ui.plain.size(), plain);
        QVERIFY(!run.isRunning());
        QVERIFY(!client->isBusy());
        QCOMPARE(items(), database);
        // With a full disk the run fetches 11's page, fails to write it and stops, so the site
        // sees exactly one request.
        if (fault == DiskFull)
            QCOMPARE(f.site->requestCount(), 1);
    }

    void harvest_data()
    {
        addColumns();
        const auto row = [&](const char *name, Fault fault, HarvestEnd end, const QString &summary,
                             const QStringList &messages, int plain, const QStringList &notes, const QString &db) {
            QTest::newRow(name) << int(fault) << int(end) << summary << messages << plain << notes << db;
        };
        const QString firstOnly = QStringLiteral("1:21-21");
        // The harvest stores 21, fails on 22 and stops, so the table keeps only 21.
        row("item 404", Http404, HarvestEnd::Failed, "stored=1 pages=1 failed=0", {"T4108"}, 0, {}, firstOnly);
        row("item 503", Http503, HarvestEnd::Failed, "stored=1 pages=1 failed=0", {"T4108"}, 0, {}, firstOnly);
        row("refused", Refused, HarvestEnd::Failed, "stored=0 pages=0 failed=0", {"T1067"}, 0, {}, "0:-");
        row("item dropped mid-body", Dropped, HarvestEnd::Failed, "stored=1 pages=1 failed=0", {"T1067"}, 0, {},
            firstOnly);
        row("item silent", Silent, HarvestEnd::Failed, "stored=1 pages=1 failed=0", {"T1067"}, 0, {}, firstOnly);
        row("item slow drip", Drip, HarvestEnd::Failed, "stored=1 pages=1 failed=0", {"T4105"}, 0, {}, firstOnly);
        row("item redirect loop", RedirectLoop, HarvestEnd::Failed, "stored=1 pages=1 failed=0", {"T4106"}, 0, {},
            firstOnly);
        row("item over-size", Oversize, HarvestEnd::Failed, "stored=1 pages=1 failed=0", {"T4104"}, 0, {}, firstOnly);
        // 22 is passed over with a message, and 21 and 23 are stored.
        row("item of another number", WrongNumber, HarvestEnd::Completed, "stored=2 pages=2 failed=0", {"T4101"}, 0,
            {}, "2:21-23");
        // The first item write fails after one list page, so nothing is stored and the harvest
        // ends.
        row("disk full", DiskFull, HarvestEnd::StorageFailed, "stored=0 pages=1 failed=1", {"T4107"}, 0, {}, "0:-");
        // Each of the three item writes fails under the held lock, yet both list pages are read
        // and the harvest completes.
        row("locked", Locked, HarvestEnd::Completed, "stored=0 pages=2 failed=3", {}, 3, {}, "0:-");
        row("list 500", ListHttp500, HarvestEnd::Failed, "stored=0 pages=0 failed=0", {"T4108"}, 0, {}, "0:-");
        row("list silent", ListSilent, HarvestEnd::Failed, "stored=0 pages=0 failed=0", {"T1067"}, 0, {}, "0:-");
        row("list over-size", ListOversize, HarvestEnd::Failed, "stored=0 pages=0 failed=0", {"T4104"}, 0, {}, "0:-");
        row("list repeats its last page", ListRepeats, HarvestEnd::Completed, "stored=3 pages=2 failed=0", {}, 0,
            {"T4102"}, "3:21-23");
        // Paging stops at the cap, so pages equals MaxPagesPerBookmark and only 21, 22 and 23 are
        // newly stored. The table holds those three plus the MaxPagesPerBookmark + 9 stored
        // beforehand, the highest being 100000 + 50 * (MaxPagesPerBookmark + 9).
        row("list never ends", ListNeverEnds, HarvestEnd::Completed,
            QStringLiteral("stored=3 pages=%1 failed=0").arg(MaxPagesPerBookmark), {}, 0, {"T4103"},
            QStringLiteral("%1:21-%2").arg(MaxPagesPerBookmark + 9 + 3).arg(100000 + 50 * (MaxPagesPerBookmark + 9)));
    }

    void harvest()
    {
        QFETCH(int, fault);
        QFETCH(int, end);
        QFETCH(QString, summary);
        QFETCH(QStringList, messages);
        QFETCH(int, plain);
        QFETCH(QStringList, notes);
        QFETCH(QString, database);
        setUpHarvest(Fault(fault));
        sqlite3 *lock = nullptr;
        QVERIFY(applyRunFault(Fault(fault), &lock));
        Harvester harvester(*f.db, f.ui, *client);
        harvester.setTextFunction(&NetworkFixture::langText);
        harvester.setDownloadPrefix(f.site->itemPrefix());
        const QString address = fault == Refused ? QStringLiteral("http://127.0.0.1:%1/search.dll?q=m").arg(closedPort)
                                                 : search("q=m");
        QSignalSpy finished(&harvester, &Harvester::finished);
        QVERIFY(harvester.start({{address, 1}}));
        // Thirty seconds leaves room for the endless list, which fetches pages up to the cap.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        if (lock) {
            sqlite3_exec(lock, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close(lock);
        }
        QCOMPARE(int(harvester.lastEnd()), end);
        QCOMPARE(harvestSummary(harvester.totals()), summary);
        QCOMPARE(f.ui.messages, messages);
        QCOMPARE(f.ui.plain.size(), plain);
        QCOMPARE(harvester.totals().notes, notes);
        QVERIFY(!harvester.isRunning());
        QVERIFY(!client->isBusy());
        QCOMPARE(harvested(), database);
    }
};

QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
