/*
 * Tests run a FeedbackReader against the NetworkFixture's fake site, which serves numbered
 * feedback pages, and run the CLI's parse-feedback and feedback commands in-process. Each test
 * function gets a fresh fixture from init. init also points the feedback host at the fake site,
 * makes every message read "T<id>" and collects progress labels; cleanup puts the default host
 * back. read() starts a reading and waits for finished, then returns the end reason. servePages
 * numbers entries straight across pages, so the last entry's comment shows whether a page was
 * skipped or read twice. cli() adds the fixture's database and ini paths and captures the exit
 * code, stdout and stderr.
 */
#include "cli/cli.h"
#include "core/extras/feedbackreader.h"
#include "feedbackpages.h"
#include "network/networkfixture.h"

#include <QSignalSpy>

using namespace bidlark;

// Lets FeedbackEnd be held in a QVariant, the form in which QSignalSpy records signal arguments.
Q_DECLARE_METATYPE(bidlark::FeedbackEnd)

namespace {

// Every id maps to "T<id>", so failures() can match a shown message by its prefix. The one
// exception returns a "%d-%d" pattern, and the progress labels that pages() expects ("0-50",
// "50-100") have that shape.
QString text(int id)
{
    return id == 1307 ? QStringLiteral("%d-%d") : QStringLiteral("T%1").arg(id);
}

// The exit code and everything one CLI run wrote to its out and err streams.
struct Run
{
    int code = 0;
    QString out;
    QString err;
};

} // namespace

// The feedback reader against the fake site, and the CLI's feedback commands.
class TestFeedbackReader : public QObject
{
    Q_OBJECT

    NetworkFixture f;
    // Built anew in init for each test, so no entries or counts carry over; cleanup destroys it
    // before the fixture it was built on.
    std::unique_ptr<FeedbackReader> reader;
    // Progress labels in the order they were emitted; cleared in init.
    QStringList labels;

