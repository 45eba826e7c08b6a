/*
 * Runs the bookmark overview tab and the bookmark commands. It registers the Harvester as the
 * Harvest job and connects its commands by name. The popup handlers enable those commands from the
 * store page's tree selection or the overview's selected row. The click handlers read product or
 * category bookmarks from the database and pass them to startHarvest. The harvester shares the
 * browser page's web client, so a harvest waits until no browser save runs and the client is idle.
 * onHarvestFinished then reports the totals and shows again the node remembered at the start.
 */
#include "gui/ebay/bookmarkpage.h"

#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/bookmarks.h"
#include "core/ebay/itemdownload.h"
#include "core/ebay/webclient.h"
#include "gui/app/commandregistry.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"
#include "gui/ebay/bookmarklist.h"
#include "gui/ebay/browserpage.h"
#include "gui/store/storepage.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

namespace bidlark::gui {

// The harvester works on the browser page's web client and is parented to this page, so it lives
// as long as the page.
BookmarkPage::BookmarkPage(Services &services, StorePage &store, BrowserPage &browser, QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_browser(browser),
      m_harvester(new Harvester(services.db(), services.ui(), browser.client(), this))
{
    m_tab = makePage("tabBookmark");
    m_list = makeColumnList(
        m_tab, "lvBookmark",
        {QStringLiteral("Kategorie"), QStringLiteral("Produkt"), QStringLiteral("Lesezeichen")});
    fillPage(m_tab, m_list);

    m_harvester->setTextFunction(services.textFunction());
    // The coordinator gets the harvester under the Harvest job, together with the text ids of its
    // stop question and of its strip.
    services.jobs().addJob(JobCoordinator::Harvest, TextId::QuestionStopHarvest, TextId::HarvestStrip,
                           m_harvester);
    connect(m_harvester, &Harvester::finished, this, &BookmarkPage::onHarvestFinished);

    CommandRegistry &commands = services.commands();
    QMenu *popup = commands.menu(QStringLiteral("ppmlvBookmark"));
    QAction *deleteBookmark = commands.action(QStringLiteral("mnuDelBookmark"));
    // With this context, the delete shortcut added to the list below works only while focus is
    // inside the list, not elsewhere in the window.
    deleteBookmark->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->addAction(deleteBookmark);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(m_list->viewport()->mapToGlobal(pos)); });
    connect(popup, &QMenu::aboutToShow, this, &BookmarkPage::ppmlvBookmarkPopup);
    // The tree popup belongs to the store page; this page only sets its bookmark entries before it
    // shows.
    connect(commands.menu(QStringLiteral("ppmTv")), &QMenu::aboutToShow, this, &BookmarkPage::ppmTvPopup);

    commands.onTriggered(QStringLiteral("mnuSaveURL"), this, [this] { mnuSaveURLClick(); });
    commands.onTriggered(QStringLiteral("mnuBrowseURL"), this, [this] { mnuBrowseURLClick(); });
    commands.onTriggered(QStringLiteral("mnuBrowseURL2"), this, [this] { mnuBrowseURL2Click(); });
    // Tag 1: the product selected in the tree; tag 2: the selected row of the bookmark overview.
    commands.onTriggered(QStringLiteral("mnuSaveList"), this, [this](int tag) { mnuSaveListClick(tag); });
    commands.onTriggered(QStringLiteral("mnuSaveList2"), this, [this](int tag) { mnuSaveListClick(tag); });
    commands.onTriggered(QStringLiteral("mnuSaveKatList"), this, [this] { mnuSaveKatListClick(); });
    commands.onTriggered(QStringLiteral("aSaveList"), this, [this] { aSaveListExecute(); });
    commands.onTriggered(QStringLiteral("aDirectList"), this, [this] { pbDirectListClick(); });
    commands.onTriggered(QStringLiteral("mnuDelBookmark"), this, [this] { mnuDelBookmarkClick(); });
}

BookmarkPage::~BookmarkPage() = default;

QList<PageTab> BookmarkPage::tabs()
{
    // The first field false, with a DataPage id, places this tab among the data pages; the browser
    // page uses true with a MainPage id.
    return {PageTab{false,
                    int(DataPage::Bookmarks),
                    m_tab,
                    QStringLiteral("Lesezeichen Übersicht"),
                    TextId::PageBookmarks,
                    {}}};
}

void BookmarkPage::applyLanguage()
{
    setColumnTitles(m_list, TextId::BookmarkColumnBase, m_services);
}

void BookmarkPage::contributeState(ProgramState &state) const
{
    // The direct flag goes into the program state from which the commands' enabled state is
    // computed.
    state.directHarvest = m_directHarvest;
}

