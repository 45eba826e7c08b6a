#pragma once

#include "core/store/itemlistquery.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace bidlark::gui {

// The rows of the item list. Column 0 shows the item number; column i (1 to 19) shows the tag
// that the column sequence gives it. Rows are read once (see ItemListQuery) and sorted here by
// the keys parsed then, so a sort never goes back to the database.
class ItemListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemListModel)

public:
    // Mime type of dragged rows: the item numbers, one per line, in list order.
    static constexpr char MimeType[] = "application/x-bidlark-item-numbers";
    enum Role { ProductIdRole = Qt::UserRole + 1, NumberRole };

    explicit ItemListModel(QObject *parent = nullptr);

    // The tags of columns 1 to 19 in display order ("1".."19"); a list that is not a
    // permutation of the 19 tags gives the default order.
    void setColumnSequence(const QStringList &sequence);
    QStringList columnSequence() const;
    int tagOfColumn(int column) const;
    int columnOfTag(int tag) const;

    // The caption of a tag's column (TextId::ItemColumnBase + tag); an empty text keeps the default.
    void setCaptions(const std::function<QString(int tag)> &caption);
    QString columnCaption(int column) const;
    static QString defaultCaption(int tag);

    // Replaces all rows (the list is refilled, never patched).
    void setRows(std::vector<ItemRow> rows);
    const std::vector<ItemRow> &rows() const { return m_rows; }
    const ItemRow &itemRow(int row) const { return m_rows[static_cast<size_t>(row)]; }
    // The cell text of a row in a list column.
    QString cellText(int row, int column) const;
    // Removes the given rows (indexes of the current order).
    void removeRowIndexes(QList<int> rows);

    // Sorts by a list column in the direction (1 ascending, -1 descending); the selection and
    // other persistent indexes follow their rows.
    void sortRows(int column, int direction);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The window's language code puts a column's caption (DisplayRole) and tag (Qt::UserRole)
    // here; the alignment follows the tag.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }

    // The text colour of ended rows (Qt::ForegroundRole).
    static QBrush endedBrush() { return QBrush(Qt::gray); }

    // The row tip: "caption: cell" for every column in display order, one per line.
    QString rowTip(int row) const;

private:
    std::vector<ItemRow> m_rows;
    std::array<int, TagCount> m_tagOfColumn{};
    void recaption();

    std::array<QString, TagCount> m_captions; // by column; empty: the tag's default
    std::function<QString(int)> m_captionOfTag;
};

} // namespace bidlark::gui
