// Builds the main window's commands, menus and pages. The German captions here are the form
// defaults; LoadLanguage replaces them from the language pack.
#include "gui/app/imagelists.h"
#include "gui/app/tfrmmainbl2.h"
#include "gui/store/categorytree.h"
#include "gui/store/itemlistview.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

using bidlark::gui::actionIcon;
using bidlark::gui::ilTvIcon;

namespace {

// Creates a named action owned by owner. icon names a file among the resource icons; a null icon
// or an empty key sequence leaves the action without an image or shortcut.
QAction *makeAction(QObject *owner, const char *name, const QString &caption, const char *icon = nullptr,
                    const QKeySequence &shortcut = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (icon)
        a->setIcon(actionIcon(QString::fromLatin1(icon)));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

// The tag goes into data(). Handlers read it with data().toInt() to tell apart entries that share
// one slot, e.g. mnuSaveList with 1 and mnuSaveList2 with 2.
QAction *makeTagged(QObject *owner, const char *name, const QString &caption, int tag)
{
    QAction *a = makeAction(owner, name, caption);
    a->setData(tag);
    return a;
}

QMenu *makeMenu(QWidget *parent, const char *name, const QString &title)
{
    auto *m = new QMenu(title, parent);
    m->setObjectName(QString::fromLatin1(name));
    // Popup menus are opened by code, never through an entry, so only the menus that sit in
    // the menu bar or in another menu name their entry.
    if (!title.isEmpty())
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    return m;
}

// With no action the button shows only what the caller sets, as for pbDirectList and pbFilter,
// which get click connections of their own.
QToolButton *makeToolButton(QWidget *parent, const char *name, QAction *action)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    if (action)
        b->setDefaultAction(action);
    return b;
}

// A list view with fixed columns whose titles LoadLanguage sets.
QTreeWidget *makeColumnList(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *l = new QTreeWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Flat rows, whole-row selection and no editing: these lists only show data.
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column count comes from the titles, so the default titles fix how many columns the list
    // has and how many texts setColumnTitles later reads.
    l->setColumnCount(static_cast<int>(titles.size()));
    l->setHeaderLabels(titles);
    return l;
}

QWidget *makePage(const char *name)
{
    // Created without a parent; it gets one when added as a tab or laid out.
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Zero margins let the child fill the page edge to edge; a null child leaves an empty layout.
QVBoxLayout *fill(QWidget *page, QWidget *child)
{
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    if (child)
        l->addWidget(child);
    return l;
}

// Twenty captions in tag order: index c is the default caption for the column with tag c.
// createLayout reads one per item list column, so kItemListColumns must not exceed twenty.
QStringList germanItemColumnCaptions()
{
    return {QStringLiteral("Nummer"),        QStringLiteral("Bezeichnung"),   QStringLiteral("Verbleibende Zeit"),
            QStringLiteral("Preis"),         QStringLiteral("Startpreis"),    QStringLiteral("Währung"),
            QStringLiteral("Produkt"),       QStringLiteral("Start Menge"),   QStringLiteral("Menge"),
            QStringLiteral("Anz. gebote"),   QStringLiteral("Beendet"),       QStringLiteral("Kaufart"),
            QStringLiteral("Beginn"),        QStringLiteral("Ende"),          QStringLiteral("Insert Date"),
            QStringLiteral("Last Update"),   QStringLiteral("Seller"),        QStringLiteral("Reserve Price"),
            QStringLiteral("Country"),       QStringLiteral("Region")};
}

} // namespace

void TFrmMainBL2::createActions()
{
    // Every command action is owned by the window; menus, popups and tool buttons only list these
    // same objects, so enabling an action affects every place that shows it.
    aNavPrev = makeAction(this, "aNavPrev", QStringLiteral("Zurück"), "nav_prev");
    aNavNext = makeAction(this, "aNavNext", QStringLiteral("Vorwärts"), "nav_next");
    aNavRefresh = makeAction(this, "aNavRefresh", QStringLiteral("Aktualisieren"), "nav_refresh", Qt::Key_F5);
    aSaveItem = makeAction(this, "aSaveItem", QStringLiteral("Speichern"), "save_item", Qt::Key_F2);
    aNavGo = makeAction(this, "aNavGo", QStringLiteral("Adresse"), "nav_go");
    aEditItem = makeAction(this, "aEditItem", QStringLiteral("Item Ändern"), "edit_item");
    aDeleteItem = makeAction(this, "aDeleteItem", QStringLiteral("Item Löschen"), "delete_item");
    aNewKategorie = makeAction(this, "aNewKategorie", QStringLiteral("Neue Kategorie"), "new_category");
    aNewProdukt = makeAction(this, "aNewProdukt", QStringLiteral("Neues Produkt"), "new_product");
    aEditKategorie = makeAction(this, "aEditKategorie", QStringLiteral("Kategorie ändern"), "edit_category");
    aDeleteKategorie = makeAction(this, "aDeleteKategorie", QStringLiteral("Kategorie löschen"), "delete_category");
    aAutoUpdate = makeAction(this, "aAutoUpdate", QStringLiteral("DB Update"), "auto_update");
    aHome = makeAction(this, "aHome", QStringLiteral("Home"), "home");
    aItemInBrowser = makeAction(this, "aItemInBrowser", QStringLiteral("Item im Browser anzeigen"), "item_in_browser");
    aUpdateItems = makeAction(this, "aUpdateItems", QStringLiteral("Update Items"), "update_items");
    aUpdateItem = makeAction(this, "aUpdateItem", QStringLiteral("Update Item"), "update_item");
    aFindItem = makeAction(this, "aFindItem", QStringLiteral("Suchen"), "find", QKeySequence(Qt::CTRL | Qt::Key_F));
    aCancelUpdate = makeAction(this, "aCancelUpdate", QStringLiteral("Cancel Update"), "cancel_update");
    aViewSellerItems = makeAction(this, "aViewSellerItems", QStringLiteral("Alle Artikel des Verkäufers anzeigen"),
                                  "seller_items");
    aQuickSaveItem = makeAction(this, "aQuickSaveItem", QStringLiteral("Sofortspeichern"), "quick_save",
                                QKeySequence(Qt::CTRL | Qt::Key_F2));
    aUpdateAllClosed = makeAction(this, "aUpdateAllClosed", QStringLiteral("aUpdateAllClosed"), "update_all_closed");
    aExportKat = makeAction(this, "aExportKat", QStringLiteral("Export"), "export");
    aExportAsDb = makeAction(this, "aExportAsDb", QStringLiteral("Export as DB"), "export_db");
    aSaveList = makeAction(this, "aSaveList", QStringLiteral("Liste speich."), "save_list");

    // Del deletes items only while the item list has the focus, so it never fights text fields.
    aDeleteItem->setShortcut(Qt::Key_Delete);
    aDeleteItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void TFrmMainBL2::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));

    // The & marks the menu title's Alt key letter.
    mnuFile = makeMenu(this, "mnuFile", QStringLiteral("&Datei"));
    mnuOptions = makeAction(this, "mnuOptions", QStringLiteral("Optionen..."), "options");
    mnuLookForUpdate = makeAction(this, "mnuLookForUpdate", QStringLiteral("Nach neuer Version suchen"));
    mnuExportDB = makeAction(this, "mnuExportDB", QStringLiteral("DB Exportieren"), "export");
    mnuImportFromDb = makeAction(this, "mnuImportFromDb", QStringLiteral("Import..."), "import_db");
    mnuClose = makeAction(this, "mnuClose", QStringLiteral("Beenden"));
    mnuFile->addAction(mnuOptions);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuLookForUpdate);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuExportDB);
    mnuFile->addAction(mnuImportFromDb);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuClose);

    mnuBrowser = makeMenu(this, "mnuBrowser", QStringLiteral("&Browser"));
    mnuBrowser->addActions({aNavPrev, aNavNext, aNavRefresh});
    mnuBrowser->addSeparator();
    mnuBrowser->addActions({aSaveItem, aQuickSaveItem});

    mnuEdit = makeMenu(this, "mnuEdit", QStringLiteral("Bearbeiten"));
    mnuCancelFeedback = makeAction(this, "mnuCancelFeedback", QStringLiteral("Cancel Feedback"));
    mnuFeedbackName = makeAction(this, "mnuFeedbackName", QStringLiteral("Bewertungen einlesen..."));
    mnuEdit->addActions({aEditItem, aDeleteItem});
    mnuEdit->addSeparator();
    mnuEdit->addActions({aNewKategorie, aNewProdukt, aEditKategorie, aDeleteKategorie});
    mnuEdit->addSeparator();
    mnuEdit->addAction(aFindItem);
    mnuEdit->addSeparator();
    // Cancel Feedback sits with the update commands; its handler only clears feedbackContinue.
    mnuEdit->addActions({aAutoUpdate, aUpdateAllClosed, aCancelUpdate, mnuCancelFeedback});
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuFeedbackName);

    mnuHelp = makeMenu(this, "mnuHelp", QStringLiteral("&Hilfe"));
    mnuHlpThema = makeAction(this, "mnuHlpThema", QStringLiteral("Hilfethemen"), "help", Qt::Key_F1);
    mnuAbout = makeAction(this, "mnuAbout", QStringLiteral("Info"), "about");
    mnuHelp->addAction(mnuHlpThema);
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuAbout);

    bar->addMenu(mnuFile);
    bar->addMenu(mnuBrowser);
    bar->addMenu(mnuEdit);
    bar->addMenu(mnuHelp);

    // Tree popup. Its first item has a caption of its own (text 1012) but runs aNewKategorie.
    ppmTv = makeMenu(this, "ppmTv", QString());
    // Copies aNewKategorie's caption for now; LoadLanguage later gives it text 1012.
    mnuNewKategorie = makeAction(this, "mnuNewKategorie", aNewKategorie->text(), "new_category");
    // Triggering the copy triggers aNewKategorie, so a single handler serves both.
    connect(mnuNewKategorie, &QAction::triggered, aNewKategorie, &QAction::trigger);
    // Keeps the copy's enabled state in step with the action whenever the action changes; its
    // caption is left alone.
    connect(aNewKategorie, &QAction::changed, mnuNewKategorie,
            [this] { mnuNewKategorie->setEnabled(aNewKategorie->isEnabled()); });
    mnuSaveURL = makeAction(this, "mnuSaveURL", QStringLiteral("URL speichern"));
    mnuBrowseURL = makeAction(this, "mnuBrowseURL", QStringLiteral("Zur URL browsen"));
    // Tag 1 tells mnuSaveListClick to take the product selected in the tree.
    mnuSaveList = makeTagged(this, "mnuSaveList", QStringLiteral("Artikel des Lesezeichen  speichern"), 1);
    mnuSaveKatList = makeAction(this, "mnuSaveKatList", QStringLiteral("Artikel der Lesezeichen speichern"));
    mnuFullCollapse = makeAction(this, "mnuFullCollapse", QStringLiteral("FullCollapse"));
    mnuAlarmSet = makeAction(this, "mnuAlarmSet", QStringLiteral("Alarm einstellen..."));
    // Tree image 14, the alarm due image.
    mnuAlarmSet->setIcon(ilTvIcon(14));
    ppmTv->addActions({mnuNewKategorie, aNewProdukt, aEditKategorie, aDeleteKategorie});
    ppmTv->addSeparator();
    ppmTv->addAction(aUpdateItems);
    ppmTv->addSeparator();
    ppmTv->addActions({mnuSaveURL, mnuBrowseURL, mnuSaveList, mnuSaveKatList});
    ppmTv->addSeparator();
    ppmTv->addAction(mnuFullCollapse);
    ppmTv->addSeparator();
    ppmTv->addActions({aExportKat, aExportAsDb, mnuAlarmSet});

    // Item list popup.
    ppmLv = makeMenu(this, "ppmLv", QString());
    // A titled submenu, so its menu entry gets an object name of its own.
    mnuAutomove = makeMenu(this, "mnuAutomove", QStringLiteral("Automove items"));
    // Tags 1 to 4 are the values mnuAutomoveClick casts to AutomoveBy; any other tag would be
    // ignored there.
    mnuAutomoveRegion = makeTagged(this, "mnuAutomoveRegion", QStringLiteral("Region"), 1);
    mnuAutomoveCountry = makeTagged(this, "mnuAutomoveCountry", QStringLiteral("Country"), 2);
    mnuAutomoveSeller = makeTagged(this, "mnuAutomoveSeller", QStringLiteral("Seller"), 3);
    mnuAutomoveTitle = makeTagged(this, "mnuAutomoveTitle", QStringLiteral("Title"), 4);
    mnuAutomove->addActions({mnuAutomoveRegion, mnuAutomoveCountry, mnuAutomoveSeller, mnuAutomoveTitle});
    mnuWatchItem = makeAction(this, "mnuWatchItem", QStringLiteral("Item Beobachten"));
    // Tree image 18, the watched item image.
    mnuWatchItem->setIcon(ilTvIcon(18));
    mnuFilterItems = makeAction(this, "mnuFilterItems", QStringLiteral("Items filtern"), "filter");
    mnuCompareList = makeMenu(this, "mnuCompareList", QStringLiteral("Vergleichsliste für eBay"));
    // Both compare-list entries share one handler and are told apart by tags 1 and 2.
    mnuClCopy = makeTagged(this, "mnuClCopy", QStringLiteral("Kopieren"), 1);
    mnuClView = makeTagged(this, "mnuClView", QStringLiteral("Ansehen"), 2);
    mnuCompareList->addActions({mnuClCopy, mnuClView});
    mnuFeedback = makeAction(this, "mnuFeedback", QStringLiteral("Feedback"));
    // aEditItem and aDeleteItem also sit in the edit menu; being the same objects, they share one
    // state in both places.
    ppmLv->addActions({aEditItem, aDeleteItem});
    ppmLv->addMenu(mnuAutomove);
    ppmLv->addSeparator();
    ppmLv->addAction(mnuWatchItem);
    ppmLv->addSeparator();
    ppmLv->addActions({aItemInBrowser, aViewSellerItems});
    ppmLv->addSeparator();
    ppmLv->addAction(aUpdateItem);
    ppmLv->addSeparator();
    ppmLv->addAction(mnuFilterItems);
    ppmLv->addSeparator();
    ppmLv->addMenu(mnuCompareList);
    ppmLv->addSeparator();
    ppmLv->addAction(mnuFeedback);
    ppmLv->addSeparator();
    ppmLv->addAction(aFindItem);

    // Bookmark overview popup.
    ppmlvBookmark = makeMenu(this, "ppmlvBookmark", QString());
    // Del works here only while the bookmark list or its children have the focus, as aDeleteItem
    // does on the item list.
    mnuDelBookmark = makeAction(this, "mnuDelBookmark", QStringLiteral("Löschen"), nullptr, Qt::Key_Delete);
    mnuDelBookmark->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    mnuBrowseURL2 = makeAction(this, "mnuBrowseURL2", QStringLiteral("Zur URL browsen"));
    // Tag 2 makes the shared handler take the bookmark overview's selected row.
    mnuSaveList2 = makeTagged(this, "mnuSaveList2", QStringLiteral("Artikel des Lesezeichen  speichern"), 2);
    ppmlvBookmark->addActions({mnuDelBookmark, mnuBrowseURL2, mnuSaveList2});

    // Statistics popup.
    ppmAuswert = makeMenu(this, "ppmAuswert", QString());
    // Print and preview share mnuAuswertClick and are told apart by tags 1 and 2.
    mnuPrintAuswert = makeTagged(this, "mnuPrintAuswert", QStringLiteral("Drucken"), 1);
    mnuPreviewAuswert = makeTagged(this, "mnuPreviewAuswert", QStringLiteral("Druckvorschau"), 2);
    mnuAuswFilter = makeAction(this, "mnuAuswFilter", QStringLiteral("Filter..."), "filter");
    ppmAuswert->addActions({mnuPrintAuswert, mnuPreviewAuswert});
    ppmAuswert->addSeparator();
    ppmAuswert->addAction(mnuAuswFilter);

    // Notification icon popup.
    ppmTaskbar = makeMenu(this, "ppmTaskbar", QString());
    mnuRestore = makeAction(this, "mnuRestore", QStringLiteral("Wiederherstellen"));
    mnuTBAbout = makeAction(this, "mnuTBAbout", QStringLiteral("Info"), "about");
    mnuTBClose = makeAction(this, "mnuTBClose", QStringLiteral("Beenden"));
    ppmTaskbar->addAction(mnuRestore);
    ppmTaskbar->addSeparator();
    ppmTaskbar->addAction(mnuTBAbout);
    ppmTaskbar->addSeparator();
    ppmTaskbar->addAction(mnuTBClose);
}

