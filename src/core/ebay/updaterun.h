#pragma once

#include "core/ebay/itemdownload.h"
#include "core/ebay/runflags.h"
#include "core/ebay/webclient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

namespace bidlark {

class Database;
class UserInterface;

// How an update run ended.
enum class UpdateEnd {
    Completed,        // every row was visited
    Cancelled,        // the continue flag was cleared (cancel command, close question)
    SiteUnavailable,  // an item page said "Tmp_Unavailable" (text 1078 shown)
    ConnectionFailed, // refused, dropped, timed out or the proxy refused us (text 1067 shown)
    HttpError,        // the site answered with an error status (shown)
    Unreadable        // an item page the parser could not read (shown)
};

struct UpdateTotals
{
    int rows = 0;     // items the run set out to refresh
    int updated = 0;  // rows written back
    int deleted = 0;  // items the site no longer knows
    int skipped = 0;  // pages of no known kind: nothing written
    int failed = 0;   // statements SQLite refused, and the item that ended the run early
};

// The item update run: downloads the page of every stored item that is not marked ended (and
// matches the condition), writes back price, quantity, bids and end state, and deletes items the
// site no longer knows.
//
// It runs on the main thread as a chain of network callbacks: start() returns at once, each
// answer writes its row and asks for the next page. Every way the run ends (last row, cancel,
// "Tmp_Unavailable", a connection failure or time-out, an HTTP error, an unreadable page) goes
// through one end step that clears the busy flag and emits finished() exactly once.
//
// Each item's row is written by one statement. The statements of the answers that come in
// within about a second are written together in one transaction, opened and committed inside
// one callback (never left open while the event loop runs), and whatever is pending is written
// before the run reports its end. So a run costs one disk sync per second rather than one per
// item, and an interrupted run leaves every row either refreshed or as it was.
class UpdateRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateRun)
public:
    using TextFunction = std::function<QString(int)>;

    UpdateRun(Database &db, UserInterface &ui, WebClient &client, QObject *parent = nullptr);
    ~UpdateRun() override;

    // The window's busy and continue flags; without them the run keeps its own.
    void setFlags(bool *busy, bool *cont)
    {
        m_busy = busy ? busy : &m_ownFlags.busy;
        m_cont = cont ? cont : &m_ownFlags.cont;
    }
    void setFlags(RunFlags *flags) { setFlags(flags ? &flags->busy : nullptr, flags ? &flags->cont : nullptr); }
    void setTextFunction(TextFunction text) { m_text = std::move(text); }
    void setDownloadPrefix(const QString &prefix) { m_prefix = prefix; }
    QString downloadPrefix() const { return m_prefix; }
    // How long a cancelled run waits for the answer under way before it aborts it. An answer
    // that comes in time is still stored.
    void setCancelGrace(int ms) { m_graceMs = ms; }
    // How long answers are gathered before their rows are written (0: each row at once).
    void setWriteInterval(int ms) { m_flushMs = ms; }

    // Starts the run; false (and nothing happens) while one runs. An empty condition means
    // every item not marked ended; otherwise it is and-ed to "beendet = 'N'".
    bool start(const QString &condition);
    // Clears the continue flag: the run stops before its next item. The request under way is
    // aborted when its answer does not come within the cancel grace.
    void cancel();
    bool isRunning() const { return m_running; }

    const UpdateTotals &totals() const { return m_totals; }
    UpdateEnd lastEnd() const { return m_end; }
    QString lastErrorText() const { return m_errorText; }

    // The statement list the run would visit for a condition (for tests and the CLI).
    static QString rowQuery(const QString &condition);

signals:
    void started();
    // Before each item: the bar value (0..100) and the label text (format 1072).
    void progress(int percent, const QString &label);
    void finished(bidlark::UpdateEnd end);

private:
    void next();
    void onPage(const FetchResult &result);
    void finish(UpdateEnd end);
    void error(int textId, const QString &fallback);
    void write(const QString &sql, const QStringList &values, bool deletes);
    void flush();
    QString text(int id) const { return m_text ? m_text(id) : QString(); }

    Database &m_db;
    UserInterface &m_ui;
    WebClient &m_client;
    RunFlags m_ownFlags;
    bool *m_busy = &m_ownFlags.busy;
    bool *m_cont = &m_ownFlags.cont;
    TextFunction m_text;
    QString m_prefix;
    QTimer *m_grace = nullptr;
    int m_graceMs = 2000;

    // A row's statement: bound values for the refresh statement compiled once per run, or the
    // whole text (deletes, and refreshes whose values are no plain numbers). The text is also
    // what an error message shows.
    struct PendingWrite
    {
        QString sql;
        QStringList values;
        bool deletes = false;
    };
    QList<PendingWrite> m_pending;
    QElapsedTimer m_sinceFlush;
    int m_flushMs = 1000;

    QStringList m_numbers;
    QString m_format;
    int m_index = 0;
    bool m_running = false;
    UpdateTotals m_totals;
    UpdateEnd m_end = UpdateEnd::Completed;
    QString m_errorText;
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
