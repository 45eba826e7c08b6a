#pragma once

#include "gui/app/commandstates.h"

#include <QTreeWidget>

#include <functional>

namespace bidlark {
class Catalog;
}

namespace bidlark::gui {

// The category/product tree: the alarm and watched-items nodes at the top, then the categories
// ordered by name with their products. A node's data is its category or product id (0 for the
// two special nodes). Names are edited in place (not on the special nodes), and item rows
// dragged from the item list can be dropped on product nodes.
class CategoryTree final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryTree)

public:
    // The id sits in Qt::UserRole, where the rest of the program reads a node's data.
    enum Role { IdRole = Qt::UserRole, ImageRole = Qt::UserRole + 1, NameRole = Qt::UserRole + 2 };
    // What a node is; the same kinds the command states speak of.
    using NodeKind = SelectedNode;

    explicit CategoryTree(QWidget *parent = nullptr);

    // The catalog does the database work; texts gives the language texts (AlarmNode, WatchedNode).
    void setCatalog(Catalog *catalog) { m_catalog = catalog; }
    void setTextFunction(std::function<QString(int)> text) { m_text = std::move(text); }

    // Rebuilds the tree and selects the alarm node.
    void FillTree();
    // Appends the products of the category node as its children.
    void AddProducts(QTreeWidgetItem *categoryNode);
    // Rebuilds one category's products (after an automatic move) and expands it.
    void refillCategory(QTreeWidgetItem *categoryNode);
    // Texts of the special nodes after a language change.
    void applyLanguage();

    QTreeWidgetItem *alarmNode() const;
    QTreeWidgetItem *watchedNode() const;
    QTreeWidgetItem *selectedNode() const { return currentItem(); }
    static qint64 nodeId(const QTreeWidgetItem *node);
    NodeKind kind(const QTreeWidgetItem *node) const;
    NodeKind selectedKind() const { return kind(currentItem()); }
    qint64 selectedId() const { return nodeId(currentItem()); }
    static void setNodeImage(QTreeWidgetItem *node, int image);

    QTreeWidgetItem *findCategoryNode(qint64 id) const;
    // The first product node in tree order with this id.
    QTreeWidgetItem *findProductNode(qint64 id) const;
    QTreeWidgetItem *categoryOf(QTreeWidgetItem *node) const;

    // Adds nodes without touching the database (for nodes created in the save dialog).
    QTreeWidgetItem *appendCategoryNode(const QString &name, qint64 id);
    QTreeWidgetItem *appendProductNode(QTreeWidgetItem *categoryNode, const QString &name, qint64 id);
    // Sets a node's text without writing it to the database (renames made in the save dialog).
    void setNodeName(QTreeWidgetItem *node, const QString &name);

    // The commands. newCategory/newProduct return the new node, or nullptr when nothing was
    // added (no category selected, or the insert failed and its error has been shown).
    QTreeWidgetItem *newCategory();
    QTreeWidgetItem *newProduct();
    void editSelected();
    bool deleteSelected();
    void fullCollapse() { collapseAll(); }

    // Whether the dragged data would be accepted on the node.
    static bool isDropTarget(const QTreeWidgetItem *node);

signals:
    // Item rows of the list were dropped on a product node.
    void itemsDropped(qint64 productId);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void onItemChanged(QTreeWidgetItem *node, int column);
    QTreeWidgetItem *makeNode(const QString &name, qint64 id, int image, bool editable);
    QString text(int id) const { return m_text ? m_text(id) : QString(); }

    Catalog *m_catalog = nullptr;
    std::function<QString(int)> m_text;
    bool m_quiet = false; // set while nodes change without a user edit
    int m_categoryCounter = 1;
    int m_productCounter = 1;
};

} // namespace bidlark::gui