void TFrmMainBL2::createLayout()
{
    // Tool bar band: image above caption, hints from the actions.
    panelToolbar = new QToolBar(this);
    panelToolbar->setObjectName(QStringLiteral("panelToolbar"));
    panelToolbar->setMovable(false);
    panelToolbar->setFloatable(false);
    panelToolbar->setIconSize(QSize(24, 24));
    panelToolbar->setMinimumHeight(45);
    pbNavPrev = makeToolButton(panelToolbar, "pbNavPrev", aNavPrev);
    pbNavNext = makeToolButton(panelToolbar, "pbNavNext", aNavNext);
    pbNavRefresh = makeToolButton(panelToolbar, "pbNavRefresh", aNavRefresh);
    pbHome = makeToolButton(panelToolbar, "pbHome", aHome);
    pbSaveItem = makeToolButton(panelToolbar, "pbSaveItem", aSaveItem);
    // No default action: this button's caption and image are set here, and its clicks go to
    // pbDirectListClick.
    pbDirectList = makeToolButton(panelToolbar, "pbDirectList", nullptr);
    pbDirectList->setText(QStringLiteral("Direct"));
    pbDirectList->setIcon(actionIcon(QStringLiteral("direct_list")));
    pbSaveList = makeToolButton(panelToolbar, "pbSaveList", aSaveList);
    pbItemUpdate = makeToolButton(panelToolbar, "pbItemUpdate", aAutoUpdate);
    pbFilter = makeToolButton(panelToolbar, "pbFilter", nullptr);
    pbFilter->setText(QStringLiteral("Filter on"));
    pbFilter->setIcon(actionIcon(QStringLiteral("filter")));
    // Checkable, so each click toggles its pressed state.
    pbFilter->setCheckable(true);
    // Navigation and saving buttons come first, then the update button and the filter button, each
    // group set off by a separator.
    for (QToolButton *b : {pbNavPrev, pbNavNext, pbNavRefresh, pbHome, pbSaveItem, pbDirectList, pbSaveList})
        panelToolbar->addWidget(b);
    panelToolbar->addSeparator();
    panelToolbar->addWidget(pbItemUpdate);
    panelToolbar->addSeparator();
    panelToolbar->addWidget(pbFilter);
    panelToolbar->addSeparator();
    addToolBar(Qt::TopToolBarArea, panelToolbar);
    // The break puts the address band on its own row below the tool bar.
    addToolBarBreak(Qt::TopToolBarArea);

    // Address band.
    panelAdress = new QToolBar(this);
    panelAdress->setObjectName(QStringLiteral("panelAdress"));
    panelAdress->setMovable(false);
    panelAdress->setFloatable(false);
    pbNavGo = makeToolButton(panelAdress, "pbNavGo", aNavGo);
    // Unlike the buttons of the main bar, this one shows its caption beside the image.
    pbNavGo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dfURL = new QLineEdit(panelAdress);
    dfURL->setObjectName(QStringLiteral("dfURL"));
    // Expanding, so the address field takes the band's remaining width.
    dfURL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panelAdress->addWidget(pbNavGo);
    panelAdress->addWidget(dfURL);
    addToolBar(Qt::TopToolBarArea, panelAdress);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    // Outer pages.
    pageMain = new QTabWidget(central);
    pageMain->setObjectName(QStringLiteral("pageMain"));
    pageMain->setDocumentMode(true);

    tabBrowser = makePage("tabBrowser");
    // An empty container with its own zero-margin layout, filling the browser page.
    browserContainer = new QWidget(tabBrowser);
    browserContainer->setObjectName(QStringLiteral("browserContainer"));
    fill(browserContainer, nullptr);
    fill(tabBrowser, browserContainer);

    tabData = makePage("tabData");
    Splitter1 = new QSplitter(Qt::Horizontal, tabData);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither pane can be dragged down to zero width.
    Splitter1->setChildrenCollapsible(false);
    fill(tabData, Splitter1);

    // The category tree. The store's tree class takes over its filling and editing; it stays a
    // QTreeWidget named "tv" whose nodes carry their category or product id in Qt::UserRole.
    tv = new bidlark::CategoryTree(Splitter1);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setColumnCount(1);
    tv->setIndentation(19);
    tv->setMinimumWidth(40);
    tv->setRootIsDecorated(true);
    // The context menu is opened by the lambda below and not by Qt's default handling.
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tv, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click selects the node under the cursor first, so the popup's commands act on
        // it. On empty space the current node stays and the popup still opens.
        if (QTreeWidgetItem *node = tv->itemAt(pos))
            tv->setCurrentItem(node);
        ppmTv->popup(tv->viewport()->mapToGlobal(pos));
    });

    pageData = new QTabWidget(Splitter1);
    pageData->setObjectName(QStringLiteral("pageData"));
    Splitter1->addWidget(tv);
    Splitter1->addWidget(pageData);
    // On resize only the pages grow; the tree keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    // The item list. The store's item model replaces the placeholder model; the columns keep
    // the captions, tags and alignments LoadLanguage puts into the header (applyItemListHeader).
    tabGrid = makePage("tabGrid");
    lv = new bidlark::ItemListView(tabGrid);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setAllColumnsShowFocus(true);
    // Extended selection lets the item commands act on several rows at once.
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    // Added to the view so the Del shortcut, bound to widget-with-children context, fires while
    // the list has the focus.
    lv->addAction(aDeleteItem);
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ppmLv->popup(lv->viewport()->mapToGlobal(pos)); });
    // A double click on a row runs aItemInBrowser.
    connect(lv, &QAbstractItemView::doubleClicked, aItemInBrowser, &QAction::trigger);
    fill(tabGrid, lv);

    const QStringList captions = germanItemColumnCaptions();
    // Placeholder columns: column c gets tag c, its default caption and left alignment until
    // LoadLanguage sets them from the pack and the column order.
    m_lvColumns.clear();
    for (int c = 0; c < kItemListColumns; ++c) {
        ListColumn col;
        col.caption = captions.at(c);
        col.tag = c;
        col.alignment = Qt::AlignLeft;
        m_lvColumns << col;
    }
    // Pushes these defaults to whatever model lv has now; with no model the call does nothing.
    applyItemListHeader();

    tabStatistik = makePage("tabStatistik");
    // In the order the statistics fill their cells: the captions must sit over their figures
    // even when no language pack renames them.
    lvStat = makeColumnList(tabStatistik, "lvStat",
                            {QStringLiteral("Produkt"), QStringLiteral("Ø Preis"), QStringLiteral("Max Preis"),
                             QStringLiteral("Min Preis"), QStringLiteral("Währung"), QStringLiteral("Anz Verkauft"),
                             QStringLiteral("Ø Anz Gebote"), QStringLiteral("Umsatz"), QStringLiteral("Quote"),
                             QStringLiteral("Ø A Preis"), QStringLiteral("Ø SA Preis"), QStringLiteral("Ø S Preis"),
                             QStringLiteral("Ø Preis 3 Tage"), QStringLiteral("Ø Preis 5 Tage"),
                             QStringLiteral("Ø Preis 7 Tage"), QStringLiteral("Ø Preis 10 Tage"),
                             QStringLiteral("Anz Items")});
    // Right clicks open the statistics popup with print, preview and filter.
    lvStat->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvStat, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ppmAuswert->popup(lvStat->viewport()->mapToGlobal(pos)); });
    fill(tabStatistik, lvStat);

    // Charts: the selector with its five kinds, the currency choice, two chart areas.
    tabChart = makePage("tabChart");
    auto *chartLayout = new QHBoxLayout(tabChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto *chartLeft = new QWidget(tabChart);
    auto *chartLeftLayout = new QVBoxLayout(chartLeft);
    chartLeftLayout->setContentsMargins(2, 2, 2, 2);
    lvSelStat = new QListWidget(chartLeft);
    lvSelStat->setObjectName(QStringLiteral("lvSelStat"));
    // Icon mode in one unwrapped top-to-bottom column of fixed cells, in a strip 110 pixels wide.
    lvSelStat->setViewMode(QListView::IconMode);
    lvSelStat->setIconSize(QSize(32, 32));
    lvSelStat->setFlow(QListView::TopToBottom);
    lvSelStat->setMovement(QListView::Static);
    lvSelStat->setWrapping(false);
    lvSelStat->setFixedWidth(110);
    lblCurrency = new QLabel(QStringLiteral("Währung"), chartLeft);
    lblCurrency->setObjectName(QStringLiteral("lblCurrency"));
    cmbCur = new QComboBox(chartLeft);
    cmbCur->setObjectName(QStringLiteral("cmbCur"));
    // Same fixed width as the selector, so the left column lines up.
    cmbCur->setFixedWidth(110);
    chartLeftLayout->addWidget(lvSelStat, 1);
    chartLeftLayout->addWidget(lblCurrency);
    chartLeftLayout->addWidget(cmbCur);
    Splitter2 = new QSplitter(Qt::Vertical, tabChart);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    tc = new QWidget(Splitter2);
    tc->setObjectName(QStringLiteral("tc"));
    fill(tc, nullptr);
    tc2 = new QWidget(Splitter2);
    tc2->setObjectName(QStringLiteral("tc2"));
    fill(tc2, nullptr);
    Splitter2->addWidget(tc);
    Splitter2->addWidget(tc2);
    // The upper chart takes the extra height, and the lower one keeps its size.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    chartLayout->addWidget(chartLeft);
    // Stretch 1 lets the chart splitter take all the width beside the fixed left column.
    chartLayout->addWidget(Splitter2, 1);

    tabAlarme = makePage("tabAlarme");
    // Four columns; applyListTitles retitles them from text 1225 onward.
    lvAlarm = makeColumnList(tabAlarme, "lvAlarm",
                             {QStringLiteral("Kategorie"), QStringLiteral("Produkt"), QStringLiteral("Art"),
                              QStringLiteral("Zeit")});
    fill(tabAlarme, lvAlarm);

    tabBookmark = makePage("tabBookmark");
    // Three columns, retitled from text 1236 onward.
    lvBookmark = makeColumnList(tabBookmark, "lvBookmark",
                                {QStringLiteral("Kategorie"), QStringLiteral("Produkt"), QStringLiteral("Lesezeichen")});
    lvBookmark->setContextMenuPolicy(Qt::CustomContextMenu);
    // Same focus-bound Del as on the item list, here for deleting bookmarks.
    lvBookmark->addAction(mnuDelBookmark);
    connect(lvBookmark, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ppmlvBookmark->popup(lvBookmark->viewport()->mapToGlobal(pos)); });
    fill(tabBookmark, lvBookmark);

    tabFeedback = makePage("tabFeedback");
    // Seven columns, retitled from text 1290 onward.
    lvFeedback = makeColumnList(tabFeedback, "lvFeedback",
                                {QStringLiteral("Bewertung"), QStringLiteral("S/B"), QStringLiteral("Text"),
                                 QStringLiteral("Datum"), QStringLiteral("Bewerter"), QStringLiteral("Nummer"),
                                 QStringLiteral("Andwort")});
    fill(tabFeedback, lvFeedback);

    // The data pages are added in this order, and code that switches pages by index depends on it.
    pageData->addTab(tabGrid, QStringLiteral("Daten"));
    pageData->addTab(tabStatistik, QStringLiteral("Auswertung"));
    pageData->addTab(tabChart, QStringLiteral("Grafik"));
    pageData->addTab(tabAlarme, QStringLiteral("Alarm Übersicht"));
    pageData->addTab(tabBookmark, QStringLiteral("Lesezeichen Übersicht"));
    pageData->addTab(tabFeedback, QStringLiteral("Feedback"));

    tabUebersicht = makePage("tabUebersicht");
    browserUeContainer = new QWidget(tabUebersicht);
    browserUeContainer->setObjectName(QStringLiteral("browserUeContainer"));
    fill(browserUeContainer, nullptr);
    fill(tabUebersicht, browserUeContainer);

    // Tree images 2, 3 and 5: the browser page, the items page and the overview page.
    pageMain->addTab(tabBrowser, ilTvIcon(2), QStringLiteral("Browser"));
    pageMain->addTab(tabData, ilTvIcon(3), QStringLiteral("Artikel"));
    pageMain->addTab(tabUebersicht, ilTvIcon(5), QStringLiteral("tabUebersicht"));
    centralLayout->addWidget(pageMain, 1);

    // Update progress strip, shown only while an update or a harvest runs.
    panelUpdate = new QWidget(central);
    panelUpdate->setObjectName(QStringLiteral("panelUpdate"));
    auto *strip = new QHBoxLayout(panelUpdate);
    strip->setContentsMargins(4, 2, 4, 2);
    lblUpdate = new QLabel(QStringLiteral("Datenbank aktuallisieren"), panelUpdate);
    lblUpdate->setObjectName(QStringLiteral("lblUpdate"));
    progressUpdate = new QProgressBar(panelUpdate);
    progressUpdate->setObjectName(QStringLiteral("progressUpdate"));
    // A percent range, matching the percent that jobs report through their progress.
    progressUpdate->setRange(0, 100);
    progressUpdate->setValue(0);
    lblUpdate2 = new QLabel(panelUpdate);
    lblUpdate2->setObjectName(QStringLiteral("lblUpdate2"));
    strip->addWidget(lblUpdate);
    strip->addWidget(progressUpdate, 1);
    strip->addWidget(lblUpdate2);
    // The strip starts hidden.
    panelUpdate->hide();
    centralLayout->addWidget(panelUpdate);

    setCentralWidget(central);

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    statusPanel = new QLabel(bar);
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    statusPanel->setMinimumWidth(500);
    bar->addWidget(statusPanel);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten seconds between ticks. Not started here: tvChange reads isActive to tell the start-up
    // fill apart from later selections.
    Timer1->setInterval(10000);
}

