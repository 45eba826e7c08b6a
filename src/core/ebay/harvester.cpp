#include "core/ebay/harvester.h"

#include "core/app/userinterface.h"
#include "core/app/textformat.h"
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

QStringList CollectItemNumbers(QString page)
{
    static const QString amp = QStringLiteral("&amp;");
    while (page.contains(amp))
        page.replace(amp, QStringLiteral("&"));
    page.remove(QStringLiteral("\r\n"));

    static const QString key = QStringLiteral("&item=");
    QStringList numbers;
    qsizetype at = page.indexOf(key);
    while (at >= 0) {
        const QString chunk = page.mid(at, 32);
        const qsizetype eq = chunk.indexOf(QLatin1Char('='));
        qsizetype end = eq + 1;
        while (end < chunk.size() && chunk.at(end) >= QLatin1Char('0') && chunk.at(end) <= QLatin1Char('9'))
            ++end;
        const QString digits = chunk.mid(eq + 1, end - eq - 1);
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok && n != 0 && !numbers.contains(digits))
            numbers << digits;
        // The next search starts at the "=" of this occurrence.
        at = page.indexOf(key, at + key.size() - 1);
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
    case FetchStoreOutcome::SqlFailed:
        ++m_totals.skipped;
        break;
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

void Harvester::fail(HarvestEnd end)
{
    stopContinuing();
    finish(end);
}

void Harvester::finish(HarvestEnd end)
{
    if (!isRunning())
        return;
    m_end = end;
    m_numbers.clear();
    m_bookmarks.clear();
    endRun();
    emit finished(end);
}

} // namespace bidlark
