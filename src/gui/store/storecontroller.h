#pragma once

#include "core/store/catalog.h"
#include "gui/store/finddialog.h"

#include <QLocale>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace bidlark {
class Database;
struct ItemFilter;
struct ItemRow;
class ItemSearch;
class UserInterface;
} // namespace bidlark::gui

namespace bidlark::gui {

class CategoryTree;
class ItemListView;

// The items page's work: the tree and the item list, their commands, and the item save dialog
// opened from the list. The main window owns the shared state (connection, language, filter,
// column options) and hands it in; its named operations delegate here.
class StoreController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreController)

public:
    StoreController(CategoryTree *tree, ItemListView *list, Database &db, UserInterface &ui,
                    std::function<QString(int)> text, const ItemFilter *filter, QObject *parent = nullptr);
    ~StoreController() override;

    Catalog &catalog() { return m_catalog; }
    // The language pack's locale: dates in the list are its texts.
    void setLocale(const QLocale &locale) { m_locale = locale; }
    CategoryTree *tree() const { return m_tree; }
    ItemListView *list() const { return m_list; }

    // Column captions (ItemColumnBase + tag) and the column order after a language change.
    void applyColumnLanguage(const QStringList &columnSequence);

    // What FillItemList found selected: the window runs the alarm / watched hooks itself.
    enum class FillResult { Filled, NoNode, AlarmNode, WatchedNode };
    // Reloads the list for the selected node (category or product) and sorts it when a sort
    // column is set.
    FillResult FillItemList();
    // The rows of another renderer's query (the watched items): same row layout, same limit.
    void fillFromQuery(const QString &sql);
    // Rows built elsewhere (alarm hits), all of them: the alarm hits know no row limit.
    void fillWithRows(std::vector<ItemRow> rows);

    // The options dialog stored a new order / visibility. True when the order changed (the
    // caller then re-applies the language and the list has been refilled).
    bool ApplyColumnOptions(const QStringList &columnSequence, const QStringList &columnVisible);

    // Whether the selected node has a bookmark (the selection change's hasBookmarks).
    bool selectedHasBookmarks();

    // The ended cell ("Y"/"N") of the current row, empty when no row is selected.
    QString selectedEndedCell() const;

    // Commands.
    void editItems(QWidget *parent);
    void deleteItems();
    void automove(AutomoveBy by);
    void dropOnProduct(qint64 productId);
    void showFindDialog(QWidget *parent);
    void closeFindDialog();
    // One step of the search; also used by the tests.
    void findNext(const QString &text, bool wholeWord, bool down);
    FindDialog *findDialog() const { return m_findDialog; }

    // Opens the item save dialog; returns true after OK.
    bool openItemDialog(QWidget *parent, int mode, const QStringList &itemData);

signals:
    // The search or a command selected another tree node programmatically; the page selection
    // change has already run through the tree's own signal.
    void beep();

private:
    QString itemQueryForSelection() const;
    void readIntoList(const QString &sql);

    CategoryTree *m_tree;
    ItemListView *m_list;
    Database &m_db;
    UserInterface &m_ui;
    std::function<QString(int)> m_text;
    const ItemFilter *m_filter;
    Catalog m_catalog;
    QPointer<FindDialog> m_findDialog;
    std::unique_ptr<ItemSearch> m_search;
    QLocale m_locale;
};

} // namespace bidlark::gui
