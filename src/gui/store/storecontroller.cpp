/*
 * Joins the category tree, the item list and the database: the selected tree node picks an item
 * query, its rows fill the list, and edits, deletes, moves and drops go through the catalog and
 * then refill the list or tree. A refill keeps the selected row index and sort state: the query
 * orders by the list's sort tag, and the list re-sorts locally afterwards. Column order and
 * captions come from the text function, and the find dialog steps through search hits, selecting
 * each hit's product node and then its row.
 */
#include "gui/store/storecontroller.h"
#include "gui/app/waitcursor.h"

#include "core/analysis/itemfilter.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"
#include "core/store/itemlistquery.h"
#include "core/store/itemsearch.h"
#include "gui/store/categorytree.h"
#include "gui/store/finddialog.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/tdlgitem.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>

namespace bidlark::gui {

namespace {


// Suspends a widget's drawing for as long as the scope lives.
class FrozenDrawing
{
public:
    // The earlier updatesEnabled state is saved and restored, so a nested freeze does not
    // re-enable drawing early.
    explicit FrozenDrawing(QWidget *w) : m_w(w), m_was(w->updatesEnabled()) { m_w->setUpdatesEnabled(false); }
    ~FrozenDrawing() { m_w->setUpdatesEnabled(m_was); }
    FrozenDrawing(const FrozenDrawing &) = delete;
    FrozenDrawing &operator=(const FrozenDrawing &) = delete;

private:
    QWidget *m_w;
    bool m_was;
};

} // namespace

StoreController::StoreController(CategoryTree *tree, ItemListView *list, Database &db, UserInterface &ui,
                                 std::function<QString(int)> text, const ItemFilter *filter, QObject *parent)
    : QObject(parent),
      m_tree(tree),
      m_list(list),
      m_db(db),
      m_ui(ui),
      m_text(std::move(text)),
      m_filter(filter),
      m_catalog(db, ui, m_text),
      m_search(std::make_unique<ItemSearch>())
{
    // Items dropped on a product node are moved through dropOnProduct.
    m_tree->setCatalog(&m_catalog);
    m_tree->setTextFunction(m_text);
    connect(m_tree, &CategoryTree::itemsDropped, this, &StoreController::dropOnProduct);
}

StoreController::~StoreController()
{
    // The dialog is created with a parent widget, so it is deleted here only if it still exists.
    if (m_findDialog)
        delete m_findDialog.data();
}

void StoreController::applyColumnLanguage(const QStringList &columnSequence)
{
    ItemListModel *model = m_list->itemModel();
    // Visibility is read before the sequence changes and applied again afterwards, which also
    // refits the shown columns to their new captions.
    const QStringList visible = m_list->columnVisibility();
    model->setColumnSequence(columnSequence);
    // Each tag's caption is text ItemColumnBase + tag; without a text function all captions stay
    // empty and the defaults show.
    model->setCaptions([this](int tag) { return m_text ? m_text(TextId::ItemColumnBase + tag) : QString(); });
    m_list->applyColumnVisibility(visible);
}

QString StoreController::itemQueryForSelection() const
{
    const qint64 id = m_tree->selectedId();
    QString sql;
    // Only product and category nodes have an item query; every other kind gives an empty string.
    switch (m_tree->selectedKind()) {
    case CategoryTree::NodeKind::Product:
        sql = ItemListQuery::productItems(id);
        break;
    case CategoryTree::NodeKind::Category:
        sql = ItemListQuery::categoryItems(id);
        break;
    default:
        return QString();
    }
    // The filter condition goes before ORDER BY, which must come last.
    if (m_filter)
        sql += m_filter->FilterCondition(true);
    // The database orders by the sort tag; the list sorts again locally after reading.
    return sql + ItemListQuery::ItemOrderBy(m_list->sortTag(), m_list->sortDirection());
}

StoreController::FillResult StoreController::FillItemList()
{
    // Alarm, watched and empty selections are not filled here; the result tells the caller which
    // case it met.
    switch (m_tree->selectedKind()) {
    case CategoryTree::NodeKind::None:
        return FillResult::NoNode;
    case CategoryTree::NodeKind::Alarm:
        return FillResult::AlarmNode;
    case CategoryTree::NodeKind::Watched:
        return FillResult::WatchedNode;
    default:
        break;
    }
    readIntoList(itemQueryForSelection());
    return FillResult::Filled;
}

void StoreController::fillFromQuery(const QString &sql)
{
    readIntoList(sql);
}

void StoreController::readIntoList(const QString &sql)
{
    // The row index is saved first because setRows resets the model and loses the selection.
    const int selected = m_list->currentRowIndex();
    std::vector<ItemRow> rows;
    {
        WaitCursor wait;
        // Drawing stays frozen through reading, reset and column sizing, and resumes when the
        // block ends, before a row is reselected.
        FrozenDrawing frozen(m_list);
        // Errors of the list query are not reported: the list shows the rows read so far.
        ItemListQuery::read(m_db, sql, ItemCellFormat::now(m_text ? m_text(TextId::RemainingTime) : QString(), m_locale), rows);
        m_list->itemModel()->setRows(std::move(rows));
        m_list->sizeColumns();
    }
    const int count = m_list->itemModel()->rowCount();
    if (count > 0 && selected >= 0)
        m_list->selectRow(std::min(selected, count - 1));
    // Sorting after the reselect lets the selected row's persistent index carry the selection to
    // its sorted place.
    m_list->sortRows();
    if (m_list->currentIndex().isValid())
        m_list->scrollTo(m_list->currentIndex());
}

void StoreController::fillWithRows(std::vector<ItemRow> rows)
{
    // Unlike readIntoList, no selection is restored and drawing is not frozen.
    m_list->itemModel()->setRows(std::move(rows));
    m_list->sizeColumns();
    m_list->sortRows();
}

bool StoreController::ApplyColumnOptions(const QStringList &columnSequence, const QStringList &columnVisible)
{
    bool reordered = false;
    // Only a changed column sequence rebuilds columns and refills the list; a visibility change
    // alone keeps the rows.
    if (m_list->itemModel()->columnSequence() != columnSequence) {
        applyColumnLanguage(columnSequence);
        // The sort column keeps its position but may now show another tag, so the list is read
        // again in that order.
        FillItemList();
        reordered = true;
    }
    if (m_list->columnVisibility() != columnVisible)
        m_list->applyColumnVisibility(columnVisible);
    return reordered;
}

bool StoreController::selectedHasBookmarks()
{
    switch (m_tree->selectedKind()) {
    case CategoryTree::NodeKind::Product:
        return m_catalog.productHasBookmark(m_tree->selectedId());
    case CategoryTree::NodeKind::Category:
        return m_catalog.categoryHasBookmarks(m_tree->selectedId());
    default:
        return false;
    }
}

QString StoreController::selectedEndedCell() const
{
    const int row = m_list->currentRowIndex();
    if (row < 0)
        return QString();
    // Empty when no row is selected.
    return m_list->itemModel()->itemRow(row).cells[TagEnded];
}

bool StoreController::openItemDialog(QWidget *parent, int mode, const QStringList &itemData)
{
    // Mode 1 edits one item from its stored fields; mode 2 takes several item numbers.
    TDlgItem dlg(parent, mode, m_db, itemData, m_tree, m_text);
    return dlg.exec() == QDialog::Accepted;
}

void StoreController::editItems(QWidget *parent)
{
    const QStringList numbers = m_list->selectedNumbers();
    if (numbers.isEmpty())
        return;
    if (numbers.size() == 1) {
        const QString number = numbers.first();
        QStringList data;
        // A failed lookup returns quietly; a lookup that succeeds with no fields means the item is
        // not stored, which is reported.
        if (!m_catalog.itemDialogFields(number, &data))
            return;
        if (data.isEmpty()) {
            m_ui.showMessageBox(FormatText(m_text(TextId::ItemNotStored), {number}),
                                m_text(TextId::CaptionError), MbError);
            return;
        }
        if (openItemDialog(parent, 1, data))
            FillItemList();
    } else {
        if (openItemDialog(parent, 2, numbers))
            FillItemList();
    }
}

void StoreController::deleteItems()
{
    const QStringList numbers = m_list->selectedNumbers();
    if (numbers.isEmpty())
        return;
    if (m_catalog.deleteItems(numbers))
        FillItemList();
}

void StoreController::automove(AutomoveBy by)
{
    const QStringList numbers = m_list->selectedNumbers();
    if (numbers.isEmpty())
        return;
    // A negative result leaves the tree and list untouched.
    if (m_catalog.automove(by, numbers) < 0)
        return;
    QTreeWidgetItem *category = m_tree->categoryOf(m_tree->selectedNode());
    // Only the selected node's category is refilled; without a category, or with one of id 0, the
    // whole tree is rebuilt.
    if (category && CategoryTree::nodeId(category) != 0) {
        const bool wasCurrent = m_tree->currentItem() == category;
        m_tree->refillCategory(category);
        if (wasCurrent)
            FillItemList(); // the same node: no selection change would reload the list
        else
            m_tree->setCurrentItem(category);
    } else {
        m_tree->FillTree();
    }
}

void StoreController::dropOnProduct(qint64 productId)
{
    // The selected rows in ascending order, as removeRowIndexes and the number list expect.
    const QList<int> rows = m_list->selectedRowIndexes();
    if (rows.isEmpty() || productId == 0)
        return;
    ItemListModel *model = m_list->itemModel();
    QStringList numbers;
    QList<int> leaving;
    for (int r : rows) {
        numbers << model->itemRow(r).cells[TagNumber];
        // Rows already in the target product stay in the list; only the others leave.
        if (model->itemRow(r).productId != productId)
            leaving << r;
    }
    // Drawing stays frozen across the move and all removals.
    FrozenDrawing frozen(m_list);
    // Rows leave the list only when their items really moved; a refused statement (its text
    // shown) leaves them where they are stored.
    if (m_catalog.moveItems(productId, numbers))
        model->removeRowIndexes(leaving);
}

void StoreController::showFindDialog(QWidget *parent)
{
    if (!m_findDialog) {
        m_findDialog = new FindDialog(parent);
        m_findDialog->ApplyLanguage(m_text);
        connect(m_findDialog, &FindDialog::findNext, this, &StoreController::findNext);
    }
    // Each opening of the dialog starts the search over.
    m_search->reset();
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void StoreController::closeFindDialog()
{
    if (m_findDialog)
        m_findDialog->close();
}

void StoreController::findNext(const QString &text, bool wholeWord, bool down)
{
    // The search uses the same filter condition as the item list.
    const ItemSearch::Result r =
        m_search->next(m_db, text, wholeWord, down, m_filter ? m_filter->FilterCondition(true) : QString());
    if (!r.found) {
        m_ui.showMessageBox(text + m_text(TextId::NotFound), m_text(TextId::CaptionInformation), MbInformation);
        return;
    }
    // Both the system beep and the signal fire.
    if (r.beep) {
        QApplication::beep();
        emit beep();
    }
    // A search can succeed without a hit to show; then nothing is selected.
    if (!r.hasHit)
        return;
    if (QTreeWidgetItem *node = m_tree->findProductNode(r.hit.productId)) {
        if (m_tree->currentItem() != node)
            m_tree->setCurrentItem(node); // the selection change reloads the list
    }
    ItemListModel *model = m_list->itemModel();
    // The list is scanned by item number after any reload; the loop does not stop, so with
    // repeated numbers the last matching row ends up selected.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->itemRow(row).cells[TagNumber] == r.hit.number)
            m_list->selectRow(row);
}

} // namespace bidlark::gui
