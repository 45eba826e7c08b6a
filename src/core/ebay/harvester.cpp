#include "core/ebay/harvester.h"

#include <cmath>

#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/app/textformat.h"
#include "core/ebay/itemdownload.h"
#include "core/ebay/webclient.h"
#include "core/store/database.h"

#include <QRegularExpression>

#include <limits>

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
    // Every key goes, also one that taking out another joins together: a second key left
    // before the new one would page the list by the old count.
    for (qsizetype at = address.indexOf(key); at >= 0;
         at = address.indexOf(key, qMax<qsizetype>(0, at - key.size()))) {
        qsizetype end = at + key.size();
        while (end < address.size() && address.at(end) >= QLatin1Char('0') && address.at(end) <= QLatin1Char('9'))
            ++end;
        address.remove(at, end - at);
    }
    address += key + QString::number(count);
}

bool IsTodaySearch(const QString &address)
{
    const qsizetype query = address.indexOf(u'?');
    return address.left(query < 0 ? address.size() : query).contains(QLatin1String("/sch/"));
}

void SetPageNumber(QString &address, int page)
{
    static const QRegularExpression key(QStringLiteral("([?&])_pgn=\\d*"));
    const QString value = QStringLiteral("_pgn=") + QString::number(page);
    const QRegularExpressionMatch m = key.match(address);
    if (!m.hasMatch()) {
        address += (address.contains(u'?') ? QLatin1Char('&') : QLatin1Char('?')) + value;
        return;
    }
    address.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + value);
    // Later keys go, also one that taking out another joins together: the site may read the last.
    // A joined key starts less than a key's shortest length ("&_pgn=") before the cut.
    constexpr qsizetype shortestKey = 6;
    const qsizetype first = m.capturedStart() + 1 + value.size();
    for (QRegularExpressionMatch later = key.match(address, first); later.hasMatch();
         later = key.match(address, qMax(first, later.capturedStart() - shortestKey))) {
        address.remove(later.capturedStart(), later.capturedLength());
    }
}

namespace {

// Whether `what` stands in `text` at `at`.
bool matchesAt(QStringView text, qsizetype at, QLatin1String what)
{
    if (at + what.size() > text.size())
        return false;
    for (qsizetype i = 0; i < what.size(); ++i) {
        if (text[at + i] != QLatin1Char(what[i]))
            return false;
    }
    return true;
}

// The next occurrence of `what` (starting with `first`) from `from`, found by its first
// character: much quicker than a general search for a short key in a long page.
qsizetype findKey(QStringView text, QChar first, QLatin1String what, qsizetype from)
{
    for (qsizetype at = text.indexOf(first, from); at >= 0; at = text.indexOf(first, at + 1)) {
        if (matchesAt(text, at, what))
            return at;
    }
    return -1;
}

// The page with every "&amp;" replaced by "&" until none is left, in one pass. Taking an "&amp;"
// out can only make a new one from the "&" it leaves and an "amp;" right after it, so after each
// one the "amp;" that follow go too ("&amp;amp;amp;" is one "&"). Replacing "&amp;" never
// overlaps with itself, so this gives what the repeated replacement gives.
QString resolveAmpersands(const QString &page)
{
    static constexpr QLatin1String entity("&amp;");
    const QStringView in(page);
    qsizetype at = findKey(in, u'&', entity, 0);
    if (at < 0)
        return page;
    QString out;
    out.reserve(page.size());
    qsizetype from = 0;
    while (at >= 0) {
        out += in.mid(from, at - from + 1); // up to and with the "&"
        from = at + entity.size();
        while (matchesAt(in, from, QLatin1String("amp;")))
            from += 4;
        at = findKey(in, u'&', entity, from);
    }
    out += in.mid(from);
    return out;
}

// The value of a run of decimal digits; false when there is none or it does not fit 64 bits.
bool digitsValue(QStringView digits, qint64 *value)
{
    if (digits.isEmpty())
        return false;
    qint64 v = 0;
    for (const QChar c : digits) {
        const int d = c.unicode() - u'0';
        if (v > (std::numeric_limits<qint64>::max() - d) / 10)
            return false;
        v = v * 10 + d;
    }
    *value = v;
    return true;
}

// The number of an item address from just after its "/itm/": "/itm/<digits>" or
// "/itm/<title>/<digits>", the digits ending the path (a "?", "#", "/", quote or blank follows).
QStringView ItmAddressDigits(QStringView text, qsizetype from)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto endsPath = [&](qsizetype i) {
        if (i >= text.size())
            return true;
        const QChar c = text[i];
        return c == u'?' || c == u'#' || c == u'/' || c == u'"' || c == u'\'' || c == u' ' || c == u'>' || c == u'&'
               || c == u'<' || c == u'\\' || c.unicode() < 32;
    };
    qsizetype first = from;
    qsizetype end = first;
    while (end < text.size() && end - first < 20 && isDigit(text[end]))
        ++end;
    if (end > first && endsPath(end))
        return text.mid(first, end - first);
    // A title segment of at most 200 characters, then the digits.
    qsizetype slash = from;
    while (slash < text.size() && slash - from < 200 && !endsPath(slash))
        ++slash;
    if (slash >= text.size() || text[slash] != u'/')
        return QStringView();
    first = slash + 1;
    end = first;
    while (end < text.size() && end - first < 20 && isDigit(text[end]))
        ++end;
    return end > first && endsPath(end) ? text.mid(first, end - first) : QStringView();
}

} // namespace

