/*
 * Runs the item update as a chain on the event loop. start() collects the item numbers, next()
 * asks the web client for one page at a time, onPage() reads each answer and queues that row's
 * statement, and finish() is the single end step. Statements gather in m_pending, and flush()
 * writes them together when the write interval has passed, before an error is shown, and at the
 * end. Once m_storageError is set, no write is tried again and the next step ends the run as
 * StorageFailed. The free functions build the conditions that choose which open items a run
 * visits.
 */
#include "core/ebay/updaterun.h"

#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/ebaydatetime.h"
#include "core/ebay/itempagelayouts.h"
#include "core/app/textformat.h"
#include "core/ebay/siteurls.h"
#include "core/store/database.h"
#include "core/store/itemstatements.h"

namespace bidlark {

namespace {

QString progressText(const QString &languageFormat, int index, int count)
{
    // Without a pack text the format is "%d : %d"; for example, index 3 of 10 gives "3 : 10".
    const QString format = languageFormat.isEmpty() ? QStringLiteral("%d : %d") : languageFormat;
    return FormatText(format, {index, count});
}

bool isItemNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Only a positive whole number passes: "0", "-5", "12a" and "" are refused.
    return ok && n > 0;
}

} // namespace

UpdateRun::UpdateRun(Database &db, UserInterface &ui, WebClient &client, QObject *parent)
    : Job(ui, client, parent), m_db(db)
{
}

UpdateRun::~UpdateRun() = default;

QString UpdateRun::rowQuery(const QString &condition)
{
    if (condition.isEmpty())
        return QStringLiteral("select nummer, ende from item where beendet = 'N'");
    // The condition is spliced in as raw SQL after "and"; the helpers at the end of this file
    // build it.
    return QStringLiteral("select nummer, ende from item where beendet = 'N' and ") + condition;
}

bool UpdateRun::start(const QString &condition)
{
    // A second start while a run is going is refused before any state is touched.
    if (isRunning())
        return false;
    // Every per-run value is reset, so the totals and errors of the previous run do not carry
    // over.
    m_totals = UpdateTotals();
    m_end = UpdateEnd::Completed;
    m_errorText.clear();
    m_storageError.clear();
    m_numbers.clear();
    m_pending.clear();
    m_sinceFlush.start();
    m_index = 0;
    beginRun();

    SqlTable rows;
    // A failed query does not stop the run here. A storage failure sets m_storageError, so the
    // first next() ends with StorageFailed. Any other error is shown, and the run completes over
    // zero rows.
    if (m_db.getTable(rowQuery(condition), &rows)) {
        for (int i = 0; i < rows.rowCount(); ++i)
            m_numbers << rows.value(i, 0);
    } else if (m_db.lastErrorIsStorageFailure()) {
        storageFailed(m_db.lastError());
    } else {
        m_ui.showPlainMessage(m_db.lastError());
    }
    m_totals.rows = static_cast<int>(m_numbers.size());
    m_format = text(TextId::UpdateProgress);
    // The first item starts from the event loop, so even a run over no rows shows its strip
    // and ends like every other run.
    QMetaObject::invokeMethod(this, &UpdateRun::next, Qt::QueuedConnection);
    return true;
}

void UpdateRun::next()
{
    if (!isRunning())
        return;
    const int count = static_cast<int>(m_numbers.size());
    // A storage failure ends the run before the index and continue checks are made.
    if (!m_storageError.isEmpty()) {
        finish(UpdateEnd::StorageFailed);
        return;
    }
    // The end of the list is tested before the continue flag, so a cancel after the last answer
    // still ends as Completed. A run over no rows emits no progress.
    if (m_index >= count) {
        if (count > 0)
            emit progress(100, progressText(m_format, count, count));
        finish(UpdateEnd::Completed);
        return;
    }
    if (!isContinuing()) {
        finish(UpdateEnd::Cancelled);
        return;
    }
    // The product is taken in 64 bits so index * 100 cannot overflow; for example, index 3 of 8
    // gives 37 percent.
    emit progress(static_cast<int>(qint64(m_index) * 100 / count), progressText(m_format, m_index, count));
    // A slot connected to progress may have cancelled the run or torn it down.
    if (!isRunning())
        return;
    const QString number = m_numbers.at(m_index);
    // A stored number that is no item number counts as failed and is passed over. The next step is
    // queued rather than called, so many bad numbers in a row do not deepen the stack.
    if (!isItemNumber(number)) {
        ++m_totals.failed;
        ++m_index;
        QMetaObject::invokeMethod(this, &UpdateRun::next, Qt::QueuedConnection);
        return;
    }
    // The client refuses a request while it serves another, and that refusal ends the run. Each
    // answer comes back through onPage.
    if (!m_client.get(ItemAddress(m_prefix, number), this, [this](const FetchResult &r) { onPage(r); })) {
        m_errorText = tr("The network client is busy with another request");
        error(TextId::ConnectionFailed, m_errorText);
        finish(UpdateEnd::ConnectionFailed);
        return;
    }
    requestStarted();
}