void TFrmMainBL2::connectCommands()
{
    // Connects an action's triggered signal to a window slot without arguments, so the checked
    // flag is dropped.
    const auto on = [this](QAction *a, void (TFrmMainBL2::*slot)()) {
        connect(a, &QAction::triggered, this, slot);
    };
    on(aNavPrev, &TFrmMainBL2::aNavPrevExecute);
    on(aNavNext, &TFrmMainBL2::aNavNextExecute);
    on(aNavRefresh, &TFrmMainBL2::aNavRefreshExecute);
    on(aSaveItem, &TFrmMainBL2::aSaveItemExecute);
    on(aNavGo, &TFrmMainBL2::aNavGoExecute);
    on(aEditItem, &TFrmMainBL2::aEditItemExecute);
    on(aDeleteItem, &TFrmMainBL2::aDeleteItemExecute);
    on(aNewKategorie, &TFrmMainBL2::aNewKategorieExecute);
    on(aNewProdukt, &TFrmMainBL2::aNewProduktExecute);
    on(aEditKategorie, &TFrmMainBL2::aEditKategorieExecute);
    on(aDeleteKategorie, &TFrmMainBL2::aDeleteKategorieExecute);
    on(aAutoUpdate, &TFrmMainBL2::aAutoUpdateExecute);
    on(aHome, &TFrmMainBL2::aHomeExecute);
    on(aItemInBrowser, &TFrmMainBL2::aItemInBrowserExecute);
    on(aUpdateItems, &TFrmMainBL2::aUpdateItemsExecute);
    on(aUpdateItem, &TFrmMainBL2::aUpdateItemExecute);
    on(aFindItem, &TFrmMainBL2::aFindItemExecute);
    on(aCancelUpdate, &TFrmMainBL2::aCancelUpdateExecute);
    on(aViewSellerItems, &TFrmMainBL2::aViewSellerItemsExecute);
    on(aQuickSaveItem, &TFrmMainBL2::aQuickSaveItemExecute);
    on(aUpdateAllClosed, &TFrmMainBL2::aUpdateAllClosedExecute);
    on(aExportKat, &TFrmMainBL2::aExportKatExecute);
    on(aExportAsDb, &TFrmMainBL2::aExportAsDbExecute);
    on(aSaveList, &TFrmMainBL2::aSaveListExecute);
    connect(pbDirectList, &QToolButton::clicked, this, &TFrmMainBL2::pbDirectListClick);
    connect(pbFilter, &QToolButton::clicked, this, &TFrmMainBL2::pbFilterClick);
    // Return in the address field runs aNavGo only while it is enabled, as its button would.
    connect(dfURL, &QLineEdit::returnPressed, this, [this] {
        if (aNavGo->isEnabled())
            aNavGo->trigger();
    });

    on(mnuOptions, &TFrmMainBL2::mnuOptionsClick);
    on(mnuLookForUpdate, &TFrmMainBL2::mnuLookForUpdateClick);
    on(mnuExportDB, &TFrmMainBL2::mnuExportDBClick);
    on(mnuImportFromDb, &TFrmMainBL2::mnuImportFromDbClick);
    on(mnuClose, &TFrmMainBL2::mnuCloseClick);
    on(mnuCancelFeedback, &TFrmMainBL2::mnuCancelFeedbackClick);
    on(mnuFeedbackName, &TFrmMainBL2::mnuFeedbackNameClick);
    on(mnuHlpThema, &TFrmMainBL2::mnuHlpThemaClick);
    on(mnuAbout, &TFrmMainBL2::mnuAboutClick);
    on(mnuSaveURL, &TFrmMainBL2::mnuSaveURLClick);
    on(mnuBrowseURL, &TFrmMainBL2::mnuBrowseURLClick);
    // Both browse entries share one handler, which tells them apart by sender().
    on(mnuBrowseURL2, &TFrmMainBL2::mnuBrowseURLClick);
    on(mnuSaveList, &TFrmMainBL2::mnuSaveListClick);
    // Both save-list entries share one handler, which reads tag 1 or 2 from the sending action.
    on(mnuSaveList2, &TFrmMainBL2::mnuSaveListClick);
    on(mnuSaveKatList, &TFrmMainBL2::mnuSaveKatListClick);
    on(mnuFullCollapse, &TFrmMainBL2::mnuFullCollapseClick);
    on(mnuAlarmSet, &TFrmMainBL2::mnuAlarmSetClick);
    // All four Automove entries share one handler, which reads the tag from the sending action.
    for (QAction *a : {mnuAutomoveRegion, mnuAutomoveCountry, mnuAutomoveSeller, mnuAutomoveTitle})
        on(a, &TFrmMainBL2::mnuAutomoveClick);
    on(mnuWatchItem, &TFrmMainBL2::mnuWatchItemClick);
    on(mnuFilterItems, &TFrmMainBL2::mnuFilterItemsClick);
    on(mnuClCopy, &TFrmMainBL2::mnuCompareListClick);
    on(mnuClView, &TFrmMainBL2::mnuCompareListClick);
    on(mnuFeedback, &TFrmMainBL2::mnuFeedbackClick);
    on(mnuDelBookmark, &TFrmMainBL2::mnuDelBookmarkClick);
    on(mnuPrintAuswert, &TFrmMainBL2::mnuAuswertClick);
    on(mnuPreviewAuswert, &TFrmMainBL2::mnuAuswertClick);
    on(mnuAuswFilter, &TFrmMainBL2::mnuAuswFilterClick);
    on(mnuRestore, &TFrmMainBL2::mnuRestoreClick);
    on(mnuTBAbout, &TFrmMainBL2::mnuTBAboutClick);
    on(mnuTBClose, &TFrmMainBL2::mnuTBCloseClick);

    // Each change of the current node runs tvChange; the signal's item arguments are dropped.
    connect(tv, &QTreeWidget::currentItemChanged, this, &TFrmMainBL2::tvChange);
    connect(Timer1, &QTimer::timeout, this, &TFrmMainBL2::Timer1Timer);
    // Dragging a splitter stores the tree width or the lower chart height in settings right away.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { settings.tvWidth = tv->width(); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { settings.tc2Height = tc2->height(); });
}
