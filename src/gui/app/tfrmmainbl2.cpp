#include "gui/app/tfrmmainbl2.h"

#include "core/store/schema.h"
#include "gui/app/guiuserinterface.h"
#include "gui/app/imagelists.h"
#include "gui/app/trayicon.h"
#include "gui/ebay/ebaycontroller.h"
#include "gui/store/storecontroller.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

using namespace bidlark;

// The icons are compiled into the static GUI library, whose resources must be registered by hand.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// Days since 1899-12-30 00:00 with the time of day as the fraction (local time).
double dayNumberNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(now.date()));
    return days + now.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

MainWindowConfig MainWindowConfig::forProgram(const QString &programPath)
{
    MainWindowConfig c;
    c.location = resolveDataLocation(programPath);
    c.runtimeFolder = bidlark::runtimeFolder(programPath);
    return c;
}

TFrmMainBL2::TFrmMainBL2(const MainWindowConfig &config, UserInterface *ui, QWidget *parent)
    : QMainWindow(parent), m_config(config)
{
    initIconResources();
    if (ui) {
        m_ui = ui;
    } else {
        m_ownUi = std::make_unique<gui::GuiUserInterface>(this);
        m_ui = m_ownUi.get();
    }
    setObjectName(QStringLiteral("FrmMainBL2"));
    setMinimumHeight(200);
    setWindowIcon(gui::actionIcon(QStringLiteral("app")));

    createActions();
    createMenus();
    createLayout();
    createStore();
    createEbay();
    connectCommands();
    startUp();
}

TFrmMainBL2::~TFrmMainBL2()
{
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, nullptr, this, nullptr);
    // The jobs hold pointers to this window's flags and database: end them while those live,
    // not later among the child objects that QObject removes after this body.
    delete ebay;
    ebay = nullptr;
}

// The start-up of the window, in the program's order.
void TFrmMainBL2::startUp()
{
    // 1. Minimise and restore reach the tray handling through changeEvent().
    m_tray = new gui::TrayIcon(ppmTaskbar, this);
    connect(m_tray, &gui::TrayIcon::restoreRequested, this, &TFrmMainBL2::mnuRestoreClick);

    // 2. Lists, run flags, sort states (the members start cleared), month and weekday lists.
    // The label lists always hold 12 and 7 entries, empty until a pack names them, so the
    // charts can label every bucket even when no pack is found.
    columnSequence.clear();
    columnVisible.clear();
    monthNames = QStringList(12, QString());
    weekdayNames = QStringList(7, QString());

    // 3. The chart selector's five kinds.
    for (int i = 0; i < 5; ++i)
        lvSelStat->addItem(new QListWidgetItem(gui::ilStatIcon(i), QString()));

    // 4. Settings, and what belongs to the window.
    settings = Settings::loadFile(m_config.location.iniFile);
    columnSequence = settings.lvSequence;
    columnVisible = settings.lvVisible;
    itemFilter = ItemFilter::fromSettings(settings);
    applyWindowSettings();

    // 5. The home address.
    dfURL->setText(settings.defaultURL);

    // 6. Language pack and its texts, with the item list columns.
    LoadLanguage();

    // 7 - 9. Database: open or create, schema, upgrade checks.
    const Schema::OpenResult opened = Schema::openDatabase(m_db, m_config.location.dbFile, *m_ui,
                                                           [this](int id) { return LangText(id); });
    if (opened == Schema::OpenResult::CannotOpen) {
        ShowMessageBox(LangText(1053), LangText(1185), MbError);
        m_startResult = StartResult::CannotOpenDatabase;
        return;
    }
    if (opened == Schema::OpenResult::CheckFailed)
        m_startResult = StartResult::EndAtLoopStart;

    // 10. The tree; the fill selects the alarm node.
    FillTree();

    // 11. Automatic updates.
    updateOnStartPending = settings.updateStart;
    nextAutoUpdate = dayNumberNow();
    if (settings.autoTime != 0)
        nextAutoUpdate += settings.autoTime / 1440.0;

    // 12.
    setWindowTitle(QStringLiteral("Bidlark 2") + QStringLiteral(".1"));

    // 14. Site addresses and the page handling of the pages in front.
    connect(pageMain, &QTabWidget::currentChanged, this, &TFrmMainBL2::pageMainChange);
    connect(pageData, &QTabWidget::currentChanged, this, &TFrmMainBL2::pageDataChange);
    SelectSiteUrls();
    pageMainChange();
    if (pageData->currentIndex() > PageChart)
        pageDataChange();

    // 15. Hidden item list columns.
    applyColumnVisibility();

    // 16. The feedback page shows only while a feedback reading is in front.
    pageData->setTabVisible(PageFeedback, false);

    // 17. The alarm node's icon.
    UpdateAlarmState(false);

    // Command enabling runs whenever the application goes idle; it reads only widget state and
    // flags, never the database.
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TFrmMainBL2::RefreshActionStates);
    RefreshActionStates();

    Timer1->start();
}