void UpdateRun::onPage(const FetchResult &result)
{
    requestAnswered();
    // An answer that arrives after the run has ended (cancel, teardown) is ignored;
    // requestAnswered still pairs the earlier requestStarted.
    if (!isRunning())
        return;
    switch (result.error) {
    case FetchError::None:
        break;
    case FetchError::Aborted:
        finish(UpdateEnd::Cancelled);
        return;
    case FetchError::Connection:
    case FetchError::Timeout:
    case FetchError::Deadline:
    case FetchError::TooLarge:
    case FetchError::BadAnswer:
    case FetchError::HttpStatus: {
        ++m_totals.failed;
        m_errorText = result.errorText;
        // The pending rows are written before the message appears, so the items answered before
        // the failure are kept.
        flush();
        showError(fetchErrorMessage(result));
        const bool connection = result.error == FetchError::Connection || result.error == FetchError::Timeout
                                || result.error == FetchError::Deadline;
        finish(connection ? UpdateEnd::ConnectionFailed : UpdateEnd::HttpError);
        return;
    }
    }

    // m_index still points at the requested item; it moves on only after the write is queued.
    const QString number = m_numbers.at(m_index);
    ItemPageResult page = ReadItemPage(result);
    PendingWrite w;
    bool writes = false;
    switch (page.status) {
    case ItemPageResult::Status::InvalidItem:
        // number passed isItemNumber in next(), so only a positive number is spliced into the
        // delete.
        w.sql = QStringLiteral("delete from item where nummer = ") + number;
        w.deletes = true;
        writes = true;
        break;
    case ItemPageResult::Status::TmpUnavailable:
        if (!page.error.isEmpty()) {
            // A bot check, a sign-in wall, a "not found" page: the run stops, nothing is deleted.
            m_errorText = NoItemPageMessage(number, page.error, nullptr);
            flush();
            showError(NoItemPageMessage(number, page.error, [this](int id) { return text(id); }));
        } else {
            m_errorText = text(TextId::SiteUnavailable);
            error(TextId::SiteUnavailable, tr("The site is temporarily unavailable"));
        }
        finish(UpdateEnd::SiteUnavailable);
        return;
    case ItemPageResult::Status::UnknownPage:
        ++m_totals.skipped;
        break;
    case ItemPageResult::Status::ParseError:
        ++m_totals.failed;
        m_errorText = page.error;
        flush();
        showError(text(TextId::PageUnreadable).isEmpty()
                      ? tr("The page of item %1 could not be read: %2").arg(number, page.error)
                      : FormatText(text(TextId::PageUnreadable), {number, page.error}));
        finish(UpdateEnd::Unreadable);
        return;
    case ItemPageResult::Status::Item: {
        // A page that answers for another item is not written. It is listed, and showOtherItems
        // shows the list when the run ends.
        if (!IsRequestedItem(page, number.toLongLong())) {
            ++m_totals.skipped;
            m_totals.otherItems << OtherItemEntry(number.toLongLong(), page);
            break;
        }
        const double now = CurrentLocalDayNumber();
        // When refreshValues gives bound values, the record and time are kept only to rebuild the
        // statement text for an error message. Otherwise the whole statement text is stored.
        if (ItemStatements::refreshValues(page.item, now, &w.values)) {
            w.item = std::move(page.item);
            w.now = now;
        } else {
            w.sql = ItemStatements::refresh(page.item, now);
        }
        writes = true;
        break;
    }
    }
    if (writes && !write(std::move(w))) {
        finish(UpdateEnd::StorageFailed);
        return;
    }
    ++m_index;
    next();
}

QString UpdateRun::PendingWrite::text() const
{
    // A bound write has no text of its own, so its statement is rebuilt from the record and the
    // time it was read.
    return values.isEmpty() ? sql : ItemStatements::refresh(item, now);
}

bool UpdateRun::write(PendingWrite &&w)
{
    m_pending.append(std::move(w));
    // With an interval of 0, every write is flushed at once.
    if (m_sinceFlush.elapsed() >= m_flushMs)
        return flush();
    return true;
}

