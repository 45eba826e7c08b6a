/*
 * Gives tests a user's view of a TFrmMainBL2: widgets, menus, actions and a timer are found by
 * object name, and feature pages are reached through the window's page<T>(). Every pointer field
 * is filled once, while the WindowParts is being built, by a findChild over the window's whole
 * tree. So a WindowParts sees only children that exist at that moment, and a later change to the
 * window needs a fresh one from ui(). A field is null when no child of that type and name exists,
 * so a renamed or retyped control shows up as a null pointer. The ui() overloads accept the window
 * by reference, pointer or owning unique_ptr, and none takes ownership.
 */
#pragma once

// Reaches a main window's widgets and commands by their object names and its features by
// class, as a user's view of the window: tests never touch the window's members.
#include "gui/alerts/alarmpage.h"
#include "gui/analysis/chartpage.h"
#include "gui/analysis/statisticspage.h"
#include "gui/app/commandregistry.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/tfrmmainbl2.h"
#include "gui/ebay/bookmarkpage.h"
#include "gui/ebay/browserpage.h"
#include "gui/ebay/updatecontroller.h"
#include "gui/extras/feedbackpage.h"
#include "gui/store/categorytree.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storecontroller.h"
#include "gui/store/storepage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using bidlark::gui::MainWindowConfig;
using bidlark::gui::TFrmMainBL2;

struct WindowParts
{
    // Holds only a reference, so the window must outlive this object and every pointer read from
    // it.
    explicit WindowParts(TFrmMainBL2 &window) : w(window) {}

    // Declared before the pointer fields, so it is bound before their default initializers call
    // find; moving it below them would make find read an unbound reference.
    TFrmMainBL2 &w;

    // findChild searches the whole object tree and returns the first child matching both type and
    // name, or null. Names are passed as Latin-1 C strings.
    template<class T>
    T *find(const char *name) const
    {
        return w.findChild<T *>(QString::fromLatin1(name));
    }

    bidlark::gui::StorePage *store() const { return w.page<bidlark::gui::StorePage>(); }
    // Goes through store(), so it needs the store page to be reachable.
    bidlark::gui::StoreController *storeController() const { return store()->controller(); }
    bidlark::gui::BrowserPage *browser() const { return w.page<bidlark::gui::BrowserPage>(); }
    bidlark::gui::UpdateController *update() const { return w.page<bidlark::gui::UpdateController>(); }
    bidlark::gui::BookmarkPage *bookmarks() const { return w.page<bidlark::gui::BookmarkPage>(); }
    bidlark::gui::AlarmPage *alarms() const { return w.page<bidlark::gui::AlarmPage>(); }
    bidlark::gui::ChartPage *charts() const { return w.page<bidlark::gui::ChartPage>(); }
    bidlark::gui::StatisticsPage *statistics() const { return w.page<bidlark::gui::StatisticsPage>(); }
    // The jobs come back by reference straight from the window, not through page<T>().
    bidlark::gui::JobCoordinator &jobs() const { return w.jobs(); }

