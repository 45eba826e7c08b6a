/*
 * Keeps the category/product tree in step with the catalog. FillTree and AddProducts build nodes
 * from catalog queries, and the new, rename and delete commands write through the catalog first,
 * changing the tree only as the database result allows. The append calls and setNodeName change
 * nodes alone. Each node carries its id, image index and last accepted name in item data roles.
 * Programmatic changes run inside a QuietScope, so onItemChanged, which turns itemChanged into
 * catalog renames, ignores them, and drops of item-list rows are taken only on product nodes and
 * reported through itemsDropped.
 */
#include "gui/store/categorytree.h"

#include "core/app/textids.h"
#include "core/store/catalog.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/storeicons.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

namespace bidlark::gui {

namespace {

constexpr int ImageCategory = 0;
constexpr int ImageProduct = 1;
constexpr int ImageAlarm = 14;
constexpr int ImageWatched = 18;

// Changes nodes without taking them for user edits.
class QuietScope
{
public:
    // Remembers the flag's previous value and restores it rather than clearing it, so nested
    // scopes (FillTree calling AddProducts, both quiet) leave the flag set until the outermost one
    // ends.
    explicit QuietScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~QuietScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

CategoryTree::CategoryTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tv"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setRootIsDecorated(true);
    setMouseTracking(true); // hot tracking
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts from the edit key or a click on the already selected node; makeNode leaves
    // the special nodes without ItemIsEditable, so they never open an editor.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::itemChanged, this, &CategoryTree::onItemChanged);
}

QTreeWidgetItem *CategoryTree::makeNode(const QString &name, qint64 id, int image, bool editable)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, name);
    node->setData(0, IdRole, id);
    // NameRole holds the last name known to be accepted; onItemChanged compares the text against
    // it to tell a user rename from other data changes.
    node->setData(0, NameRole, name);
    setNodeImage(node, image);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    node->setFlags(f);
    return node;
}

void CategoryTree::setNodeImage(QTreeWidgetItem *node, int image)
{
    if (!node)
        return;
    node->setData(0, ImageRole, image);
    node->setIcon(0, storeImage(image));
}

void CategoryTree::FillTree()
{
    QuietScope quiet(m_quiet);
    // Repaints stay off while every node is rebuilt, and the quiet scope keeps the inserts from
    // reaching onItemChanged.
    setUpdatesEnabled(false);
    clear();
    // The two special nodes take top-level positions 0 and 1 with id 0; alarmNode, watchedNode and
    // kind depend on that order.
    addTopLevelItem(makeNode(text(TextId::AlarmNode), 0, ImageAlarm, false));
    addTopLevelItem(makeNode(text(TextId::WatchedNode), 0, ImageWatched, false));
    if (m_catalog) {
        const auto categories = m_catalog->categories();
        for (const CatalogEntry &c : categories) {
            QTreeWidgetItem *node = makeNode(c.name, c.id, ImageCategory, true);
            addTopLevelItem(node);
            AddProducts(node);
        }
    }
    setUpdatesEnabled(true);
    // selecting runs the selection change of whoever listens
    setCurrentItem(topLevelItem(0));
}

void CategoryTree::AddProducts(QTreeWidgetItem *categoryNode)
{
    if (!categoryNode || !m_catalog)
        return;
    QuietScope quiet(m_quiet);
    const auto products = m_catalog->products(nodeId(categoryNode));
    QList<QTreeWidgetItem *> nodes;
    for (const CatalogEntry &p : products)
        nodes << makeNode(p.name, p.id, ImageProduct, true);
    categoryNode->addChildren(nodes);
}

void CategoryTree::refillCategory(QTreeWidgetItem *categoryNode)
{
    if (!categoryNode)
        return;
    {
        QuietScope quiet(m_quiet);
        // Children are taken and deleted inside their own quiet scope; AddProducts then opens its
        // own.
        const QList<QTreeWidgetItem *> children = categoryNode->takeChildren();
        qDeleteAll(children);
    }
    AddProducts(categoryNode);
    categoryNode->setExpanded(true);
}

