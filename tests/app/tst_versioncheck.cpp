/*
 * Tests the new-version check: comparing an update file's text with the program's version text,
 * building the update-file address from a product page, fetching that file with VersionCheck from
 * a local FakeSite (directly or through a proxy that demands a login), and the CLI's version
 * command. The check() helper starts one VersionCheck and blocks on its finished signal. cli()
 * runs the command-line code in process, with captured output streams and a settings file of its
 * own. Each network test starts its own FakeSite and routes the update path. It then checks the
 * outcome, the announced text, the fetch error and which paths were requested.
 */
#include "cli/cli.h"
#include "core/app/settings.h"
#include "core/app/versioncheck.h"
#include "core/app/versioninfo.h"
#include "support/fakesite.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

// Lets data rows and QFETCH carry the outcome enum, which the download table uses as a column
// type.
Q_DECLARE_METATYPE(bidlark::VersionCheckResult::Outcome)

// The new-version check: the comparison, the download from the (fake) product page, through a
// proxy, and `bidlark-cli version`.
class TestVersionCheck : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Exit code of the run, and all text the CLI wrote to its output and error streams.
        int code = 0;
        QString out;
        QString err;
    };

    // Runs the CLI in process with --ini put in front of the caller's arguments, so no call
    // touches a real settings file.
    Run cli(const QStringList &args, const QString &ini = QString())
    {
        QTemporaryDir dir;
        Run r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        // Without an ini from the caller, the file lies in a fresh temporary directory that is
        // deleted when the call returns.
        const QString iniFile = ini.isEmpty() ? dir.filePath(QStringLiteral("bidlark.ini")) : ini;
        // The program path passed last also lies inside that temporary directory.
        r.code = cli::run(QStringList{QStringLiteral("--ini"), iniFile} + args, out, err,
                          dir.filePath(QStringLiteral("bidlark")));
        // QTextStream buffers its writes, and the streams are destroyed only after r has been
        // returned, so without these flushes r.out and r.err could miss the last text.
        out.flush();
        err.flush();
        return r;
    }

    // Returns a default-constructed result when start() refuses or no finished arrives within 20
    // seconds, so a broken check fails the comparisons instead of hanging the test.
    static VersionCheckResult check(VersionCheck &vc, const QString &address)
    {
        // The spy is attached before start() so that no emission of finished can slip past it.
        QSignalSpy spy(&vc, &VersionCheck::finished);
        if (!vc.start(address))
            return {};
        if (!spy.wait(20000))
            return {};
        // The first emission's only argument is the result; registering the type in initTestCase
        // lets the spy store it as a QVariant.
        return spy.first().first().value<VersionCheckResult>();
    }

