#include "gui/ebay/bookmarklist.h"

#include "core/store/database.h"

#include <QTreeWidget>

namespace bidlark::gui {

namespace {
constexpr int ProductIdRole = Qt::UserRole + 1;
}

void FillBookmarkList(QTreeWidget *lvBookmark, Database &db)
{
    lvBookmark->clear();
    SqlTable t;
    if (!db.getTable(QStringLiteral("select k.name, p.name, p.url, p.id from produkt p, kategorie k where "
                                    "p.kat_id = k.id and p.url not null and p.url != '' order by k.name"),
                     &t, Database::Errors::Report))
        return;
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < t.rowCount(); ++i) {
        auto *row = new QTreeWidgetItem(QStringList{t.value(i, 0), t.value(i, 1), t.value(i, 2)});
        row->setData(0, ProductIdRole, t.value(i, 3).toLongLong());
        row->setToolTip(2, t.value(i, 2));
        rows << row;
    }
    lvBookmark->addTopLevelItems(rows);
}

qint64 BookmarkProductId(const QTreeWidgetItem *row)
{
    return row ? row->data(0, ProductIdRole).toLongLong() : 0;
}

QString BookmarkAddress(const QTreeWidgetItem *row)
{
    return row ? row->text(2) : QString();
}

bool DeleteBookmark(Database &db, qint64 productId)
{
    return db.execReport(QStringLiteral("update produkt set url = NULL where id = %1").arg(productId));
}

} // namespace bidlark::gui
