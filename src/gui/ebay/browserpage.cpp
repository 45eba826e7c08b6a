/*
 * Runs the browser tab. It hosts a BrowserPane and the address field dfURL, and connects the
 * navigation, item, seller and save commands by name. Each completed navigation writes the address
 * back into the field, reads the item number from it and sets the Save caption. A save fetches the
 * item's download page through m_httpi, the web client the bookmark page's harvester also uses.
 * SaveFromBrowser sets m_saving, the Save job's busy flag and a wait cursor; restoreSaveState
 * clears them in onSavePage or shutDown. A save that is refused or completes emits saveFinished.
 */
#include "gui/ebay/browserpage.h"

#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/itemdownload.h"
#include "core/ebay/itemnumber.h"
#include "core/ebay/itempagelayouts.h"
#include "core/ebay/job.h"
#include "core/ebay/webclient.h"
#include "core/store/schema.h"
#include "gui/app/commandregistry.h"
#include "gui/app/imagelists.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/services.h"
#include "gui/ebay/browserpane.h"
#include "gui/store/categorytree.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storepage.h"
#include "gui/store/tdlgitem.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace bidlark::gui {

BrowserPage::BrowserPage(Services &services, StorePage &store, QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_httpi(new WebClient(this))
{
    m_tab = new QWidget;
    m_tab->setObjectName(QStringLiteral("tabBrowser"));
    auto *container = new QWidget(m_tab);
    container->setObjectName(QStringLiteral("browserContainer"));
    auto *containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    auto *tabLayout = new QVBoxLayout(m_tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(container);
    // The pane itself is light; its web view comes with the first navigation.
    m_pane = BrowserPane::create(container);
    containerLayout->addWidget(m_pane);
    connect(m_pane, &BrowserPane::statusTextChanged, this,
            [this](const QString &text) { m_services.host().showStatus(text); });
    connect(m_pane, &BrowserPane::navigationComplete, this, &BrowserPage::onNavigationComplete);

    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("dfURL"));
    m_address->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The filter is this page's eventFilter, which turns Enter into aNavGo.
    m_address->installEventFilter(this);
    // Each edit refreshes the command states, since the program state includes the address text.
    connect(m_address, &QLineEdit::textChanged, this, [this] { m_services.host().refreshCommandStates(); });

    CommandRegistry &commands = services.commands();
    commands.addStateWidget(QStringLiteral("dfURL"), m_address);
    commands.onTriggered(QStringLiteral("aNavPrev"), this, [this] { m_pane->back(); });
    commands.onTriggered(QStringLiteral("aNavNext"), this, [this] { m_pane->forward(); });
    commands.onTriggered(QStringLiteral("aNavRefresh"), this, [this] { m_pane->reload(); });
    commands.onTriggered(QStringLiteral("aNavGo"), this, [this] { NavigateTo(m_address->text()); });
    commands.onTriggered(QStringLiteral("aHome"), this,
                         [this] { NavigateTo(m_services.settings().defaultURL); });
    commands.onTriggered(QStringLiteral("aItemInBrowser"), this, [this] {
        const QStringList numbers = m_store.list()->selectedNumbers();
        if (!numbers.isEmpty())
            showAddress(ItemAddress(m_urls.itemViewPrefix, numbers.first()));
    });
    commands.onTriggered(QStringLiteral("aViewSellerItems"), this, [this] {
        const QList<int> rows = m_store.list()->selectedRowIndexes();
        if (rows.isEmpty())
            return;
        // Wherever the user moved the seller column, the row holds the seller under its tag.
        const QString seller = m_store.list()->itemModel()->itemRow(rows.first()).cells[TagSeller];
        showAddress(SellerItemsAddress(m_urls.sellerPagePrefix, seller));
    });
    commands.onTriggered(QStringLiteral("aSaveItem"), this, [this] { SaveFromBrowser(false); });
    commands.onTriggered(QStringLiteral("aQuickSaveItem"), this, [this] { SaveFromBrowser(true); });

    // The Save job takes 0 in place of the question and strip text ids; SaveFromBrowser and
    // restoreSaveState set its busy flag.
    services.jobs().addJob(JobCoordinator::Save, 0, 0);
}

BrowserPage::~BrowserPage()
{
    // A page destroyed during a save still gives back the wait cursor that the save set.
    if (m_saving)
        QApplication::restoreOverrideCursor();
}

QList<PageTab> BrowserPage::tabs()
{
    // true with the MainPage id places the tab among the main pages, with ilTvIcon(2) as its icon.
    return {PageTab{true, int(MainPage::Browser), m_tab, QStringLiteral("Browser"), TextId::PageBrowser,
                    ilTvIcon(2)}};
}

void BrowserPage::start()
{
    // The field starts on the default address from the settings, and the site URLs are chosen from
    // that same setting.
    m_address->setText(m_services.settings().defaultURL);
    SelectSiteUrls();
}

void BrowserPage::applyLanguage()
{
    showStartText();
}

void BrowserPage::showStartText()
{
    m_pane->setStartText(
        FormatText(m_services.text(TextId::BrowserStart), {m_services.settings().defaultURL}));
}

QString BrowserPage::textOr(int id, const QString &fallback) const
{
    const QString t = m_services.text(id);
    // An empty text from the language falls back to the given English wording.
    return t.isEmpty() ? fallback : t;
}

// Enter in the address field navigates and goes no further: no default button, no beep.
bool BrowserPage::eventFilter(QObject *watched, QEvent *event)
{
    // The type goes first: the window sends events to its children while it is torn down.
    if (event->type() == QEvent::KeyPress && watched == m_address) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The states are refreshed first, so aNavGo's enabled state matches the current text
            // before it is checked.
            m_services.host().refreshCommandStates();
            QAction *go = m_services.commands().action(QStringLiteral("aNavGo"));
            if (go->isEnabled())
                go->trigger();
            event->accept();
            return true;
        }
    }
    return FeaturePage::eventFilter(watched, event);
}