QStringList CollectItemNumbers(QString page)
{
    page = resolveAmpersands(page);
    page.remove(QStringLiteral("\r\n")); // one pass

    static constexpr QLatin1String key("&item=");
    static constexpr QLatin1String itmKey("/itm/");
    const QStringView text(page);
    QStringList numbers;
    // Numbers count as the same when their texts are. Without leading zeros text and value go
    // together, so the value is the key; the rare text with leading zeros is kept as text.
    QSet<qint64> seen;
    QSet<QStringView> seenWithZeros; // views into page, which outlives the set
    // Both kinds of link in page order: the old "&item=" key and today's "/itm/" addresses.
    qsizetype nextKey = findKey(text, u'&', key, 0);
    qsizetype nextItm = findKey(text, u'/', itmKey, 0);
    while (nextKey >= 0 || nextItm >= 0) {
        QStringView digits;
        if (nextKey >= 0 && (nextItm < 0 || nextKey < nextItm)) {
            const qsizetype at = nextKey;
            nextKey = findKey(text, u'&', key, at + key.size() - 1);
            // The digits right after the key, within the 32 characters that begin at it.
            const qsizetype first = at + key.size();
            const qsizetype limit = qMin(text.size(), at + 32);
            qsizetype end = first;
            while (end < limit && text[end] >= u'0' && text[end] <= u'9')
                ++end;
            digits = text.mid(first, end - first);
        } else {
            const qsizetype at = nextItm;
            nextItm = findKey(text, u'/', itmKey, at + 1);
            digits = ItmAddressDigits(text, at + itmKey.size());
        }
        qint64 n = 0;
        if (!digitsValue(digits, &n) || n == 0)
            continue;
        const bool fresh = digits.front() == u'0' ? !seenWithZeros.contains(digits) : !seen.contains(n);
        if (fresh) {
            if (digits.front() == u'0')
                seenWithZeros.insert(digits);
            else
                seen.insert(n);
            numbers << digits.toString();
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
        showError(text(TextId::PageSizeNotANumber).isEmpty()
                      ? tr("The page size in the address is not a number:\n%1").arg(m_address)
                      : FormatText(text(TextId::PageSizeNotANumber), {m_address}));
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
        showError(textOr(TextId::ConnectionFailed, tr("The network client is busy")));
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
        note(TextId::HarvestNoNewItem,
             tr("The result list brought no new item on page %1; reading of the list stopped there."),
             m_page);
        afterPage(false);
        return;
    }
    m_totals.found += static_cast<int>(m_numbers.size());
    m_item = 0;
    nextItem();
}

// How far the whole harvest has come. How many pages a list has is known only at its end: each
// bookmark takes an equal share, and within it the first page half of that share, the second
// a quarter, and so on, so the bar only ever moves forward.
int Harvester::wholeHarvestPercent() const
{
    const int count = static_cast<int>(m_numbers.size());
    const double pageStart = 1.0 - std::pow(0.5, m_page - 1);
    const double pageSpan = std::pow(0.5, m_page);
    const double within = pageStart + (count > 0 ? pageSpan * m_item / count : 0.0);
    const double whole = (m_bookmark + within) / qMax(1, static_cast<int>(m_bookmarks.size()));
    return qBound(0, static_cast<int>(whole * 100.0), 99);
}

void Harvester::nextItem()
{
    if (!isRunning())
        return;
    const int count = static_cast<int>(m_numbers.size());
    if (m_item >= count) {
        afterPage(count > 0 && (m_address.contains(QLatin1String("search.dll?")) || IsTodaySearch(m_address)));
        return;
    }
    if (productDeleted()) {
        afterPage(false);
        return;
    }
    QString format = text(TextId::HarvestProgress);
    if (format.isEmpty())
        format = QStringLiteral("%d: %d / %d");
    m_lastPageLabel = FormatText(format, {m_page, count, count});
    emit progress(wholeHarvestPercent(), FormatText(format, {m_page, m_item, count}));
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
        note(TextId::HarvestPageLimit,
             tr("The result list was read up to page %1, the most read of one list; reading stopped there."),
             m_page);
        more = false;
    }
    if (more && isContinuing()) {
        m_skip += m_step;
        if (IsTodaySearch(m_address))
            SetPageNumber(m_address, m_page + 1);
        else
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
