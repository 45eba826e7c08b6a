/*
 * Drives UpdateRun end to end against a local FakeSite and the fixture's database, and checks how
 * a run refreshes, deletes or skips stored item rows and how it ends. Each test starts in init
 * with a fresh fixture, a new WebClient and an UpdateRun built on the fixture's database, its
 * recorded UI and that client, with downloads pointed at the fake site. cleanup tears these down
 * in the reverse order. A test adds rows with addItem and serves a page for each item number.
 * runToEnd then starts the run and waits for finished, and the test checks totals, stored fields,
 * request counts and the messages the UI recorded.
 */
#include "core/ebay/updaterun.h"
#include "core/ebay/webclient.h"
#include "networkfixture.h"
#include "testconfig.h"

#include <QSignalSpy>

using namespace bidlark;

// Registering UpdateEnd lets QSignalSpy keep the finished signal's argument in a QVariant, so a
// test can read it back with value<UpdateEnd>().
Q_DECLARE_METATYPE(bidlark::UpdateEnd)

class TestUpdateRun : public QObject
{
    Q_OBJECT

    NetworkFixture f;
    // Rebuilt for every test in init. The run is constructed from *client, so cleanup resets run
    // before client.
    std::unique_ptr<WebClient> client;
    std::unique_ptr<UpdateRun> run;

    // Starts a run and waits for its end; returns how it ended.
    UpdateEnd runToEnd(const QString &condition = QString())
    {
        // The spy exists before start is called, so a finished emitted at any point during the
        // wait is counted.
        QSignalSpy finished(run.get(), &UpdateRun::finished);
        // QVERIFY and the QTRY macros return from the enclosing function when they fail, which
        // only compiles in a void function. Each one is wrapped in a lambda that is called at
        // once, so this helper can still return an UpdateEnd while the failure is recorded.
        [&] { QVERIFY(run->start(condition)); }();
        // Spins the event loop for up to 15 seconds, because the run reports its end through the
        // event loop and not from inside start.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000); }();
        // The end is read from the run and not from the spy, so a value comes back even when the
        // wait above failed.
        return run->lastEnd();
    }

private slots:
    void init()
    {
        // A failed fixture setup stops the test before any client or run exists.
        QVERIFY(f.setUp());
        client = std::make_unique<WebClient>();
        run = std::make_unique<UpdateRun>(*f.db, f.ui, *client);
        // Progress labels are looked up through the fixture's text function.
        // progressLabelFallsBackToPlainFormat clears it to see the fallback.
        run->setTextFunction(&NetworkFixture::langText);
        // Item requests go to the fake site. Tests that need another address set their own prefix
        // after init.
        run->setDownloadPrefix(f.site->itemPrefix());
    }

    void cleanup()
    {
        // The run goes first, then the client it was built on, and both go before the fixture's
        // database and site are torn down.
        run.reset();
        client.reset();
        f.tearDown();
    }

    void zeroItemsEndsNormally()
    {
        // With no rows at all, the run still starts and emits started synchronously, then finishes
        // Completed with no request, no progress and no message.
        QSignalSpy started(run.get(), &UpdateRun::started);
        QSignalSpy progress(run.get(), &UpdateRun::progress);
        QSignalSpy finished(run.get(), &UpdateRun::finished);
        QVERIFY(run->start(QString()));
        QVERIFY(run->isRunning());
        QCOMPARE(started.size(), 1);
        QVERIFY(finished.isEmpty()); // the end comes through the event loop
        QTRY_COMPARE(finished.size(), 1);
        // finished carries the UpdateEnd as its first argument.
        QCOMPARE(finished.first().first().value<UpdateEnd>(), UpdateEnd::Completed);
        QVERIFY(!run->isRunning());
        QCOMPARE(progress.size(), 0);
        QCOMPARE(f.site->requestCount(), 0);
        QVERIFY(f.ui.messages.isEmpty());
    }