    // The lookup also checks the type, so a child named tv that is not a CategoryTree gives null.
    bidlark::gui::CategoryTree *tv = find<bidlark::gui::CategoryTree>("tv");
    bidlark::gui::ItemListView *lv = find<bidlark::gui::ItemListView>("lv");
    QTabWidget *pageMain = find<QTabWidget>("pageMain");
    QTabWidget *pageData = find<QTabWidget>("pageData");
    QLineEdit *dfURL = find<QLineEdit>("dfURL");
    QTreeWidget *lvStat = find<QTreeWidget>("lvStat");
    QTreeWidget *lvAlarm = find<QTreeWidget>("lvAlarm");
    QTreeWidget *lvBookmark = find<QTreeWidget>("lvBookmark");
    QTreeWidget *lvFeedback = find<QTreeWidget>("lvFeedback");
    QListWidget *lvSelStat = find<QListWidget>("lvSelStat");
    QWidget *panelUpdate = find<QWidget>("panelUpdate");
    QProgressBar *progressUpdate = find<QProgressBar>("progressUpdate");
    QLabel *lblUpdate = find<QLabel>("lblUpdate");
    QLabel *lblUpdate2 = find<QLabel>("lblUpdate2");
    QLabel *statusPanel = find<QLabel>("statusPanel");
    QLabel *lblCurrency = find<QLabel>("lblCurrency");
    QComboBox *cmbCur = find<QComboBox>("cmbCur");
    // A QTimer is no widget, but findChild finds any QObject child, so the timer must be parented
    // into the window's tree.
    QTimer *Timer1 = find<QTimer>("Timer1");
    QToolBar *panelToolbar = find<QToolBar>("panelToolbar");
    QToolBar *panelAdress = find<QToolBar>("panelAdress");
    QSplitter *Splitter1 = find<QSplitter>("Splitter1");
    QSplitter *Splitter2 = find<QSplitter>("Splitter2");
    QWidget *tabBrowser = find<QWidget>("tabBrowser");
    QWidget *tabData = find<QWidget>("tabData");
    QWidget *tabGrid = find<QWidget>("tabGrid");
    QWidget *tabStatistik = find<QWidget>("tabStatistik");
    QWidget *tabChart = find<QWidget>("tabChart");
    QWidget *tabAlarme = find<QWidget>("tabAlarme");
    QWidget *tabBookmark = find<QWidget>("tabBookmark");
    QWidget *tabFeedback = find<QWidget>("tabFeedback");
    QWidget *tabUebersicht = find<QWidget>("tabUebersicht");
    QWidget *tc = find<QWidget>("tc");
    QWidget *tc2 = find<QWidget>("tc2");
    QWidget *browserContainer = find<QWidget>("browserContainer");
    QWidget *browserUeContainer = find<QWidget>("browserUeContainer");
    QToolButton *pbNavPrev = find<QToolButton>("pbNavPrev");
    QToolButton *pbNavNext = find<QToolButton>("pbNavNext");
    QToolButton *pbNavRefresh = find<QToolButton>("pbNavRefresh");
    QToolButton *pbHome = find<QToolButton>("pbHome");
    QToolButton *pbSaveItem = find<QToolButton>("pbSaveItem");
    QToolButton *pbDirectList = find<QToolButton>("pbDirectList");
    QToolButton *pbSaveList = find<QToolButton>("pbSaveList");
    QToolButton *pbItemUpdate = find<QToolButton>("pbItemUpdate");
    QToolButton *pbFilter = find<QToolButton>("pbFilter");
    QToolButton *pbNavGo = find<QToolButton>("pbNavGo");
    // Menus, including the pop-up menus, are found the same way, so each one must be a child of
    // the window to be reached.
    QMenu *mnuFile = find<QMenu>("mnuFile");
    QMenu *mnuBrowser = find<QMenu>("mnuBrowser");
    QMenu *mnuEdit = find<QMenu>("mnuEdit");
    QMenu *mnuHelp = find<QMenu>("mnuHelp");
    QMenu *ppmTv = find<QMenu>("ppmTv");
    QMenu *mnuAutomove = find<QMenu>("mnuAutomove");
    QMenu *mnuCompareList = find<QMenu>("mnuCompareList");
    QMenu *ppmLv = find<QMenu>("ppmLv");
    QMenu *ppmlvBookmark = find<QMenu>("ppmlvBookmark");
    QMenu *ppmAuswert = find<QMenu>("ppmAuswert");
    QMenu *ppmTaskbar = find<QMenu>("ppmTaskbar");
    // Commands are looked up as actions apart from their tool buttons; aNavPrev and pbNavPrev are
    // two separate objects.
    QAction *aNavPrev = find<QAction>("aNavPrev");
    QAction *aNavNext = find<QAction>("aNavNext");
    QAction *aNavRefresh = find<QAction>("aNavRefresh");
    QAction *aNavGo = find<QAction>("aNavGo");
    QAction *aHome = find<QAction>("aHome");
    QAction *aSaveItem = find<QAction>("aSaveItem");
    QAction *aQuickSaveItem = find<QAction>("aQuickSaveItem");
    QAction *aItemInBrowser = find<QAction>("aItemInBrowser");
    QAction *aViewSellerItems = find<QAction>("aViewSellerItems");
    QAction *aEditItem = find<QAction>("aEditItem");
    QAction *aDeleteItem = find<QAction>("aDeleteItem");
    QAction *aNewKategorie = find<QAction>("aNewKategorie");
    // Both mnuNewKategorie and aNewKategorie are actions and are looked up separately, each under
    // its own name.
    QAction *mnuNewKategorie = find<QAction>("mnuNewKategorie");
    QAction *aNewProdukt = find<QAction>("aNewProdukt");
    QAction *aEditKategorie = find<QAction>("aEditKategorie");
    QAction *aDeleteKategorie = find<QAction>("aDeleteKategorie");
    QAction *aFindItem = find<QAction>("aFindItem");
    QAction *mnuFullCollapse = find<QAction>("mnuFullCollapse");
    QAction *mnuAutomoveRegion = find<QAction>("mnuAutomoveRegion");
    QAction *mnuAutomoveCountry = find<QAction>("mnuAutomoveCountry");
    QAction *mnuAutomoveSeller = find<QAction>("mnuAutomoveSeller");
    QAction *mnuAutomoveTitle = find<QAction>("mnuAutomoveTitle");
    QAction *aAutoUpdate = find<QAction>("aAutoUpdate");
    QAction *aUpdateAllClosed = find<QAction>("aUpdateAllClosed");
    QAction *aUpdateItems = find<QAction>("aUpdateItems");
    QAction *aUpdateItem = find<QAction>("aUpdateItem");
    QAction *aCancelUpdate = find<QAction>("aCancelUpdate");
    QAction *aSaveList = find<QAction>("aSaveList");
    QAction *aDirectList = find<QAction>("aDirectList");
    QAction *mnuSaveURL = find<QAction>("mnuSaveURL");
    QAction *mnuBrowseURL = find<QAction>("mnuBrowseURL");
    QAction *mnuSaveList = find<QAction>("mnuSaveList");
    QAction *mnuSaveKatList = find<QAction>("mnuSaveKatList");
    QAction *mnuDelBookmark = find<QAction>("mnuDelBookmark");
    QAction *mnuBrowseURL2 = find<QAction>("mnuBrowseURL2");
    QAction *mnuSaveList2 = find<QAction>("mnuSaveList2");
    QAction *aFilter = find<QAction>("aFilter");
    QAction *mnuFilterItems = find<QAction>("mnuFilterItems");
    QAction *mnuAuswFilter = find<QAction>("mnuAuswFilter");
    QAction *mnuPrintAuswert = find<QAction>("mnuPrintAuswert");
    QAction *mnuPreviewAuswert = find<QAction>("mnuPreviewAuswert");
    QAction *mnuAlarmSet = find<QAction>("mnuAlarmSet");
    QAction *mnuWatchItem = find<QAction>("mnuWatchItem");
    QAction *mnuFeedback = find<QAction>("mnuFeedback");
    QAction *mnuFeedbackName = find<QAction>("mnuFeedbackName");
    QAction *mnuCancelFeedback = find<QAction>("mnuCancelFeedback");
    QAction *mnuClCopy = find<QAction>("mnuClCopy");
    QAction *mnuClView = find<QAction>("mnuClView");
    QAction *aExportKat = find<QAction>("aExportKat");
    QAction *aExportAsDb = find<QAction>("aExportAsDb");
    QAction *mnuExportDB = find<QAction>("mnuExportDB");
    QAction *mnuImportFromDb = find<QAction>("mnuImportFromDb");
    QAction *mnuOptions = find<QAction>("mnuOptions");
    QAction *mnuLookForUpdate = find<QAction>("mnuLookForUpdate");
    QAction *mnuClose = find<QAction>("mnuClose");
    QAction *mnuHlpThema = find<QAction>("mnuHlpThema");
    QAction *mnuAbout = find<QAction>("mnuAbout");
    QAction *mnuRestore = find<QAction>("mnuRestore");
    QAction *mnuTBAbout = find<QAction>("mnuTBAbout");
    QAction *mnuTBClose = find<QAction>("mnuTBClose");
};

// Builds a new WindowParts for each call, so it reflects the window's children at that moment.
inline WindowParts ui(TFrmMainBL2 &w)
{
    return WindowParts(w);
}
// The pointer is dereferenced, so it must not be null.
inline WindowParts ui(TFrmMainBL2 *w)
{
    return WindowParts(*w);
}
// Only borrows the window; the unique_ptr keeps ownership and must hold a window.
inline WindowParts ui(const std::unique_ptr<TFrmMainBL2> &w)
{
    return WindowParts(*w);
}
