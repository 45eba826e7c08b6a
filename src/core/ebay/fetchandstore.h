#pragma once

#include "core/ebay/itempageparser.h"
#include "core/ebay/webclient.h"

#include <QObject>
#include <QString>

#include <functional>

namespace bidlark {

class Database;
class UserInterface;

// What became of one FetchAndStoreItem.
enum class FetchStoreOutcome {
    AlreadyStored,    // no request was made
    Stored,           // a new row is in `item`
    NotStored,        // the site does not know the item, or the page is of no known kind
    OtherItem,        // the page names another item number: nothing stored, nothing shown
    SqlFailed,        // SQLite refused the insert (its text was shown)
    StorageFailed,    // the database takes no writes: disk full, read-only, ... (TextId::StorageFailed shown)
    SiteUnavailable,  // "Tmp_Unavailable", or the site sent no item page: a bot check... (shown)
    ConnectionFailed, // refused, dropped, timed out (TextId::ConnectionFailed shown)
    HttpError,        // an error status, or an answer too large or stopped (shown)
    Unreadable,       // an item page the parser could not read (shown)
    Aborted           // abort() of the client, by a cancel
};

// Downloads one item page by number and inserts the item into a product, unless the number is
// stored already. The harvest of result lists is built on it.
class ItemFetcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemFetcher)
public:
    using TextFunction = std::function<QString(int)>;
    using Callback = std::function<void(FetchStoreOutcome)>;

    ItemFetcher(Database &db, UserInterface &ui, WebClient &client, QObject *parent = nullptr);

    void setTextFunction(TextFunction text) { m_text = std::move(text); }
    void setDownloadPrefix(const QString &prefix) { m_prefix = prefix; }

    // The outcome comes back through the event loop, also for a stored number. Messages of the
    // outcome have been shown when the callback runs. For OtherItem, lastPage() holds the page.
    void FetchAndStoreItem(const QString &number, qint64 productId, Callback done);
    const ItemPageResult &lastPage() const { return m_lastPage; }

private:
    QString text(int id) const { return m_text ? m_text(id) : QString(); }
    void showError(int textId, const QString &fallback);

    Database &m_db;
    UserInterface &m_ui;
    WebClient &m_client;
    TextFunction m_text;
    QString m_prefix;
    ItemPageResult m_lastPage;
};

} // namespace bidlark