void BrowserPage::contributeState(ProgramState &state) const
{
    state.browserItemNumber = m_itemNumber;
    state.address = m_address->text();
    state.saving = m_saving;
    state.canGoBack = m_pane->canGoBack();
    state.canGoForward = m_pane->canGoForward();
}

void BrowserPage::SelectSiteUrls()
{
    m_urls = bidlark::SelectSiteUrls(m_services.db(), m_services.settings().defaultURL);
}

void BrowserPage::ensureBrowser()
{
    m_pane->browser();
}

QString BrowserPage::browserLocation() const
{
    return m_pane->locationUrl();
}

void BrowserPage::NavigateTo(const QString &address)
{
    // Surrounding spaces are dropped; an empty or all-space address does nothing.
    const QString target = address.trimmed();
    if (!target.isEmpty())
        m_pane->NavigateTo(target);
}

void BrowserPage::showAddress(const QString &address)
{
    // The browser tab is brought up first, so the navigation shows on screen.
    m_services.host().showMainPage(MainPage::Browser);
    m_address->setText(address);
    NavigateTo(address);
}

void BrowserPage::showSaveCaption(qint64 number)
{
    // "Stored" only on the page of an item that is stored; every other page shows "Save".
    const bool stored = number != 0 && IsItemStored(m_services.db(), number);
    // An empty caption from the language leaves the action's current text.
    const QString caption = m_services.text(stored ? TextId::Stored : TextId::SaveItem);
    if (!caption.isEmpty())
        m_services.commands().action(QStringLiteral("aSaveItem"))->setText(caption);
}

void BrowserPage::onNavigationComplete(const QString &address)
{
    m_address->setText(address);
    // An address without an item number gives 0, and the caption then turns to "Save".
    m_itemNumber = ItemNumberFromUrl(address);
    showSaveCaption(m_itemNumber);
    m_services.host().refreshCommandStates();
}

void BrowserPage::shutDown()
{
    // A save still waiting for its page is given up, so it never goes on against the closed
    // database or opens its dialog after the window has gone.
    if (m_saving) {
        restoreSaveState();
        m_httpi->abort();
    }
}

void BrowserPage::restoreSaveState()
{
    // The guard pairs this restore with the one setOverrideCursor of the save; the states are
    // refreshed either way.
    if (m_saving) {
        m_saving = false;
        QApplication::restoreOverrideCursor();
        m_services.jobs().setBusy(JobCoordinator::Save, false);
    }
    m_services.host().refreshCommandStates();
}