void TFrmMainBL2::applyWindowSettings()
{
    if (settings.wndState == 2) {
        move(settings.left, settings.top);
        resize(settings.width, settings.height);
        setWindowState(Qt::WindowMaximized);
    } else {
        move(qMax(0, settings.left), qMax(0, settings.top));
        resize(settings.width, settings.height);
    }
    Splitter1->setSizes({settings.tvWidth, qMax(1, settings.width - settings.tvWidth)});
    pageMain->setCurrentIndex(settings.pmIx);
    pageData->setCurrentIndex(settings.pdIx);
    Splitter2->setSizes({qMax(1, settings.height - settings.tc2Height), settings.tc2Height});
    if (settings.selIx >= 0 && settings.selIx < lvSelStat->count())
        lvSelStat->setCurrentRow(settings.selIx);
}

void TFrmMainBL2::applyColumnVisibility()
{
    for (int c = 1; c < kItemListColumns; ++c)
        lv->setColumnHidden(c, columnVisible.value(c - 1) == QLatin1String("0"));
    lv->setColumnHidden(0, false);
}

int TFrmMainBL2::ShowMessageBox(const QString &text, const QString &caption, int flags)
{
    return m_ui->showMessageBox(text, caption, flags);
}

void TFrmMainBL2::ShowPlainMessage(const QString &text)
{
    m_ui->showPlainMessage(text);
}

// --- command states -----------------------------------------------------------------------

qint64 TFrmMainBL2::nodeData(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toLongLong() : 0;
}

QTreeWidgetItem *TFrmMainBL2::selectedNode() const
{
    QTreeWidgetItem *node = tv->currentItem();
    return node && node->isSelected() ? node : nullptr;
}

bool TFrmMainBL2::selectionIsCategoryOrProduct() const
{
    return nodeData(selectedNode()) != 0;
}

bool TFrmMainBL2::selectionIsProduct() const
{
    const QTreeWidgetItem *node = selectedNode();
    return node && node->parent();
}

void TFrmMainBL2::RefreshActionStates()
{
    if (m_shutDown)
        return;
    const int outer = pageMain->currentIndex();
    const bool browserPage = outer == PageBrowser;
    const bool catOrProd = selectionIsCategoryOrProduct();
    const bool product = selectionIsProduct();
    const QItemSelectionModel *selection = lv->selectionModel();
    const bool rowSelected = selection && selection->hasSelection();

    for (QAction *a : {aNewProdukt, aDeleteKategorie, aEditKategorie, aExportKat, mnuFilterItems})
        a->setEnabled(catOrProd);
    // Also off while a save waits for its page.
    aSaveItem->setEnabled(browserPage && browserItemNumber != 0 && !harvestBusy && !ebay->isSaving());
    aQuickSaveItem->setEnabled(aSaveItem->isEnabled() && product);
    for (QAction *a : {aNavPrev, aNavNext, aNavRefresh, aHome})
        a->setEnabled(browserPage);
    dfURL->setEnabled(browserPage);
    aNavGo->setEnabled(browserPage && !dfURL->text().isEmpty());
    aEditItem->setEnabled(rowSelected && catOrProd);
    aDeleteItem->setEnabled(rowSelected && catOrProd);
    aItemInBrowser->setEnabled(rowSelected);
    aViewSellerItems->setEnabled(rowSelected);
    aUpdateItems->setEnabled(catOrProd && !updateBusy && !harvestBusy);
    aFindItem->setEnabled(outer == PageData && pageData->currentIndex() == PageGrid && catOrProd);
    aCancelUpdate->setEnabled(updateBusy || harvestBusy);
    aSaveList->setEnabled(hasBookmarks && !harvestBusy && !updateBusy && outer == PageData);
    mnuCancelFeedback->setEnabled(feedbackBusy);
    mnuFeedbackName->setEnabled(!feedbackBusy);
    pbDirectList->setEnabled(!harvestBusy && dfURL->text().contains(QLatin1String("search.dll?")) && product);

    // The live filter, not the settings mirror: that one is written only at shutdown.
    if (pbFilter->isChecked() != itemFilter.active) {
        pbFilter->setChecked(itemFilter.active);
        UpdateFilterButton();
    }
}

// --- page changes -------------------------------------------------------------------------

void TFrmMainBL2::pageMainChange()
{
    RefreshActionStates();
    // The item search belongs to the item list: it closes when the list is out of sight. The
    // overview page builds its figures with its own feature.
    const int page = pageMain->currentIndex();
    if (page == PageBrowser || page == PageOverview)
        store->closeFindDialog();
}

void TFrmMainBL2::pageDataChange()
{
    const int page = pageData->currentIndex();
    // Every page but the list and the feedback page hides the list, and with it the search.
    if (page != PageGrid && page != PageFeedback)
        store->closeFindDialog();
    switch (page) {
    case PageGrid:
        FillItemList();
        break;
    case PageBookmark:
        FillBookmarkList();
        break;
    default:
        break;
    }
}

// --- close protocol -----------------------------------------------------------------------

