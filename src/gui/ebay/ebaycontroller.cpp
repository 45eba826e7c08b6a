/*
 * Connects the main window's eBay commands to the browser pane, an item update run and a bookmark
 * harvester. It owns two web clients: m_httpUpdatei serves only the update run, while m_httpi is
 * shared by the harvester and the save from the browser; m_saving and the window's busy and
 * continue flags keep those two uses apart. Both jobs report through one progress strip, shown
 * when a job starts and hidden only when neither is busy. Each finish handler re-enables commands,
 * honours a pending close, then runs any follow-up and emits its signal. Timer1Timer drives the
 * automatic updates through m_schedule, reading and writing the window's schedule fields on each
 * tick.
 */
#include "gui/ebay/ebaycontroller.h"

#include "core/app/userinterface.h"
#include "core/ebay/bookmarks.h"
#include "core/ebay/ebaydatetime.h"
#include "core/ebay/itemdownload.h"
#include "core/ebay/itemnumber.h"
#include "core/ebay/webclient.h"
#include "core/store/database.h"
#include "core/store/itemlistquery.h"
#include "core/store/schema.h"
#include "gui/app/tfrmmainbl2.h"
#include "gui/ebay/bookmarklist.h"
#include "gui/ebay/browserpane.h"
#include "gui/store/categorytree.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storecontroller.h"
#include "gui/store/tdlgitem.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bidlark::gui {

namespace {

// Zero, a negative day or a day the conversion rejects all give an invalid QDateTime, which
// Timer1Timer reads as no next update being scheduled.
QDateTime fromDayNumber(double day)
{
    QDate date;
    QTime time;
    if (day <= 0 || !DayNumberToDateTime(day, &date, &time))
        return QDateTime();
    return QDateTime(date, time);
}

double toDayNumber(const QDateTime &dt)
{
    return DayNumberFromDateTime(dt.date(), dt.time());
}

// The cast is unchecked: it relies on the window having created lv as an ItemListView, and tv as a
// CategoryTree in the helper below.
ItemListView *itemList(const TFrmMainBL2 &w)
{
    return static_cast<ItemListView *>(w.lv);
}

CategoryTree *categoryTree(const TFrmMainBL2 &w)
{
    return static_cast<CategoryTree *>(w.tv);
}

} // namespace

// The controller is a child of the window, and the clients and jobs are children of the
// controller. Every time-dependent decision reads the current time through m_clock rather than
// directly.
EbayController::EbayController(TFrmMainBL2 &window)
    : QObject(&window), w(window), m_httpi(new WebClient(this)), m_httpUpdatei(new WebClient(this)),
      m_updateRun(new UpdateRun(window.database(), window.userInterface(), *m_httpUpdatei, this)),
      m_harvester(new Harvester(window.database(), window.userInterface(), *m_httpi, this)),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    const auto texts = [this](int id) { return text(id); };
    // The jobs write their busy and continue state straight into the window's fields, which
    // hideStrip, the cancel and close handlers and the popups read.
    m_updateRun->setFlags(&w.updateBusy, &w.updateContinue);
    m_updateRun->setTextFunction(texts);
    m_harvester->setFlags(&w.harvestBusy, &w.harvestContinue);
    m_harvester->setTextFunction(texts);
    connect(m_updateRun, &UpdateRun::started, this, &EbayController::onUpdateStarted);
    connect(m_updateRun, &UpdateRun::progress, this, &EbayController::showProgress);
    connect(m_updateRun, &UpdateRun::finished, this, &EbayController::onUpdateFinished);
    connect(m_harvester, &Harvester::progress, this, &EbayController::showProgress);
    connect(m_harvester, &Harvester::finished, this, &EbayController::onHarvestFinished);

    // The pane itself is light; its web view comes with the first navigation.
    QWidget *container = w.browserContainer ? w.browserContainer : w.tabBrowser;
    // A zero-margin layout is added only when the container has none, so the pane fills it and an
    // existing layout is reused.
    if (!container->layout()) {
        auto *layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // create() may return a factory-made pane, so everything below talks to the pane only through
    // its virtual interface and signals.
    m_pane = BrowserPane::create(container);
    container->layout()->addWidget(m_pane);
    connect(m_pane, &BrowserPane::statusTextChanged, this, &EbayController::onStatusText);
    connect(m_pane, &BrowserPane::navigationComplete, this, &EbayController::onNavigationComplete);

    m_addressField = w.dfURL;
    // The filter turns Enter in the field into the go command; see eventFilter.
    m_addressField->installEventFilter(this);
}

