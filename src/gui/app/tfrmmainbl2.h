#pragma once

#include "core/app/datapaths.h"
#include "core/app/language.h"
#include "core/analysis/itemfilter.h"
#include "core/app/settings.h"
#include "core/store/database.h"
#include "gui/app/qttranslation.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QSplitter;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace bidlark {
class StoreController;
class UserInterface;
}

namespace bidlark::gui {
class EbayController;
class TrayIcon;
}

// Where one main window finds its files. The program takes them from its own path; tests give
// temporary folders so that several windows can run side by side.
struct MainWindowConfig
{
    bidlark::DataLocation location; // settings, database and generated page
    QString runtimeFolder;          // holds language/ and help/

    static MainWindowConfig forProgram(const QString &programPath);
};

// The program's one main window. It owns the shared state (database, language pack, settings,
// run flags, column order), builds the command structure and runs the start-up and close
// protocols. Pages and jobs live in their own classes; the window wires them to its commands.
//
// Components and shared state that the rest of the program reaches carry the names the program
// has always used for them (`tv`, `lv`, `aSaveItem`, `updateBusy`, ...) and are public, so the
// page and job classes can be wired in without a layer of accessors.
class TFrmMainBL2 final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmMainBL2)

public:
    enum class StartResult {
        Ok,
        CannotOpenDatabase, // text 1053 was shown: the program ends at once
        EndAtLoopStart      // a table check was refused or failed: end when the loop starts
    };

    // ui: where message boxes go; nullptr gives the window its own message boxes.
    explicit TFrmMainBL2(const MainWindowConfig &config, bidlark::UserInterface *ui = nullptr,
                         QWidget *parent = nullptr);
    ~TFrmMainBL2() override;

    StartResult startResult() const { return m_startResult; }
    const MainWindowConfig &config() const { return m_config; }

    // --- shared services -------------------------------------------------------------------
    bidlark::Database &database() { return m_db; }
    const bidlark::Language *language() const { return m_language.get(); }
    // Qt's own dialog texts in the locale the pack names (text 4000).
    const bidlark::gui::QtTranslation &qtTranslation() const { return m_qtTranslation; }
    QString LangText(int id) const { return bidlark::LangText(m_language.get(), id); }
    bidlark::UserInterface &userInterface() { return *m_ui; }
    // Flags 16 (error), 36 (question, Yes = 6) or 64 (information).
    int ShowMessageBox(const QString &text, const QString &caption, int flags);
    void ShowPlainMessage(const QString &text);

    // --- shared state ----------------------------------------------------------------------
    bidlark::Settings settings; // mirrors of every settings key, written back at shutdown
    QStringList columnSequence; // tags of item list columns 1 to 19 in display order
    QStringList columnVisible;  // "1" shown / "0" hidden, for item list columns 1 to 19
    QStringList monthNames;     // 12 chart labels (text 1111)
    QStringList weekdayNames;   // 7 chart labels (text 1112)

    bool updateBusy = false;
    bool updateContinue = false;
    bool closeAfterUpdate = false;
    bool harvestBusy = false;
    bool harvestContinue = false;
    bool closeAfterHarvest = false;
    bool feedbackBusy = false;
    bool feedbackContinue = false;
    bool closeAfterFeedback = false;
    bool trayIconShown = false;
    bool watchCheckBusy = false; // the timer's watched-item check waits for an answer
    bool updateOnStartPending = false;
    double nextAutoUpdate = 0; // day number, local time
    QString lastProductName;
    bool hasBookmarks = false;
    bidlark::ItemFilter itemFilter; // read from the settings at start-up, written back at shutdown
    // The tree, the item list and their commands (mainstore.cpp); tv and lv are its views.
    bidlark::StoreController *store = nullptr;
    // The browser pane, the update run with its timer, saving and harvesting (mainebay.cpp).
    bidlark::gui::EbayController *ebay = nullptr;
    int findPosition = 0;
    // Sort column and direction of lv, lvStat and lvFeedback; -1 = none / descending.
    int lvSortColumn = -1;
    int lvSortDirection = -1;
    int lvStatSortColumn = -1;
    int lvStatSortDirection = -1;
    int lvFeedbackSortColumn = -1;
    int lvFeedbackSortDirection = -1;
    // The item number the browser's current address names (ItemNumberFromUrl), kept up to date
    // by the browser's navigation handling so the idle command check stays cheap.
    qint64 browserItemNumber = 0;

    // --- item list columns -----------------------------------------------------------------
    // Column c of lv: caption, tag (the column's kind, 1..19; 0 for the number column) and
    // alignment, as LoadLanguage set them from columnSequence. They are also put into the
    // list's model as header data (DisplayRole, Qt::UserRole, TextAlignmentRole).
    struct ListColumn
    {
        QString caption;
        int tag = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    static constexpr int kItemListColumns = 20;
    const ListColumn &lvColumn(int c) const { return m_lvColumns.at(c); }
    void applyItemListHeader();

    // --- operations ------------------------------------------------------------------------
    void RefreshActionStates();
    void LoadLanguage();
    // The options dialog's language change: loads the pack, applies it, renames the alarm node.
    void ChangeLanguage(const QString &name);
    QString HelpFileName() const;
    void bringToFront(); // a second start of the program asked for us

    // Node helpers: a node's data is its category or product id; the special nodes carry 0.
    static qint64 nodeData(const QTreeWidgetItem *node);
    QTreeWidgetItem *selectedNode() const;
    bool selectionIsCategoryOrProduct() const;
    bool selectionIsProduct() const;

    // Hooks of later features; their owners fill the bodies.
    void FillTree();
    void FillItemList();
    void UpdateAlarmState(bool fillList);
    void doWatchItem();
    void checkWatchItem(); // the timer's end warning for watched items
    void SelectSiteUrls();
    void FillBookmarkList();
    void UpdateFilterButton();

    // Runs the close protocol again when a job ended after it was asked to close the window.
    void closeIfRequested();
    // The close protocol has run to its end: the database is closed and the settings written.
    bool isShutDown() const { return m_shutDown; }

    // --- components (object names as the program has always named them) -------------------
    QToolBar *panelToolbar = nullptr;
    QToolBar *panelAdress = nullptr;
    QToolButton *pbNavPrev = nullptr;
    QToolButton *pbNavNext = nullptr;
    QToolButton *pbNavRefresh = nullptr;
    QToolButton *pbHome = nullptr;
    QToolButton *pbSaveItem = nullptr;
    QToolButton *pbDirectList = nullptr;
    QToolButton *pbSaveList = nullptr;
    QToolButton *pbItemUpdate = nullptr;
    QToolButton *pbFilter = nullptr;
    QToolButton *pbNavGo = nullptr;
    QLineEdit *dfURL = nullptr;

    QTabWidget *pageMain = nullptr;
    QWidget *tabBrowser = nullptr;
    QWidget *browserContainer = nullptr; // the browser pane is created in here on first use
    QWidget *tabData = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTreeWidget *tv = nullptr;
    QTabWidget *pageData = nullptr;
    QWidget *tabGrid = nullptr;
    QTreeView *lv = nullptr;
    QWidget *tabStatistik = nullptr;
    QTreeWidget *lvStat = nullptr;
    QWidget *tabChart = nullptr;
    QListWidget *lvSelStat = nullptr;
    QLabel *lblCurrency = nullptr;
    QComboBox *cmbCur = nullptr;
    QSplitter *Splitter2 = nullptr;
    QWidget *tc = nullptr;
    QWidget *tc2 = nullptr;
    QWidget *tabAlarme = nullptr;
    QTreeWidget *lvAlarm = nullptr;
    QWidget *tabBookmark = nullptr;
    QTreeWidget *lvBookmark = nullptr;
    QWidget *tabFeedback = nullptr;
    QTreeWidget *lvFeedback = nullptr;
    QWidget *tabUebersicht = nullptr;
    QWidget *browserUeContainer = nullptr; // the overview's browser pane goes in here

    QWidget *panelUpdate = nullptr;
    QLabel *lblUpdate = nullptr;
    QProgressBar *progressUpdate = nullptr;
    QLabel *lblUpdate2 = nullptr;
    QLabel *statusPanel = nullptr; // first panel of the status bar: the browser's status text

    QTimer *Timer1 = nullptr;

    // Actions of actionMain.
    QAction *aNavPrev = nullptr;
    QAction *aNavNext = nullptr;
    QAction *aNavRefresh = nullptr;
    QAction *aSaveItem = nullptr;
    QAction *aNavGo = nullptr;
    QAction *aEditItem = nullptr;
    QAction *aDeleteItem = nullptr;
    QAction *aNewKategorie = nullptr;
    QAction *aNewProdukt = nullptr;
    QAction *aEditKategorie = nullptr;
    QAction *aDeleteKategorie = nullptr;
    QAction *aAutoUpdate = nullptr;
    QAction *aHome = nullptr;
    QAction *aItemInBrowser = nullptr;
    QAction *aUpdateItems = nullptr;
    QAction *aUpdateItem = nullptr;
    QAction *aFindItem = nullptr;
    QAction *aCancelUpdate = nullptr;
    QAction *aViewSellerItems = nullptr;
    QAction *aQuickSaveItem = nullptr;
    QAction *aUpdateAllClosed = nullptr;
    QAction *aExportKat = nullptr;
    QAction *aExportAsDb = nullptr;
    QAction *aSaveList = nullptr;

    // Menus and their own items.
    QMenu *mnuFile = nullptr;
    QMenu *mnuBrowser = nullptr;
    QMenu *mnuEdit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuOptions = nullptr;
    QAction *mnuLookForUpdate = nullptr;
    QAction *mnuExportDB = nullptr;
    QAction *mnuImportFromDb = nullptr;
    QAction *mnuClose = nullptr;
    QAction *mnuCancelFeedback = nullptr;
    QAction *mnuFeedbackName = nullptr;
    QAction *mnuHlpThema = nullptr;
    QAction *mnuAbout = nullptr;

    QMenu *ppmTv = nullptr;
    QAction *mnuNewKategorie = nullptr;
    QAction *mnuSaveURL = nullptr;
    QAction *mnuBrowseURL = nullptr;
    QAction *mnuSaveList = nullptr;
    QAction *mnuSaveKatList = nullptr;
    QAction *mnuFullCollapse = nullptr;
    QAction *mnuAlarmSet = nullptr;

    QMenu *ppmLv = nullptr;
    QMenu *mnuAutomove = nullptr;
    QAction *mnuAutomoveRegion = nullptr;
    QAction *mnuAutomoveCountry = nullptr;
    QAction *mnuAutomoveSeller = nullptr;
    QAction *mnuAutomoveTitle = nullptr;
    QAction *mnuWatchItem = nullptr;
    QAction *mnuFilterItems = nullptr;
    QMenu *mnuCompareList = nullptr;
    QAction *mnuClCopy = nullptr;
    QAction *mnuClView = nullptr;
    QAction *mnuFeedback = nullptr;

    QMenu *ppmlvBookmark = nullptr;
    QAction *mnuDelBookmark = nullptr;
    QAction *mnuBrowseURL2 = nullptr;
    QAction *mnuSaveList2 = nullptr;

    QMenu *ppmAuswert = nullptr;
    QAction *mnuPrintAuswert = nullptr;
    QAction *mnuPreviewAuswert = nullptr;
    QAction *mnuAuswFilter = nullptr;

    QMenu *ppmTaskbar = nullptr;
    QAction *mnuRestore = nullptr;
    QAction *mnuTBAbout = nullptr;
    QAction *mnuTBClose = nullptr;

    // Page indexes of pageMain and pageData.
    enum MainPage { PageBrowser = 0, PageData = 1, PageOverview = 2 };
    enum DataPage { PageGrid = 0, PageStatistik = 1, PageChart = 2, PageAlarme = 3, PageBookmark = 4, PageFeedback = 5 };

    bidlark::gui::TrayIcon *trayIcon() const { return m_tray; }

signals:
    // The close protocol has shut everything down: the settings are written.
    void shutDownDone();

public slots:
    // Command handlers. Those of features still to come do nothing yet.
    void aNavPrevExecute();
    void aNavNextExecute();
    void aNavRefreshExecute();
    void aSaveItemExecute();
    void aNavGoExecute();
    void aEditItemExecute();
    void aDeleteItemExecute();
    void aNewKategorieExecute();
    void aNewProduktExecute();
    void aEditKategorieExecute();
    void aDeleteKategorieExecute();
    void aAutoUpdateExecute();
    void aHomeExecute();
    void aItemInBrowserExecute();
    void aUpdateItemsExecute();
    void aUpdateItemExecute();
    void aFindItemExecute();
    void aCancelUpdateExecute();
    void aViewSellerItemsExecute();
    void aQuickSaveItemExecute();
    void aUpdateAllClosedExecute();
    void aExportKatExecute();
    void aExportAsDbExecute();
    void aSaveListExecute();
    void pbDirectListClick();
    void pbFilterClick();

    void mnuOptionsClick();
    void mnuLookForUpdateClick();
    void mnuExportDBClick();
    void mnuImportFromDbClick();
    void mnuCloseClick();
    void mnuCancelFeedbackClick();
    void mnuFeedbackNameClick();
    void mnuHlpThemaClick();
    void mnuAboutClick();
    void mnuSaveURLClick();
    void mnuBrowseURLClick();
    void mnuSaveListClick(); // mnuSaveList (tag 1) and mnuSaveList2 (tag 2)
    void mnuSaveKatListClick();
    void mnuFullCollapseClick();
    void mnuAlarmSetClick();
    void mnuAutomoveClick(); // tags 1 region, 2 country, 3 seller, 4 title
    void mnuWatchItemClick();
    void mnuFilterItemsClick();
    void mnuCompareListClick(); // tags 1 copy, 2 view
    void mnuFeedbackClick();
    void mnuDelBookmarkClick();
    void mnuAuswertClick(); // tags 1 print, 2 preview
    void mnuAuswFilterClick();
    void mnuRestoreClick();
    void mnuTBAboutClick();
    void mnuTBCloseClick();

    void pageMainChange();
    void pageDataChange();
    void tvChange();
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // mainwindowlayout.cpp
    void createActions();
    void createMenus();
    void createLayout();
    void connectCommands();
    // mainstore.cpp
    void createStore();
    void ppmLvPopup();
    // mainebay.cpp
    void createEbay();

    void startUp();
    void applyWindowSettings();
    void applyColumnVisibility();
    // Steps 1 to 3 of the close protocol; false keeps the window open.
    bool closeQuery();
    // Asks whether a running job should end (text questionId); Yes clears its continue flag and
    // sets its close-after flag. True when the close may go on at once.
    bool askToEndJob(const bool &busy, bool &cont, bool &closeAfter, int questionId);
    void shutDown();
    void collectWindowSettings();

    void applyMainTexts();
    void applyListTitles();
    void setItemListColumns();

    void onApplicationMinimized();
    void onApplicationRestored();

    MainWindowConfig m_config;
    std::unique_ptr<bidlark::UserInterface> m_ownUi;
    bidlark::UserInterface *m_ui = nullptr;
    bidlark::Database m_db;
    std::unique_ptr<bidlark::Language> m_language;
    bidlark::gui::QtTranslation m_qtTranslation;
    bidlark::gui::TrayIcon *m_tray = nullptr;
    QStandardItemModel *m_lvPlaceholderModel = nullptr;
    QList<ListColumn> m_lvColumns;
    StartResult m_startResult = StartResult::Ok;
    bool m_shutDown = false;
    bool m_wasMinimized = false;
};