private slots:
    // Must run before any spy records finished, because spies keep signal arguments as QVariant.
    void initTestCase() { qRegisterMetaType<VersionCheckResult>(); }

    // The update file holds the version text of the newest release. A final line break (as every
    // editor writes one) is no new version.
    void comparison_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("equal") << "Bidlark 2.1" << false;
        QTest::newRow("with line break") << "Bidlark 2.1\n" << false;
        QTest::newRow("with CR LF") << "Bidlark 2.1\r\n" << false;
        // A leading byte-order mark and blanks or tabs on either side are dropped before
        // comparing.
        QTest::newRow("blanks and byte-order mark") << QStringLiteral("\uFEFF  Bidlark 2.1 \t\n") << false;
        // Any other text counts as new, even an older version: the test is inequality, not
        // ordering.
        QTest::newRow("the old version's text") << "Bidlark 1.1" << true;
        QTest::newRow("newer") << "Bidlark 2.2" << true;
        // The comparison is case-sensitive, so a lower-case first letter already differs.
        QTest::newRow("case differs") << "bidlark 2.1" << true;
        // Only surrounding whitespace is dropped, so an inner line break followed by more text
        // makes the whole text differ.
        QTest::newRow("second line") << "Bidlark 2.1\nBidlark 2.2" << true;
    }
    void comparison()
    {
        QFETCH(QString, file);
        QFETCH(bool, isNew);
        // Pins the program's own text, which every row above is compared against.
        QCOMPARE(ProgramVersionText(), QStringLiteral("Bidlark 2.1"));
        QCOMPARE(AnnouncesNewVersion(file), isNew);
    }

    void updateFileAddress()
    {
        // With or without a trailing slash on the page address, exactly one slash comes before
        // update.txt.
        QCOMPARE(UpdateFileAddress(QStringLiteral("http://h/bidlark")),
                 QStringLiteral("http://h/bidlark/update.txt"));
        QCOMPARE(UpdateFileAddress(QStringLiteral("http://h/bidlark/")),
                 QStringLiteral("http://h/bidlark/update.txt"));
        QCOMPARE(UpdateFileAddress(ProductPageAddress()),
                 ProductPageAddress() + QStringLiteral("/update.txt"));
    }

    void download_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<VersionCheckResult::Outcome>("outcome");
        QTest::addColumn<QString>("announced");
        using O = VersionCheckResult::Outcome;
        QTest::newRow("equal") << 200 << QByteArray("Bidlark 2.1") << O::UpToDate << "Bidlark 2.1";
        QTest::newRow("with line break")
            << 200 << QByteArray("Bidlark 2.1\r\n") << O::UpToDate << "Bidlark 2.1";
        QTest::newRow("different") << 200 << QByteArray("Bidlark 2.2\n") << O::NewVersion << "Bidlark 2.2";
        // The body is decoded as UTF-8: its two raw bytes become the single character in the
        // expected text.
        QTest::newRow("UTF-8") << 200 << QByteArray("Bidlark 3 \xc2\xbb neu") << O::NewVersion
                               << QStringLiteral("Bidlark 3 \u00bb neu");
        // A body of whitespace only trims to nothing and fails instead of announcing an empty
        // version.
        QTest::newRow("empty file") << 200 << QByteArray(" \n") << O::Failed << "";
        QTest::newRow("missing") << 404 << QByteArray("not here") << O::Failed << "";
        // A non-success status fails even when the body holds the current version text.
        QTest::newRow("server error") << 500 << QByteArray("Bidlark 2.1") << O::Failed << "";
    }
    void download()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(VersionCheckResult::Outcome, outcome);
        QFETCH(QString, announced);
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response answer;
        answer.status = status;
        answer.body = body;
        answer.contentType = "text/plain";
        site.setRoute("/bidlark/update.txt", answer);
        VersionCheck vc;
        // The address is built the way the program builds it, which is why the route is the page
        // path plus /update.txt.
        const VersionCheckResult r = check(vc, UpdateFileAddress(site.base() + QStringLiteral("/bidlark")));
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.announced, announced);
        // Exactly one request reaches the site, whatever the outcome: no retry and no other file.
        QCOMPARE(site.requestedPaths(), QList<QByteArray>{"/bidlark/update.txt"});
        // A fetch error is set exactly when the outcome is Failed, including the empty-body row,
        // where the status was 200.
        QCOMPARE(r.fetch.error == FetchError::None, outcome != VersionCheckResult::Outcome::Failed);
        if (outcome == VersionCheckResult::Outcome::Failed)
            QVERIFY(!r.fetch.errorText.isEmpty());
        // Once finished has been emitted the check is idle again, ready for another start().
        QVERIFY(!vc.isRunning());
    }

    void hugeFileIsRefused()
    {
        FakeSite site;
        QVERIFY(site.start());
        // Ten bytes over the limit are enough to be refused with TooLarge.
        site.setPage("/bidlark/update.txt", QByteArray(VersionCheck::MaxFileBytes + 10, 'x'));
        VersionCheck vc;
        const VersionCheckResult r = check(vc, site.base() + QStringLiteral("/bidlark/update.txt"));
        QCOMPARE(r.outcome, VersionCheckResult::Outcome::Failed);
        QCOMPARE(r.fetch.error, FetchError::TooLarge);
    }

    void refusedConnection()
    {
        QString address;
        {
            // The site lives only inside this block; after its destruction its port is no longer
            // served, so the later connect is refused.
            FakeSite gone;
            QVERIFY(gone.start());
            address = gone.base() + QStringLiteral("/bidlark/update.txt");
        }
        VersionCheck vc;
        const VersionCheckResult r = check(vc, address);
        QCOMPARE(r.outcome, VersionCheckResult::Outcome::Failed);
        QCOMPARE(r.fetch.error, FetchError::Connection);
    }

    void oneCheckAtATime()
    {
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response slow;
        slow.body = "Bidlark 2.1";
        // The delay keeps the first check running while the second start() is tried.
        slow.delayMs = 300;
        site.setRoute("/u", slow);
        VersionCheck vc;
        QSignalSpy spy(&vc, &VersionCheck::finished);
        QVERIFY(vc.start(site.base() + QStringLiteral("/u")));
        QVERIFY(vc.isRunning());
        // A start() while a check is running is refused, not queued.
        QVERIFY(!vc.start(site.base() + QStringLiteral("/u")));
        QVERIFY(spy.wait(10000));
        // The refused start emitted nothing, so exactly one finished has arrived.
        QCOMPARE(spy.size(), 1);
    }

    // Through a proxy that demands Basic authentication: with the right login the file comes,
    // with a wrong one the check fails (and does not loop).
    void throughProxy_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        // The right password holds a colon and a blank, which the Basic login must carry
        // unchanged.
        QTest::newRow("right login") << "pa:ss w" << true;
        QTest::newRow("wrong login") << "nope" << false;
    }
    void throughProxy()
    {
        QFETCH(QString, password);
        QFETCH(bool, ok);
        FakeSite proxy;
        QVERIFY(proxy.start());
        proxy.requireProxyAuth(QStringLiteral("anna"), QStringLiteral("pa:ss w"));
        proxy.setPage("/bidlark/update.txt", "Bidlark 9.0\n");
        ProxyConfig p;
        p.use = true;
        p.host = QStringLiteral("127.0.0.1");
        p.port = proxy.port();
        p.basicAuth = true;
        p.user = QStringLiteral("anna");
        p.password = password;
        VersionCheck vc;
        vc.setProxy(p);
        // Only the proxy ever sees this host name.
        const VersionCheckResult r =
            check(vc, QStringLiteral("http://www.bidlark.invalid/bidlark/update.txt"));
        // One request, or two when the first goes out without credentials and the proxy's
        // challenge leads to a single retry; a wrong password must not loop beyond that.
        QVERIFY(proxy.requestCount() >= 1 && proxy.requestCount() <= 2);
        // The request reached the local server in proxy form, not as a direct request.
        QVERIFY(proxy.requests().first().viaProxy);
        if (ok) {
            QCOMPARE(r.outcome, VersionCheckResult::Outcome::NewVersion);
            QCOMPARE(r.announced, QStringLiteral("Bidlark 9.0"));
        } else {
            QCOMPARE(r.outcome, VersionCheckResult::Outcome::Failed);
            // A refused proxy login is reported as a Connection error.
            QCOMPARE(r.fetch.error, FetchError::Connection);
        }
    }

    void cliVersionLine()
    {
        const Run r = cli({QStringLiteral("version")});
        QCOMPARE(r.code, 0);
        // The line keeps the blank that VersionLine puts at the end of a release's line, before
        // the newline.
        QCOMPARE(r.out, QStringLiteral("Version 2.1.0 (Build 147) \n"));
        QVERIFY(r.err.isEmpty());
    }

    void cliCheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::newRow("up to date") << 200 << QByteArray("Bidlark 2.1\n") << 0 << "up to date\n";
        QTest::newRow("new version") << 200 << QByteArray("Bidlark 2.2\n") << 0
                                     << "new version: Bidlark 2.2\n";
        // Inner line breaks become single blanks in the announced text.
        QTest::newRow("two lines read as one")
            << 200 << QByteArray("Bidlark 3\nsoon\n") << 0 << "new version: Bidlark 3 soon\n";
        // A failed fetch exits with 1 and prints nothing on stdout.
        QTest::newRow("missing file") << 404 << QByteArray() << 1 << "";
    }
    void cliCheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, out);
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response answer;
        answer.status = status;
        answer.body = body;
        // The CLI gets the page address through --url, so the file it fetches lies one level below
        // it.
        site.setRoute("/product/update.txt", answer);
        const Run r = cli({QStringLiteral("version"), QStringLiteral("--check"), QStringLiteral("--url"),
                           site.base() + QStringLiteral("/product")});
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
        if (code == 0) {
            QVERIFY(r.err.isEmpty());
        } else {
            QVERIFY(r.err.startsWith(QStringLiteral("bidlark-cli: ")));
            QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        }
    }

    // The proxy comes only from the saved settings passed through --ini; the command line names no
    // proxy.
    void cliCheckUsesTheProxyOfTheSettings()
    {
        FakeSite proxy;
        QVERIFY(proxy.start());
        proxy.requireProxyAuth(QStringLiteral("u"), QStringLiteral("p"));
        proxy.setPage("/bidlark/update.txt", "Bidlark 2.1");
        QTemporaryDir dir;
        Settings s;
        s.useProxy = true;
        s.proxyName = QStringLiteral("127.0.0.1");
        s.proxyPort = proxy.port();
        s.proxyAuth = true;
        s.proxyUser = QStringLiteral("u");
        s.proxyPassword = QStringLiteral("p");
        const QString ini = dir.filePath(QStringLiteral("bidlark.ini"));
        // The settings are written to the file first, since the CLI reads them from there.
        QVERIFY(s.saveFile(ini));
        const Run r = cli({QStringLiteral("version"), QStringLiteral("--check"), QStringLiteral("--url"),
                           QStringLiteral("http://www.bidlark.invalid/bidlark")},
                          ini);
        // Up to date, because the proxy serves exactly the program's own version text.
        QCOMPARE(r.out, QStringLiteral("up to date\n"));
        QCOMPARE(r.code, 0);
        QVERIFY(proxy.requests().first().viaProxy);
    }

    void cliUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--now")};
        // --url and --timeout are accepted only together with --check.
        QTest::newRow("url without check")
            << QStringList{QStringLiteral("--url"), QStringLiteral("http://x")};
        QTest::newRow("url without address")
            << QStringList{QStringLiteral("--check"), QStringLiteral("--url")};
        // The time-out must be a number.
        QTest::newRow("bad time-out")
            << QStringList{QStringLiteral("--check"), QStringLiteral("--timeout"), QStringLiteral("soon")};
        QTest::newRow("time-out without check")
            << QStringList{QStringLiteral("--timeout"), QStringLiteral("5")};
    }
    void cliUsage()
    {
        QFETCH(QStringList, args);
        const Run r = cli(QStringList{QStringLiteral("version")} + args);
        // Usage errors exit with 2, apart from the 1 of a check that ran and failed.
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
