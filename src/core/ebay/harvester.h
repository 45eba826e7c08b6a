#pragma once

#include "core/ebay/bookmarks.h"
#include "core/ebay/fetchandstore.h"
#include "core/ebay/job.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace bidlark {

class Database;
class UserInterface;
class WebClient;

// The page size of a result list address: the number after "&maxRecordsPerPage=" (at most six
// digits), 50 without the key. A size below 1 counts as 50 too, so paging always moves on.
// ok is false when the key has no digits after it.
int GetRecordsPerPage(const QString &address, bool *ok = nullptr);

// Replaces the "&skip=" keys of a result list address (with their digits) by one at the end.
void SetSkip(QString &address, int count);

// Today's result lists ("/sch/..."): paged by their page number "_pgn" instead of a skip.
bool IsTodaySearch(const QString &address);
// Sets the "_pgn" key of such an address (the first replaced where it is and any later ones
// taken out, else appended).
void SetPageNumber(QString &address, int page);

// The item numbers a result list page links to ("&item=" followed by digits, also written with
// "&amp;" or nested forms of it, and today's item addresses "/itm/<number>" or
// "/itm/<title>/<number>"), without duplicates, in the order of their first link. Linear in the
// page's length.
QStringList CollectItemNumbers(QString page);

enum class HarvestEnd {
    Completed,        // every page of every bookmark was read
    Cancelled,        // the continue flag was cleared
    SiteUnavailable,  // an item page said "Tmp_Unavailable" (shown)
    Failed,           // a page could not be fetched or read, or a bad page size (shown)
    StorageFailed     // the database takes no writes: disk full, read-only, ... (StorageFailed shown)
};

struct HarvestTotals
{
    int pages = 0;   // result pages read
    int found = 0;   // item numbers found on them
    int stored = 0;  // items inserted
    int known = 0;   // numbers stored already: no request
    int skipped = 0; // invalid items, pages of no known kind or of another item
    int failed = 0;  // inserts SQLite refused (their text shown), or that a storage failure stopped
    QStringList otherItems; // pages that named another item number: "asked (shown)", shown at the end
    QStringList notes;      // why the paging of a list stopped early (HarvestNoNewItem, HarvestPageLimit)
};

// A list is never paged further than this: a site that keeps sending new links would hold a
// harvest for ever.
inline constexpr int MaxPagesPerBookmark = 200;

// Harvests result lists: every page of each bookmark is read (paged by "&skip=" in steps of the
// page size, today's lists by "_pgn", while a page of a search has item numbers that an earlier
// page of the list did not have, up to MaxPagesPerBookmark pages), and each item number not
// stored yet is downloaded and inserted into the bookmark's product. Runs on the main thread as
// a chain of network callbacks; every end goes through one end step that clears the busy state
// and emits finished() once. A cancel stops it before its next item, page and bookmark.
class Harvester final : public Job
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Harvester)
public:
    Harvester(Database &db, UserInterface &ui, WebClient &client, QObject *parent = nullptr);
    ~Harvester() override;

    void setDownloadPrefix(const QString &prefix);

    // Starts harvesting the bookmarks in order; false while a harvest runs. An empty list ends
    // at once (through the event loop) with Completed. The progress label, before each item,
    // is HarvestProgress with page, position and count.
    bool start(const QList<HarvestBookmark> &bookmarks);

    const HarvestTotals &totals() const { return m_totals; }
    HarvestEnd lastEnd() const { return m_end; }

signals:
    void finished(bidlark::HarvestEnd end);

private:
    void nextBookmark();
    void fetchPage();
    void onListPage(const FetchResult &result);
    void nextItem();
    int wholeHarvestPercent() const;
    void onItem(FetchStoreOutcome outcome);
    void afterPage(bool more);
    void note(int textId, const QString &fallback, int page);
    void fail(HarvestEnd end);
    void finish(HarvestEnd end);
    bool productDeleted() const;

    Database &m_db;
    ItemFetcher *m_fetcher;
    QSet<qint64> m_productsAtStart; // the bookmarks' products that had a row when the run began

    QList<HarvestBookmark> m_bookmarks;
    int m_bookmark = 0;
    QString m_address;
    int m_step = 50;
    int m_skip = 0;
    int m_page = 1;
    QStringList m_numbers;
    QSet<QString> m_seen; // numbers of the list's pages so far
    QString m_lastPageLabel; // the progress label of the last page read whole
    int m_item = 0;
    HarvestEnd m_end = HarvestEnd::Completed;
    HarvestEnd m_stopReason = HarvestEnd::Cancelled;
    HarvestTotals m_totals;
};

} // namespace bidlark
