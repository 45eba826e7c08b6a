/*
 * Builds and wires the item store's part of the main window: the category tree, the item list page
 * around the list view, and the command handlers bound to both. It keeps each list column's
 * caption, tag and alignment in m_columns and copies them into the model's header data. A tree
 * selection change runs tvChange. tvChange either fills the list itself or brings the list page
 * forward, which fills it through dataPageShown. FillItemList hands alarm and watched nodes to
 * other features through specialNodeSelected, and those features later call showRows. start fills
 * the tree once and sets m_started.
 */
#include "gui/store/storepage.h"

#include "core/analysis/itemfilter.h"
#include "core/app/settings.h"
#include "core/app/textids.h"
#include "core/store/itemcolumns.h"
#include "gui/app/commandregistry.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/services.h"
#include "gui/store/categorytree.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storecontroller.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

namespace bidlark::gui {

StorePage::StorePage(Services &services, QObject *parent) : FeaturePage(services, parent)
{
    // The order matters. The controller is given m_tree and m_list, so both must exist before it,
    // and connectCommands reaches through m_store, so it runs last.
    buildTree();
    buildList();
    m_store = new StoreController(m_tree, m_list, services.db(), services.ui(), services.textFunction(),
                                  &services.itemFilter(), this);
    connectCommands();
}

StorePage::~StorePage() = default;

void StorePage::buildTree()
{
    // Its nodes carry their category or product id in Qt::UserRole; the window puts it beside
    // the inner pages.
    m_tree = new CategoryTree;
    m_tree->setObjectName(QStringLiteral("tv"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIndentation(19);
    m_tree->setMinimumWidth(40);
    m_tree->setRootIsDecorated(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click first makes the node under the cursor current, so the tree commands act on the
    // clicked node. A click on empty space leaves the current node as it was.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *node = m_tree->itemAt(pos))
            m_tree->setCurrentItem(node);
        m_services.commands().menu(QStringLiteral("ppmTv"))->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &StorePage::tvChange);
}

void StorePage::buildList()
{
    m_tabGrid = new QWidget;
    m_tabGrid->setObjectName(QStringLiteral("tabGrid"));
    m_list = new ItemListView(m_tabGrid);
    m_list->setObjectName(QStringLiteral("lv"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(m_tabGrid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    // Each column starts with its default caption, and its tag equals its position.
    // setItemListColumns later replaces the tags from the saved column order.
    for (int c = 0; c < kItemListColumns; ++c) {
        ListColumn col;
        col.caption = itemColumnDefaultCaption(c);
        col.tag = c;
        col.alignment = Qt::AlignLeft;
        m_columns << col;
    }
    // When the list has no model yet this writes nothing. The header is written again by
    // setItemListColumns on each language change.
    applyItemListHeader();
}

void StorePage::connectCommands()
{
    CommandRegistry &commands = m_services.commands();
    PageHost &host = m_services.host();
    // Del deletes items only while the item list has the focus, so it never fights text fields.
    QAction *deleteItem = commands.action(QStringLiteral("aDeleteItem"));
    deleteItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action must belong to the list for the widget-with-children shortcut context to tie Del
    // to the list's focus.
    m_list->addAction(deleteItem);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_services.commands().menu(QStringLiteral("ppmLv"))->popup(m_list->viewport()->mapToGlobal(pos));
    });
    // A double-click runs the same command as its menu entry.
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this] { m_services.commands().trigger(QStringLiteral("aItemInBrowser")); });
    // The entries' enabled states are worked out each time the popup is about to open, from the
    // selection at that moment.
    connect(commands.menu(QStringLiteral("ppmLv")), &QMenu::aboutToShow, this, &StorePage::ppmLvPopup);

    commands.onTriggered(QStringLiteral("aEditItem"), this,
                         [this] { m_store->editItems(m_services.host().dialogParent()); });
    commands.onTriggered(QStringLiteral("aDeleteItem"), this, [this] { m_store->deleteItems(); });
    // Shared by the toolbar command and the menu entry. Both bring the items page forward first so
    // that the new node is visible.
    const auto newCategory = [this, &host] {
        host.showMainPage(MainPage::Items);
        m_tree->newCategory();
    };
    commands.onTriggered(QStringLiteral("aNewKategorie"), this, newCategory);
    commands.onTriggered(QStringLiteral("mnuNewKategorie"), this, newCategory);
    commands.onTriggered(QStringLiteral("aNewProdukt"), this, [this, &host] {
        host.showMainPage(MainPage::Items);
        m_tree->newProduct();
    });
    commands.onTriggered(QStringLiteral("aEditKategorie"), this, [this, &host] {
        host.showMainPage(MainPage::Items);
        m_tree->editSelected();
    });
    commands.onTriggered(QStringLiteral("aDeleteKategorie"), this, [this, &host] {
        host.showMainPage(MainPage::Items);
        m_tree->deleteSelected();
    });
    commands.onTriggered(QStringLiteral("mnuFullCollapse"), this, [this] { m_tree->fullCollapse(); });
    commands.onTriggered(QStringLiteral("aFindItem"), this,
                         [this] { m_store->showFindDialog(m_services.host().dialogParent()); });
    for (const char *name :
         {"mnuAutomoveRegion", "mnuAutomoveCountry", "mnuAutomoveSeller", "mnuAutomoveTitle"}) {
        // The trigger carries the action's tag. Only tags 1 to 4 are cast to AutomoveBy, and any
        // other tag is ignored.
        commands.onTriggered(QString::fromLatin1(name), this, [this](int tag) {
            if (tag >= 1 && tag <= 4)
                m_store->automove(static_cast<AutomoveBy>(tag));
        });
    }
    // The list's selection changes what the commands may do.
    // A search that went past the last match starts again from the top: say so.
    connect(m_store, &StoreController::beep, this,
            [this] { m_services.host().showStatus(m_services.text(TextId::FindAtEnd)); });
    // contributeState reports whether a row is selected, so every change of the row selection
    // re-evaluates the command states.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_services.host().refreshCommandStates(); });
}

QList<PageTab> StorePage::tabs()
{
    // This feature contributes one tab, the item list page, under the DataPage::List index.
    return {PageTab{false, int(DataPage::List), m_tabGrid, QStringLiteral("Daten"), TextId::PageList, {}}};
}

void StorePage::start()
{
    // Visibility is set before the fill because the fill's selection change can already fill the
    // list.
    applyColumnVisibility();
    // The fill selects the alarm node, whose selection change shows the item list page.
    m_tree->FillTree();
    // From here on, applyLanguage also refits the column widths.
    m_started = true;
}

void StorePage::applyLanguage()
{
    m_tree->setTextFunction(m_services.textFunction());
    m_store->setLocale(m_services.locale());
    if (QTreeWidgetItem *first = m_tree->topLevelItem(0))
        first->setText(0, m_services.text(TextId::AlarmNode));
    setItemListColumns();
    // Only after start, and only for columns that are visible and wider than zero, so a column the
    // user dragged down to zero width keeps that width.
    if (m_started)
        for (int c = 0; c < kItemListColumns; ++c)
            if (!m_list->isColumnHidden(c) && m_list->columnWidth(c) > 0)
                m_list->fitColumn(c);
}

void StorePage::setItemListColumns()
{
    const QStringList &sequence = m_services.settings().lvSequence;
    const bool pack = m_services.hasLanguage();
    for (int c = 0; c < kItemListColumns; ++c) {
        ListColumn &col = m_columns[c];
        // A hand-edited order entry that is no number reads as tag 0.
        const int tag = c == 0 ? 0 : sequence.value(c - 1).trimmed().toInt();
        const ItemColumn *column = itemColumn(tag);
        // Without a language pack, the caption keeps whatever text it had before.
        if (pack)
            col.caption = m_services.text(TextId::ItemColumnBase + tag);
        col.tag = tag;
        // Column 0 stays left-aligned. When itemColumn gives no column for the tag, the previous
        // alignment stays.
        if (c > 0 && column)
            col.alignment = Qt::Alignment(column->alignment);
    }
    applyItemListHeader();
}

void StorePage::applyItemListHeader()
{
    QAbstractItemModel *model = m_list->model();
    if (!model)
        return;
    // Limited to the model's column count, so a model with fewer columns only gets the headers it
    // has.
    const int n = qMin(kItemListColumns, model->columnCount());
    for (int c = 0; c < n; ++c) {
        const ListColumn &col = m_columns.at(c);
        model->setHeaderData(c, Qt::Horizontal, col.caption, Qt::DisplayRole);
        model->setHeaderData(c, Qt::Horizontal, col.tag, Qt::UserRole);
        model->setHeaderData(c, Qt::Horizontal, QVariant::fromValue(col.alignment), Qt::TextAlignmentRole);
    }
}

void StorePage::applyColumnVisibility()
{
    const QStringList &visible = m_services.settings().lvVisible;
    // lvVisible entry c-1 belongs to column c. Only an exact "0" hides a column, so a missing
    // entry or any other text leaves it shown.
    for (int c = 1; c < kItemListColumns; ++c)
        m_list->setColumnHidden(c, visible.value(c - 1) == QLatin1String("0"));
    // The number column is always shown, whatever the settings say.
    m_list->setColumnHidden(0, false);
}

SelectedNode StorePage::selectedNode() const
{
    return m_tree->kind(selectedTreeNode());
}

QTreeWidgetItem *StorePage::selectedTreeNode() const
{
    QTreeWidgetItem *node = m_tree->currentItem();
    // The current item can stay set after it has been deselected. Only a node that is also
    // selected counts, so callers otherwise see no node.
    return node && node->isSelected() ? node : nullptr;
}

qint64 StorePage::selectedId() const
{
    return CategoryTree::nodeId(selectedTreeNode());
}

void StorePage::refreshHasBookmarks()
{
    m_hasBookmarks = m_store->selectedHasBookmarks();
    // The command states depend on hasBookmarks, so they are worked out again right after it
    // changes.
    m_services.host().refreshCommandStates();
}

void StorePage::contributeState(ProgramState &state) const
{
    state.node = selectedNode();
    const QItemSelectionModel *selection = m_list->selectionModel();
    state.rowSelected = selection && selection->hasSelection();
    state.hasBookmarks = m_hasBookmarks;
}

void StorePage::tvChange()
{
    // Reset first, so alarm, watched and empty selections never keep the previous node's bookmark
    // flag.
    m_hasBookmarks = false;
    const SelectedNode node = selectedNode();
    switch (node) {
    case SelectedNode::Alarm:
    case SelectedNode::Watched:
        // The item list shows what the node stands for; bringing the list page to the front
        // fills it, else it is filled here (once either way).
        if (m_services.host().dataPage() != DataPage::List)
            m_services.host().showDataPage(DataPage::List);
        else
            FillItemList();
        break;
    case SelectedNode::Category:
    case SelectedNode::Product:
        m_hasBookmarks = m_store->selectedHasBookmarks();
        // A category or product is reloaded here only while the list page is in front. Otherwise
        // dataPageShown fills the list when that page comes forward.
        if (m_services.host().dataPage() == DataPage::List)
            FillItemList();
        break;
    case SelectedNode::None:
        break;
    }
    // Emitted after any fill, so listeners see the list that belongs to the new node.
    emit nodeSelected(node);
    m_services.host().refreshCommandStates();
}

void StorePage::FillItemList()
{
    switch (m_store->FillItemList()) {
    case StoreController::FillResult::AlarmNode:
    case StoreController::FillResult::WatchedNode:
        // No rows of the product shown before stay with their commands: the list is empty
        // until the node's own feature fills it.
        m_store->fillWithRows({});
        // Emitted after the list has been emptied, so the feature that handles the special node
        // writes its rows into an empty list.
        emit specialNodeSelected(selectedNode());
        break;
    default:
        break;
    }
}

void StorePage::showRows(std::vector<ItemRow> rows)
{
    m_store->fillWithRows(std::move(rows));
}

void StorePage::reselect(SelectedNode kind, qint64 id)
{
    QTreeWidgetItem *node = nullptr;
    switch (kind) {
    case SelectedNode::Product:
        node = m_tree->findProductNode(id);
        break;
    case SelectedNode::Category:
        node = m_tree->findCategoryNode(id);
        break;
    case SelectedNode::Alarm:
        node = m_tree->alarmNode();
        break;
    case SelectedNode::Watched:
        node = m_tree->watchedNode();
        break;
    case SelectedNode::None:
        break;
    }
    // If the node is found and is not current, setCurrentItem fires currentItemChanged, which runs
    // tvChange. If it is already current or is not found, tvChange runs directly. Either way the
    // list is refreshed, and a kind of None or an unknown id reruns the selection change for
    // whatever node is current.
    if (node && m_tree->currentItem() != node)
        m_tree->setCurrentItem(node);
    else
        tvChange();
}

void StorePage::mainPageShown(MainPage page)
{
    // The item search belongs to the item list: it closes when the list is out of sight.
    if (page == MainPage::Browser || page == MainPage::Overview)
        m_store->closeFindDialog();
}

void StorePage::dataPageShown(DataPage page)
{
    // Like the list page, the feedback page keeps the search dialog open. Every other data page
    // closes it.
    if (page != DataPage::List && page != DataPage::Feedback)
        m_store->closeFindDialog();
    if (page == DataPage::List)
        FillItemList();
}

void StorePage::ppmLvPopup()
{
    CommandRegistry &commands = m_services.commands();
    const bool rowSelected = !m_list->selectedRowIndexes().isEmpty();
    const SelectedNode node = selectedNode();
    const bool catOrProd = node == SelectedNode::Category || node == SelectedNode::Product;
    commands.menu(QStringLiteral("mnuCompareList"))->setEnabled(rowSelected);
    commands.action(QStringLiteral("mnuFeedback"))
        ->setEnabled(rowSelected && !m_services.jobs().isBusy(JobCoordinator::Feedback));
    QAction *updateItem = commands.action(QStringLiteral("aUpdateItem"));
    QAction *watchItem = commands.action(QStringLiteral("mnuWatchItem"));
    // Returns before the checks below, which read the selected row's ended cell.
    if (!rowSelected) {
        updateItem->setEnabled(false);
        watchItem->setEnabled(false);
        return;
    }
    // Only an ended cell of exactly "N" counts as open. "Y" or an empty cell disables update and
    // watch.
    const bool open = m_store->selectedEndedCell() == QLatin1String("N");
    // Update also needs no running update job and a category or product node.
    updateItem->setEnabled(open && !m_services.jobs().isBusy(JobCoordinator::Update) && catOrProd);
    commands.menu(QStringLiteral("mnuAutomove"))->setEnabled(catOrProd);
    watchItem->setEnabled(open && catOrProd);
}

} // namespace bidlark::gui
