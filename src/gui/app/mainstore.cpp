// The items page of the main window: the tree, the item list and their commands. The work is
// done by the store classes; the window keeps the names its commands have always had.

#include "gui/app/tfrmmainbl2.h"

#include "core/store/itemlistquery.h"
#include "gui/store/categorytree.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storecontroller.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

using namespace bidlark;

namespace {

CategoryTree *storeTree(QTreeWidget *tv)
{
    // A plain static cast that relies on tv having been created as a CategoryTree, as createLayout
    // does.
    return static_cast<CategoryTree *>(tv);
}

} // namespace

void TFrmMainBL2::createStore()
{
    // The controller gets lv cast to its view class, the database, the UI, a text lookup and the
    // window's item filter. ppmLv's entries are updated each time before the popup opens.
    store = new StoreController(storeTree(tv), static_cast<ItemListView *>(lv), m_db, *m_ui,
                                [this](int id) { return LangText(id); }, &itemFilter, this);
    connect(ppmLv, &QMenu::aboutToShow, this, &TFrmMainBL2::ppmLvPopup);
}

void TFrmMainBL2::FillTree()
{
    store->tree()->FillTree();
}

void TFrmMainBL2::tvChange()
{
    // Cleared first, so a node kind without bookmarks, or no selection at all, never keeps an
    // earlier node's flag.
    hasBookmarks = false;
    switch (store->tree()->selectedKind()) {
    case CategoryTree::NodeKind::Alarm:
    case CategoryTree::NodeKind::Watched:
        // The fill at start-up selects the alarm node too; the inner page read from the settings
        // stays then (Timer1 runs from the end of the start-up on).
        if (Timer1->isActive())
            pageData->setCurrentIndex(PageGrid);
        if (store->tree()->selectedKind() == CategoryTree::NodeKind::Alarm)
            UpdateAlarmState(true);
        else
            doWatchItem();
        break;
    case CategoryTree::NodeKind::Category:
    case CategoryTree::NodeKind::Product:
        hasBookmarks = store->selectedHasBookmarks();
        // The list is filled only while the grid page is shown; other pages leave it alone.
        if (pageData->currentIndex() == PageGrid)
            FillItemList();
        break;
    case CategoryTree::NodeKind::None:
        break;
    }
    RefreshActionStates();
}

void TFrmMainBL2::FillItemList()
{
    // The controller reports when the selected node is a special one, and the window then shows
    // the alarms or the watched items instead.
    switch (store->FillItemList()) {
    case StoreController::FillResult::AlarmNode:
        UpdateAlarmState(true);
        break;
    case StoreController::FillResult::WatchedNode:
        doWatchItem();
        break;
    default:
        break;
    }
    // The window copies the view's sort column and direction after every fill, whatever the
    // result.
    lvSortColumn = store->list()->sortColumn();
    lvSortDirection = store->list()->sortDirection();
}

void TFrmMainBL2::aNewKategorieExecute()
{
    pageMain->setCurrentIndex(PageData);
    store->tree()->newCategory();
}

void TFrmMainBL2::aNewProduktExecute()
{
    pageMain->setCurrentIndex(PageData);
    store->tree()->newProduct();
}

void TFrmMainBL2::aEditKategorieExecute()
{
    pageMain->setCurrentIndex(PageData);
    store->tree()->editSelected();
}

void TFrmMainBL2::aDeleteKategorieExecute()
{
    pageMain->setCurrentIndex(PageData);
    store->tree()->deleteSelected();
}

void TFrmMainBL2::mnuFullCollapseClick()
{
    store->tree()->fullCollapse();
}

void TFrmMainBL2::aEditItemExecute()
{
    store->editItems(this);
}

void TFrmMainBL2::aDeleteItemExecute()
{
    store->deleteItems();
}

void TFrmMainBL2::aFindItemExecute()
{
    store->showFindDialog(this);
}

void TFrmMainBL2::mnuAutomoveClick()
{
    auto *action = qobject_cast<QAction *>(sender());
    const int tag = action ? action->data().toInt() : 0;
    // Only the Automove entries' tags 1 to 4 map to an AutomoveBy value. A sender that is not an
    // action gives tag 0 and is ignored.
    if (tag < 1 || tag > 4)
        return;
    store->automove(static_cast<AutomoveBy>(tag));
}

void TFrmMainBL2::ppmLvPopup()
{
    const bool rowSelected = !store->list()->selectedRowIndexes().isEmpty();
    const bool catOrProd = selectionIsCategoryOrProduct();
    mnuCompareList->setEnabled(rowSelected);
    mnuFeedback->setEnabled(rowSelected && !feedbackBusy);
    // With no row selected only aUpdateItem and mnuWatchItem are turned off; mnuAutomove keeps its
    // last state.
    if (!rowSelected) {
        aUpdateItem->setEnabled(false);
        mnuWatchItem->setEnabled(false);
        return;
    }
    // An ended cell of "N" marks an open auction, and only such an item can be updated or watched.
    const bool open = store->selectedEndedCell() == QLatin1String("N");
    aUpdateItem->setEnabled(open && !updateBusy && catOrProd);
    mnuAutomove->setEnabled(catOrProd);
    mnuWatchItem->setEnabled(open && catOrProd);
}
