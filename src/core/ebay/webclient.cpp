#include "core/ebay/webclient.h"

#include "core/app/settings.h"

#include <QAuthenticator>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace bidlark {

ProxyConfig ProxyConfig::fromSettings(const Settings &settings)
{
    ProxyConfig p;
    p.use = settings.useProxy;
    if (p.use) {
        p.host = settings.proxyName;
        p.port = settings.proxyPort;
        p.basicAuth = settings.proxyAuth;
        if (p.basicAuth) {
            p.user = settings.proxyUser;
            p.password = settings.proxyPassword;
        }
    }
    return p;
}

WebClient::WebClient(QObject *parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_timer(new QTimer(this)),
      m_deadlineTimer(new QTimer(this))
{
    m_nam->setCookieJar(new QNetworkCookieJar(m_nam));
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_nam->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // A wrong proxy password must end in an error, not in a loop of new attempts.
    connect(m_nam, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [](const QNetworkProxy &, QAuthenticator *) {});
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &WebClient::onTimeout);
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this, &WebClient::onDeadline);
}

WebClient::~WebClient()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

QByteArray WebClient::userAgent()
{
    return QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");
}

void WebClient::setProxy(const ProxyConfig &proxy)
{
    m_proxy = proxy;
    if (!proxy.use) {
        m_nam->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    QNetworkProxy p(QNetworkProxy::HttpProxy, proxy.host, static_cast<quint16>(qBound(0, proxy.port, 65535)));
    if (proxy.basicAuth) {
        p.setUser(proxy.user);
        p.setPassword(proxy.password);
    }
    m_nam->setProxy(p);
}

bool WebClient::get(const QString &address, QObject *context, Callback done)
{
    if (isBusy())
        return false;
    // Tolerant parsing encodes what must be encoded (blanks, non-ASCII) and keeps the rest.
    QNetworkRequest request(QUrl(address, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/html, */*"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/html"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // As many hops as the program's HTTP client always allowed; a loop ends soon.
    request.setMaximumRedirectsAllowed(MaxRedirects);

    m_context = context;
    m_hasContext = context != nullptr;
    m_done = std::move(done);
    m_timedOut = false;
    m_pastDeadline = false;
    m_tooLarge = false;
    m_aborted = false;
    m_body.clear();
    m_reply = m_nam->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &WebClient::onFinished);
    // The time-out counts from the last sign of life, so a slow but steady page is not cut off.
    // A sign of life only notes the time; the timer, started once, looks at it when it fires.
    const auto alive = [this] { m_lastActivity.start(); };
    connect(m_reply, &QNetworkReply::downloadProgress, this, alive);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_lastActivity.start();
        const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (m_maxBytes > 0 && length.isValid() && length.toLongLong() > m_maxBytes)
            stopAsTooLarge();
    });
    // The page is taken as it comes, so its size is known all along (also after decompression).
    connect(m_reply, &QNetworkReply::readyRead, this, &WebClient::onData);
    alive();
    if (m_timeoutMs > 0)
        m_timer->start(m_timeoutMs);
    if (deadline() > 0)
        m_deadlineTimer->start(deadline());
    return true;
}

void WebClient::onData()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_lastActivity.start();
    m_body += reply->readAll();
    if (m_maxBytes > 0 && m_body.size() > m_maxBytes)
        stopAsTooLarge();
}

void WebClient::stopAsTooLarge()
{
    if (!m_reply || m_tooLarge)
        return;
    m_tooLarge = true;
    m_body.clear();
    m_reply->abort();
}

void WebClient::onDeadline()
{
    if (!m_reply)
        return;
    m_pastDeadline = true;
    m_reply->abort();
}

void WebClient::abort()
{
    if (!m_reply)
        return;
    m_aborted = true;
    m_inAbort = true;
    m_reply->abort(); // finished() follows at once and lands in onFinished
    m_inAbort = false;
}

void WebClient::onTimeout()
{
    if (!m_reply)
        return;
    const qint64 quiet = m_lastActivity.elapsed();
    if (quiet < m_timeoutMs) {
        m_timer->start(static_cast<int>(m_timeoutMs - quiet));
        return;
    }
    m_timedOut = true;
    m_reply->abort();
}

void WebClient::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_reply = nullptr;
    m_timer->stop();
    m_deadlineTimer->stop();

    FetchResult r;
    r.url = reply->url();
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.httpReason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.contentType = reply->rawHeader(QByteArrayLiteral("Content-Type"));
    const QNetworkReply::NetworkError err = reply->error();
    const bool success = r.httpStatus == 0 || (r.httpStatus >= 200 && r.httpStatus < 300);
    const bool redirectFailure =
        err == QNetworkReply::TooManyRedirectsError || err == QNetworkReply::InsecureRedirectError;
    if (m_tooLarge) {
        r.error = FetchError::TooLarge;
        r.limit = m_maxBytes;
        // One arg() call: an address may hold "%2" itself.
        r.errorText = tr("the page %1 is larger than %2 bytes").arg(r.url.toDisplayString(), QString::number(m_maxBytes));
    } else if (m_pastDeadline) {
        r.error = FetchError::Deadline;
        r.limit = deadline();
        r.errorText = tr("the page %1 did not arrive within %2 seconds")
                          .arg(r.url.toDisplayString(),
                               QString::number(deadline() / 1000.0, 'g', QLocale::FloatingPointShortest));
    } else if (m_timedOut) {
        r.error = FetchError::Timeout;
        r.errorText = tr("No answer from the server for %1 seconds").arg(m_timeoutMs / 1000.0);
    } else if (m_aborted) {
        r.error = FetchError::Aborted;
        r.errorText = tr("Request cancelled");
    } else if (err == QNetworkReply::NoError && success) {
        m_body += reply->readAll();
        r.body = std::move(m_body);
    } else if (redirectFailure) {
        r.error = FetchError::BadAnswer;
        r.errorText = reply->errorString();
    } else if (err != QNetworkReply::NoError && (err < QNetworkReply::ContentAccessDenied || r.httpStatus == 0
                                                 || err == QNetworkReply::ProxyAuthenticationRequiredError)) {
        // Connection, proxy and protocol failures: nothing usable came from the site.
        r.error = FetchError::Connection;
        r.errorText = reply->errorString();
    } else if (err != QNetworkReply::NoError && success) {
        // The site said 200, but the library gave the answer up (content that does not
        // decode): its own reason says why, the status line would not.
        r.error = FetchError::BadAnswer;
        r.errorText = reply->errorString();
    } else {
        r.error = FetchError::HttpStatus;
        r.errorText = tr("HTTP %1 %2 from %3").arg(r.httpStatus).arg(r.httpReason, reply->url().toDisplayString());
    }
    m_body.clear();
    reply->deleteLater();

    // The answer goes out straight from the reply's signal, which the event loop delivered: a
    // turn of the loop less per page. Only abort() finishes a reply inside its caller; that
    // answer waits for the loop, so abort() never calls back into whoever called it.
    if (m_inAbort) {
        m_delivering = true;
        QMetaObject::invokeMethod(this, [this, r] { deliver(r); }, Qt::QueuedConnection);
        return;
    }
    deliver(r);
}

void WebClient::deliver(const FetchResult &result)
{
    m_delivering = false;
    Callback done = std::move(m_done);
    m_done = nullptr;
    const bool contextGone = m_hasContext && m_context.isNull();
    m_context = nullptr;
    if (done && !contextGone)
        done(result);
}

void ApplyProxySettings(WebClient &client, const Settings &settings)
{
    client.setProxy(ProxyConfig::fromSettings(settings));
}

} // namespace bidlark
