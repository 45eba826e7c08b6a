/*
 * Decides whether the update file on the product page names another version than this program's.
 * VersionCheck owns a WebClient and sets its page size limit and timeout. start() hands that
 * client the address, and the client's callback passes each download through the static evaluate()
 * into the finished signal. evaluate() cuts surrounding white space off the body and compares it
 * with ProgramVersionText(). A failed or empty download keeps the outcome Failed.
 */
#include "core/app/versioncheck.h"

namespace bidlark {

namespace {

QString withoutSurroundingSpace(QString text)
{
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.trimmed();
}

} // namespace

QString ProgramVersionText()
{
    return QStringLiteral("Bidlark 2") + QStringLiteral(".1");
}

QString UpdateFileAddress(const QString &productPage)
{
    QString page = productPage;
    // Every trailing slash goes, so "page/" and "page//" both give "page/update.txt".
    while (page.endsWith(QLatin1Char('/')))
        page.chop(1);
    return page + QStringLiteral("/update.txt");
}

bool AnnouncesNewVersion(const QString &fileText)
{
    // Any other text counts, an older version's included.
    return withoutSurroundingSpace(fileText) != ProgramVersionText();
}

VersionCheck::VersionCheck(QObject *parent) : QObject(parent), m_client(new WebClient(this))
{
    m_client->setMaxPageBytes(MaxFileBytes);
    m_client->setTransferTimeout(DefaultTimeoutMs);
}

VersionCheck::~VersionCheck() = default;

void VersionCheck::setProxy(const ProxyConfig &proxy)
{
    m_client->setProxy(proxy);
}

void VersionCheck::setTimeout(int ms)
{
    m_client->setTransferTimeout(ms);
}

bool VersionCheck::isRunning() const
{
    return m_client->isBusy();
}

void VersionCheck::abort()
{
    m_client->abort();
}

bool VersionCheck::start(const QString &address)
{
    return m_client->get(address, this, [this](const FetchResult &fetch) { emit finished(evaluate(fetch)); });
}

VersionCheckResult VersionCheck::evaluate(const FetchResult &fetch)
{
    VersionCheckResult r;
    r.fetch = fetch;
    if (!fetch.ok())
        return r;
    r.announced = withoutSurroundingSpace(QString::fromUtf8(fetch.body));
    // An empty file names no version at all: a server gone wrong, not a new release.
    if (r.announced.isEmpty()) {
        // The error is set on the copy in r, so the result reads as a failed download while
        // outcome stays Failed.
        r.fetch.error = FetchError::BadAnswer;
        r.fetch.errorText = QStringLiteral("the update file %1 is empty").arg(fetch.url.toDisplayString());
        return r;
    }
    r.outcome = AnnouncesNewVersion(r.announced) ? VersionCheckResult::Outcome::NewVersion
                                                 : VersionCheckResult::Outcome::UpToDate;
    return r;
}

} // namespace bidlark
