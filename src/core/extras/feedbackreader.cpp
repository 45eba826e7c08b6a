/*
 * Reads a member's feedback page by page. start() resets the state of one reading and queues
 * fetchPage(), which asks for one page through the client handed to Job. The answer arrives in
 * onPage(), which parses it, publishes its entries and then either calls fetchPage() for the next
 * page or ends the reading. finish() is the only place that records the end, clears the busy state
 * and emits finished(). Its isRunning() guard turns any second end into a no-op.
 */
#include "core/extras/feedbackreader.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/ebay/pagedecoding.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>

namespace bidlark {

// Delegates with a newly allocated client, which the private constructor reparents to this reader
// so it is deleted with it.
FeedbackReader::FeedbackReader(UserInterface &ui, QObject *parent) : FeedbackReader(ui, new WebClient, parent)
{
}

FeedbackReader::FeedbackReader(UserInterface &ui, WebClient *client, QObject *parent)
    : Job(ui, *client, parent), m_ownClient(client)
{
    client->setParent(this);
}

FeedbackReader::~FeedbackReader() = default;

bool FeedbackReader::start(const QString &member)
{
    if (isRunning() || member.isEmpty())
        return false;
    m_member = member;
    m_host = FeedbackHost();
    m_page = 1;
    m_entries.clear();
    m_lastPage.clear();
    m_counts = FeedbackCounts();
    m_end = FeedbackEnd::Completed;
    m_note.clear();
    m_lastFull = false;
    // A fresh client for each reading: no cookies of an earlier one.
    m_ownClient->manager()->setCookieJar(new QNetworkCookieJar(m_ownClient->manager()));
    beginRun();
    // Queued rather than called, so the first request and its signals come after start() has
    // returned true.
    QMetaObject::invokeMethod(this, &FeedbackReader::fetchPage, Qt::QueuedConnection);
    return true;
}

void FeedbackReader::fetchPage()
{
    if (!isRunning())
        return;
    if (!isContinuing()) {
        finish(FeedbackEnd::Cancelled);
        return;
    }
    // Page 3 gives first = 100 and the label range 100 - 150.
    const int first = (m_page - 1) * FeedbackPageSize;
    emit progress(0, FormatText(textOr(TextId::FeedbackProgress, QStringLiteral("%d - %d")),
                                {first, first + FeedbackPageSize}));
    // A slot connected to progress may have ended the run, so no request goes out for a finished
    // reading.
    if (!isRunning())
        return;
    if (!m_client.get(FeedbackAddress(m_host, m_member, m_page), this,
                      [this](const FetchResult &r) { onPage(r); })) {
        showError(textOr(TextId::ConnectionFailed, tr("The network client is busy")));
        finish(FeedbackEnd::Failed);
        return;
    }
    requestStarted();
}

void FeedbackReader::onPage(const FetchResult &result)
{
    // Balanced before any early return, so every started request is answered whatever the outcome.
    requestAnswered();
    if (!isRunning())
        return;
    if (result.error == FetchError::Aborted) {
        finish(FeedbackEnd::Cancelled);
        return;
    }
    if (!result.ok()) {
        showError(fetchErrorMessage(result));
        finish(FeedbackEnd::Failed);
        return;
    }
    FeedbackPageResult page = ParseFeedbackPage(DecodePage(result.body, result.contentType), m_counts);
    if (page.siteUnavailable) {
        showError(textOr(TextId::SiteUnavailable, tr("The site is temporarily unavailable.")));
        finish(FeedbackEnd::SiteUnavailable);
        return;
    }
    // The parsed page's number is kept before m_page advances, so pagesRead() counts this page
    // even when the reading ends here.
    const int number = m_page;
    ++m_page;
    m_lastFull = page.full;
    // A site that answers every page number with the same full page would be read for ever.
    if (page.full && page.entries == m_lastPage) {
        m_note = QStringLiteral("page %1 repeats page %2; reading stopped there").arg(number).arg(number - 1);
        finish(FeedbackEnd::Completed);
        return;
    }
    m_entries += page.entries;
    emit pageRead(number, page.entries);
    // A pageRead receiver may have ended the run.
    if (!isRunning())
        return;
    if (page.brokenEntry) {
        m_note = QStringLiteral("page %1: %2").arg(number).arg(page.problem);
        finish(FeedbackEnd::BrokenPage);
        return;
    }
    if (!page.full) {
        finish(FeedbackEnd::Completed);
        return;
    }
    // Only a full page leads to another request, so only a full page is kept to compare with the
    // next one.
    m_lastPage = std::move(page.entries);
    if (!isContinuing()) {
        finish(FeedbackEnd::Cancelled);
        return;
    }
    fetchPage();
}

void FeedbackReader::finish(FeedbackEnd end)
{
    if (!isRunning())
        return;
    m_end = end;
    m_lastPage.clear();
    endRun();
    emit finished(end);
}

} // namespace bidlark