    // The window follows the busy state through runningChanged: true at the start, false just
    // before finished(), when isRunning() already says so. A cancel after the end changes nothing.
    void runningStateAroundTheEnd()
    {
        QVERIFY(f.addItem(QStringLiteral("1501")));
        f.serveItem(QStringLiteral("1501"));
        QStringList events;
        // Each runningChanged records its argument together with isRunning() at that moment, which
        // proves the two agree.
        connect(run.get(), &Job::runningChanged, this, [&](bool running) {
            events << QStringLiteral("running=%1 busy=%2").arg(running).arg(run->isRunning());
        });
        connect(run.get(), &UpdateRun::finished, this, [&] {
            events << QStringLiteral("finished busy=%1 continuing=%2").arg(run->isRunning()).arg(run->isContinuing());
        });
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        // There is exactly one true and one false transition, and finished arrives after the false
        // one, when isContinuing is already cleared.
        QCOMPARE(events, (QStringList{"running=1 busy=1", "running=0 busy=0", "finished busy=0 continuing=0"}));
        // A cancel on an idle run leaves no state behind, and the next run still completes.
        run->cancel();
        QVERIFY(!run->isRunning());
        QVERIFY(!run->isContinuing());
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        // The count is still 1 after two runs that each refreshed the one row, so totals cover
        // only the latest run.
        QCOMPARE(run->totals().updated, 1);
    }

