/*
 * Tests WebClient directly against a local FakeSite, which also acts as a proxy. The tests cover
 * what the client sends, how it follows redirects and keeps cookies, and how every kind of failure
 * and limit is reported. They also cover the user-facing text for each FetchError, one request at
 * a time with abort, and proxy settings. The get helper issues one request and runs the event loop
 * until its callback fires or 15 seconds pass. Each test owns its own site and client, so no state
 * carries over between tests.
 */
#include "core/app/settings.h"
#include "core/ebay/job.h"
#include "core/ebay/webclient.h"
#include "support/fakesite.h"

#include <QTcpServer>
#include <QtTest>

#include <optional>

using namespace bidlark;


class TestWebClient : public QObject
{
    Q_OBJECT

    FetchResult get(WebClient &client, const QString &address)
    {
        // The callback stores its result here. The empty optional tells "no answer yet" apart from
        // any result.
        std::optional<FetchResult> result;
        // The verify macros sit in lambdas that are called at once, so they can return from there
        // and not from this helper, which returns a value.
        [&] { QVERIFY(client.get(address, nullptr, [&](const FetchResult &r) { result = r; })); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 15000); }();
        // When the wait timed out, an Aborted result with the text 'no answer' comes back, so the
        // caller's checks fail instead of reading an empty optional.
        return result.value_or(FetchResult{FetchError::Aborted, 0, QStringLiteral("no answer"), {}, {}, {}, {}, 0});
    }

