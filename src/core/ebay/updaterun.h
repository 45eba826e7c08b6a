#pragma once

#include "core/ebay/itemdownload.h"
#include "core/ebay/job.h"
#include "core/ebay/webclient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

namespace bidlark {

class Database;
class UserInterface;

// How an update run ended.
enum class UpdateEnd {
    Completed,        // every row was visited
    Cancelled,        // the continue flag was cleared (cancel command, close question)
    SiteUnavailable,  // an item page said "Tmp_Unavailable", or the site sent no item page (shown)
    ConnectionFailed, // refused, dropped, timed out or the proxy refused us (TextId::ConnectionFailed shown)
    HttpError,        // an error status, or an answer that could not be used: too large, stopped (shown)
    Unreadable,       // an item page the parser could not read (shown)
    StorageFailed     // no writes taken: disk full, read-only, I/O error, corrupt (TextId::StorageFailed)
};

struct UpdateTotals
{
    int rows = 0;     // items the run set out to refresh
    int updated = 0;  // rows written back
    int deleted = 0;  // items the site no longer knows
    int skipped = 0;  // pages of no known kind or of another item: nothing written
    int failed = 0;   // statements SQLite refused (a locked database after the busy time-out), the
                      // rows a storage failure left unwritten, and the item that ended the run early
    QStringList otherItems; // pages that named another item number: "asked (shown)", shown at the end
};

// The item update run: downloads the page of every stored item that is not marked ended (and
// matches the condition), writes back price, quantity, bids and end state, and deletes items the
// site no longer knows.
//
// It runs on the main thread as a chain of network callbacks: start() returns at once, each
// answer writes its row and asks for the next page. Every way the run ends (last row, cancel,
// "Tmp_Unavailable", a connection failure or time-out, an HTTP error, an unreadable page) goes
// through one end step that clears the busy state and emits finished() exactly once.
//
// Each item's row is written by one statement. The statements of the answers that come in
// within about a second are written together in one transaction, opened and committed inside
// one callback (never left open while the event loop runs), and whatever is pending is written
// before the run reports its end. So a run costs one disk sync per second rather than one per
// item, and an interrupted run leaves every row either refreshed or as it was.
class UpdateRun final : public Job
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateRun)
public:
    UpdateRun(Database &db, UserInterface &ui, WebClient &client, QObject *parent = nullptr);
    ~UpdateRun() override;

    void setDownloadPrefix(const QString &prefix) { m_prefix = prefix; }
    QString downloadPrefix() const { return m_prefix; }
    // How long answers are gathered before their rows are written (0: each row at once).
    void setWriteInterval(int ms) { m_flushMs = ms; }

    // Starts the run; false (and nothing happens) while one runs. An empty condition means
    // every item not marked ended; otherwise it is and-ed to "beendet = 'N'". The progress
    // label is UpdateProgress filled with the item and the count.
    bool start(const QString &condition);

    const UpdateTotals &totals() const { return m_totals; }
    UpdateEnd lastEnd() const { return m_end; }
    QString lastErrorText() const { return m_errorText; }

    // The statement list the run would visit for a condition (for tests and the CLI).
    static QString rowQuery(const QString &condition);

signals:
    void finished(bidlark::UpdateEnd end);

private:
    void next();
    void onPage(const FetchResult &result);
    void finish(UpdateEnd end);
    void error(int textId, const QString &fallback);
    // Both false when the database takes no writes (its message is shown): the run must end.
    struct PendingWrite;
    bool write(PendingWrite &&w);
    bool flush();
    void storageFailed(const QString &sqliteText);

    Database &m_db;
    QString m_prefix;

    // A row's statement: bound values for the refresh statement compiled once per run, or the
    // whole text (deletes, and refreshes whose values are no plain numbers). The text of a bound
    // refresh is made only for an error message, from the record and the time it was read.
    struct PendingWrite
    {
        QString sql;
        QStringList values;
        bool deletes = false;
        ParsedItem item; // a bound refresh's record
        double now = 0;  // and its time
        QString text() const;
    };
    QList<PendingWrite> m_pending;
    QElapsedTimer m_sinceFlush;
    int m_flushMs = 1000;

    QStringList m_numbers;
    QString m_format;
    int m_index = 0;
    UpdateTotals m_totals;
    UpdateEnd m_end = UpdateEnd::Completed;
    QString m_errorText;
    QString m_storageError; // SQLite's text of the failure that ended the run
};

// The condition of `aUpdateAllClosed` and of the timer's runs without `OptUpdateAll`: open
// items whose end has passed, compared in UTC.
QString ClosedItemsCondition(const QDateTime &now);

// The conditions of `aUpdateItems`: the items of a product, and those of a category's products
// ("produkt_id in (...)"; empty when the category has no product, or the query failed, its error
// shown). And of `aUpdateItem`: the given item numbers, leaving out what is no number; empty
// when none is left.
QString ProductItemsCondition(qint64 productId);
QString CategoryItemsCondition(Database &db, qint64 categoryId);
QString SelectedItemsCondition(const QStringList &numbers);

} // namespace bidlark
