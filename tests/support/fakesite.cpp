/*
 * Serves HTTP on a loopback port for tests, built on a QTcpServer. Each socket's bytes are
 * buffered until a full request head arrives; the head is parsed into a Request, recorded and
 * announced, and then answered. An answer comes from the optional handler, else the route table
 * keyed by path and query, else a 404. It is written in one of several modes: complete, never,
 * aborted, cut short, or one byte at a time. FakeItem::page and the FakePages functions build the
 * HTML bodies, and start() must succeed before port, base or the item URLs mean anything.
 */
#include "support/fakesite.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Characters outside Latin-1 do not survive; the pages are built as raw bytes.
QByteArray latin1(const QString &s)
{
    return s.toLatin1();
}

// Only the phrase is returned; any unlisted status still gets a generic word so the status line
// stays well formed.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

QByteArray FakeItem::page() const
{
    // The script holds markup inside a string, so a reader that treats tags in scripts as content
    // would see a stray line.
    QByteArray h;
    h += "<html><head><title>eBay item " + latin1(number) + "</title>"
         "<script>var x = '<b>not a line</b>';</script></head><body>\n";
    h += "<table><tr><td>eBay</td></tr><tr><td>Back to list</td></tr><tr><td>Listed in category</td></tr>\n";
    // Only '&' is escaped: "A & B" becomes "A &amp; B", while '<' passes through.
    h += "<tr><td><b>" + latin1(title).replace('&', "&amp;") + "</b></td></tr>\n";
    h += "<tr><td>Item number: " + latin1(number) + "</td></tr>\n";
    if (fixedPrice) {
        // Currency and price are joined with no space, e.g. "US $" and "1.00" give "US $1.00".
        h += "<tr><td>Price:</td><td>" + latin1(currency) + latin1(price) + "</td></tr>\n";
    } else {
        // The auction label depends on whether the listing ended.
        h += QByteArray("<tr><td>") + (ended ? "Winning bid:" : "Current bid:") + "</td><td>" + latin1(currency)
             + latin1(price) + "</td></tr>\n";
    }
    if (reserveNotMet)
        h += "<tr><td>Reserve not met</td></tr>\n";
    if (ended) {
        h += "<tr><td>Ended:</td><td>" + latin1(endText) + "</td></tr>\n";
    } else {
        // A running listing has time left, duration and the end text in one row.
        h += "<tr><td>Time left:</td><td>1 days 2 hours</td><td>7 days listing</td><td>Ends " + latin1(endText)
             + "</td></tr>\n";
    }
    h += "<tr><td>Quantity:</td><td>" + QByteArray::number(quantity) + "</td></tr>\n";
    h += "<tr><td>History:</td><td>" + QByteArray::number(bids) + " bids</td></tr>\n";
    h += "<tr><td>Location:</td><td>Item location</td><td>" + latin1(location) + "</td></tr>\n";
    h += "<tr><td>Seller information</td><td>" + latin1(seller) + "</td></tr>\n";
    // A second Price row after Description checks that a reader stops at the description.
    h += "<tr><td>Description</td></tr><tr><td>Price:</td><td>not read after the description</td></tr>\n";
    h += "</table></body></html>\n";
    return h;
}

namespace FakePages {

QByteArray invalidItem()
{
    return "<html><body><p>eBay</p><p>Menu</p><p>Help</p><h1>Invalid Item</h1>"
           "<p>This item does not exist.</p></body></html>\n";
}

QByteArray unavailable()
{
    return "<html><body><p>eBay</p><p>Menu</p><p>Help</p>"
           "<h1>Our Site Is Temporarily Unavailable</h1><p>Please try later.</p></body></html>\n";
}

QByteArray unknownKind()
{
    return "<html><body><p>eBay</p><p>Welcome</p><p>Nothing to see here</p></body></html>\n";
}

QByteArray unreadable()
{
    // Has a bid line but no item number.
    return "<html><body><p>eBay</p><p>Menu</p><p>Help</p><p>Current bid:</p><p>US $1.00</p>"
           "<p>No number here</p></body></html>\n";
}

// Each number becomes one link row with CRLF line ends; with ampEntity, number "5" gives
// "ViewItem&amp;item=5&amp;category=7", without it plain '&'.
QByteArray resultList(const QStringList &numbers, bool ampEntity)
{
    QByteArray h = "<html><body><table>\r\n";
    const QByteArray amp = ampEntity ? "&amp;" : "&";
    for (const QString &n : numbers) {
        h += "<tr><td><a href=\"http://cgi.example.invalid/ws/eBayISAPI.dll?ViewItem" + amp + "item=" + latin1(n)
             + amp + "category=7\">Item " + latin1(n) + "</a></td></tr>\r\n";
    }
    h += "</table></body></html>\r\n";
    return h;
}

} // namespace FakePages

// The server is a child of this object and is deleted with it.
FakeSite::FakeSite(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeSite::onNewConnection);
}

FakeSite::~FakeSite()
{
    // Sockets still open are cut off at once; null entries are skipped.
    for (const auto &s : m_sockets) {
        if (s)
            s->abort();
    }
}

