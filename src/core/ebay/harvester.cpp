#include "core/ebay/harvester.h"

#include "core/app/userinterface.h"
#include "core/app/textformat.h"
#include "core/ebay/itemdownload.h"
#include "core/ebay/webclient.h"
#include "core/store/database.h"

namespace bidlark {

int GetRecordsPerPage(const QString &address, bool *ok)
{
    if (ok)
        *ok = true;
    static const QString key = QStringLiteral("&maxRecordsPerPage=");
    const qsizetype at = address.indexOf(key);
    if (at < 0)
        return 50;
    const QString six = address.mid(at + key.size(), 6);
    qsizetype digits = 0;
    while (digits < six.size() && six.at(digits) >= QLatin1Char('0') && six.at(digits) <= QLatin1Char('9'))
        ++digits;
    if (digits == 0) {
        if (ok)
            *ok = false;
        return 50;
    }
    const int size = six.left(digits).toInt();
    return size < 1 ? 50 : size;
}

void SetSkip(QString &address, int count)
{
    static const QString key = QStringLiteral("&skip=");
    const qsizetype at = address.indexOf(key);
    if (at >= 0) {
        qsizetype end = at + key.size();
        while (end < address.size() && address.at(end) >= QLatin1Char('0') && address.at(end) <= QLatin1Char('9'))
            ++end;
        address.remove(at, end - at);
    }
    address += key + QString::number(count);
}

namespace {

// The page with every "&amp;" replaced by "&" until none is left, in one pass: each ";" that
// completes an "&amp;" at the end of what has been written so far takes its "amp;" back out,
// which also undoes nested forms ("&amp;amp;") at once. Replacing "&amp;" never overlaps with
// itself, so this gives what the repeated replacement gives.
QString resolveAmpersands(const QString &page)
{
    QString out;
    out.reserve(page.size());
    for (const QChar c : page) {
        out += c;
        const qsizetype n = out.size();
        if (c == u';' && n >= 5 && out.at(n - 5) == u'&' && out.at(n - 4) == u'a' && out.at(n - 3) == u'm'
            && out.at(n - 2) == u'p')
            out.chop(4);
    }
    return out;
}

} // namespace

QStringList CollectItemNumbers(QString page)
{
    page = resolveAmpersands(page);
    page.remove(QStringLiteral("\r\n"));

    static const QString key = QStringLiteral("&item=");
    QStringList numbers;
    QSet<QString> seen;
    for (qsizetype at = page.indexOf(key); at >= 0; at = page.indexOf(key, at + key.size() - 1)) {
        // The digits right after the key, within the 32 characters that begin at it.
        const qsizetype first = at + key.size();
        const qsizetype limit = qMin(page.size(), at + 32);
        qsizetype end = first;
        while (end < limit && page.at(end) >= u'0' && page.at(end) <= u'9')
            ++end;
        const QString digits = page.mid(first, end - first);
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok && n != 0 && !seen.contains(digits)) {
            seen.insert(digits);
            numbers << digits;
        }
    }
    return numbers;
}

Harvester::Harvester(Database &db, UserInterface &ui, WebClient &client, QObject *parent)
    : Job(ui, client, parent), m_db(db), m_fetcher(new ItemFetcher(db, ui, client, this))
{
    m_fetcher->setTextFunction([this](int id) { return text(id); });
}

Harvester::~Harvester() = default;

void Harvester::setDownloadPrefix(const QString &prefix)
{
    m_fetcher->setDownloadPrefix(prefix);
}

bool Harvester::start(const QList<HarvestBookmark> &bookmarks)
{
    if (isRunning())
        return false;
    m_bookmarks = bookmarks;
    m_bookmark = 0;
    m_productsAtStart.clear();
    QStringList ids;
    for (const HarvestBookmark &b : bookmarks)
        ids << QString::number(b.productId);
    SqlTable existing;
    if (!ids.isEmpty()
        && m_db.getTable(QStringLiteral("select oid from produkt where oid in (%1)").arg(ids.join(QLatin1Char(','))),
                         &existing, Database::Errors::Quiet)) {
        for (int i = 0; i < existing.rowCount(); ++i)
            m_productsAtStart.insert(existing.value(i, 0).toLongLong());
    }
    m_totals = HarvestTotals();
    m_end = HarvestEnd::Completed;
    m_stopReason = HarvestEnd::Cancelled;
    m_lastPageLabel.clear();
    beginRun();
    QMetaObject::invokeMethod(this, &Harvester::nextBookmark, Qt::QueuedConnection);
    return true;
}

void Harvester::nextBookmark()
{
    if (!isRunning())
        return;
    if (!isContinuing()) {
        finish(m_stopReason);
        return;
    }
    if (m_bookmark >= m_bookmarks.size()) {
        if (!m_lastPageLabel.isEmpty())
            emit progress(100, m_lastPageLabel);
        finish(HarvestEnd::Completed);
        return;
    }
    m_address = m_bookmarks.at(m_bookmark).url;
    bool ok = true;
    m_step = GetRecordsPerPage(m_address, &ok);
    if (!ok) {
        showError(tr("The page size in the address is not a number:\n%1").arg(m_address));
        fail(HarvestEnd::Failed);
        return;
    }
    m_skip = 0;
    m_page = 1;
    m_seen.clear();
    fetchPage();
}

