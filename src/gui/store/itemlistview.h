#pragma once

#include <QFont>
#include <QString>
#include <QTreeView>

#include <array>
#include <utility>
#include <vector>

namespace bidlark::gui {

class ItemListModel;

// The item list "lv": a flat list of item rows with its own model. Clicking a header sorts the
// rows shown by that column (ascending, then descending on the next click) without going back
// to the database; ended rows are grey; the tip of a row lists all its cells; selected rows can
// be dragged onto a product of the tree.
class ItemListView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemListView)

public:
    explicit ItemListView(QWidget *parent = nullptr);

    ItemListModel *itemModel() const { return m_model; }

    // The sort state: the list column (-1 none) and 1 ascending / -1 descending.
    int sortColumn() const { return m_sortColumn; }
    int sortDirection() const { return m_sortDirection; }
    // The tag of the sort column, -1 when none: what the list query orders by.
    int sortTag() const;
    void setSortState(int column, int direction);

    // The header click: flips the direction on the same column, else ascending; sorts.
    void columnClicked(int column);
    // Sorts the rows by the sort column, when one is set (after a refill).
    void sortRows();

    // Visibility of columns 1 to 19 ("1" shown, "0" hidden); column 0 is always shown.
    void applyColumnVisibility(const QStringList &visible);
    QStringList columnVisibility() const;
    // Sizes the shown columns to their cells and headers (after the first fill: widens only).
    void sizeColumns();
    // The width that fits a column's cells and its header, as resizeColumnToContents() finds it,
    // measuring only the few widest cells with the item delegate.
    int fittingWidth(int column) const;
    // Sets a column to fittingWidth().
    void fitColumn(int column);

    // Selected rows in list order, and their item numbers.
    QList<int> selectedRowIndexes() const;
    QStringList selectedNumbers() const;
    int currentRowIndex() const;
    // Selects one row (clearing the rest) and scrolls it into view.
    void selectRow(int row);

private:
    void updateSortIndicator();
    // The rows of a column's widest cells by the font's advances, widest first ({-1, -1}:
    // none), for each of the columns.
    static constexpr int Candidates = 4;
    using WidestRows = std::array<std::pair<int, int>, Candidates>; // (estimate, row)
    std::vector<WidestRows> widestRows(const std::vector<int> &columns) const;
    int fittingWidth(int column, const WidestRows &widest) const;
    // The header section's size hint (0 when the header is hidden), kept while its caption,
    // sort indicator, the header's font and style stay.
    int headerWidth(int column) const;

    ItemListModel *m_model;
    int m_sortColumn = -1;
    int m_sortDirection = -1;
    bool m_sized = false; // a fill with rows has sized the columns
    // Advances of the characters 0 to 255 in the list's font (-1: not measured yet), kept
    // from fill to fill while the font stays.
    mutable std::array<int, 256> m_advance{};
    mutable QFont m_advanceFont;
    mutable bool m_advanceValid = false;
    struct HeaderHint
    {
        QString caption;
        bool indicator = false;
        int width = -1;
    };
    mutable std::vector<HeaderHint> m_headerHints; // by column
    mutable QFont m_headerFont;
    mutable const QStyle *m_headerStyle = nullptr;
};

} // namespace bidlark::gui