void BookmarkPage::dataPageShown(DataPage page)
{
    // The list is refilled each time its tab is shown, so bookmarks saved or deleted meanwhile
    // appear.
    if (page == DataPage::Bookmarks)
        FillBookmarkList();
}

void BookmarkPage::FillBookmarkList()
{
    gui::FillBookmarkList(m_list, m_services.db());
}

QTreeWidgetItem *BookmarkPage::selectedBookmarkRow() const
{
    QTreeWidgetItem *row = m_list->currentItem();
    // A current item can remain after the selection is cleared; only a current row that is also
    // selected counts.
    return row && row->isSelected() ? row : nullptr;
}

void BookmarkPage::ppmTvPopup()
{
    CommandRegistry &commands = m_services.commands();
    QAction *browseUrl = commands.action(QStringLiteral("mnuBrowseURL"));
    QAction *saveUrl = commands.action(QStringLiteral("mnuSaveURL"));
    QAction *saveList = commands.action(QStringLiteral("mnuSaveList"));
    QAction *exportAsDb = commands.action(QStringLiteral("aExportAsDb"));
    QAction *saveKatList = commands.action(QStringLiteral("mnuSaveKatList"));
    QAction *alarmSet = commands.action(QStringLiteral("mnuAlarmSet"));
    // Everything starts disabled, so an early return for no node or for a category node leaves the
    // other entries off.
    for (QAction *a : {browseUrl, saveUrl, saveList, exportAsDb, saveKatList, alarmSet})
        a->setEnabled(false);
    QTreeWidgetItem *node = m_store.selectedTreeNode();
    if (!node)
        return;
    const qint64 id = m_store.selectedId();
    const JobCoordinator &jobs = m_services.jobs();
    // Harvest commands are offered only while neither a harvest nor an update runs.
    const bool idle = !jobs.isBusy(JobCoordinator::Harvest) && !jobs.isBusy(JobCoordinator::Update);
    // A node without parent is a category: export needs a non-zero id, and the category harvest
    // needs CategoryHasBookmarks to hold.
    if (!node->parent()) {
        exportAsDb->setEnabled(id != 0);
        if (CategoryHasBookmarks(m_services.db(), id))
            saveKatList->setEnabled(idle);
        return;
    }
    // A child node is a product: the alarm is always offered, and saving the address needs text in
    // the browser's field.
    alarmSet->setEnabled(true);
    saveUrl->setEnabled(!m_browser.addressField()->text().isEmpty());
    // Reading the bookmark also fills m_bookmarkUrl, which the browse command then opens.
    if (ReadBookmark(m_services.db(), id, &m_bookmarkUrl)) {
        browseUrl->setEnabled(true);
        saveList->setEnabled(idle);
    }
}

void BookmarkPage::mnuSaveURLClick()
{
    QTreeWidgetItem *node = m_store.selectedTreeNode();
    // Only product nodes carry a bookmark; with a category or with no selection, nothing happens.
    if (!node || !node->parent())
        return;
    const qint64 id = m_store.selectedId();
    // An existing bookmark is replaced only when the user answers Yes; a product without one is
    // saved with no question.
    if (ReadBookmark(m_services.db(), id, nullptr) &&
        m_services.ui().showMessageBox(m_services.text(TextId::BookmarkReplace),
                                       m_services.text(TextId::CaptionQuestion), MbQuestion) != IdYes)
        return;
    const QString url = m_browser.addressField()->text();
    if (SaveBookmark(m_services.db(), id, url)) {
        m_bookmarkUrl = url;
        // The tree's bookmark marks are refreshed so the product shows its new bookmark at once.
        m_store.refreshHasBookmarks();
        m_services.host().showStatus(FormatText(m_services.text(TextId::BookmarkSaved), {node->text(0)}));
    }
}

void BookmarkPage::mnuBrowseURLClick()
{
    if (!m_bookmarkUrl.isEmpty())
        m_browser.showAddress(m_bookmarkUrl);
}

bool BookmarkPage::canStartHarvest() const
{
    // A save from the browser uses the same client until its page has come.
    return !m_harvester->isRunning() && !m_browser.isSaving() && !m_browser.client().isBusy();
}

void BookmarkPage::rememberHarvestNode()
{
    // Kept so that onHarvestFinished can select this node again, whatever is selected by the time
    // the harvest ends.
    m_harvestNodeId = m_store.selectedId();
    m_harvestNodeKind = m_store.selectedNode();
}

void BookmarkPage::startHarvest(const QList<HarvestBookmark> &bookmarks, bool direct)
{
    m_directHarvest = direct;
    // The settings are applied to the shared client before each harvest, so the current proxy is
    // used.
    ApplyProxySettings(m_browser.client(), m_services.settings());
    m_harvester->setDownloadPrefix(m_browser.siteUrls().itemDownloadPrefix);
    // When start returns false, the end steps still run, so the direct flag is reset and the
    // command states are refreshed.
    if (!m_harvester->start(bookmarks))
        onHarvestFinished();
}

