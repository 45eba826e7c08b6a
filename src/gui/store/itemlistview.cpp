#include "gui/store/itemlistview.h"

#include "gui/store/itemlistmodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <vector>

namespace bidlark::gui {

namespace {

// Cells in a thin grid: a line in the palette's midlight colour along each cell's right and
// bottom edge, inside the cell's size. Drawn here, not by a style sheet rule for the items: a
// style sheet sends the whole list's painting (header and scroll bars too) through the style
// sheet's rules, a third of painting the list.
class GridItemDelegate final : public QStyledItemDelegate
{
public:
    GridItemDelegate(ItemListModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(1, 1);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        cell.rect.adjust(0, 0, -1, -1);
        QStyledItemDelegate::paint(painter, cell, index);
        // the lines as 1-pixel rectangles: the same pixels, without the pen's stroking
        const QColor line = option.palette.color(QPalette::Midlight);
        const QRect &r = option.rect;
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class puts an ended row's grey into the option's palette, which copies the
        // palette for every cell it measures or paints. Given a palette that holds the grey
        // already, that is no change and no copy.
        if (index.isValid() && index.row() < m_model->rowCount() && m_model->itemRow(index.row()).ended) {
            if (option->palette.cacheKey() != m_plainKey) {
                m_plainKey = option->palette.cacheKey();
                m_grey = option->palette;
                m_grey.setBrush(QPalette::Text, ItemListModel::endedBrush());
            }
            const QPalette::ColorGroup group = option->palette.currentColorGroup();
            option->palette = m_grey;
            option->palette.setCurrentColorGroup(group);
        }
        QStyledItemDelegate::initStyleOption(option, index);
    }

private:
    ItemListModel *m_model;
    mutable qint64 m_plainKey = 0;
    mutable QPalette m_grey;
};

} // namespace

ItemListView::ItemListView(QWidget *parent) : QTreeView(parent), m_model(new ItemListModel(this))
{
    setObjectName(QStringLiteral("lv"));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSortingEnabled(false); // our own sort: see columnClicked
    setItemDelegate(new GridItemDelegate(m_model, this));

    QHeaderView *h = header();
    h->setSectionsMovable(false);
    h->setSectionsClickable(true);
    h->setStretchLastSection(true);
    h->setSortIndicatorShown(false);
    connect(h, &QHeaderView::sectionClicked, this, &ItemListView::columnClicked);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateSortIndicator(); });
}

int ItemListView::sortTag() const
{
    return m_sortColumn < 0 ? -1 : m_model->tagOfColumn(m_sortColumn);
}

void ItemListView::setSortState(int column, int direction)
{
    m_sortColumn = column;
    m_sortDirection = direction == 1 ? 1 : -1;
    updateSortIndicator();
}

void ItemListView::updateSortIndicator()
{
    QHeaderView *h = header();
    if (m_sortColumn < 0) {
        h->setSortIndicatorShown(false);
        return;
    }
    h->setSortIndicatorShown(true);
    h->setSortIndicator(m_sortColumn, m_sortDirection == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ItemListView::columnClicked(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const int previous = m_sortColumn;
    m_sortDirection = (column == m_sortColumn) ? -m_sortDirection : 1;
    m_sortColumn = column;
    updateSortIndicator();
    m_model->sortRows(m_sortColumn, m_sortDirection);
    if (previous >= 0 && previous != column && !isColumnHidden(previous))
        fitColumn(previous);
    if (!isColumnHidden(column))
        fitColumn(column);
    if (QModelIndex cur = currentIndex(); cur.isValid())
        scrollTo(cur);
}

void ItemListView::sortRows()
{
    if (m_sortColumn >= 0)
        m_model->sortRows(m_sortColumn, m_sortDirection);
    updateSortIndicator();
}

void ItemListView::applyColumnVisibility(const QStringList &visible)
{
    setColumnHidden(0, false);
    for (int c = 1; c < m_model->columnCount(); ++c) {
        const bool hide = c - 1 < visible.size() && visible[c - 1].trimmed() == QLatin1String("0");
        setColumnHidden(c, hide);
        if (!hide)
            fitColumn(c);
    }
}

QStringList ItemListView::columnVisibility() const
{
    QStringList list;
    for (int c = 1; c < m_model->columnCount(); ++c)
        list << (isColumnHidden(c) ? QStringLiteral("0") : QStringLiteral("1"));
    return list;
}

void ItemListView::sizeColumns()
{
    // The first fill sizes every column to its cells and caption; later fills only widen a
    // column that has become too narrow, so the columns do not jump from one product to the
    // next and keep what the user dragged them to.
    std::vector<int> columns;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!isColumnHidden(c))
            columns.push_back(c);
    }
    const std::vector<WidestRows> widest = widestRows(columns);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        const int wanted = fittingWidth(c, widest[i]);
        if (!m_sized || wanted > columnWidth(c))
            setColumnWidth(c, wanted);
    }
    m_sized = m_sized || m_model->rowCount() > 0;
}