bool UpdateRun::flush()
{
    // The timer restarts even when nothing is written, so the interval counts from the last flush
    // attempt.
    m_sinceFlush.restart();
    // An empty batch gives true. After a storage failure nothing more is tried and false is
    // returned.
    if (m_pending.isEmpty() || !m_storageError.isEmpty())
        return m_storageError.isEmpty();
    // The batch is moved out and m_pending is emptied, so writes queued later start a fresh batch.
    const QList<PendingWrite> batch = std::move(m_pending);
    m_pending.clear();
    QList<bool> ok(batch.size(), false);
    QStringList errors;
    QString storageError;
    // The bound refresh statement is built once and shared by every bound write.
    static const QString refreshSql = ItemStatements::refreshBoundSql();
    // False when the file takes no writes: the rest of the batch is not tried.
    const auto runAll = [&] {
        errors.clear();
        ok.fill(false);
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const PendingWrite &w = batch.at(i);
            // Deletes and unbound refreshes run as text; the other writes run through the bound
            // refresh statement.
            ok[i] = w.values.isEmpty() ? m_db.exec(w.sql) : m_db.execBound(refreshSql, w.values);
            if (ok[i])
                continue;
            if (m_db.lastErrorIsStorageFailure()) {
                storageError = m_db.lastError();
                return false;
            }
            // Errors other than storage failures are collected together with their statement and
            // shown after the batch.
            errors << m_db.lastError() + QLatin1Char('\n') + w.text();
        }
        return true;
    };
    // A failing statement inside the transaction undoes only itself; the others are kept.
    const bool transaction = batch.size() > 1 && m_db.begin();
    bool writable = runAll();
    if (transaction) {
        if (writable && !m_db.commit()) {
            if (m_db.lastErrorIsStorageFailure()) {
                storageError = m_db.lastError();
                writable = false;
            } else {
                // A commit that fails for another reason is rolled back, and the batch runs again
                // outside a transaction, each statement on its own.
                m_db.rollback();
                writable = runAll();
            }
        }
        if (!writable) {
            // Nothing of the transaction stays (SQLite may have rolled it back already).
            m_db.rollback();
            ok.fill(false);
        }
    }
    // For example, a batch of 3 with one refused statement adds 1 to failed and 2 to updated or
    // deleted.
    for (qsizetype i = 0; i < batch.size(); ++i) {
        if (!ok[i])
            ++m_totals.failed;
        else if (batch.at(i).deletes)
            ++m_totals.deleted;
        else
            ++m_totals.updated;
    }
    if (!writable) {
        storageFailed(storageError);
        return false;
    }
    // The collected errors are shown only when the database still takes writes; otherwise the
    // storage message stands alone.
    for (const QString &e : errors)
        m_ui.showPlainMessage(e);
    return true;
}

void UpdateRun::storageFailed(const QString &sqliteText)
{
    // Setting m_storageError makes next() and flush() stop at their next call.
    m_storageError = sqliteText;
    m_errorText = tr("the database cannot be written: %1").arg(sqliteText);
    showError(StorageFailureMessage(sqliteText, [this](int id) { return text(id); }));
}

void UpdateRun::error(int textId, const QString &fallback)
{
    // The pending rows are written before the message is shown, so the error does not leave rows
    // unwritten.
    flush();
    showError(textOr(textId, fallback));
}

void UpdateRun::finish(UpdateEnd end)
{
    // This guard makes finish run at most once per run, so finished is emitted once.
    if (!isRunning())
        return;
    // The last batch is written here. If it fails, the end becomes StorageFailed whatever the
    // cause given.
    if (!flush())
        end = UpdateEnd::StorageFailed;
    showOtherItems(m_totals.otherItems);
    m_end = end;
    m_numbers.clear();
    endRun();
    emit finished(end);
}

QString ProductItemsCondition(qint64 productId)
{
    return QStringLiteral("produkt_id = %1").arg(productId);
}

QString CategoryItemsCondition(Database &db, qint64 categoryId)
{
    SqlTable t;
    // Passing an empty result to start() would select every open item, because rowQuery treats an
    // empty condition as no condition.
    if (!db.getTable(QStringLiteral("select oid from produkt where kat_id = %1").arg(categoryId), &t,
                     Database::Errors::Report)
        || t.rowCount() == 0)
        return QString();
    QStringList ids;
    for (int i = 0; i < t.rowCount(); ++i)
        ids << t.value(i, 0);
    return QStringLiteral("produkt_id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString SelectedItemsCondition(const QStringList &numbers)
{
    QStringList valid;
    for (const QString &n : numbers) {
        if (isItemNumber(n))
            valid << n;
    }
    // The same holds here: an empty condition passed to start() would select every open item.
    if (valid.isEmpty())
        return QString();
    return QStringLiteral("nummer in (") + valid.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString ClosedItemsCondition(const QDateTime &now)
{
    // The local time becomes a day number, and UtcSqlText gives it in UTC for the comparison with
    // ende.
    const QDateTime local = now.toLocalTime();
    TEbayDateTime t;
    t.SetLocal(DayNumberFromDateTime(local.date(), local.time()));
    return QStringLiteral("ende <= ") + t.UtcSqlText();
}

} // namespace bidlark
