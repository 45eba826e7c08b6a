#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace bidlark {

struct Settings;

// How one GET ended.
enum class FetchError {
    None,       // a 2xx answer; body holds the page
    Connection, // refused, reset, dropped mid-answer, host not found, proxy refused us
    Timeout,    // no data for the transfer time-out
    Deadline,   // the answer kept coming but did not end within the overall deadline
    TooLarge,   // the page grew past the size cap
    BadAnswer,  // an answer the network library stopped (a redirect loop, content it could not decode)
    HttpStatus, // the server answered with an error status (httpStatus)
    Aborted     // abort() was called
};

struct FetchResult
{
    FetchError error = FetchError::None;
    int httpStatus = 0;
    QString errorText; // an English description, for the CLI; FetchErrorMessage gives the message
    QByteArray body;
    QByteArray contentType; // the Content-Type header, for the charset
    QUrl url;               // after redirects
    QString httpReason;     // the reason phrase of the status line
    qint64 limit = 0;       // what ended the request: bytes for TooLarge, milliseconds for Deadline

    bool ok() const { return error == FetchError::None; }
};

// The HTTP proxy of the settings.
struct ProxyConfig
{
    bool use = false;
    QString host;
    int port = 0;
    bool basicAuth = false;
    QString user;
    QString password;

    static ProxyConfig fromSettings(const Settings &settings);
};

// One of the program's HTTP clients. It sends the headers the site has always seen from us,
// keeps cookies, follows redirects and goes through the configured proxy. It runs one GET at a
// time; the answer comes back through the event loop, never from inside get() or abort(), so a
// caller may start its next request from the callback. The callback must not delete the client
// (deleteLater() it instead): the finished reply is still on the stack.
//
// Every request has a transfer time-out: when no data arrives for that long the request ends
// with FetchError::Timeout, so a server that accepts the connection and never answers cannot
// hold a run forever. Since every byte counts as a sign of life, a server that drips its page
// could still hold it: so a request also has an overall deadline, a multiple of the time-out
// (FetchError::Deadline), and a page may not grow past a size cap (FetchError::TooLarge).
class WebClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebClient)
public:
    using Callback = std::function<void(const FetchResult &)>;

    static constexpr int DefaultTransferTimeoutMs = 60000;
    // The overall deadline of a request, unless set: this many transfer time-outs.
    static constexpr int DeadlineFactor = 5;
    // No page of the site comes near this; more is a server gone wrong, or a hostile one.
    static constexpr qint64 MaxPageBytes = 20 * 1024 * 1024;
    static constexpr int MaxRedirects = 15;

    explicit WebClient(QObject *parent = nullptr);
    ~WebClient() override;

    void setTransferTimeout(int ms) { m_timeoutMs = ms; }
    int transferTimeout() const { return m_timeoutMs; }
    // 0 (the default): DeadlineFactor transfer time-outs.
    void setDeadline(int ms) { m_deadlineMs = ms; }
    int deadline() const { return m_deadlineMs > 0 ? m_deadlineMs : m_timeoutMs * DeadlineFactor; }
    void setMaxPageBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxPageBytes() const { return m_maxBytes; }

    void setProxy(const ProxyConfig &proxy);
    ProxyConfig proxy() const { return m_proxy; }

    bool isBusy() const { return m_reply != nullptr || m_delivering; }

    // Starts a GET of address. The callback runs once, later, unless `context` is destroyed
    // first. False (and no callback) while another request is under way.
    bool get(const QString &address, QObject *context, Callback done);

    // Ends the request under way; its callback gets FetchError::Aborted.
    void abort();

    QNetworkAccessManager *manager() const { return m_nam; }

    static QByteArray userAgent();

private:
    void onFinished();
    void onTimeout();
    void onDeadline();
    void onData();
    void stopAsTooLarge();
    void deliver(const FetchResult &result);

    QNetworkAccessManager *m_nam = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_deadlineTimer = nullptr;
    QElapsedTimer m_lastActivity;
    QNetworkReply *m_reply = nullptr;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    Callback m_done;
    ProxyConfig m_proxy;
    int m_timeoutMs = DefaultTransferTimeoutMs;
    int m_deadlineMs = 0;
    qint64 m_maxBytes = MaxPageBytes;
    QByteArray m_body; // what has come of the page so far
    bool m_timedOut = false;
    bool m_pastDeadline = false;
    bool m_tooLarge = false;
    bool m_aborted = false;
    bool m_delivering = false;
    bool m_inAbort = false;
};

// Points the client at the proxy of the settings (or at none): basic proxy authentication with
// the stored user and password when `ProxyAuth` is set.
void ApplyProxySettings(WebClient &client, const Settings &settings);

} // namespace bidlark