void CategoryTree::applyLanguage()
{
    QuietScope quiet(m_quiet);
    if (QTreeWidgetItem *n = alarmNode())
        n->setText(0, text(TextId::AlarmNode));
    if (QTreeWidgetItem *n = watchedNode())
        n->setText(0, text(TextId::WatchedNode));
}

QTreeWidgetItem *CategoryTree::alarmNode() const
{
    QTreeWidgetItem *n = topLevelItem(0);
    // The node is accepted only when its id is 0, so an empty tree, or a category in that
    // position, gives nullptr.
    return (n && nodeId(n) == 0) ? n : nullptr;
}

QTreeWidgetItem *CategoryTree::watchedNode() const
{
    QTreeWidgetItem *n = topLevelItem(1);
    return (n && nodeId(n) == 0) ? n : nullptr;
}

qint64 CategoryTree::nodeId(const QTreeWidgetItem *node)
{
    return node ? node->data(0, IdRole).toLongLong() : 0;
}

CategoryTree::NodeKind CategoryTree::kind(const QTreeWidgetItem *node) const
{
    if (!node)
        return NodeKind::None;
    // Any child is a product; a top-level node with an id is a category; an id-less top-level node
    // is the alarm node at index 0 and the watched node anywhere else.
    if (node->parent())
        return NodeKind::Product;
    if (nodeId(node) != 0)
        return NodeKind::Category;
    return indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(node)) == 0 ? NodeKind::Alarm : NodeKind::Watched;
}

QTreeWidgetItem *CategoryTree::findCategoryNode(qint64 id) const
{
    // Id 0 never matches, so the special nodes are never returned as categories.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (nodeId(topLevelItem(i)) == id && id != 0)
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem *CategoryTree::findProductNode(qint64 id) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *cat = topLevelItem(i);
        // Only one level below the top nodes is searched, which is where AddProducts and
        // appendProductNode put products.
        for (int j = 0; j < cat->childCount(); ++j)
            if (nodeId(cat->child(j)) == id)
                return cat->child(j);
    }
    return nullptr;
}

QTreeWidgetItem *CategoryTree::categoryOf(QTreeWidgetItem *node) const
{
    if (!node)
        return nullptr;
    return node->parent() ? node->parent() : node;
}

QTreeWidgetItem *CategoryTree::appendCategoryNode(const QString &name, qint64 id)
{
    QuietScope quiet(m_quiet);
    QTreeWidgetItem *node = makeNode(name, id, ImageCategory, true);
    addTopLevelItem(node);
    return node;
}

QTreeWidgetItem *CategoryTree::appendProductNode(QTreeWidgetItem *categoryNode, const QString &name, qint64 id)
{
    if (!categoryNode)
        return nullptr;
    QuietScope quiet(m_quiet);
    QTreeWidgetItem *node = makeNode(name, id, ImageProduct, true);
    categoryNode->addChild(node);
    return node;
}

void CategoryTree::setNodeName(QTreeWidgetItem *node, const QString &name)
{
    if (!node)
        return;
    QuietScope quiet(m_quiet);
    node->setText(0, name);
    node->setData(0, NameRole, name);
}

void CategoryTree::onItemChanged(QTreeWidgetItem *node, int column)
{
    // Quiet changes, other columns and a tree without a catalog never reach the database.
    if (m_quiet || column != 0 || !node || !m_catalog)
        return;
    const QString name = node->text(0);
    const QString before = node->data(0, NameRole).toString();
    if (name == before)
        return; // an icon or data change, not an edit
    const qint64 id = nodeId(node);
    // A node without a database row, such as one appended with id 0, just takes the new name as
    // accepted.
    if (id == 0) {
        QuietScope quiet(m_quiet);
        node->setData(0, NameRole, name);
        return;
    }
    // The parent decides which table is renamed: a child node is a product, a top-level node a
    // category.
    const bool renamed = node->parent() ? m_catalog->renameProduct(id, name) : m_catalog->renameCategory(id, name);
    // The NameRole write or text revert below raises itemChanged again, so it runs quiet to avoid
    // a second rename.
    QuietScope quiet(m_quiet);
    if (renamed) {
        node->setData(0, NameRole, name);
    } else {
        // The database kept the old name (an empty name, or the statement failed and its error
        // has been shown): so does the tree.
        node->setText(0, before);
    }
}

