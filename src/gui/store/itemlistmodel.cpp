/*
 * Keeps the item list's rows and shows them as a table whose columns map to tags: column 0 always
 * holds tag 0, and the other columns follow a stored sequence. Cells are read from a row by tag,
 * so reordering columns changes only the mapping and the cached captions, never the rows. Rows are
 * replaced as a whole by setRows and reordered in memory by sortRows, which remaps persistent
 * indexes so the selection moves with its rows. Dragging rows exports their item numbers in list
 * order.
 */
#include "gui/store/itemlistmodel.h"
#include "gui/app/plaintext.h"

#include "core/store/itemcolumns.h"

#include "gui/store/storeicons.h"

#include <QBrush>
#include <QMimeData>

#include <algorithm>
#include <numeric>

namespace bidlark::gui {

ItemListModel::ItemListModel(QObject *parent) : QAbstractTableModel(parent)
{
    for (int i = 0; i < TagCount; ++i) {
        // The starting mapping is the identity: column i shows tag i.
        m_tagOfColumn[static_cast<size_t>(i)] = i;
    }
}

QString ItemListModel::defaultCaption(int tag)
{
    return itemColumnDefaultCaption(tag);
}

void ItemListModel::setColumnSequence(const QStringList &sequence)
{
    std::array<int, TagCount> tags{};
    std::array<bool, TagCount> seen{};
    // A valid sequence has exactly one entry per column after column 0, and tags[0] stays unset
    // until below.
    bool valid = sequence.size() == TagCount - 1;
    for (int i = 0; valid && i < TagCount - 1; ++i) {
        bool ok = false;
        const int tag = sequence[i].trimmed().toInt(&ok);
        // Each entry must parse, lie in 1..TagCount-1 and not repeat, so a list that passes is a
        // permutation of those tags.
        valid = ok && tag >= 1 && tag < TagCount && !seen[static_cast<size_t>(tag)];
        if (valid) {
            seen[static_cast<size_t>(tag)] = true;
            tags[static_cast<size_t>(i) + 1] = tag;
        }
    }
    // Any bad entry drops the whole list for the identity order, not just that entry.
    if (!valid)
        std::iota(tags.begin(), tags.end(), 0);
    tags[0] = TagNumber;
    // An unchanged mapping skips the reset, which would otherwise drop the selection and every
    // persistent index.
    if (tags == m_tagOfColumn)
        return;
    beginResetModel();
    m_tagOfColumn = tags;
    // Captions are cached by column, so they are rebuilt for the new mapping before views re-read
    // the header.
    recaption();
    endResetModel();
}

QString ItemListModel::columnCaption(int column) const
{
    if (column < 0 || column >= TagCount)
        return QString();
    const QString &c = m_captions[static_cast<size_t>(column)];
    // An empty cached caption falls back to the default text of the tag this column shows.
    return c.isEmpty() ? defaultCaption(tagOfColumn(column)) : c;
}

void ItemListModel::recaption()
{
    // Without a caption function every caption is empty, so every column shows its tag's default.
    for (int c = 0; c < TagCount; ++c)
        m_captions[static_cast<size_t>(c)] = m_captionOfTag ? m_captionOfTag(tagOfColumn(c)) : QString();
}

QStringList ItemListModel::columnSequence() const
{
    QStringList list;
    // Column 0 is left out, so the result has the same form setColumnSequence accepts.
    for (int i = 1; i < TagCount; ++i)
        list << QString::number(m_tagOfColumn[static_cast<size_t>(i)]);
    return list;
}

int ItemListModel::tagOfColumn(int column) const
{
    // Out-of-range columns give -1, which cellText and sortRows treat as "nothing to show".
    return (column >= 0 && column < TagCount) ? m_tagOfColumn[static_cast<size_t>(column)] : -1;
}

int ItemListModel::columnOfTag(int tag) const
{
    // Linear search; the first column showing the tag wins, and -1 means no column shows it.
    for (int i = 0; i < TagCount; ++i)
        if (m_tagOfColumn[static_cast<size_t>(i)] == tag)
            return i;
    return -1;
}

void ItemListModel::setCaptions(const std::function<QString(int)> &caption)
{
    m_captionOfTag = caption;
    recaption();
    // Only the header captions change, so no reset or data change is signalled.
    emit headerDataChanged(Qt::Horizontal, 0, TagCount - 1);
}

void ItemListModel::setRows(std::vector<ItemRow> rows)
{
    beginResetModel();
    // The reset drops the selection; readIntoList in the store controller reselects a row by index
    // afterwards.
    m_rows = std::move(rows);
    endResetModel();
}

QString ItemListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    const int tag = tagOfColumn(column);
    // Cells are stored by tag, so the column is first mapped to its tag.
    return tag < 0 ? QString() : m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(tag)];
}

