#pragma once

#include "core/store/itemlistquery.h"
#include "gui/app/featurepage.h"

#include <QList>
#include <QString>

#include <vector>

class QTreeWidgetItem;

namespace bidlark::gui {

class CategoryTree;
class ItemListView;
class StoreController;

// The item store's part of the window: the category tree `tv`, the item list page `tabGrid`
// with the list `lv`, and their commands (items, categories and products, the search, the
// automatic moves). Other features ask it what is selected and have it show rows.
class StorePage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorePage)

public:
    // Column c of lv: caption, tag (1..19; 0 for the number column) and alignment, as the
    // language pack and the column order give them. They are also the header data of the
    // list's model (DisplayRole, Qt::UserRole, TextAlignmentRole).
    struct ListColumn
    {
        QString caption;
        int tag = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    static constexpr int kItemListColumns = 20;

    explicit StorePage(Services &services, QObject *parent = nullptr);
    ~StorePage() override;

    QList<PageTab> tabs() override;
    void start() override;
    void applyLanguage() override;
    void contributeState(ProgramState &state) const override;
    void mainPageShown(MainPage page) override;
    void dataPageShown(DataPage page) override;

    CategoryTree *tree() const { return m_tree; }
    ItemListView *list() const { return m_list; }
    StoreController *controller() const { return m_store; }
    const ListColumn &lvColumn(int c) const { return m_columns.at(c); }

    SelectedNode selectedNode() const;
    QTreeWidgetItem *selectedTreeNode() const;
    qint64 selectedId() const;
    bool hasBookmarks() const { return m_hasBookmarks; }
    // Reads again whether the selected node has a bookmark (after one was saved or deleted).
    void refreshHasBookmarks();

    // The selection change of the tree (also run again to show what a job wrote).
    void tvChange();
    // Reloads the item list for the selected category or product.
    void FillItemList();
    // Shows rows another feature made (alarm hits, watched items); none empties the list.
    void showRows(std::vector<ItemRow> rows);
    // Selects the node of that kind and id again, or runs the selection change when it is
    // selected already.
    void reselect(SelectedNode kind, qint64 id);

signals:
    // The tree's selection changed: a special node (alarm, watched) or a category or product.
    void specialNodeSelected(bidlark::gui::SelectedNode node);
    void nodeSelected(bidlark::gui::SelectedNode node);

private:
    void buildTree();
    void buildList();
    void connectCommands();
    void setItemListColumns();
    void applyItemListHeader();
    void applyColumnVisibility();
    void ppmLvPopup();

    CategoryTree *m_tree = nullptr;
    QWidget *m_tabGrid = nullptr;
    ItemListView *m_list = nullptr;
    StoreController *m_store = nullptr;
    QList<ListColumn> m_columns;
    bool m_hasBookmarks = false;
    bool m_started = false;
};

} // namespace bidlark::gui