    // QVERIFY and QTRY macros return from the function they sit in, and read returns a value, so
    // each check is wrapped in a void lambda. A failed check is recorded, and read still returns
    // lastEnd.
    FeedbackEnd read(const QString &member)
    {
        QSignalSpy finished(reader.get(), &FeedbackReader::finished);
        [&] { QVERIFY(reader->start(member)); }();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000); }();
        [&] { QVERIFY(!reader->isRunning()); }();
        return reader->lastEnd();
    }

    // sizes gives the entry count per page, and numbering runs on across pages: {50, 20} serves
    // entries 1–50 on page 1 and 51–70 on page 2. A size of 0 serves a page with no entries. Pages
    // past the list are not set up.
    void servePages(const QString &member, const QList<int> &sizes)
    {
        int first = 1;
        for (int p = 0; p < sizes.size(); ++p) {
            f.site->setPage(feedbackPath(member, p + 1), feedbackPage(numberedFeedback(first, sizes.at(p))));
            first += sizes.at(p);
        }
    }

    // Only paths under /aw-cgi/ are feedback page requests; anything else the site saw is left
    // out.
    QList<QByteArray> feedbackRequests() const
    {
        QList<QByteArray> l;
        for (const QByteArray &p : f.site->requestedPaths())
            if (p.startsWith("/aw-cgi/"))
                l << p;
        return l;
    }

    // The CLI is pointed at the fixture's database and ini file, so it never touches files outside
    // the test folder.
    Run cli(QStringList args)
    {
        args = QStringList{QStringLiteral("--db"), f.db->fileName(), QStringLiteral("--ini"),
                           f.dir->filePath(QStringLiteral("bidlark.ini"))} +
               args;
        Run r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.code = cli::run(args, out, err, f.dir->filePath(QStringLiteral("bidlark")));
        // The streams buffer their text, so they are flushed before the strings are returned.
        out.flush();
        err.flush();
        return r;
    }

    // Overwrites feedback.html in the fixture folder on every call. Returns an empty string if the
    // file can't be opened or isn't fully written.
    QString writeFile(const QByteArray &content)
    {
        const QString path = f.dir->filePath(QStringLiteral("feedback.html"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

private slots:
    // The fixture is set up first, because the site address and f.ui that the reader uses come
    // from it.
    void init()
    {
        QVERIFY(f.setUp());
        SetFeedbackHost(f.site->base());
        reader = std::make_unique<FeedbackReader>(f.ui);
        reader->setTextFunction(&text);
        labels.clear();
        connect(reader.get(), &FeedbackReader::progress, this,
                [this](int, const QString &l) { labels << l; });
    }

    void cleanup()
    {
        // The reader goes before the fixture's teardown, and the host is put back so later tests
        // don't point at a stopped site.
        reader.reset();
        SetFeedbackHost(QString::fromLatin1(DefaultFeedbackHost));
        f.tearDown();
    }

    // A page of fewer than 50 entries ends the reading, while a full page makes the reader ask for
    // the next. So {50, 0} needs two requests, and in {50, 50, 20, 50} the fourth page is never
    // asked for. Each requested page adds one label, stepping by 50.
    void pages_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("progress");
        QTest::newRow("20 entries") << QList<int>{20} << 1 << QStringList{"0-50"};
        QTest::newRow("exactly 50: the second page is asked for")
            << QList<int>{50, 0} << 2 << QStringList{"0-50", "50-100"};
        QTest::newRow("120 entries: three pages")
            << QList<int>{50, 50, 20, 50} << 3 << QStringList{"0-50", "50-100", "100-150"};
    }

    void pages()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(int, requests);
        QFETCH(QStringList, progress);
        servePages(QStringLiteral("seller1"), sizes);
        QSignalSpy pageRead(reader.get(), &FeedbackReader::pageRead);
        QCOMPARE(read(QStringLiteral("seller1")), FeedbackEnd::Completed);
        QCOMPARE(feedbackRequests().size(), requests);
        QCOMPARE(feedbackRequests().last(), feedbackPath(QStringLiteral("seller1"), requests));
        QCOMPARE(labels, progress);
        QCOMPARE(pageRead.size(), requests);
        // Only the requested pages count: for {50, 50, 20, 50} that is 120 entries, the last being
        // "Entry 120".
        int total = 0;
        for (int p = 0; p < requests; ++p)
            total += sizes.at(p);
        QCOMPARE(reader->entries().size(), total);
        QCOMPARE(reader->entries().last().comment, QStringLiteral("Entry %1").arg(total));
        const FeedbackCounts &c = reader->counts();
        QCOMPARE(c.praise + c.neutral + c.complaint, total);
        QVERIFY(f.ui.messages.isEmpty());
        // The client says who it is as the program always did.
        QCOMPARE(f.site->requests().first().headers.value("user-agent"),
                 QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    }

    // Cancelled while page 3 is on its way: page 3 still counts, page 4 is not asked for.
    void cancelDuringPage3()
    {
        servePages(QStringLiteral("seller1"), {50, 50, 50, 50});
        // The site emits requestReceived when page 3's request arrives, so the request is already
        // out when cancel() is called. The test expects the reader to keep page 3's rows and not
        // ask for page 4.
        connect(f.site.get(), &FakeSite::requestReceived, reader.get(), [this](const FakeSite::Request &r) {
            if (r.path.contains("&page=3&"))
                reader->cancel();
        });
        QCOMPARE(read(QStringLiteral("seller1")), FeedbackEnd::Cancelled);
        QCOMPARE(feedbackRequests().size(), 3);
        QCOMPARE(reader->entries().size(), 150);
        QVERIFY(f.ui.messages.isEmpty());
    }

    // Page 1 is a full 50 entries, so page 2 is always asked for and gets the answer from this
    // table. end is kept as an int. message is the "T<id>" prefix of the one expected message, or
    // empty when none may be shown.
    void failures_data()
    {
        QTest::addColumn<FakeSite::Response>("page2");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        FakeSite::Response drop;
        drop.mode = FakeSite::Response::DropMidAnswer;
        drop.body = QByteArray(4000, 'x');
        QTest::newRow("connection dropped") << drop << int(FeedbackEnd::Failed) << "T1067";
        FakeSite::Response status;
        status.status = 500;
        status.body = "oops";
        QTest::newRow("HTTP error") << status << int(FeedbackEnd::Failed) << "T4108";
        FakeSite::Response unavailable;
        unavailable.body = "<html>Our Site Is Temporarily Unavailable S/B</html>";
        QTest::newRow("site unavailable") << unavailable << int(FeedbackEnd::SiteUnavailable) << "T1078";
        FakeSite::Response noTable;
        noTable.body = "<html>This member has no feedback</html>";
        QTest::newRow("no table") << noTable << int(FeedbackEnd::Completed) << "";
        FakeSite::Response broken;
        // The page is cut just before "Entry 55", so entries 51–54 are whole. That is why
        // failures() expects 4 rows from page 2 in this case.
        QByteArray cut = feedbackPage(numberedFeedback(51, 10));
        broken.body = cut.left(cut.indexOf("Entry 55"));
        QTest::newRow("page ends within an entry") << broken << int(FeedbackEnd::BrokenPage) << "";
    }

    // A second page that cannot be read ends the reading with the rows of the first; the
    // reason is shown once (nothing for a page without a table or one that breaks off).
    void failures()
    {
        QFETCH(FakeSite::Response, page2);
        QFETCH(int, end);
        QFETCH(QString, message);
        servePages(QStringLiteral("seller1"), {50});
        f.site->setRoute(feedbackPath(QStringLiteral("seller1"), 2), page2);
        QCOMPARE(int(read(QStringLiteral("seller1"))), end);
        // Only a broken page keeps rows from page 2 (entries 51–54); every other end keeps page
        // 1's 50 and nothing more.
        const int fromPage2 = end == int(FeedbackEnd::BrokenPage) ? 4 : 0;
        QCOMPARE(reader->entries().size(), 50 + fromPage2);
        QCOMPARE(feedbackRequests().size(), 2);
        if (message.isEmpty()) {
            QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.messages.join(u'|')));
        } else {
            QCOMPARE(f.ui.messages.size(), 1);
            QVERIFY2(f.ui.messages.first().startsWith(message), qPrintable(f.ui.messages.first()));
        }
        if (end == int(FeedbackEnd::BrokenPage))
            QVERIFY(reader->note().contains(QLatin1String("page 2")));
    }

    void memberNameEncoded()
    {
        // '&', space and '#' must be percent-encoded (%26, %20, %23). The site serves only the
        // encoded path, and exactly one request to it is allowed.
        const QString member = QStringLiteral("a&b c#d");
        f.site->setPage(feedbackPath(QStringLiteral("a%26b%20c%23d"), 1),
                        feedbackPage(numberedFeedback(1, 3)));
        QCOMPARE(read(member), FeedbackEnd::Completed);
        QCOMPARE(feedbackRequests(), QList<QByteArray>{feedbackPath(QStringLiteral("a%26b%20c%23d"), 1)});
        QCOMPARE(reader->entries().size(), 3);
    }

    void emptyNameReadsNothing()
    {
        QVERIFY(!reader->start(QString()));
        QVERIFY(!reader->isRunning());
        // The 50 ms wait gives any stray request time to reach the site before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(f.site->requestCount(), 0);
    }

    // A site that answers every page number with the same full page would be read for ever.
    void repeatedFullPageStops()
    {
        const QByteArray same = feedbackPage(numberedFeedback(1, 50));
        // Every page number gets the same full page, so page 2 repeats page 1. The test expects
        // the reader to stop after two requests with the 50 entries once and a note saying
        // "repeats".
        f.site->setHandler([same](const FakeSite::Request &) {
            FakeSite::Response r;
            r.body = same;
            return r;
        });
        QCOMPARE(read(QStringLiteral("loop")), FeedbackEnd::Completed);
        QCOMPARE(feedbackRequests().size(), 2);
        QCOMPARE(reader->entries().size(), 50);
        QVERIFY(reader->note().contains(QLatin1String("repeats")));
    }

    void throughProxy()
    {
        // The .invalid host never resolves, so a page can only arrive through the proxy. The
        // handler answers 200 only to proxied requests for that host.
        SetFeedbackHost(QStringLiteral("http://feedback.invalid"));
        f.site->requireProxyAuth(QStringLiteral("u"), QStringLiteral("p"));
        f.site->setHandler([](const FakeSite::Request &r) {
            FakeSite::Response resp;
            resp.status = r.viaProxy && r.host == "feedback.invalid" ? 200 : 0;
            resp.body = feedbackPage(numberedFeedback(1, 2));
            return resp;
        });
        ProxyConfig proxy;
        proxy.use = true;
        proxy.host = QStringLiteral("127.0.0.1");
        // The proxy is the fake site itself, on its own port, with the user and password that
        // requireProxyAuth demands.
        proxy.port = f.site->port();
        proxy.basicAuth = true;
        proxy.user = QStringLiteral("u");
        proxy.password = QStringLiteral("p");
        reader->setProxy(proxy);
        QCOMPARE(read(QStringLiteral("seller1")), FeedbackEnd::Completed);
        QCOMPARE(reader->entries().size(), 2);
        QVERIFY(f.site->requests().first().viaProxy);
    }

    // A new reading starts from nothing.
    void secondReadingStartsAfresh()
    {
        servePages(QStringLiteral("one"), {10});
        servePages(QStringLiteral("two"), {3});
        QCOMPARE(read(QStringLiteral("one")), FeedbackEnd::Completed);
        QCOMPARE(read(QStringLiteral("two")), FeedbackEnd::Completed);
        // Only the second member's 3 entries and counts remain; nothing from the first reading's
        // 10 is kept.
        QCOMPARE(reader->entries().size(), 3);
        const FeedbackCounts &c = reader->counts();
        QCOMPARE(c.praise + c.neutral + c.complaint, 3);
        QCOMPARE(reader->member(), QStringLiteral("two"));
    }

    void cliParseFeedback()
    {
        FakeFeedback a;
        a.rater = QStringLiteral("bert");
        a.score = QStringLiteral("17");
        // The tab inside the comment comes out as a space, keeping the tab-separated columns
        // aligned.
        a.comment = QStringLiteral("fine\tthanks");
        a.response = QStringLiteral("you too");
        FakeFeedback b;
        // Cleared number and sb print as "-" in b's line. With fewer than 50 entries the summary
        // says full=no.
        b.number.clear();
        b.sb.clear();
        b.rating = QStringLiteral("Complaint");
        const Run r = cli({QStringLiteral("parse-feedback"), writeFile(feedbackPage({a, b}))});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Praise\tS\tfine thanks\t37822.833333\tbert(17)\t2143\tyou too\n"
                                       "Complaint\t-\tGreat seller\t37822.833333\tbuyer1\t-\t\n"
                                       "praise=1 neutral=0 complaint=1 full=no\n"));
        QVERIFY(r.err.isEmpty());
    }

    // lastOut is the last line of stdout, the summary. err must appear within stderr, which holds
    // one line or nothing. A page without a table still exits 0 but writes a message. An
    // unavailable page exits 1 with no summary.
    void cliParseFeedbackErrors_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("lastOut");
        QTest::addColumn<QString>("err");
        QTest::newRow("full page") << feedbackPage(numberedFeedback(1, 50)) << 0
                                   << "praise=40 neutral=5 complaint=5 full=yes"
                                   << "";
        QTest::newRow("no table") << QByteArray("<html>nothing</html>") << 0
                                  << "praise=0 neutral=0 complaint=0 full=no"
                                  << "no feedback table";
        const QByteArray three = feedbackPage(numberedFeedback(1, 3));
        QTest::newRow("broken") << three.left(three.indexOf("Entry 3")) << 1
                                << "praise=2 neutral=0 complaint=0 full=no"
                                << "the page ends within entry 3";
        QTest::newRow("unavailable") << QByteArray("Our Site Is Temporarily Unavailable") << 1 << ""
                                     << "temporarily unavailable";
    }

    void cliParseFeedbackErrors()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, code);
        QFETCH(QString, lastOut);
        QFETCH(QString, err);
        const Run r = cli({QStringLiteral("parse-feedback"), writeFile(page)});
        QCOMPARE(r.code, code);
        // count('\n') - 1 indexes the last line. With no output that is value(-1), an empty
        // string, which matches the "unavailable" row.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).value(r.out.count(u'\n') - 1), lastOut);
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
        QCOMPARE(r.err.count(u'\n'), err.isEmpty() ? 0 : 1);
    }

    void cliUsage()
    {
        // A missing member or file argument, or an empty member name, is a usage error with exit
        // code 2.
        QCOMPARE(cli({QStringLiteral("parse-feedback")}).code, 2);
        QCOMPARE(cli({QStringLiteral("feedback")}).code, 2);
        QCOMPARE(cli({QStringLiteral("feedback"), QString()}).code, 2);
        const Run missing =
            cli({QStringLiteral("parse-feedback"), f.dir->filePath(QStringLiteral("none.html"))});
        // An unreadable file exits 1 with exactly one line on stderr.
        QCOMPARE(missing.code, 1);
        QCOMPARE(missing.err.count(u'\n'), 1);
    }

    // 50 + 2 entries give 52 lines plus the summary, 53 in all. Page 1 alone counts 40/5/5 (see
    // the "full page" row), so page 2's two entries are both praise. The 2-entry last page makes
    // full=no.
    void cliFeedback()
    {
        servePages(QStringLiteral("seller1"), {50, 2});
        const Run r = cli({QStringLiteral("feedback"), QStringLiteral("seller1")});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 53);
        QCOMPARE(lines.first(), QStringLiteral("Praise\tS\tEntry 1\t37822.833333\tbuyer1\t1001\t"));
        QCOMPARE(lines.last(), QStringLiteral("praise=42 neutral=5 complaint=5 full=no"));
        QCOMPARE(feedbackRequests().size(), 2);
        QVERIFY2(r.err.contains(QLatin1String("50")), qPrintable(r.err));
    }

    void cliFeedbackFails()
    {
        // Page 2 answers 503. The CLI must still print page 1's rows and their summary (full=yes,
        // 50 entries), exit 1, and name the status on stderr.
        servePages(QStringLiteral("seller1"), {50});
        FakeSite::Response status;
        status.status = 503;
        f.site->setRoute(feedbackPath(QStringLiteral("seller1"), 2), status);
        const Run r = cli({QStringLiteral("feedback"), QStringLiteral("seller1"), QStringLiteral("--timeout"),
                           QStringLiteral("5")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.endsWith(QLatin1String("praise=40 neutral=5 complaint=5 full=yes\n")));
        QVERIFY2(r.err.contains(QLatin1String("503")), qPrintable(r.err));
    }
};

// Builds a main on QCoreApplication: no widgets, but the event loop the network reads need.
QTEST_GUILESS_MAIN(TestFeedbackReader)
#include "tst_feedbackreader.moc"