void ItemListModel::removeRowIndexes(QList<int> rows)
{
    // Highest index first, so erasing a row never shifts a row still to be removed: for {2, 5},
    // row 5 goes first and row 2 is still row 2. Duplicates are dropped so one index cannot remove
    // two rows.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (r < 0 || r >= rowCount())
            continue;
        beginRemoveRows(QModelIndex(), r, r);
        m_rows.erase(m_rows.begin() + r);
        endRemoveRows();
    }
}

void ItemListModel::sortRows(int column, int direction)
{
    const int tag = tagOfColumn(column);
    if (tag < 0 || m_rows.size() < 2)
        return;
    // Any direction other than -1 sorts ascending.
    const int dir = direction == -1 ? -1 : 1;
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indexes rather than rows lets the old positions be kept for the persistent-index
    // remap; the stable sort keeps rows with equal keys in their current order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareItemRows(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)], tag) * dir < 0;
    });

    // Views must be told before the rows move, so they can save what the remap below restores.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<ItemRow> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPos(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(m_rows[static_cast<size_t>(order[i])]));
        // newPos maps old row to new row: for order {2, 0, 1}, newPos[2] = 0, newPos[0] = 1,
        // newPos[1] = 2.
        newPos[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);
    // Persistent indexes still hold the old row numbers; each is moved to its row's new position
    // in the same column.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before)
        after << index(newPos[static_cast<size_t>(idx.row())], idx.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ItemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TagCount;
}

QString ItemListModel::rowTip(int row) const
{
    QStringList lines;
    for (int c = 0; c < TagCount; ++c)
        lines << columnCaption(c) + QStringLiteral(": ") + cellText(row, c);
    return lines.join(QLatin1Char('\n'));
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= TagCount)
        return {};
    const ItemRow &r = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return r.cells[static_cast<size_t>(tagOfColumn(index.column()))];
    case Qt::TextAlignmentRole:
        return itemColumnAlignment(tagOfColumn(index.column()));
    case Qt::ForegroundRole:
        // Ended rows return the grey brush; other rows use the view's default colour.
        if (r.ended)
            return endedBrush();
        return {};
    case Qt::DecorationRole:
        // Only column 0 carries an icon, chosen by auction type; any other type gets none.
        if (index.column() == 0) {
            switch (r.auctionType) {
            case 0: return storeImage(4);
            case 1: return storeImage(11);
            case 2: return storeImage(10);
            default: return {};
            }
        }
        return {};
    case Qt::ToolTipRole:
        return plainToolTip(rowTip(index.row()));
    case ProductIdRole:
        return r.productId;
    case NumberRole:
        return r.cells[TagNumber];
    default:
        return {};
    }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and out-of-range sections are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= TagCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columnCaption(section);
    if (role == Qt::TextAlignmentRole)
        return itemColumnAlignment(tagOfColumn(section));
    // Qt::UserRole reports the column's tag, the same role setHeaderData accepts for changing it.
    if (role == Qt::UserRole)
        return tagOfColumn(section);
    return {};
}

bool ItemListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TagCount)
        return false;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // An empty text clears the cached caption, so columnCaption falls back to the default
        // again.
        m_captions[static_cast<size_t>(section)] = value.toString();
    } else if (role == Qt::UserRole) {
        bool ok = false;
        const int tag = value.toInt(&ok);
        // Tag 0 may only sit in column 0, and column 0 may only hold tag 0.
        if (!ok || tag < 0 || tag >= TagCount || (section == 0) != (tag == 0))
            return false;
        if (m_tagOfColumn[static_cast<size_t>(section)] == tag)
            return true;
        m_tagOfColumn[static_cast<size_t>(section)] = tag;
        // The whole column now reads another tag's cells, so every row of it is redrawn; with no
        // rows there is no valid index range.
        if (!m_rows.empty())
            emit dataChanged(index(0, section), index(rowCount() - 1, section));
    } else if (role != Qt::TextAlignmentRole) {
        // Alignment is accepted but not stored, since it always follows the tag; every other role
        // is refused.
        return false;
    }
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can be selected and dragged but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList ItemListModel::mimeTypes() const
{
    return {QString::fromLatin1(MimeType)};
}

QMimeData *ItemListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &i : indexes)
        if (i.isValid())
            rows << i.row();
    // A selected row arrives once per column; sorting and dropping duplicates gives each row's
    // number once, in list order rather than selection order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList numbers;
    for (int r : rows)
        numbers << m_rows[static_cast<size_t>(r)].cells[TagNumber];
    // Qt's drag machinery takes ownership of the returned object.
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(MimeType), numbers.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

} // namespace bidlark::gui