std::vector<ItemListView::WidestRows> ItemListView::widestRows(const std::vector<int> &columns) const
{
    // Sizing through the delegate costs a styled layout per cell (20 columns of 1,000 rows took
    // most of a fill). The font's advances rank the cells instead, and only the widest few go
    // through the delegate; all cells of a column share its font, margins and decoration. One
    // pass over the rows ranks all columns.
    std::vector<WidestRows> widest(columns.size());
    for (WidestRows &w : widest)
        w.fill({-1, -1});
    const int rows = m_model->rowCount();
    if (rows == 0 || columns.empty())
        return widest;
    const QFontMetrics fm(font());
    if (!m_advanceValid || m_advanceFont != font()) {
        m_advance.fill(-1);
        m_advanceFont = font();
        m_advanceValid = true;
    }
    std::array<int, 256> &advance = m_advance;
    auto estimate = [&](const QString &text) {
        int w = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u < 256) {
                int &a = advance[u];
                if (a < 0)
                    a = fm.horizontalAdvance(ch);
                w += a;
            } else {
                w += fm.horizontalAdvance(ch);
            }
        }
        return w;
    };
    std::vector<size_t> tags(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        tags[i] = static_cast<size_t>(m_model->tagOfColumn(columns[i]));
    for (int r = 0; r < rows; ++r) {
        const ItemRow &row = m_model->itemRow(r);
        for (size_t i = 0; i < columns.size(); ++i) {
            const QString &text = row.cells[tags[i]];
            const int w = estimate(text);
            WidestRows &top = widest[i];
            if (w <= top.back().first)
                continue;
            // The same text measures the same: a column whose cells repeat (a currency, a
            // product) needs one measuring, not one per candidate. Only the first column has
            // images, and its item numbers do not repeat.
            if (std::any_of(top.begin(), top.end(), [&](const auto &c) {
                    return c.first == w && m_model->itemRow(c.second).cells[tags[i]] == text;
                })) {
                continue;
            }
            top.back() = {w, r};
            std::sort(top.begin(), top.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        }
    }
    return widest;
}

int ItemListView::headerWidth(int column) const
{
    // A section's width depends on its caption, the sort indicator, the header's font and
    // style; the captions stay from fill to fill, so each is measured once until one changes.
    const QHeaderView *h = header();
    if (h->isHidden())
        return 0;
    if (column < 0 || column >= m_model->columnCount())
        return h->sectionSizeHint(column);
    if (m_headerFont != h->font() || m_headerStyle != h->style()) {
        m_headerHints.clear();
        m_headerFont = h->font();
        m_headerStyle = h->style();
    }
    m_headerHints.resize(static_cast<size_t>(m_model->columnCount()));
    HeaderHint &hint = m_headerHints[static_cast<size_t>(column)];
    const QString caption = m_model->headerData(column, Qt::Horizontal).toString();
    const bool indicator = h->isSortIndicatorShown() && h->sortIndicatorSection() == column;
    if (hint.width < 0 || hint.caption != caption || hint.indicator != indicator) {
        hint.caption = caption;
        hint.indicator = indicator;
        hint.width = h->sectionSizeHint(column);
    }
    return hint.width;
}

int ItemListView::fittingWidth(int column, const WidestRows &widest) const
{
    const int headerWidth = this->headerWidth(column);
    int contents = 0;
    for (const auto &[w, r] : widest) {
        if (r >= 0)
            contents = qMax(contents, sizeHintForIndex(m_model->index(r, column)).width());
    }
    return qMax(contents, headerWidth);
}

int ItemListView::fittingWidth(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return headerWidth(column);
    return fittingWidth(column, widestRows({column}).front());
}

void ItemListView::fitColumn(int column)
{
    header()->resizeSection(column, fittingWidth(column));
}

QList<int> ItemListView::selectedRowIndexes() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList sel = selectionModel()->selectedRows();
    for (const QModelIndex &i : sel)
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList ItemListView::selectedNumbers() const
{
    QStringList numbers;
    for (int r : selectedRowIndexes())
        numbers << m_model->itemRow(r).cells[TagNumber];
    return numbers;
}

int ItemListView::currentRowIndex() const
{
    const QList<int> rows = selectedRowIndexes();
    if (rows.isEmpty())
        return -1;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && rows.contains(cur.row()))
        return cur.row();
    return rows.first();
}

void ItemListView::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex idx = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
}

} // namespace bidlark::gui