bool FakeSite::start()
{
    // Port 0 lets the system pick a free port; port() reports it afterwards.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeSite::port() const
{
    return m_server->serverPort();
}

QString FakeSite::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString FakeSite::itemPrefix() const
{
    // Full URL of an item page; itemPath gives the matching route key.
    return base() + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=");
}

QString FakeSite::itemPath(const QString &number) const
{
    return QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + number;
}

void FakeSite::setRoute(const QByteArray &pathAndQuery, const Response &response)
{
    // A second route for the same key replaces the first.
    m_routes.insert(pathAndQuery, response);
}

void FakeSite::setPage(const QByteArray &pathAndQuery, const QByteArray &html)
{
    // All fields except the body keep their Response defaults.
    Response r;
    r.body = html;
    setRoute(pathAndQuery, r);
}

void FakeSite::setItem(const FakeItem &item)
{
    // Keyed with itemPath so it matches the path a request is reduced to.
    setPage(itemPath(item.number).toLatin1(), item.page());
}

void FakeSite::setItemResponse(const QString &number, const Response &response)
{
    setRoute(itemPath(number).toLatin1(), response);
}

void FakeSite::removeRoute(const QByteArray &pathAndQuery)
{
    m_routes.remove(pathAndQuery);
}

void FakeSite::requireProxyAuth(const QString &user, const QString &password)
{
    // Stores the exact header value to expect: "Basic " plus the Base64 of "user:password" in
    // UTF-8. Empty means no check.
    m_proxyAuth = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

QList<QByteArray> FakeSite::requestedPaths() const
{
    // Paths in arrival order; proxy-style targets already reduced to their path.
    QList<QByteArray> out;
    for (const Request &r : m_requests)
        out << r.path;
    return out;
}

int FakeSite::openConnections() const
{
    // Counts only sockets that are still connected.
    int n = 0;
    for (const auto &s : m_sockets)
        n += (s && s->state() == QAbstractSocket::ConnectedState) ? 1 : 0;
    return n;
}

void FakeSite::onNewConnection()
{
    // Takes every pending connection. On disconnect the buffer is dropped, and the socket is
    // deleted later because the signal is still being delivered from it.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_sockets << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeSite::onReadyRead(QTcpSocket *socket)
{
    // The per-socket buffer keeps partial heads between reads; the loop answers every complete
    // head already buffered.
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    for (;;) {
        // Waits for the blank line that ends a head.
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buf.left(end);
        // Drops the head and its four terminator bytes.
        buf.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        if (lines.isEmpty())
            return;
        // A request line with fewer than two words ends the connection.
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        if (first.size() < 2) {
            socket->abort();
            return;
        }
        Request r;
        r.method = first.at(0);
        r.target = first.at(1);
        // Header names are lowercased, so lookups use lowercase keys; lines without a colon, or
        // starting with one, are ignored.
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        r.host = r.headers.value("host");
        r.path = r.target;
        if (r.target.startsWith("http://")) {
            r.viaProxy = true;
            const qsizetype slash = r.target.indexOf('/', 7);
            r.path = slash < 0 ? QByteArray("/") : r.target.mid(slash);
        }
        m_requests << r;
        emit requestReceived(r);
        answer(socket, r);
        // Stops once the answer aborted or closed the socket.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void FakeSite::answer(QTcpSocket *socket, const Request &request)
{
    // Only proxy-style requests are checked, and only when requireProxyAuth set a value; a
    // mismatch gets 407 on a connection kept alive.
    if (request.viaProxy && !m_proxyAuth.isEmpty()
        && request.headers.value("proxy-authorization") != m_proxyAuth) {
        Response r;
        r.status = 407;
        r.body = "<html><body>Proxy authentication required</body></html>";
        r.headers << qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"fake proxy\""));
        send(socket, r, true);
        return;
    }
    Response response;
    bool found = false;
    // Status 0 from the handler means it declines, so the routes decide.
    if (m_handler) {
        response = m_handler(request);
        found = response.status != 0;
    }
    if (!found) {
        const auto it = m_routes.constFind(request.path);
        if (it != m_routes.constEnd()) {
            response = it.value();
        } else {
            response = Response();
            response.status = 404;
            response.body = "<html><body>Not found</body></html>";
        }
    }
    // Keep-alive unless the client asked to close.
    const bool keepAlive = request.headers.value("connection").toLower() != "close";
    if (response.delayMs > 0) {
        // The guard makes a socket deleted during the delay be skipped; the response is captured
        // by value.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, this, [this, guard, response, keepAlive] {
            if (guard)
                send(guard, response, keepAlive);
        });
        return;
    }
    send(socket, response, keepAlive);
}

void FakeSite::send(QTcpSocket *socket, const Response &response, bool keepAlive)
{
    switch (response.mode) {
    // NeverAnswer sends nothing and leaves the connection open; CloseAtOnce aborts it.
    case Response::NeverAnswer:
        return; // the connection stays open and silent
    case Response::CloseAtOnce:
        socket->abort();
        return;
    default:
        break;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &h : response.headers)
        out += h.first + ": " + h.second + "\r\n";
    if (response.mode == Response::DropMidAnswer) {
        // Promise far more than is sent, then hang up.
        out += "Content-Length: " + QByteArray::number(response.body.size() + 100000) + "\r\n\r\n";
        out += response.body.left(response.body.size() / 2);
        socket->write(out);
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // Normal answers announce the exact body length.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    // Drip writes the head at once and the body later, byte by byte.
    if (response.mode == Response::Drip) {
        socket->write(out);
        drip(socket, response.body, response.dripMs);
        return;
    }
    out += response.body;
    socket->write(out);
    // disconnectFromHost waits until pending data is written, so the body still reaches the
    // client.
    if (!keepAlive)
        socket->disconnectFromHost();
}

// Sends one byte per interval and recurses on the rest: "abc" at 50 ms goes out over about 150 ms.
// It stops on an empty rest or once the socket is gone or disconnected.
void FakeSite::drip(QTcpSocket *socket, const QByteArray &rest, int intervalMs)
{
    if (rest.isEmpty())
        return;
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(intervalMs, this, [this, guard, rest, intervalMs] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        guard->write(rest.left(1));
        drip(guard, rest.mid(1), intervalMs);
    });
}
