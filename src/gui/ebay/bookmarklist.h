#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace bidlark {
class Database;
}

namespace bidlark::gui {

// The bookmark overview `lvBookmark`: one row per product with a bookmark, ordered by category:
// the category ("Kategorie"), the product ("Produkt") and the address ("Lesezeichen"); the
// product id is kept with the row.
void FillBookmarkList(QTreeWidget *lvBookmark, Database &db);
qint64 BookmarkProductId(const QTreeWidgetItem *row);
QString BookmarkAddress(const QTreeWidgetItem *row);

} // namespace bidlark::gui
