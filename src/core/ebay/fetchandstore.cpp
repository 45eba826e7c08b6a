/*
 * Fetches one item page by number and stores it under a product, reporting one FetchStoreOutcome
 * through the caller's callback. The number is checked and looked up in the database first; only
 * then does the WebClient request start. Its answer is turned into an outcome: transport errors,
 * then the page's status, then whether the page is the requested item, then the insert's result.
 * Each message for an outcome is shown before done runs.
 */
#include "core/ebay/fetchandstore.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/itemdownload.h"
#include "core/ebay/itempagelayouts.h"
#include "core/ebay/job.h"
#include "core/ebay/siteurls.h"
#include "core/store/database.h"
#include "core/store/itemstatements.h"
#include "core/store/schema.h"

namespace bidlark {

ItemFetcher::ItemFetcher(Database &db, UserInterface &ui, WebClient &client, QObject *parent)
    : QObject(parent), m_db(db), m_ui(ui), m_client(client)
{
}

void ItemFetcher::showError(int textId, const QString &fallback)
{
    // Uses the text function's text for the id; the tr() fallback covers both a missing text
    // function and an empty text.
    QString message = text(textId);
    if (message.isEmpty())
        message = fallback;
    m_ui.showMessageBox(message, text(TextId::CaptionError), MbError);
}

void ItemFetcher::FetchAndStoreItem(const QString &number, qint64 productId, Callback done)
{
    // Exits taken before any request queue done on this object's event loop, so the caller never
    // sees done run inside FetchAndStoreItem itself.
    const auto later = [this, done](FetchStoreOutcome outcome) {
        QMetaObject::invokeMethod(this, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
    };
    bool ok = false;
    // "00123" reads as 123; "abc", "0" and "-5" end as NotStored without a request.
    const qint64 n = number.toLongLong(&ok);
    if (!ok || n <= 0) {
        later(FetchStoreOutcome::NotStored);
        return;
    }
    if (IsItemStored(m_db, n)) {
        later(FetchStoreOutcome::AlreadyStored);
        return;
    }
    // The canonical text of n ("00123" becomes "123") is used for the address, the messages and
    // the item check.
    const QString numberText = QString::number(n);
    const bool started = m_client.get(ItemAddress(m_prefix, numberText), this, [this, numberText, productId, done](
                                                                                 const FetchResult &r) {
        // This callback is run by the client, so done is called directly here, not through later.
        switch (r.error) {
        case FetchError::None:
            break;
        case FetchError::Aborted:
            done(FetchStoreOutcome::Aborted);
            return;
        case FetchError::Connection:
        case FetchError::Timeout:
        case FetchError::Deadline:
            m_ui.showMessageBox(FetchErrorMessage(r, m_text), text(TextId::CaptionError), MbError);
            done(FetchStoreOutcome::ConnectionFailed);
            return;
        case FetchError::TooLarge:
        case FetchError::BadAnswer:
        case FetchError::HttpStatus:
            m_ui.showMessageBox(FetchErrorMessage(r, m_text), text(TextId::CaptionError), MbError);
            done(FetchStoreOutcome::HttpError);
            return;
        }
        // Kept in m_lastPage so lastPage() can show an OtherItem page; every answered fetch
        // overwrites it.
        m_lastPage = ReadItemPage(r);
        const ItemPageResult &page = m_lastPage;
        switch (page.status) {
        case ItemPageResult::Status::InvalidItem:
        case ItemPageResult::Status::UnknownPage:
            done(FetchStoreOutcome::NotStored);
            return;
        case ItemPageResult::Status::TmpUnavailable:
            // The site's own error text is preferred; without one the generic SiteUnavailable text
            // is shown.
            if (!page.error.isEmpty())
                m_ui.showMessageBox(NoItemPageMessage(numberText, page.error, m_text), text(TextId::CaptionError), MbError);
            else
                showError(TextId::SiteUnavailable, tr("The site is temporarily unavailable"));
            done(FetchStoreOutcome::SiteUnavailable);
            return;
        case ItemPageResult::Status::ParseError:
            m_ui.showMessageBox(text(TextId::PageUnreadable).isEmpty()
                                    ? tr("The page of item %1 could not be read: %2").arg(numberText, page.error)
                                    : FormatText(text(TextId::PageUnreadable), {numberText, page.error}),
                                text(TextId::CaptionError), MbError);
            done(FetchStoreOutcome::Unreadable);
            return;
        case ItemPageResult::Status::Item:
            break;
        }
        // The page must name the number that was asked for; otherwise nothing is stored and
        // nothing is shown.
        if (!IsRequestedItem(page, numberText.toLongLong())) {
            done(FetchStoreOutcome::OtherItem);
            return;
        }
        // The row is stamped with the current local day number as its insertion time.
        if (m_db.exec(ItemStatements::insert(page.item, productId, CurrentLocalDayNumber()))) {
            done(FetchStoreOutcome::Stored);
        } else if (m_db.lastErrorIsStorageFailure()) {
            m_ui.showMessageBox(StorageFailureMessage(m_db.lastError(), m_text), text(TextId::CaptionError),
                                MbError);
            done(FetchStoreOutcome::StorageFailed);
        } else {
            m_ui.showPlainMessage(m_db.lastError());
            done(FetchStoreOutcome::SqlFailed);
        }
    });
    // A client that refuses to start the request ends the call like the early exits: message
    // shown, outcome queued.
    if (!started) {
        showError(TextId::ConnectionFailed, tr("The network client is busy with another request"));
        later(FetchStoreOutcome::ConnectionFailed);
    }
}

} // namespace bidlark