void BrowserPage::SaveFromBrowser(bool quick)
{
    if (m_saving)
        return;
    // The number comes from the pane's actual location, not from the address field, which the user
    // may have edited.
    const qint64 number = ItemNumberFromUrl(browserLocation());
    if (number == 0) {
        emit saveFinished();
        return;
    }
    // The harvest owns the client while it runs (the command is disabled then).
    if (m_httpi->isBusy()) {
        m_services.ui().showMessageBox(m_services.text(TextId::ConnectionFailed),
                                       m_services.text(TextId::CaptionError), MbError);
        emit saveFinished();
        return;
    }
    ApplyProxySettings(*m_httpi, m_services.settings());
    // The flag, the busy job and the cursor are set before the request, so the save commands go
    // disabled while the page is fetched.
    m_saving = true;
    m_services.jobs().setBusy(JobCoordinator::Save, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_services.host().refreshCommandStates();

    // Whether the item is stored is taken now, before the dialog may store it, and decides the
    // dialog's mode.
    const bool stored = IsItemStored(m_services.db(), number);
    // The download prefix is fetched, not the view prefix that aItemInBrowser uses.
    const QString address = ItemAddress(m_urls.itemDownloadPrefix, QString::number(number));
    const bool started = m_httpi->get(address, this, [this, quick, stored, number](const FetchResult &r) {
        onSavePage(r, quick, stored, number);
    });
    // A request that does not start undoes the save state at once and reports a connection
    // failure.
    if (!started) {
        restoreSaveState();
        m_services.ui().showMessageBox(m_services.text(TextId::ConnectionFailed),
                                       m_services.text(TextId::CaptionError), MbError);
        emit saveFinished();
    }
}

void BrowserPage::onSavePage(const FetchResult &r, bool quick, bool stored, qint64 number)
{
    // The cursor and the command come back before any message or dialog shows.
    restoreSaveState();
    const auto error = [this](const QString &message) {
        m_services.ui().showMessageBox(message, m_services.text(TextId::CaptionError), MbError);
    };
    // An aborted fetch, as from shutDown, ends with no message.
    if (r.error == FetchError::Aborted) {
        emit saveFinished();
        return;
    }
    if (r.error != FetchError::None) {
        error(FetchErrorMessage(r, m_services.textFunction()));
        emit saveFinished();
        return;
    }
    const ItemPageResult page = ReadItemPage(r);
    switch (page.status) {
    case ItemPageResult::Status::InvalidItem:
        error(textOr(TextId::InvalidItem, QStringLiteral("Invalid item")));
        break;
    case ItemPageResult::Status::TmpUnavailable:
        // A bot check, a sign-in wall or a "not found" page: say which, so the user knows
        // whether waiting helps.
        if (!page.error.isEmpty())
            error(NoItemPageSaveMessage(QString::number(number), page.error, m_services.textFunction()));
        else
            error(textOr(TextId::SiteUnavailable, QStringLiteral("The site is temporarily unavailable")));
        break;
    case ItemPageResult::Status::UnknownPage:
        error(textOr(TextId::NotAnItemPage, QStringLiteral("The page is not an item page")));
        break;
    case ItemPageResult::Status::ParseError:
        error(textOr(TextId::NotAnItemPage, QStringLiteral("The page is not an item page")) +
              QStringLiteral("\n") + page.error);
        break;
    case ItemPageResult::Status::Item: {
        // A page that names another item would write that item's row: nothing is stored.
        if (!IsRequestedItem(page, number)) {
            error(OtherItemMessage(number, page, m_services.textFunction()));
            break;
        }
        // The dialog's mode is 1 for an item already stored and 0 for a new one.
        TDlgItem dlg(m_services.host().dialogParent(), stored ? 1 : 0, m_services.db(), page.item.toList(),
                     m_store.tree(), m_services.textFunction());
        dlg.ApplyLanguage();
        // A quick save selects the product named by the tree's selected node and saves only when
        // the dialog's save action is enabled; no dialog is shown.
        if (quick) {
            QTreeWidgetItem *node = m_store.selectedTreeNode();
            dlg.SelectByName(node ? node->text(0) : QString());
            if (dlg.saveAction()->isEnabled())
                dlg.Save();
        } else {
            // A normal save preselects the last product chosen, but only for a new item; the
            // choice is remembered for the next save.
            if (!stored)
                dlg.SelectByName(m_lastProductName);
            dlg.exec();
            m_lastProductName = dlg.SelectedName();
        }
        // Only a row that is really there turns the caption to "stored".
        if (ItemNumberFromUrl(browserLocation()) == number)
            showSaveCaption(number);
        if (IsItemStored(m_services.db(), number)) {
            m_services.host().showStatus(
                FormatText(m_services.text(TextId::ItemSaved), {QString::number(number)}));
            // The list on screen shows the new row when it shows the item's product or category.
            const SelectedNode node = m_store.selectedNode();
            if (node == SelectedNode::Category || node == SelectedNode::Product)
                m_store.FillItemList();
        }
        break;
    }
    }
    // The error cases of the switch end here too, after their message.
    emit saveFinished();
}

} // namespace bidlark::gui