private slots:
    void sendsTheProgramsHeaders()
    {
        FakeSite site;
        QVERIFY(site.start());
        site.setPage("/page", "<html>hello</html>");
        WebClient client;
        const FetchResult r = get(client, site.base() + QStringLiteral("/page"));
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        QCOMPARE(r.body, QByteArray("<html>hello</html>"));
        // contentType holds the server's Content-Type header as received.
        QCOMPARE(r.contentType, QByteArray("text/html; charset=iso-8859-1"));
        QCOMPARE(site.requestCount(), 1);
        const FakeSite::Request &req = site.requests().first();
        QCOMPARE(req.method, QByteArray("GET"));
        // The client sends a fixed user-agent, accept and content-type with a plain GET.
        QCOMPARE(req.headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        QCOMPARE(req.headers.value("accept"), QByteArray("text/html, */*"));
        QCOMPARE(req.headers.value("content-type"), QByteArray("text/html"));
        QVERIFY(!req.viaProxy);
    }

    void keepsCookiesAndFollowsRedirects()
    {
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response login;
        login.status = 302;
        // The 302 both sets a cookie and redirects. The client follows to /landing and then sends
        // the cookie with the later /next request.
        login.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc123; Path=/"))
                      << qMakePair(QByteArray("Location"), QByteArray("/landing"));
        site.setRoute("/login", login);
        site.setPage("/landing", "landed");
        site.setPage("/next", "next");
        WebClient client;
        FetchResult r = get(client, site.base() + QStringLiteral("/login"));
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        QCOMPARE(r.body, QByteArray("landed"));
        r = get(client, site.base() + QStringLiteral("/next"));
        QVERIFY(r.ok());
        QCOMPARE(site.requestedPaths(), (QList<QByteArray>{"/login", "/landing", "/next"}));
        QVERIFY(site.requests().at(2).headers.value("cookie").contains("session=abc123"));
    }

    void encodesTheAddress()
    {
        FakeSite site;
        QVERIFY(site.start());
        site.setPage("/search.dll?q=red%20bike", "found");
        WebClient client;
        // The space in the query goes out percent-encoded, matching the route registered with %20.
        const FetchResult r = get(client, site.base() + QStringLiteral("/search.dll?q=red bike"));
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        QCOMPARE(r.body, QByteArray("found"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expected");
        QTest::newRow("503") << int(FakeSite::Response::Normal) << 503 << int(FetchError::HttpStatus);
        QTest::newRow("404") << int(FakeSite::Response::Normal) << 404 << int(FetchError::HttpStatus);
        QTest::newRow("dropped mid-answer") << int(FakeSite::Response::DropMidAnswer) << 200
                                            << int(FetchError::Connection);
        QTest::newRow("closed at once") << int(FakeSite::Response::CloseAtOnce) << 200 << int(FetchError::Connection);
        QTest::newRow("never answers") << int(FakeSite::Response::NeverAnswer) << 200 << int(FetchError::Timeout);
    }

    void failures()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(int, expected);
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response resp;
        resp.status = status;
        resp.body = QByteArray(4000, 'x');
        resp.mode = FakeSite::Response::Mode(mode);
        site.setRoute("/p", resp);
        WebClient client;
        // 300 ms lets the route that never answers end as Timeout quickly.
        client.setTransferTimeout(300);
        const FetchResult r = get(client, site.base() + QStringLiteral("/p"));
        // Whatever the failure, no partial body is handed back, the client is idle again, and an
        // HttpStatus error carries the status it got.
        QCOMPARE(int(r.error), expected);
        QVERIFY(!r.errorText.isEmpty());
        QVERIFY(r.body.isEmpty());
        QVERIFY(!client.isBusy());
        if (expected == int(FetchError::HttpStatus))
            QCOMPARE(r.httpStatus, status);
    }

    // Answers that would hold a run or fill the memory end with their own reason.
    void limits_data()
    {
        QTest::addColumn<FakeSite::Response>("response");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("reason"); // part of errorText

        FakeSite::Response drip;
        drip.mode = FakeSite::Response::Drip;
        drip.body = QByteArray(400, 'x');
        drip.dripMs = 40; // well inside the transfer time-out, for ever
        // The reason gives the 1200 ms deadline set in limits() as 1.2 seconds.
        QTest::newRow("slow drip") << drip << int(FetchError::Deadline) << "did not arrive within 1.2 seconds";

        FakeSite::Response big;
        big.body = QByteArray(70000, 'x');
        // 70000 bytes is over the 64 KB cap, 65536 bytes, that limits() sets.
        QTest::newRow("page over the cap") << big << int(FetchError::TooLarge) << "larger than 65536 bytes";

        // 30 MB of zeros, a few KB on the wire: the cap counts what the page decodes to.
        FakeSite::Response bomb;
        // qCompress puts a 4-byte length before the zlib stream. mid(4) leaves only the stream,
        // which the deflate encoding header announces.
        bomb.body = qCompress(QByteArray(30 * 1024 * 1024, '\0'), 9).mid(4);
        bomb.headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate"));
        QTest::newRow("decompression bomb") << bomb << int(FetchError::BadAnswer) << "";

        FakeSite::Response loop;
        loop.status = 302;
        loop.headers << qMakePair(QByteArray("Location"), QByteArray("/p"));
        // /p redirects to itself. The client stops with BadAnswer instead of following for ever.
        QTest::newRow("redirect loop") << loop << int(FetchError::BadAnswer) << "";
    }

    void limits()
    {
        QFETCH(FakeSite::Response, response);
        QFETCH(int, expected);
        QFETCH(QString, reason);
        FakeSite site;
        QVERIFY(site.start());
        site.setRoute("/p", response);
        WebClient client;
        client.setTransferTimeout(300);
        client.setDeadline(1200);
        client.setMaxPageBytes(64 * 1024);
        QElapsedTimer t;
        t.start();
        const FetchResult r = get(client, site.base() + QStringLiteral("/p"));
        // For a BadAnswer row, a TooLarge result is accepted as well.
        QVERIFY2(int(r.error) == expected || (expected == int(FetchError::BadAnswer) && r.error == FetchError::TooLarge),
                 qPrintable(QStringLiteral("%1: %2").arg(int(r.error)).arg(r.errorText)));
        QVERIFY2(r.errorText.contains(reason), qPrintable(r.errorText));
        // The error text never mentions the 200 status that these answers carried.
        QVERIFY2(!r.errorText.contains(QLatin1String("200")), qPrintable(r.errorText));
        QVERIFY(r.body.isEmpty());
        QVERIFY(!client.isBusy());
        // Each limit ends the request within five seconds.
        QVERIFY(t.elapsed() < 5000);
    }

    // What the user is shown for each way a download fails: the pack's text with its values,
    // or the client's own description when the pack lacks the text.
    void messages_data()
    {
        // Each row gives the text the message must come out as. The values for that error fill the
        // %s and %d of its format in order: 1500 ms shows as 2 seconds, and 20 MB and 64 KB are
        // shown in their own units.
        QTest::addColumn<int>("error");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("connection") << int(FetchError::Connection) << qint64(0) << "1067";
        QTest::newRow("time-out") << int(FetchError::Timeout) << qint64(0) << "1067";
        QTest::newRow("deadline") << int(FetchError::Deadline) << qint64(1500) << "4105 http://s/p 2";
        QTest::newRow("too large") << int(FetchError::TooLarge) << qint64(20 * 1024 * 1024) << "4104 http://s/p 20 MB";
        QTest::newRow("small cap") << int(FetchError::TooLarge) << qint64(64 * 1024) << "4104 http://s/p 64 KB";
        QTest::newRow("bad answer") << int(FetchError::BadAnswer) << qint64(0) << "4106 what the library said";
        QTest::newRow("status") << int(FetchError::HttpStatus) << qint64(0) << "4108 503 Service Unavailable http://s/p";
        QTest::newRow("cancelled") << int(FetchError::Aborted) << qint64(0) << "what the library said";
        QTest::newRow("none") << int(FetchError::None) << qint64(0) << "";
    }

    void messages()
    {
        QFETCH(int, error);
        QFETCH(qint64, limit);
        QFETCH(QString, shown);
        FetchResult r;
        r.error = FetchError(error);
        r.limit = limit;
        r.httpStatus = 503;
        r.httpReason = QStringLiteral("Service Unavailable");
        r.url = QUrl(QStringLiteral("http://s/p"));
        r.errorText = QStringLiteral("what the library said");
        // A small pack of formats keyed by id. An id it lacks yields an empty string.
        const auto pack = [](int id) {
            const QHash<int, QString> formats = {{1067, "1067"},        {4104, "4104 %s %s"}, {4105, "4105 %s %d"},
                                                 {4106, "4106 %s"},     {4108, "4108 %d %s %s"}};
            return formats.value(id);
        };
        QCOMPARE(FetchErrorMessage(r, pack), shown);
        // With no pack function, every error falls back to the client's own errorText.
        if (r.error != FetchError::None)
            QCOMPARE(FetchErrorMessage(r, {}), r.errorText);
    }

    void deadlineIsAMultipleOfTheTimeout()
    {
        WebClient client;
        client.setTransferTimeout(2000);
        // Until setDeadline is called, the deadline is the transfer time-out times DeadlineFactor.
        // An explicit value replaces it, and the default page cap is 20 MB.
        QCOMPARE(client.deadline(), 2000 * WebClient::DeadlineFactor);
        client.setDeadline(700);
        QCOMPARE(client.deadline(), 700);
        QCOMPARE(WebClient().maxPageBytes(), 20 * 1024 * 1024);
    }

    void refusedConnection()
    {
        quint16 port = 0;
        {
            // The probe frees its port when the block ends, so the connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        WebClient client;
        const FetchResult r = get(client, QStringLiteral("http://127.0.0.1:%1/x").arg(port));
        QCOMPARE(r.error, FetchError::Connection);
    }

    void slowButSteadyPageIsNotCutOff()
    {
        // The time-out counts from the last data; a page that starts after less than the
        // time-out is read whole.
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response resp;
        resp.body = "late but complete";
        // 150 ms is below the 1000 ms time-out set below.
        resp.delayMs = 150;
        site.setRoute("/slow", resp);
        WebClient client;
        client.setTransferTimeout(1000);
        const FetchResult r = get(client, site.base() + QStringLiteral("/slow"));
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        QCOMPARE(r.body, QByteArray("late but complete"));
    }

    void oneRequestAtATimeAndAbort()
    {
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response silent;
        silent.mode = FakeSite::Response::NeverAnswer;
        site.setRoute("/silent", silent);
        WebClient client;
        std::optional<FetchResult> result;
        QVERIFY(client.get(site.base() + QStringLiteral("/silent"), nullptr, [&](const FetchResult &r) { result = r; }));
        QVERIFY(client.isBusy());
        // A second get while one is in flight is refused at once and sends nothing.
        QVERIFY(!client.get(site.base() + QStringLiteral("/other"), nullptr, [](const FetchResult &) {}));
        // The abort waits until the site holds the request, so it hits a live transfer.
        QTRY_COMPARE(site.requestCount(), 1);
        client.abort();
        // The answer never comes from inside abort().
        QVERIFY(!result.has_value());
        // The Aborted result arrives on a later turn of the event loop.
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->error, FetchError::Aborted);
        QVERIFY(!client.isBusy());
    }

    void callbackSkippedWhenContextIsGone()
    {
        FakeSite site;
        QVERIFY(site.start());
        site.setPage("/p", "x");
        WebClient client;
        bool called = false;
        auto *context = new QObject;
        QVERIFY(client.get(site.base() + QStringLiteral("/p"), context, [&](const FetchResult &) { called = true; }));
        // The context is deleted before the answer comes. The request still completes and the
        // client goes idle, and the extra 50 ms lets any late call show up.
        delete context;
        QTRY_VERIFY(!client.isBusy());
        QTest::qWait(50);
        QVERIFY(!called);
    }

    void proxyWithBasicAuth_data()
    {
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right credentials") << true << "anna" << "s3cret:x" << true;
        QTest::newRow("wrong password") << true << "anna" << "wrong" << false;
        QTest::newRow("authentication off") << false << "anna" << "s3cret:x" << false;
    }

    void proxyWithBasicAuth()
    {
        QFETCH(bool, auth);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        FakeSite proxy;
        QVERIFY(proxy.start());
        // The fake site acts as a proxy that requires these Basic credentials. The colon in the
        // password checks that it survives the user:password form.
        proxy.requireProxyAuth(QStringLiteral("anna"), QStringLiteral("s3cret:x"));
        proxy.setPage("/ws/eBayISAPI.dll?ViewItem&item=42", "through the proxy");

        Settings settings;
        settings.useProxy = true;
        settings.proxyName = QStringLiteral("127.0.0.1");
        settings.proxyPort = proxy.port();
        settings.proxyAuth = auth;
        settings.proxyUser = user;
        settings.proxyPassword = password;
        WebClient client;
        // ApplyProxySettings copies the settings into the client's proxy config, and basicAuth
        // follows proxyAuth.
        ApplyProxySettings(client, settings);
        QCOMPARE(client.proxy().basicAuth, auth);

        // The host name is never resolved here: only the proxy sees it.
        const FetchResult r = get(client, QStringLiteral("http://cgi.site.invalid/ws/eBayISAPI.dll?ViewItem&item=42"));
        QVERIFY(proxy.requestCount() >= 1);
        QVERIFY(proxy.requests().first().viaProxy);
        // The proxy receives the unresolved host name as the request's host.
        QCOMPARE(proxy.requests().first().host, QByteArray("cgi.site.invalid"));
        if (ok) {
            QVERIFY2(r.ok(), qPrintable(r.errorText));
            QCOMPARE(r.body, QByteArray("through the proxy"));
        } else {
            // Wrong credentials, or none sent, end as a Connection error.
            QCOMPARE(r.error, FetchError::Connection);
            QVERIFY(proxy.requestCount() <= 2); // no loop of new attempts
        }
    }

    void proxyOffGoesDirect()
    {
        FakeSite site;
        QVERIFY(site.start());
        site.setPage("/p", "direct");
        Settings settings;
        settings.useProxy = false;
        settings.proxyName = QStringLiteral("127.0.0.1");
        settings.proxyPort = 1; // would refuse
        WebClient client;
        ApplyProxySettings(client, settings);
        // With the proxy off, the config is not in use and its port is 0, despite the port 1 in
        // the settings.
        QVERIFY(!client.proxy().use);
        QCOMPARE(client.proxy().port, 0);
        const FetchResult r = get(client, site.base() + QStringLiteral("/p"));
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        // The request went straight to the site and not in proxy form.
        QVERIFY(!site.requests().first().viaProxy);
    }
};

QTEST_GUILESS_MAIN(TestWebClient)
#include "tst_webclient.moc"