void BookmarkPage::mnuSaveListClick(int tag)
{
    // A harvest never starts while an update runs or while a browser save holds the client.
    if (!canStartHarvest() || m_services.jobs().isBusy(JobCoordinator::Update))
        return;
    qint64 productId = 0;
    // Tag 2 takes the product from the overview row, any other tag from the tree; tag 2 with no
    // row selected gives 0 and returns below.
    if (tag == 2) {
        productId = BookmarkProductId(selectedBookmarkRow());
    } else {
        QTreeWidgetItem *node = m_store.selectedTreeNode();
        if (!node || !node->parent())
            return;
        productId = m_store.selectedId();
    }
    if (productId == 0)
        return;
    rememberHarvestNode();
    startHarvest(ProductBookmark(m_services.db(), productId), false);
}

void BookmarkPage::mnuSaveKatListClick()
{
    if (!canStartHarvest() || m_services.jobs().isBusy(JobCoordinator::Update))
        return;
    QTreeWidgetItem *node = m_store.selectedTreeNode();
    // Only a root node, which is a category, with a non-zero id qualifies.
    if (!node || node->parent() || m_store.selectedId() == 0)
        return;
    rememberHarvestNode();
    // rememberHarvestNode has just set m_harvestNodeId to the selected category's id.
    startHarvest(CategoryBookmarks(m_services.db(), m_harvestNodeId), false);
}

void BookmarkPage::aSaveListExecute()
{
    QTreeWidgetItem *node = m_store.selectedTreeNode();
    if (!node)
        return;
    // A product node is handled as tag 1; a category node as the category harvest.
    if (node->parent())
        mnuSaveListClick(1);
    else
        mnuSaveKatListClick();
}

void BookmarkPage::pbDirectListClick()
{
    if (!canStartHarvest())
        return;
    const qint64 productId = m_store.selectedId();
    if (!m_store.selectedTreeNode() || productId == 0)
        return;
    // The address in the browser's field is harvested as one bookmark for the selected product,
    // without being saved; the node is not remembered, because the end refills the item list
    // instead.
    startHarvest({HarvestBookmark{m_browser.addressField()->text(), productId}}, true);
}

void BookmarkPage::onHarvestFinished()
{
    // The flag is read and cleared first, so the state reports no direct harvest even when
    // jobEnded returns early.
    const bool direct = m_directHarvest;
    m_directHarvest = false;
    // The direct harvest honours a close asked for during it as well: the question promised it.
    if (m_services.jobs().jobEnded(JobCoordinator::Harvest))
        return;
    const HarvestTotals &t = m_harvester->totals();
    QString summary =
        FormatText(m_services.text(TextId::HarvestSummary), {t.stored, t.pages, t.skipped, t.failed});
    // Why the paging of a list stopped early, when it did.
    for (const QString &note : t.notes)
        summary += QLatin1Char(' ') + note;
    m_services.host().showStatus(summary);
    // The item list shows what came in, as if the remembered node were selected again.
    if (!direct)
        m_store.reselect(m_harvestNodeKind, m_harvestNodeId);
    else
        m_store.FillItemList();
    m_services.host().refreshCommandStates();
    emit harvestFinished();
}

void BookmarkPage::ppmlvBookmarkPopup()
{
    const bool row = selectedBookmarkRow() != nullptr;
    CommandRegistry &commands = m_services.commands();
    // All three overview commands need a selected row and are enabled or disabled together.
    for (const char *name : {"mnuDelBookmark", "mnuBrowseURL2", "mnuSaveList2"})
        commands.action(QString::fromLatin1(name))->setEnabled(row);
}

void BookmarkPage::mnuDelBookmarkClick()
{
    QTreeWidgetItem *row = selectedBookmarkRow();
    if (!row)
        return;
    DeleteBookmark(m_services.db(), BookmarkProductId(row));
    // The overview is refilled from the database rather than by taking out the one row.
    FillBookmarkList();
    // The selected node may just have lost its last bookmark.
    m_store.refreshHasBookmarks();
}

void BookmarkPage::mnuBrowseURL2Click()
{
    QTreeWidgetItem *row = selectedBookmarkRow();
    if (!row)
        return;
    // The row's address becomes the remembered one, and the tree command's handler opens it; an
    // empty address does nothing.
    m_bookmarkUrl = BookmarkAddress(row);
    mnuBrowseURLClick();
}

void BookmarkPage::shutDown()
{
    // Aborting the shared web client stops the running harvest's current download during the
    // close.
    if (m_harvester->isRunning())
        m_browser.client().abort();
}

} // namespace bidlark::gui
