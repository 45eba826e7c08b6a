/*
 * Fills the bookmark overview tree from the database and reads values back from its rows. Each row
 * keeps its product id under a private item-data role in column 0 and its address as the text of
 * column 2. The two readers return these, or 0 and an empty string for a null row.
 */
#include "gui/ebay/bookmarklist.h"
#include "gui/app/plaintext.h"

#include "core/ebay/bookmarks.h"

#include <QTreeWidget>

namespace bidlark::gui {

namespace {
constexpr int ProductIdRole = Qt::UserRole + 1;
}

void FillBookmarkList(QTreeWidget *lvBookmark, Database &db)
{
    lvBookmark->clear();
    QList<QTreeWidgetItem *> rows;
    for (const BookmarkEntry &b : BookmarkOverview(db)) {
        auto *row = new QTreeWidgetItem(QStringList{b.category, b.product, b.url});
        row->setData(0, ProductIdRole, b.productId);
        row->setToolTip(2, plainToolTip(b.url));
        rows << row;
    }
    lvBookmark->addTopLevelItems(rows);
    // Names are short next to the addresses: show them whole, the address takes the rest.
    lvBookmark->resizeColumnToContents(0);
    lvBookmark->resizeColumnToContents(1);
}

qint64 BookmarkProductId(const QTreeWidgetItem *row)
{
    // A null row gives product id 0, which the callers treat as nothing selected.
    return row ? row->data(0, ProductIdRole).toLongLong() : 0;
}

QString BookmarkAddress(const QTreeWidgetItem *row)
{
    return row ? row->text(2) : QString();
}

} // namespace bidlark::gui