    void refreshesDeletesAndSkips()
    {
        QVERIFY(f.addItem(QStringLiteral("1001")));
        QVERIFY(f.addItem(QStringLiteral("1002")));
        QVERIFY(f.addItem(QStringLiteral("1003")));
        QVERIFY(f.addItem(QStringLiteral("1004"), QStringLiteral("Y"))); // ended: not visited
        // serveItem returns the FakeItem it served. Changing that copy and passing it to setItem
        // replaces the page with one for an ended item whose reserve was not met.
        FakeItem ended = f.serveItem(QStringLiteral("1001"), QStringLiteral("25.50"), 7);
        ended.ended = true;
        ended.reserveNotMet = true;
        f.site->setItem(ended);
        // setPage puts a fixed body at an item's path, overriding whatever was served there.
        f.site->setPage(f.site->itemPath(QStringLiteral("1002")).toLatin1(), FakePages::invalidItem());
        f.site->setPage(f.site->itemPath(QStringLiteral("1003")).toLatin1(), FakePages::unknownKind());

        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        QCOMPARE(f.site->requestCount(), 3);
        QCOMPARE(f.field(QStringLiteral("1001"), QStringLiteral("preis")).toDouble(), 25.5);
        QCOMPARE(f.field(QStringLiteral("1001"), QStringLiteral("anz_gebote")).toInt(), 7);
        // The ended page and the unmet reserve are stored as 'Y' in beendet and reserve_price.
        QCOMPARE(f.field(QStringLiteral("1001"), QStringLiteral("beendet")), QStringLiteral("Y"));
        QCOMPARE(f.field(QStringLiteral("1001"), QStringLiteral("reserve_price")), QStringLiteral("Y"));
        QVERIFY(f.field(QStringLiteral("1001"), QStringLiteral("last_update")).toDouble() > 40000);
        QCOMPARE(f.field(QStringLiteral("1002"), QStringLiteral("nummer")), QStringLiteral("<none>"));
        // The unknown page leaves 1003 at its stored price and counts as the one skipped row.
        QCOMPARE(f.field(QStringLiteral("1003"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.field(QStringLiteral("1004"), QStringLiteral("preis")).toDouble(), 1.0);
        const UpdateTotals t = run->totals();
        // rows counts the three rows the run visited. Row 1004, already marked ended, is not among
        // them.
        QCOMPARE(t.rows, 3);
        QCOMPARE(t.updated, 1);
        QCOMPARE(t.deleted, 1);
        QCOMPARE(t.skipped, 1);
        QCOMPARE(t.failed, 0);
        QVERIFY(f.ui.messages.isEmpty());
        QVERIFY(f.ui.plain.isEmpty());
    }

    void progressCountsFromZero()
    {
        // Four rows give five progress signals: one at 0 % before the first row, then one after
        // each row at 25 % steps, so index 3 is 75 and index 4 is 100.
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(f.addItem(QString::number(2000 + i)));
            f.serveItem(QString::number(2000 + i));
        }
        QSignalSpy progress(run.get(), &UpdateRun::progress);
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        QCOMPARE(progress.size(), 5);
        QCOMPARE(progress.at(0).at(0).toInt(), 0);
        QCOMPARE(progress.at(0).at(1).toString(), QStringLiteral("T1072"));
        QCOMPARE(progress.at(3).at(0).toInt(), 75);
        QCOMPARE(progress.at(4).at(0).toInt(), 100); // a run that visited every row ends at 100 %
    }

    void progressLabelFallsBackToPlainFormat()
    {
        // An empty text function makes the label use the plain format: '0 : 1' is the first signal
        // of a run with one row.
        run->setTextFunction({});
        QVERIFY(f.addItem(QStringLiteral("3001")));
        f.serveItem(QStringLiteral("3001"));
        QSignalSpy progress(run.get(), &UpdateRun::progress);
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        QCOMPARE(progress.at(0).at(1).toString(), QStringLiteral("0 : 1"));
    }

    void conditionLimitsTheRows()
    {
        for (const char *n : {"11", "12", "13", "14", "15"}) {
            QVERIFY(f.addItem(QString::fromLatin1(n)));
            f.serveItem(QString::fromLatin1(n));
        }
        // The condition limits the rows the run selects, so only 11, 13 and 15 are requested. Row
        // 12 keeps its stored 1.0, and row 15 takes the served 25.50.
        QCOMPARE(runToEnd(QStringLiteral("nummer in (11,13,15)")), UpdateEnd::Completed);
        QCOMPARE(f.site->requestCount(), 3);
        QCOMPARE(f.field(QStringLiteral("12"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.field(QStringLiteral("15"), QStringLiteral("preis")).toDouble(), 25.5);
    }

    void badConditionShowsSqliteTextAndRunsNothing()
    {
        QVERIFY(f.addItem(QStringLiteral("21")));
        // An invalid condition still ends as Completed. The database's error text, which names the
        // bad column, is shown once as plain text, and nothing is fetched.
        QCOMPARE(runToEnd(QStringLiteral("no_such_column = 1")), UpdateEnd::Completed);
        QCOMPARE(f.ui.plain.size(), 1);
        QVERIFY(f.ui.plain.first().contains(QLatin1String("no_such_column")));
        QCOMPARE(f.site->requestCount(), 0);
        QVERIFY(!run->isRunning());
    }

    void cancelDuringTheThirdOfTen()
    {
        for (int i = 1; i <= 10; ++i) {
            QVERIFY(f.addItem(QString::number(4000 + i)));
            f.serveItem(QString::number(4000 + i), QStringLiteral("99.00"));
        }
        int maxBar = 0;
        // The highest percentage any progress signal reaches, used below to see where the run
        // stopped reporting.
        connect(run.get(), &UpdateRun::progress, this, [&](int percent, const QString &) {
            maxBar = qMax(maxBar, percent);
        });
        // The user cancels while the third page is on its way.
        connect(f.site.get(), &FakeSite::requestReceived, this, [&] {
            // requestReceived fires as the site takes each request. Cancelling on the third means
            // two pages are done and the third is in flight.
            if (f.site->requestCount() == 3)
                run->cancel();
        });
        QCOMPARE(runToEnd(), UpdateEnd::Cancelled);
        // With ten rows, each row adds 10 %. The page already in flight is still written (4003 at
        // 99.00, three updated), yet no progress follows it, so the bar stays at 20 % or below and
        // 4004 is never requested.
        QVERIFY(maxBar <= 20);
        QCOMPARE(f.site->requestCount(), 3);
        QCOMPARE(f.field(QStringLiteral("4003"), QStringLiteral("preis")).toDouble(), 99.0);
        QCOMPARE(f.field(QStringLiteral("4004"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(run->totals().updated, 3);
        QVERIFY(!run->isRunning());
        QVERIFY(!run->isContinuing());
        QVERIFY(f.ui.messages.isEmpty());
    }

    void cancelAbortsARequestThatDoesNotEnd()
    {
        QVERIFY(f.addItem(QStringLiteral("51")));
        QVERIFY(f.addItem(QStringLiteral("52")));
        FakeSite::Response silent;
        silent.mode = FakeSite::Response::NeverAnswer;
        f.site->setItemResponse(QStringLiteral("51"), silent);
        // A one-minute transfer time-out means only the cancel can end the hanging request inside
        // the ten seconds checked below.
        client->setTransferTimeout(60000);
        // A short cancel grace keeps the wait after cancel small, so the run ends well inside that
        // bound.
        run->setCancelGrace(100);
        // Cancels as soon as the first request for 51 arrives, so 52 is never asked for.
        connect(f.site.get(), &FakeSite::requestReceived, run.get(), &UpdateRun::cancel);
        QElapsedTimer t;
        t.start();
        QCOMPARE(runToEnd(), UpdateEnd::Cancelled);
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(f.site->requestCount(), 1);
        QCOMPARE(f.field(QStringLiteral("51"), QStringLiteral("preis")).toDouble(), 1.0);
        // The client is idle again, so the request that never ended was aborted rather than left
        // open.
        QVERIFY(!client->isBusy());
        QVERIFY(f.ui.messages.isEmpty());
    }

    void unavailableEndsAfterOneMessage()
    {
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(f.addItem(QString::number(60 + i)));
            f.serveItem(QString::number(60 + i));
        }
        // The second of four rows gets the unavailable page. The run stops there with one message
        // and one flag, 61 is written, and 63 and 64 are never requested.
        f.site->setPage(f.site->itemPath(QStringLiteral("62")).toLatin1(), FakePages::unavailable());
        QCOMPARE(runToEnd(), UpdateEnd::SiteUnavailable);
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T1078")});
        QCOMPARE(f.ui.flags, QList<int>{16});
        QCOMPARE(f.site->requestCount(), 2);
        QCOMPARE(f.field(QStringLiteral("61"), QStringLiteral("preis")).toDouble(), 25.5);
        QCOMPARE(f.field(QStringLiteral("63"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.field(QStringLiteral("64"), QStringLiteral("preis")).toDouble(), 1.0);
        QVERIFY(!run->isRunning());
    }

    // A bot check, a sign-in wall or a "not found" page of today's site stops the run like an
    // unavailable site; the item is kept, and the items after it are not asked for.
    void noItemPageStopsTheRun_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("bot check") << QByteArray("<html><head><title>Pardon Our Interruption...</title></head><body>"
                                                 "<p>Something about your browser made us think you were a bot.</p></body></html>");
        QTest::newRow("page missing") << QByteArray("<h1>We looked everywhere.</h1><p>Looks like this page is missing.</p>"
                                                    "<a href=\"https://www.ebay.com/itm/144412345678\">x</a>");
        QTest::newRow("sign-in") << QByteArray("<form><label>Email or username</label><input name=userid></form>");
    }

    void noItemPageStopsTheRun()
    {
        // Each data row's page is served at 72's path. itemCount staying at 3 shows the row is not
        // deleted, and lastErrorText names the item.
        QFETCH(QByteArray, page);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(f.addItem(QString::number(70 + i)));
            f.serveItem(QString::number(70 + i));
        }
        f.site->setPage(f.site->itemPath(QStringLiteral("72")).toLatin1(), page);
        QCOMPARE(runToEnd(), UpdateEnd::SiteUnavailable);
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T4600")});
        QCOMPARE(f.itemCount(), 3);
        QCOMPARE(f.field(QStringLiteral("71"), QStringLiteral("preis")).toDouble(), 25.5);
        QCOMPARE(f.field(QStringLiteral("72"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.site->requestCount(), 2);
        QVERIFY(run->lastErrorText().contains(QStringLiteral("item 72")));
    }

    // The old script address answers with a redirect to today's item address; the page there
    // is read by today's reader.
    void followsTheRedirectToTodaysPage()
    {
        QVERIFY(f.addItem(QStringLiteral("315098765432")));
        FakeSite::Response moved;
        moved.status = 301;
        // The 301 sends the client to the site's /itm/ path for the same number, where the saved
        // page is served.
        moved.headers << qMakePair(QByteArray("Location"), (f.site->base() + QStringLiteral("/itm/315098765432")).toLatin1());
        f.site->setItemResponse(QStringLiteral("315098765432"), moved);
        QFile page(QStringLiteral(BIDLARK_TESTS_SOURCE_DIR "/ebay/data/layouts/today_auction_ended_de.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        FakeSite::Response today;
        today.body = page.readAll();
        today.contentType = "text/html"; // no charset: the bytes are UTF-8
        f.site->setRoute("/itm/315098765432", today);
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        QCOMPARE(run->totals().updated, 1);
        QCOMPARE(f.field(QStringLiteral("315098765432"), QStringLiteral("preis")).toDouble(), 164.0);
        QCOMPARE(f.field(QStringLiteral("315098765432"), QStringLiteral("anz_gebote")), QStringLiteral("12"));
        QCOMPARE(f.field(QStringLiteral("315098765432"), QStringLiteral("beendet")), QStringLiteral("Y"));
        // The last request went to the redirect's target, so the client followed it and the run
        // read that page.
        QCOMPARE(f.site->requestedPaths().last(), QByteArray("/itm/315098765432"));
    }

    void failuresEndTheRun_data()
    {
        // Each row sets how the site answers for item 72, the end the run must report and the
        // message expected. An empty message skips that one comparison.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("HTTP 503") << int(FakeSite::Response::Normal) << 503 << QByteArray("busy")
                                  << int(UpdateEnd::HttpError) << QString();
        QTest::newRow("dropped mid-answer") << int(FakeSite::Response::DropMidAnswer) << 200
                                            << FakeItem{QStringLiteral("72")}.page() << int(UpdateEnd::ConnectionFailed)
                                            << QStringLiteral("T1067");
        QTest::newRow("never answers") << int(FakeSite::Response::NeverAnswer) << 200 << QByteArray()
                                       << int(UpdateEnd::ConnectionFailed) << QStringLiteral("T1067");
        QTest::newRow("unreadable page") << int(FakeSite::Response::Normal) << 200 << FakePages::unreadable()
                                         << int(UpdateEnd::Unreadable) << QString();
    }

    void failuresEndTheRun()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, end);
        QFETCH(QString, message);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(f.addItem(QString::number(70 + i)));
            f.serveItem(QString::number(70 + i));
        }
        FakeSite::Response r;
        r.mode = FakeSite::Response::Mode(mode);
        r.status = status;
        r.body = body;
        f.site->setItemResponse(QStringLiteral("72"), r);
        // A 300 ms transfer time-out lets the row that never answers fail quickly as
        // ConnectionFailed.
        client->setTransferTimeout(300);
        QCOMPARE(int(runToEnd()), end);
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.flags, QList<int>{16});
        if (!message.isEmpty())
            QCOMPARE(f.ui.messages.first(), message);
        QVERIFY(!run->lastErrorText().isEmpty());
        QCOMPARE(f.field(QStringLiteral("71"), QStringLiteral("preis")).toDouble(), 25.5);
        QCOMPARE(f.field(QStringLiteral("72"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.field(QStringLiteral("73"), QStringLiteral("preis")).toDouble(), 1.0);
        // Only 71 and 72 were requested. The failure at 72 stopped the run before 73.
        QCOMPARE(f.site->requestCount(), 2);
        QVERIFY(!run->isRunning());
        QVERIFY(!client->isBusy());
        // A new run can start at once.
        f.site->removeRoute(f.site->itemPath(QStringLiteral("72")).toLatin1());
        f.serveItem(QStringLiteral("72"));
        f.ui.clear();
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        QCOMPARE(f.field(QStringLiteral("73"), QStringLiteral("preis")).toDouble(), 25.5);
    }

    void refusedConnection()
    {
        // Listening on port 0 takes a free port. The probe closes at the end of its block, leaving
        // a port with no listener, so the request is refused.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        QVERIFY(f.addItem(QStringLiteral("81")));
        run->setDownloadPrefix(QStringLiteral("http://127.0.0.1:%1/ws/eBayISAPI.dll?ViewItem&item=").arg(port));
        QCOMPARE(runToEnd(), UpdateEnd::ConnectionFailed);
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T1067")});
        QVERIFY(!run->isRunning());
    }

    void sqlErrorIsShownAndTheRunGoesOn()
    {
        QVERIFY(f.addItem(QStringLiteral("91")));
        QVERIFY(f.addItem(QStringLiteral("92")));
        // The trigger aborts any update of row 91 with the text 'refused', so only that row's
        // write fails while 92's goes through.
        QVERIFY(f.db->exec(QStringLiteral("create trigger refuse91 before update on item when old.nummer = 91 "
                                          "begin select raise(abort, 'refused'); end")));
        f.serveItem(QStringLiteral("91"), QStringLiteral("4.75"));
        f.serveItem(QStringLiteral("92"), QStringLiteral("3.25"));
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        QCOMPARE(f.ui.plain.size(), 1);
        // SQLite's text, then the whole statement of the row as the page gave it.
        const QString shown = f.ui.plain.first();
        // The last_update value changes from run to run, so only the text before it and after it
        // is compared.
        QVERIFY2(shown.startsWith(
                     QLatin1String("refused\nupdate item set preis = 4.75, menge = 1, anz_gebote = 3, "
                                   "beendet = 'N', kaufart = 'N', last_update = ")),
                 qPrintable(shown));
        QVERIFY2(shown.endsWith(QLatin1String(", reserve_price = 'N' where nummer = 91")), qPrintable(shown));
        QCOMPARE(f.field(QStringLiteral("91"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.field(QStringLiteral("92"), QStringLiteral("preis")).toDouble(), 3.25);
        // The refused row counts as failed and not as updated, yet the run goes on to 92 and
        // completes.
        QCOMPARE(run->totals().failed, 1);
        QCOMPARE(run->totals().updated, 1);
    }

    // The page of 1401 shows item 1402 (at 77.00): writing it would refresh 1402 from the wrong
    // page and leave 1401 stale. Neither row takes it; 1402 gets its own page.
    void pageOfAnotherItemIsNotWritten()
    {
        QVERIFY(f.addItem(QStringLiteral("1401")));
        QVERIFY(f.addItem(QStringLiteral("1402")));
        FakeItem other;
        other.number = QStringLiteral("1402");
        other.price = QStringLiteral("77.00");
        f.site->setPage(f.site->itemPath(QStringLiteral("1401")).toLatin1(), other.page());
        f.serveItem(QStringLiteral("1402"), QStringLiteral("3.50"));
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        QCOMPARE(f.field(QStringLiteral("1401"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.field(QStringLiteral("1402"), QStringLiteral("preis")).toDouble(), 3.5);
        QCOMPARE(run->totals().updated, 1);
        QCOMPARE(run->totals().skipped, 1);
        // otherItems records each mismatch as the asked number followed by the shown number in
        // parentheses, here '1401 (1402)'.
        QCOMPARE(run->totals().otherItems, QStringList{QStringLiteral("1401 (1402)")});
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T4101")});
    }

    // A fixed-price page without a bid count, and a price too big to be finite: the row is
    // refreshed, and the value the page did not give stays as stored.
    void missingNumberKeepsTheStoredValue()
    {
        QVERIFY(f.addItem(QStringLiteral("1451")));
        QVERIFY(f.addItem(QStringLiteral("1452")));
        // Every row starts with 5 bids, so a count that was kept can be told apart from one that
        // was written.
        QVERIFY(f.db->exec(QStringLiteral("update item set anz_gebote = 5")));
        FakeItem fixed;
        fixed.number = QStringLiteral("1451");
        fixed.fixedPrice = true;
        fixed.price = QStringLiteral("8.00");
        QByteArray page = fixed.page();
        // Removes the History line, up to and including its newline, from the generated page,
        // leaving no bid count on it.
        const qsizetype history = page.indexOf("<tr><td>History:");
        page.remove(history, page.indexOf('\n', history) + 1 - history);
        f.site->setPage(f.site->itemPath(QStringLiteral("1451")).toLatin1(), page);
        // A price of four hundred nines is beyond what a double can hold. preis stays 1.0, while
        // the bid count 6 from the same page is still written.
        f.serveItem(QStringLiteral("1452"), QString(400, QLatin1Char('9')) + QStringLiteral(".00"), 6);
        QCOMPARE(runToEnd(), UpdateEnd::Completed);
        // Neither gap leads to a database error, so nothing is shown as plain text.
        QVERIFY2(f.ui.plain.isEmpty(), qPrintable(f.ui.plain.join(QLatin1Char('\n'))));
        QCOMPARE(run->totals().updated, 2);
        QCOMPARE(f.field(QStringLiteral("1451"), QStringLiteral("preis")).toDouble(), 8.0);
        QCOMPARE(f.field(QStringLiteral("1451"), QStringLiteral("anz_gebote")).toInt(), 5);
        QCOMPARE(f.field(QStringLiteral("1452"), QStringLiteral("preis")).toDouble(), 1.0);
        QCOMPARE(f.field(QStringLiteral("1452"), QStringLiteral("anz_gebote")).toInt(), 6);
    }

    // The rows gathered for one transaction meet a database that takes no writes: the run ends
    // with one message, every row of the batch counts as failed, and none is half written.
    void readOnlyDatabaseEndsTheRun()
    {
        for (const char *n : {"1471", "1472", "1473"}) {
            QVERIFY(f.addItem(QString::fromLatin1(n)));
            f.serveItem(QString::fromLatin1(n));
        }
        // A one-minute write interval keeps all three rows in one batch, so the refused write hits
        // them together.
        run->setWriteInterval(60000);
        // query_only makes SQLite refuse writes on this connection. It is switched off again
        // before the checks read the table.
        QVERIFY(f.db->exec(QStringLiteral("pragma query_only = 1")));
        QCOMPARE(runToEnd(), UpdateEnd::StorageFailed);
        QVERIFY(f.db->exec(QStringLiteral("pragma query_only = 0")));
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T4107")});
        QVERIFY(f.ui.plain.isEmpty());
        QCOMPARE(run->totals().updated, 0);
        QCOMPARE(run->totals().failed, 3);
        QVERIFY(run->lastErrorText().contains(QLatin1String("readonly")));
        // All three rows still hold the starting price, so no part of the batch was written.
        QCOMPARE(f.db->scalar(QStringLiteral("select count(*) from item where preis = 1.0")).toInt(), 3);
        QVERIFY(!run->isRunning());
    }

    void secondStartIsRefused()
    {
        QVERIFY(f.addItem(QStringLiteral("95")));
        f.serveItem(QStringLiteral("95"));
        QSignalSpy finished(run.get(), &UpdateRun::finished);
        QVERIFY(run->start(QString()));
        // A start while a run is busy returns false and sends nothing, so only one request is
        // counted.
        QVERIFY(!run->start(QString()));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(f.site->requestCount(), 1);
    }

    void throughAProxyWithBasicAuth_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("end");
        QTest::newRow("right") << "pw" << int(UpdateEnd::Completed);
        QTest::newRow("wrong") << "nope" << int(UpdateEnd::ConnectionFailed);
    }

    void throughAProxyWithBasicAuth()
    {
        QFETCH(QString, password);
        QFETCH(int, end);
        QVERIFY(f.addItem(QStringLiteral("97")));
        f.serveItem(QStringLiteral("97"));
        // The fake site also acts as a proxy that demands Basic credentials.
        f.site->requireProxyAuth(QStringLiteral("user"), QStringLiteral("pw"));
        ProxyConfig proxy;
        proxy.use = true;
        proxy.host = QStringLiteral("127.0.0.1");
        proxy.port = f.site->port();
        proxy.basicAuth = true;
        proxy.user = QStringLiteral("user");
        proxy.password = password;
        client->setProxy(proxy);
        // The .invalid host cannot be resolved, so the page is only reachable through the proxy.
        run->setDownloadPrefix(QStringLiteral("http://cgi.site.invalid/ws/eBayISAPI.dll?ViewItem&item="));
        QCOMPARE(int(runToEnd()), end);
        // The first request arrives in proxy form with either password. With the wrong one, the
        // run ends ConnectionFailed and the row keeps 1.0.
        QVERIFY(f.site->requests().first().viaProxy);
        QCOMPARE(f.field(QStringLiteral("97"), QStringLiteral("preis")).toDouble(),
                 end == int(UpdateEnd::Completed) ? 25.5 : 1.0);
    }

    void closedItemsCondition()
    {
        // The condition has the form 'ende <= number'. mid(8) drops the eight characters of 'ende
        // <= ', and the number must lie within 0.05 of the expected value.
        const QString cond = ClosedItemsCondition(QDateTime(QDate(2003, 7, 20), QTime(20, 0), Qt::UTC));
        QVERIFY(cond.startsWith(QLatin1String("ende <= ")));
        // Within the daylight-saving hour the program has always allowed for.
        QVERIFY(qAbs(cond.mid(8).toDouble() - 37822.833333) < 0.05);
    }
};

QTEST_GUILESS_MAIN(TestUpdateRun)
#include "tst_updaterun.moc"