QTreeWidgetItem *CategoryTree::newCategory()
{
    if (!m_catalog)
        return nullptr;
    // Each call takes the next number even when the insert fails: the first call names the node
    // "Neue Kategorie1", the second "Neue Kategorie2".
    const QString name = QStringLiteral("Neue Kategorie") + QString::number(m_categoryCounter++);
    // The node is appended with id 0 before the insert and gets its real id only afterwards.
    QTreeWidgetItem *node = appendCategoryNode(name, 0);
    const qint64 id = m_catalog->newCategory(name);
    if (id == 0) {
        // The insert failed: a node without a row could only mislead later commands.
        delete node;
        return nullptr;
    }
    {
        QuietScope quiet(m_quiet);
        node->setData(0, IdRole, id);
        setNodeImage(node, ImageCategory);
    }
    setCurrentItem(node);
    // Opens the in-place editor on the new name; the edited text reaches the catalog through
    // onItemChanged.
    editItem(node, 0);
    return node;
}

QTreeWidgetItem *CategoryTree::newProduct()
{
    QTreeWidgetItem *selected = currentItem();
    const NodeKind k = kind(selected);
    if (!m_catalog || (k != NodeKind::Category && k != NodeKind::Product))
        return nullptr;
    // A selected product leads to its parent category, so the new product goes beside it.
    QTreeWidgetItem *category = categoryOf(selected);
    if (k == NodeKind::Category)
        category->setExpanded(true);
    const QString name = QStringLiteral("Neues Produkt") + QString::number(m_productCounter++);
    QTreeWidgetItem *node = appendProductNode(category, name, 0);
    const qint64 id = m_catalog->newProduct(name, nodeId(category));
    if (id == 0) {
        delete node;
        return nullptr;
    }
    {
        QuietScope quiet(m_quiet);
        node->setData(0, IdRole, id);
        setNodeImage(node, ImageProduct);
    }
    setCurrentItem(node);
    editItem(node, 0);
    return node;
}

void CategoryTree::editSelected()
{
    QTreeWidgetItem *node = currentItem();
    // Nodes with id 0, the special nodes among them, are never put into edit.
    if (node && nodeId(node) != 0)
        editItem(node, 0);
}

bool CategoryTree::deleteSelected()
{
    QTreeWidgetItem *node = currentItem();
    const NodeKind k = kind(node);
    if (!m_catalog || (k != NodeKind::Category && k != NodeKind::Product))
        return false;
    // The node's text goes with its id to the catalog, and the node is removed only on success;
    // deleting a category node also deletes its product children, as QTreeWidgetItem deletes its
    // children.
    const bool ok = k == NodeKind::Product ? m_catalog->deleteProduct(nodeId(node), node->text(0))
                                           : m_catalog->deleteCategory(nodeId(node), node->text(0));
    if (ok)
        delete node; // the selection moves on and its listeners refresh
    return ok;
}

bool CategoryTree::isDropTarget(const QTreeWidgetItem *node)
{
    // Only nodes with a parent, that is product nodes, take drops; categories and special nodes
    // refuse them.
    return node && node->parent() != nullptr;
}

void CategoryTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Entry is accepted on the format alone so that dragMoveEvent keeps being called; the node
    // under the cursor is checked there.
    if (event->mimeData()->hasFormat(QString::fromLatin1(ItemListModel::MimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTree::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    if (event->mimeData()->hasFormat(QString::fromLatin1(ItemListModel::MimeType)) && isDropTarget(node))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    if (!event->mimeData()->hasFormat(QString::fromLatin1(ItemListModel::MimeType)) || !isDropTarget(node)) {
        event->ignore();
        return;
    }
    // the rows themselves are taken from the list's selection; the list removes them
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit itemsDropped(nodeId(node));
}

void CategoryTree::mousePressEvent(QMouseEvent *event)
{
    // a right click selects the node under the cursor before the popup opens
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem *node = itemAt(event->position().toPoint()))
            setCurrentItem(node);
    }
    QTreeWidget::mousePressEvent(event);
}

} // namespace bidlark::gui
