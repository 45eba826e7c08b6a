#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// One item as the fake site shows it on an item page of the English layout the parser reads.
struct FakeItem
{
    QString number;
    QString title = QStringLiteral("Test item");
    QString currency = QStringLiteral("US $");
    QString price = QStringLiteral("10.00");
    int quantity = 1;
    int bids = 0;
    bool ended = false;
    bool fixedPrice = false;
    bool reserveNotMet = false;
    QString endText = QStringLiteral("Jul-20-03 13:00:00 PDT");
    QString seller = QStringLiteral("seller1");
    QString location = QStringLiteral("USA/California");

    QByteArray page() const;
};

// The pages the parser tells apart besides item pages.
namespace FakePages {
QByteArray invalidItem();
QByteArray unavailable();
QByteArray unknownKind();
// A page with a price label but no item number line: the parser cannot read it.
QByteArray unreadable();
// A search-result list linking to the given numbers; `ampEntity` writes the links with "&amp;".
QByteArray resultList(const QStringList &numbers, bool ampEntity = false);
} // namespace FakePages

// A small HTTP server on 127.0.0.1 for the network tests: item pages, result lists, error
// answers, a connection dropped mid-answer, a request never answered, a page dripped out a byte
// at a time, and an HTTP proxy that demands Basic authentication. It runs in the test's own thread; answers go out through the
// event loop, so the test must let the loop run (QTRY_*, QSignalSpy::wait).
class FakeSite final : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;  // as sent: a path, or a whole address when sent to a proxy
        QByteArray path;    // path and query, also for proxy requests
        QByteArray host;    // Host header
        QHash<QByteArray, QByteArray> headers; // names in lower case
        bool viaProxy = false;
    };

    struct Response
    {
        // Drip: the head at once, then the body one byte every dripMs (a server too slow to
        // ever trip a transfer time-out).
        enum Mode { Normal, DropMidAnswer, NeverAnswer, CloseAtOnce, Drip };
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("text/html; charset=iso-8859-1");
        QList<QPair<QByteArray, QByteArray>> headers;
        Mode mode = Normal;
        int delayMs = 0;
        int dripMs = 50;
    };

    using Handler = std::function<Response(const Request &)>;

    explicit FakeSite(QObject *parent = nullptr);
    ~FakeSite() override;

    bool start();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString base() const;
    // The item page prefix of this site, as an `itemurl` row holds it.
    QString itemPrefix() const;
    QString itemPath(const QString &number) const;

    // Exact path-and-query routes. Unknown paths answer 404.
    void setRoute(const QByteArray &pathAndQuery, const Response &response);
    void setPage(const QByteArray &pathAndQuery, const QByteArray &html);
    void setItem(const FakeItem &item);
    void setItemResponse(const QString &number, const Response &response);
    void removeRoute(const QByteArray &pathAndQuery);
    // Consulted before the routes; returning status 0 falls through to them.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Requests sent to the site as a proxy must carry these credentials.
    void requireProxyAuth(const QString &user, const QString &password);

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const;
    int requestCount() const { return m_requests.size(); }
    void clearRequests() { m_requests.clear(); }
    int openConnections() const;

signals:
    void requestReceived(const FakeSite::Request &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    void send(QTcpSocket *socket, const Response &response, bool keepAlive);
    void drip(QTcpSocket *socket, const QByteArray &rest, int intervalMs);

    QTcpServer *m_server;
    QHash<QByteArray, Response> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_sockets;
    QList<Request> m_requests;
    Handler m_handler;
    QByteArray m_proxyAuth; // expected "Basic ..." value, empty when none is demanded
};

Q_DECLARE_METATYPE(FakeSite::Response)