// The user may delete the product a harvest fills while the harvest runs (its commands stay
// available). Items stored after that would belong to no product and never show anywhere, so the
// rest of that bookmark is left out.
bool Harvester::productDeleted() const
{
    const qint64 id = m_bookmarks.at(m_bookmark).productId;
    return m_productsAtStart.contains(id)
           && m_db.scalar(QStringLiteral("select count(*) from produkt where oid = %1").arg(id)) == QLatin1String("0");
}

void Harvester::fetchPage()
{
    if (productDeleted()) {
        afterPage(false);
        return;
    }
    if (!m_client.get(m_address, this, [this](const FetchResult &r) { onListPage(r); })) {
        showError(textOr(1067, tr("The network client is busy")));
        fail(HarvestEnd::Failed);
        return;
    }
    requestStarted();
}

void Harvester::onListPage(const FetchResult &result)
{
    requestAnswered();
    if (!isRunning())
        return;
    switch (result.error) {
    case FetchError::None:
        break;
    case FetchError::Aborted:
        fail(HarvestEnd::Cancelled);
        return;
    case FetchError::Connection:
    case FetchError::Timeout:
    case FetchError::Deadline:
    case FetchError::TooLarge:
    case FetchError::BadAnswer:
    case FetchError::HttpStatus:
        showError(fetchErrorMessage(result));
        // The page counts as empty and the harvest stops after it.
        m_stopReason = HarvestEnd::Failed;
        stopContinuing();
        afterPage(false);
        return;
    }
    ++m_totals.pages;
    m_numbers = CollectItemNumbers(QString::fromLatin1(result.body));
    // A site that answers every skip with its last page would be paged for ever: a page that
    // brings nothing new ends the list (its items were all handled already).
    qsizetype fresh = 0;
    for (const QString &n : std::as_const(m_numbers)) {
        if (!m_seen.contains(n)) {
            m_seen.insert(n);
            ++fresh;
        }
    }
    if (!m_numbers.isEmpty() && fresh == 0) {
        note(4102, tr("The result list brought no new item on page %1; reading of the list stopped there."),
             m_page);
        afterPage(false);
        return;
    }
    m_totals.found += static_cast<int>(m_numbers.size());
    m_item = 0;
    nextItem();
}

void Harvester::nextItem()
{
    if (!isRunning())
        return;
    const int count = static_cast<int>(m_numbers.size());
    if (m_item >= count) {
        afterPage(count > 0 && m_address.contains(QLatin1String("search.dll?")));
        return;
    }
    if (productDeleted()) {
        afterPage(false);
        return;
    }
    QString format = text(1190);
    if (format.isEmpty())
        format = QStringLiteral("%d: %d / %d");
    m_lastPageLabel = FormatText(format, {m_page, count, count});
    emit progress(static_cast<int>(qint64(m_item) * 100 / count),
                  FormatText(format, {m_page, m_item, count}));
    if (!isRunning())
        return;
    m_fetcher->FetchAndStoreItem(m_numbers.at(m_item), m_bookmarks.at(m_bookmark).productId,
                                 [this](FetchStoreOutcome o) { onItem(o); });
    requestStarted();
}

void Harvester::onItem(FetchStoreOutcome outcome)
{
    requestAnswered();
    if (!isRunning())
        return;
    switch (outcome) {
    case FetchStoreOutcome::Stored:
        ++m_totals.stored;
        break;
    case FetchStoreOutcome::AlreadyStored:
        ++m_totals.known;
        break;
    case FetchStoreOutcome::NotStored:
        ++m_totals.skipped;
        break;
    case FetchStoreOutcome::OtherItem:
        ++m_totals.skipped;
        m_totals.otherItems << OtherItemEntry(m_numbers.at(m_item).toLongLong(), m_fetcher->lastPage());
        break;
    case FetchStoreOutcome::SqlFailed:
        ++m_totals.failed;
        break;
    case FetchStoreOutcome::StorageFailed:
        ++m_totals.failed;
        fail(HarvestEnd::StorageFailed);
        return;
    case FetchStoreOutcome::SiteUnavailable:
        m_stopReason = HarvestEnd::SiteUnavailable;
        stopContinuing();
        break;
    case FetchStoreOutcome::Aborted:
        fail(HarvestEnd::Cancelled);
        return;
    case FetchStoreOutcome::ConnectionFailed:
    case FetchStoreOutcome::HttpError:
    case FetchStoreOutcome::Unreadable:
        fail(HarvestEnd::Failed);
        return;
    }
    ++m_item;
    if (!isContinuing()) {
        afterPage(false);
        return;
    }
    nextItem();
}

void Harvester::afterPage(bool more)
{
    if (more && isContinuing() && m_page >= MaxPagesPerBookmark) {
        note(4103, tr("The result list was read up to page %1, the most read of one list; reading stopped there."),
             m_page);
        more = false;
    }
    if (more && isContinuing()) {
        m_skip += m_step;
        SetSkip(m_address, m_skip);
        ++m_page;
        fetchPage();
        return;
    }
    ++m_bookmark;
    nextBookmark();
}

void Harvester::note(int textId, const QString &fallback, int page)
{
    const QString format = text(textId);
    m_totals.notes << (format.isEmpty() ? fallback.arg(page) : FormatText(format, {page}));
}

void Harvester::fail(HarvestEnd end)
{
    stopContinuing();
    finish(end);
}

void Harvester::finish(HarvestEnd end)
{
    if (!isRunning())
        return;
    showOtherItems(m_totals.otherItems);
    m_end = end;
    m_numbers.clear();
    m_bookmarks.clear();
    m_seen.clear();
    endRun();
    emit finished(end);
}

} // namespace bidlark