EbayController::~EbayController()
{
    if (m_saving)
        QApplication::restoreOverrideCursor();
}

QString EbayController::text(int id) const
{
    return w.LangText(id);
}

// Enter in the address field navigates and goes no further: no default button, no beep.
bool EbayController::eventFilter(QObject *watched, QEvent *event)
{
    // The type goes first: the window sends events to its children while it is torn down.
    if (event->type() == QEvent::KeyPress && watched == m_addressField) {
        // The cast is valid only because the event type was checked first.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Action states are refreshed before aNavGo's enabled state is read, so the decision
            // does not rest on a stale state. The key is consumed even when the command is
            // disabled.
            w.RefreshActionStates();
            if (w.aNavGo->isEnabled())
                w.aNavGo->trigger();
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- site addresses and browser -------------------------------------------------------------

void EbayController::SelectSiteUrls()
{
    // Other commands build item, download and seller addresses from m_urls, so this must run
    // before any of them.
    m_urls = bidlark::SelectSiteUrls(w.database(), w.settings.defaultURL);
}

void EbayController::ensureBrowser()
{
    // browser() is called only for its side effect of creating the web view.
    m_pane->browser();
}

QString EbayController::browserLocation() const
{
    return m_pane->locationUrl();
}

void EbayController::NavigateTo(const QString &address)
{
    // Blank or whitespace-only input is ignored, so an empty field or an empty home setting does
    // not start the engine.
    const QString target = address.trimmed();
    if (!target.isEmpty())
        m_pane->NavigateTo(target);
}

void EbayController::aNavPrevExecute()
{
    m_pane->back();
}

void EbayController::aNavNextExecute()
{
    m_pane->forward();
}

void EbayController::aNavRefreshExecute()
{
    m_pane->reload();
}

void EbayController::aNavGoExecute()
{
    NavigateTo(w.dfURL->text());
}

void EbayController::aHomeExecute()
{
    NavigateTo(w.settings.defaultURL);
}

void EbayController::aItemInBrowserExecute()
{
    // Only the first selected item is opened.
    const QStringList numbers = itemList(w)->selectedNumbers();
    if (numbers.isEmpty())
        return;
    w.pageMain->setCurrentIndex(TFrmMainBL2::PageBrowser);
    // The address is written into the field before loading; onNavigationComplete later replaces it
    // with the address the view ended at.
    w.dfURL->setText(ItemAddress(m_urls.itemViewPrefix, numbers.first()));
    NavigateTo(w.dfURL->text());
}

void EbayController::aViewSellerItemsExecute()
{
    ItemListView *list = itemList(w);
    const QList<int> rows = list->selectedRowIndexes();
    if (rows.isEmpty())
        return;
    // Wherever the user moved the seller column, the row holds the seller under its tag.
    const QString seller = list->itemModel()->itemRow(rows.first()).cells[TagSeller];
    w.pageMain->setCurrentIndex(TFrmMainBL2::PageBrowser);
    w.dfURL->setText(SellerItemsAddress(m_urls.sellerPagePrefix, seller));
    NavigateTo(w.dfURL->text());
}

void EbayController::onStatusText(const QString &statusText)
{
    w.statusPanel->setText(statusText);
}

void EbayController::showSaveCaption(qint64 number)
{
    // Text 1115 is used when the item already has a row and 1011 when it does not; an empty
    // language text leaves the caption as it was.
    const QString caption = text(IsItemStored(w.database(), number) ? 1115 : 1011);
    if (!caption.isEmpty())
        w.aSaveItem->setText(caption);
}

void EbayController::onNavigationComplete(const QString &address)
{
    w.dfURL->setText(address);
    // A non-item address yields 0, which is also stored, so the window sees no browser item; the
    // caption is then left unchanged.
    const qint64 number = ItemNumberFromUrl(address);
    w.browserItemNumber = number;
    if (number != 0)
        showSaveCaption(number);
    w.RefreshActionStates();
}

// --- update engine --------------------------------------------------------------------------

void EbayController::showStrip()
{
    // The bar and label are reset so a new job does not show the previous one's last progress.
    w.progressUpdate->setValue(0);
    w.lblUpdate2->clear();
    w.panelUpdate->show();
}

// The strip stays while the other kind of job still runs in it.
void EbayController::hideStrip()
{
    if (!w.updateBusy && !w.harvestBusy)
        w.panelUpdate->hide();
}

void EbayController::UpdateItems(const QString &condition, std::function<void()> after)
{
    // A request made while an update runs is dropped together with its follow-up.
    if (w.updateBusy)
        return;
    // Proxy settings are applied on every run, so changed settings take effect without a restart.
    ApplyProxySettings(*m_httpUpdatei, w.settings);
    m_updateRun->setDownloadPrefix(m_urls.itemDownloadPrefix);
    // The follow-up is stored before starting and cleared if the start fails, so a later run's
    // finish cannot call it.
    m_afterUpdate = std::move(after);
    if (!m_updateRun->start(condition))
        m_afterUpdate = nullptr;
}

void EbayController::onUpdateStarted()
{
    w.aAutoUpdate->setEnabled(false);
    w.aUpdateAllClosed->setEnabled(false);
    w.aCancelUpdate->setEnabled(true);
    w.mnuSaveList->setEnabled(false);
    showStrip();
}

// Both jobs report through the one strip.
void EbayController::showProgress(int percent, const QString &label)
{
    w.progressUpdate->setValue(percent);
    w.lblUpdate2->setText(label);
    w.RefreshActionStates();
}

void EbayController::onUpdateFinished()
{
    w.aAutoUpdate->setEnabled(true);
    w.aUpdateAllClosed->setEnabled(true);
    // Cancel stays enabled while a harvest still runs, because it then cancels that job.
    w.aCancelUpdate->setEnabled(w.harvestBusy);
    hideStrip();
    w.mnuSaveList->setEnabled(true);
    // The follow-up is moved out and cleared before a possible close, so it runs at most once and
    // never after the window has shut down.
    std::function<void()> after = std::move(m_afterUpdate);
    m_afterUpdate = nullptr;
    if (w.closeAfterUpdate) {
        w.closeIfRequested();
        if (w.isShutDown())
            return;
    }
    if (after)
        after();
    w.RefreshActionStates();
    emit updateFinished();
}

void EbayController::aAutoUpdateExecute()
{
    // An empty condition asks the run for every item.
    UpdateItems(QString());
}

void EbayController::aUpdateAllClosedExecute()
{
    // Closed items are chosen relative to the current time from m_clock.
    UpdateItems(ClosedItemsCondition(m_clock()));
}

void EbayController::aUpdateItemsExecute()
{
    QTreeWidgetItem *node = w.selectedNode();
    const qint64 id = TFrmMainBL2::nodeData(node);
    if (!node || id == 0)
        return;
    // A top-level node without children is skipped. A child node updates its product's items; a
    // top-level node updates its category's items.
    if (!node->parent() && node->childCount() == 0)
        return;
    const QString condition = node->parent() ? ProductItemsCondition(id) : CategoryItemsCondition(w.database(), id);
    // The check matters because an empty condition would mean an update of all items.
    if (condition.isEmpty())
        return;
    // The list shows what the run wrote, as if the node had been selected again.
    UpdateItems(condition, [this] { w.tvChange(); });
}

void EbayController::aUpdateItemExecute()
{
    // As in aUpdateItemsExecute, an empty condition is not passed on, because it would start a run
    // over all items.
    const QString condition = SelectedItemsCondition(itemList(w)->selectedNumbers());
    if (!condition.isEmpty())
        UpdateItems(condition);
}

// A run that ended normally leaves its continue flag set: only a running job's flag counts, or
// the first click during a harvest would go to an update that no longer runs.
void EbayController::aCancelUpdateExecute()
{
    // Example: an update ended normally with updateContinue still set, and a harvest is running.
    // updateBusy is false, so the click cancels the harvest.
    if (w.updateBusy && w.updateContinue)
        m_updateRun->cancel();
    else if (w.harvestBusy && w.harvestContinue)
        m_harvester->cancel();
}

void EbayController::closeRequested()
{
    // Only a busy job whose continue flag is already clear gets cancel() here; a job still marked
    // to continue is left running.
    if (w.updateBusy && !w.updateContinue)
        m_updateRun->cancel();
    if (w.harvestBusy && !w.harvestContinue)
        m_harvester->cancel();
}

void EbayController::shutDown()
{
    // With a save pending, the cursor is restored and the command re-enabled before the shared
    // client is aborted.
    if (m_saving) {
        restoreSaveState();
        m_httpi->abort();
    }
}

void EbayController::restoreSaveState()
{
    // Restoring only while m_saving keeps each setOverrideCursor paired with one restore; the
    // command is re-enabled either way.
    if (m_saving) {
        m_saving = false;
        QApplication::restoreOverrideCursor();
    }
    w.aSaveItem->setEnabled(true);
    w.RefreshActionStates();
}

void EbayController::SaveFromBrowser(bool quick)
{
    // A second save while one is pending is ignored, and it emits no saveFinished, because the
    // first save will.
    if (m_saving)
        return;
    // 0 comes from a non-item address, or from an empty location before the first navigation;
    // saveFinished still ends the request.
    const qint64 number = ItemNumberFromUrl(browserLocation());
    if (number == 0) {
        emit saveFinished();
        return;
    }
    // The harvest owns the client while it runs (the command is disabled then).
    if (m_httpi->isBusy()) {
        w.userInterface().showMessageBox(text(1067), text(1185), MbError);
        emit saveFinished();
        return;
    }
    ApplyProxySettings(*m_httpi, w.settings);
    m_saving = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.aSaveItem->setEnabled(false);

    // Whether the item is stored is read before the download. It sets the dialog mode (1 or 0) and
    // decides whether the last product name is preselected.
    const bool stored = IsItemStored(w.database(), number);
    const QString address = ItemAddress(m_urls.itemDownloadPrefix, QString::number(number));
    // The callback takes the fetch result. Every path through it emits saveFinished exactly once.
    const bool started = m_httpi->get(address, this, [this, quick, stored, number](const FetchResult &r) {
        // The cursor and the command come back before any message or dialog shows.
        restoreSaveState();
        const auto error = [this](const QString &message) {
            w.userInterface().showMessageBox(message, text(1185), MbError);
        };
        const auto textOr = [this](int id, const QString &fallback) {
            const QString t = text(id);
            return t.isEmpty() ? fallback : t;
        };
        // Connection and timeout errors prefer language text 1067 and fall back to the client's
        // own text. An HTTP status error shows the client's text, and an aborted request ends
        // silently.
        switch (r.error) {
        case FetchError::None:
            break;
        case FetchError::Connection:
        case FetchError::Timeout:
            error(textOr(1067, r.errorText));
            emit saveFinished();
            return;
        case FetchError::HttpStatus:
            error(r.errorText);
            emit saveFinished();
            return;
        case FetchError::Aborted:
            emit saveFinished();
            return;
        }
        // The page is read only after a transport success; each non-item status shows its language
        // text or an English fallback, and a parse error appends the reader's detail on a new
        // line.
        const ItemPageResult page = ReadItemPage(r);
        switch (page.status) {
        case ItemPageResult::Status::InvalidItem:
            error(textOr(1218, QStringLiteral("Invalid item")));
            break;
        case ItemPageResult::Status::TmpUnavailable:
            error(textOr(1078, QStringLiteral("The site is temporarily unavailable")));
            break;
        case ItemPageResult::Status::UnknownPage:
            error(textOr(1219, QStringLiteral("The page is not an item page")));
            break;
        case ItemPageResult::Status::ParseError:
            error(textOr(1219, QStringLiteral("The page is not an item page")) + QStringLiteral("\n") +
                  page.error);
            break;
        case ItemPageResult::Status::Item: {
            // The dialog gets the item's fields as a list, the category tree for choosing a
            // product, and the window's language texts.
            TDlgItem dlg(&w, stored ? 1 : 0, w.database(), page.item.toList(), categoryTree(w),
                         [this](int id) { return text(id); });
            dlg.ApplyLanguage();
            // The quick save shows no dialog: it selects the product named like the selected tree
            // node and saves only if the dialog's save command is enabled.
            if (quick) {
                QTreeWidgetItem *node = w.selectedNode();
                dlg.SelectByName(node ? node->text(0) : QString());
                if (dlg.saveAction()->isEnabled())
                    dlg.Save();
                // Only a row that is really there turns the caption to "stored".
                if (IsItemStored(w.database(), number)) {
                    const QString caption = text(1115);
                    if (!caption.isEmpty())
                        w.aSaveItem->setText(caption);
                }
            } else {
                // A new item preselects the product last chosen; whatever the user picks is
                // remembered for the next save.
                if (!stored)
                    dlg.SelectByName(w.lastProductName);
                dlg.exec();
                w.lastProductName = dlg.SelectedName();
                // The user may have navigated while the modal dialog was open, so the caption
                // changes only if the browser still shows this item.
                if (ItemNumberFromUrl(browserLocation()) == number)
                    showSaveCaption(number);
            }
            break;
        }
        }
        emit saveFinished();
    });
    // When get() reports that no request started, the same cleanup, error message and signal
    // happen here as on a connection failure.
    if (!started) {
        restoreSaveState();
        w.userInterface().showMessageBox(text(1067), text(1185), MbError);
        emit saveFinished();
    }
}

void EbayController::aSaveItemExecute()
{
    SaveFromBrowser(false);
}

void EbayController::aQuickSaveItemExecute()
{
    SaveFromBrowser(true);
}

bool EbayController::alarmListShown() const
{
    // The alarm list counts as shown only when the grid page is current and the alarm node is
    // selected.
    if (w.pageData->currentIndex() != TFrmMainBL2::PageGrid)
        return false;
    QTreeWidgetItem *node = w.selectedNode();
    return node && node == categoryTree(w)->alarmNode();
}

void EbayController::Timer1Timer()
{
    // The watch check runs first and may shut the window down, after which nothing else on this
    // tick may touch it.
    if (!w.watchCheckBusy)
        w.checkWatchItem();
    if (w.isShutDown())
        return;
    const QDateTime now = m_clock();
    QDateTime next = fromDayNumber(w.nextAutoUpdate);
    // With no valid next time, one interval from now is assumed, with a negative autoTime clamped
    // to 0. For example, autoTime 15 at 10:00 gives 10:15.
    if (!next.isValid())
        next = now.addSecs(qint64(qMax(0, w.settings.autoTime)) * 60);
    // The schedule is loaded from the window's fields on each tick and written back afterwards, so
    // those fields remain the stored state.
    m_schedule.setState(next, w.settings.autoTime, w.updateOnStartPending);
    const UpdateSchedule::Action action = m_schedule.tick(now, w.updateBusy);
    w.updateOnStartPending = m_schedule.updateOnStartPending();
    w.nextAutoUpdate = toDayNumber(m_schedule.nextAutoUpdate());

    // optUpdateAll selects every item through the empty condition; otherwise only items closed by
    // now are updated.
    const QString condition = w.settings.optUpdateAll ? QString() : ClosedItemsCondition(now);
    switch (action) {
    case UpdateSchedule::Action::None:
        break;
    case UpdateSchedule::Action::StartUpUpdate:
        // After the start-up update, the alarm state is recomputed with false; an interval update
        // passes true only when the alarm list is on screen.
        UpdateItems(condition, [this] { w.UpdateAlarmState(false); });
        break;
    case UpdateSchedule::Action::IntervalUpdate:
        UpdateItems(condition, [this] {
            if (alarmListShown())
                w.UpdateAlarmState(true);
        });
        break;
    case UpdateSchedule::Action::AlarmCheck:
        w.UpdateAlarmState(alarmListShown());
        break;
    }
}

// --- bookmarks and harvesting ---------------------------------------------------------------

void EbayController::ppmTvPopup()
{
    // Every command is disabled first and then enabled per node kind, so nothing stays enabled
    // from an earlier popup.
    for (QAction *a :
         {w.mnuBrowseURL, w.mnuSaveURL, w.mnuSaveList, w.aExportAsDb, w.mnuSaveKatList, w.mnuAlarmSet})
        a->setEnabled(false);
    QTreeWidgetItem *node = w.selectedNode();
    if (!node)
        return;
    const qint64 id = TFrmMainBL2::nodeData(node);
    const bool idle = !w.harvestBusy && !w.updateBusy;
    // A top-level node allows export when its id is nonzero, and a category harvest only when the
    // category has bookmarks and no job runs.
    if (!node->parent()) {
        w.aExportAsDb->setEnabled(id != 0);
        if (CategoryHasBookmarks(w.database(), id))
            w.mnuSaveKatList->setEnabled(idle);
        return;
    }
    w.mnuAlarmSet->setEnabled(true);
    w.mnuSaveURL->setEnabled(!w.dfURL->text().isEmpty());
    // ReadBookmark also caches the address in m_bookmarkUrl, which mnuBrowseURLClick navigates to.
    if (ReadBookmark(w.database(), id, &m_bookmarkUrl)) {
        w.mnuBrowseURL->setEnabled(true);
        w.mnuSaveList->setEnabled(idle);
    }
}

void EbayController::mnuSaveURLClick()
{
    QTreeWidgetItem *node = w.selectedNode();
    if (!node || !node->parent())
        return;
    const qint64 id = TFrmMainBL2::nodeData(node);
    // Confirmation is asked only when a bookmark already exists; any answer other than yes keeps
    // it.
    if (ReadBookmark(w.database(), id, nullptr)
        && w.userInterface().showMessageBox(text(1166), text(1186), MbQuestion) != IdYes)
        return;
    const QString url = w.dfURL->text();
    if (SaveBookmark(w.database(), id, url)) {
        m_bookmarkUrl = url;
        // hasBookmarks follows the saved text, so saving an empty field clears it.
        w.hasBookmarks = !url.isEmpty();
    }
}

void EbayController::mnuBrowseURLClick()
{
    if (m_bookmarkUrl.isEmpty())
        return;
    w.pageMain->setCurrentIndex(TFrmMainBL2::PageBrowser);
    w.dfURL->setText(m_bookmarkUrl);
    NavigateTo(m_bookmarkUrl);
}

bool EbayController::canStartHarvest() const
{
    // A save from the browser uses the same client until its page has come.
    return !w.harvestBusy && !m_saving && !m_httpi->isBusy();
}

void EbayController::rememberHarvestNode()
{
    QTreeWidgetItem *node = w.selectedNode();
    // Both id and kind are kept, so onHarvestFinished can find the node again after the run.
    m_harvestNodeId = TFrmMainBL2::nodeData(node);
    m_harvestNodeKind = static_cast<int>(categoryTree(w)->kind(node));
}

void EbayController::startHarvest(const QList<HarvestBookmark> &bookmarks, bool direct)
{
    m_directHarvest = direct;
    ApplyProxySettings(*m_httpi, w.settings);
    m_harvester->setDownloadPrefix(m_urls.itemDownloadPrefix);
    // A close request left from an earlier harvest must not apply to this one.
    w.closeAfterHarvest = false;
    // A direct harvest disables only its own button; a bookmark harvest locks the update and save
    // commands and enables cancel.
    if (direct) {
        w.pbDirectList->setEnabled(false);
    } else {
        w.aCancelUpdate->setEnabled(true);
        for (QAction *a : {w.aSaveItem, w.aUpdateAllClosed, w.aAutoUpdate, w.aUpdateItems})
            a->setEnabled(false);
    }
    showStrip();
    // When the harvester refuses to start, the finish handler runs at once and restores the
    // commands and the strip.
    if (!m_harvester->start(bookmarks))
        onHarvestFinished();
}

void EbayController::mnuSaveListClick(int tag)
{
    if (!canStartHarvest() || w.updateBusy)
        return;
    qint64 productId = 0;
    // Tag 2 takes the product from the selected bookmark row; any other tag takes it from the
    // selected child node.
    if (tag == 2) {
        productId = BookmarkProductId(selectedBookmarkRow());
    } else {
        QTreeWidgetItem *node = w.selectedNode();
        if (!node || !node->parent())
            return;
        productId = TFrmMainBL2::nodeData(node);
    }
    if (productId == 0)
        return;
    rememberHarvestNode();
    startHarvest(ProductBookmark(w.database(), productId), false);
}

void EbayController::mnuSaveKatListClick()
{
    if (!canStartHarvest() || w.updateBusy)
        return;
    QTreeWidgetItem *node = w.selectedNode();
    if (!node || node->parent() || TFrmMainBL2::nodeData(node) == 0)
        return;
    rememberHarvestNode();
    startHarvest(CategoryBookmarks(w.database(), m_harvestNodeId), false);
}

void EbayController::aSaveListExecute()
{
    // The command is disabled at once; the handlers below and RefreshActionStates decide its state
    // afterwards.
    w.aSaveList->setEnabled(false);
    QTreeWidgetItem *node = w.selectedNode();
    if (!node)
        return;
    if (node->parent())
        mnuSaveListClick(1);
    else
        mnuSaveKatListClick();
}

void EbayController::pbDirectListClick()
{
    if (!canStartHarvest())
        return;
    QTreeWidgetItem *node = w.selectedNode();
    const qint64 productId = TFrmMainBL2::nodeData(node);
    if (!node || productId == 0)
        return;
    // A direct harvest uses the address in the field and the product of the selected node, not a
    // stored bookmark.
    startHarvest({HarvestBookmark{w.dfURL->text(), productId}}, true);
}

void EbayController::onHarvestFinished()
{
    hideStrip();
    // The flag is read and reset at once, so the next harvest starts as a bookmark harvest unless
    // set again.
    const bool direct = m_directHarvest;
    m_directHarvest = false;
    if (!direct) {
        w.aUpdateAllClosed->setEnabled(!w.updateBusy);
        w.aAutoUpdate->setEnabled(!w.updateBusy);
        w.aUpdateItems->setEnabled(true);
        w.aCancelUpdate->setEnabled(w.updateBusy);
    }
    // The direct harvest honours a close asked for during it as well: the question promised it.
    if (w.closeAfterHarvest) {
        w.closeIfRequested();
        if (w.isShutDown())
            return;
    }
    if (!direct) {
        // The item list shows what came in, as if the remembered node were selected again.
        CategoryTree *tree = categoryTree(w);
        QTreeWidgetItem *node = nullptr;
        // The node is looked up again by its remembered id and kind rather than kept as a pointer.
        switch (static_cast<CategoryTree::NodeKind>(m_harvestNodeKind)) {
        case CategoryTree::NodeKind::Product:
            node = tree->findProductNode(m_harvestNodeId);
            break;
        case CategoryTree::NodeKind::Category:
            node = tree->findCategoryNode(m_harvestNodeId);
            break;
        case CategoryTree::NodeKind::Alarm:
            node = tree->alarmNode();
            break;
        case CategoryTree::NodeKind::Watched:
            node = tree->watchedNode();
            break;
        case CategoryTree::NodeKind::None:
            break;
        }
        // When the found node is already current, tvChange is called directly; otherwise selecting
        // the node is left to refresh the list.
        if (node && w.tv->currentItem() != node)
            w.tv->setCurrentItem(node);
        else
            w.tvChange();
    }
    w.RefreshActionStates();
    emit harvestFinished();
}

void EbayController::FillBookmarkList()
{
    gui::FillBookmarkList(w.lvBookmark, w.database());
}

QTreeWidgetItem *EbayController::selectedBookmarkRow() const
{
    QTreeWidgetItem *row = w.lvBookmark->currentItem();
    // A current row that is not selected counts as no row, so popup commands and deletion need a
    // visible selection.
    return row && row->isSelected() ? row : nullptr;
}

void EbayController::ppmlvBookmarkPopup()
{
    const bool row = selectedBookmarkRow() != nullptr;
    for (QAction *a : {w.mnuDelBookmark, w.mnuBrowseURL2, w.mnuSaveList2})
        a->setEnabled(row);
}

void EbayController::mnuDelBookmarkClick()
{
    QTreeWidgetItem *row = selectedBookmarkRow();
    if (!row)
        return;
    // The list is refilled after deleting, so the removed row disappears.
    DeleteBookmark(w.database(), BookmarkProductId(row));
    FillBookmarkList();
    // The selected node may just have lost its last bookmark.
    w.hasBookmarks = w.store->selectedHasBookmarks();
    w.RefreshActionStates();
}

void EbayController::mnuBrowseURL2Click()
{
    QTreeWidgetItem *row = selectedBookmarkRow();
    if (!row)
        return;
    // The row's address is cached so the shared browse handler can switch to the browser page and
    // navigate to it.
    m_bookmarkUrl = BookmarkAddress(row);
    mnuBrowseURLClick();
}

} // namespace bidlark::gui