bool TFrmMainBL2::closeQuery()
{
    if (updateBusy)
        return askToEndJob(updateBusy, updateContinue, closeAfterUpdate, 1075);
    if (harvestBusy)
        return askToEndJob(harvestBusy, harvestContinue, closeAfterHarvest, 1193);
    if (feedbackBusy)
        return askToEndJob(feedbackBusy, feedbackContinue, closeAfterFeedback, 1303);
    return true;
}

// The question is modal but the job goes on while it is open. When the job has ended by the
// time the user says Yes, nothing is left to close the window: go on closing here, and take back
// the close-after flag so that no later job closes the window unasked.
bool TFrmMainBL2::askToEndJob(const bool &busy, bool &cont, bool &closeAfter, int questionId)
{
    if (ShowMessageBox(LangText(questionId), LangText(1186), MbQuestion) != IdYes)
        return false;
    cont = false;
    closeAfter = true;
    if (ebay)
        ebay->closeRequested();
    if (busy || m_shutDown)
        return false;
    closeAfter = false;
    return closeQuery();
}

void TFrmMainBL2::closeEvent(QCloseEvent *event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    // A Yes lets the running job finish its current step; it closes the window again when it
    // has ended, and that close shuts down. The window stays until then, since the job still
    // runs inside it.
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

void TFrmMainBL2::closeIfRequested()
{
    if ((closeAfterUpdate && !updateBusy) || (closeAfterHarvest && !harvestBusy)
        || (closeAfterFeedback && !feedbackBusy))
        close();
}

void TFrmMainBL2::collectWindowSettings()
{
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMaximized)
        settings.wndState = 2;
    else if ((state & Qt::WindowMinimized) || trayIconShown)
        settings.wndState = 1;
    else
        settings.wndState = 0;
    if (settings.wndState != 2) {
        settings.left = x();
        settings.top = y();
        settings.width = width();
        settings.height = height();
    }
    settings.pmIx = pageMain->currentIndex();
    settings.pdIx = pageData->currentIndex();
    settings.selIx = lvSelStat->currentRow() >= 0 ? lvSelStat->currentRow() : 0;
    settings.lvSequence = columnSequence;
    settings.lvVisible = columnVisible;
    itemFilter.toSettings(settings);
}

void TFrmMainBL2::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    Timer1->stop();
    if (ebay)
        ebay->shutDown();
    if (trayIconShown) {
        m_tray->remove();
        trayIconShown = false;
    }
    m_language.reset();
    m_db.close();
    monthNames.clear();
    weekdayNames.clear();
    collectWindowSettings();
    if (!settings.saveFile(m_config.location.iniFile))
        qWarning("bidlark: the settings file %s cannot be written", qPrintable(m_config.location.iniFile));
    columnSequence.clear();
    columnVisible.clear();
    emit shutDownDone();
}

// --- notification-area icon ---------------------------------------------------------------

void TFrmMainBL2::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = windowState() & Qt::WindowMinimized;
    if (minimized && !m_wasMinimized)
        onApplicationMinimized();
    else if (!minimized && m_wasMinimized)
        onApplicationRestored();
    m_wasMinimized = minimized;
}

void TFrmMainBL2::onApplicationMinimized()
{
    if (!settings.taskbar || !m_tray->isAvailable())
        return;
    m_tray->add();
    trayIconShown = true;
    // Hiding from inside the state change confuses some window managers: do it right after.
    QTimer::singleShot(0, this, [this] {
        if (trayIconShown)
            hide();
    });
}

void TFrmMainBL2::onApplicationRestored()
{
    if (!settings.taskbar)
        return;
    m_tray->remove();
    trayIconShown = false;
}

void TFrmMainBL2::mnuRestoreClick()
{
    m_tray->remove();
    trayIconShown = false;
    bringToFront();
}

void TFrmMainBL2::bringToFront()
{
    if (m_shutDown)
        return;
    if (trayIconShown) {
        m_tray->remove();
        trayIconShown = false;
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TFrmMainBL2::mnuTBAboutClick()
{
    mnuAboutClick();
}

void TFrmMainBL2::mnuTBCloseClick()
{
    // The icon goes first; when the close is then refused the window comes back, so the program
    // never sits hidden without icon and task bar entry.
    const bool wasInTray = trayIconShown;
    m_tray->remove();
    trayIconShown = false;
    if (!close() && wasInTray)
        bringToFront();
}

void TFrmMainBL2::mnuCloseClick()
{
    close();
}

// --- help ---------------------------------------------------------------------------------

QString TFrmMainBL2::HelpFileName() const
{
    return Language::helpFile(m_config.runtimeFolder, settings.language);
}

void TFrmMainBL2::mnuHlpThemaClick()
{
    // Nothing is reported when the page is missing.
    const QString file = HelpFileName();
    if (QFileInfo::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// --- tree ---------------------------------------------------------------------------------

// FillTree, tvChange and FillItemList: mainstore.cpp

void TFrmMainBL2::UpdateAlarmState(bool) {}
void TFrmMainBL2::doWatchItem() {}
void TFrmMainBL2::checkWatchItem() {}
void TFrmMainBL2::UpdateFilterButton() {}
