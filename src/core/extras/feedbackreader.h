#pragma once

#include "core/ebay/job.h"
#include "core/ebay/webclient.h"
#include "core/extras/feedbackparser.h"

#include <QList>
#include <QString>

namespace bidlark {

class UserInterface;

enum class FeedbackEnd {
    Completed,       // the last page held fewer than a full page of entries, or no table
    Cancelled,       // the continue state was cleared
    SiteUnavailable, // the site said it is temporarily unavailable (shown)
    Failed,          // a page could not be downloaded (shown)
    BrokenPage       // a page ended within an entry or had no date where one belongs
};

// Reads a member's feedback pages one after the other, with an HTTP client of its own (the
// proxy of the settings, fresh cookies for each reading): page 1, then the next page as long as
// each page is full and nobody stopped the reading. Every page read goes out as pageRead; the
// counts add up over the pages. Runs on the main thread as a chain of network callbacks;
// every end goes through one end step that clears the busy state and emits finished() once.
class FeedbackReader final : public Job
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackReader)
public:
    explicit FeedbackReader(UserInterface &ui, QObject *parent = nullptr);
    ~FeedbackReader() override;

    WebClient &client() { return *m_ownClient; }
    void setProxy(const ProxyConfig &proxy) { m_ownClient->setProxy(proxy); }

    // Starts reading the member's feedback from FeedbackHost(); false while a reading runs or
    // for an empty name (nothing to read). The progress label, before each page, is text 1307
    // with the first and last entry number of the page.
    bool start(const QString &member);

    QString member() const { return m_member; }
    const QList<FeedbackEntry> &entries() const { return m_entries; }
    const FeedbackCounts &counts() const { return m_counts; }
    int pagesRead() const { return m_page - 1; }
    // The last page read held a full page of entries (a reading that stopped there may have
    // left pages unread).
    bool lastPageFull() const { return m_lastFull; }
    FeedbackEnd lastEnd() const { return m_end; }
    // Why a BrokenPage end came (English), or why the reading of a full page stopped.
    QString note() const { return m_note; }

signals:
    void pageRead(int page, const QList<bidlark::FeedbackEntry> &entries);
    void finished(bidlark::FeedbackEnd end);

private:
    explicit FeedbackReader(UserInterface &ui, WebClient *client, QObject *parent);
    void fetchPage();
    void onPage(const FetchResult &result);
    void finish(FeedbackEnd end);

    WebClient *m_ownClient;
    QString m_member;
    QString m_host;
    int m_page = 1;
    QList<FeedbackEntry> m_entries;
    QList<FeedbackEntry> m_lastPage;
    FeedbackCounts m_counts;
    FeedbackEnd m_end = FeedbackEnd::Completed;
    QString m_note;
    bool m_lastFull = false;
};

} // namespace bidlark
