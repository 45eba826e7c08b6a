/*
 * Reads and writes product bookmarks, the address held in produkt.url, through SQL texts sent to
 * Database. Reads fill an SqlTable through getTable and look at its cells by row and column;
 * writes go through execReport. The Errors argument decides whether a failed read is reported or
 * kept quiet.
 */
#include "core/ebay/bookmarks.h"

#include "core/store/database.h"

namespace bidlark {

namespace {

// The url and id of each product of the category whose url is not NULL.
bool readCategoryBookmarks(Database &db, qint64 categoryId, SqlTable *t, Database::Errors errors)
{
    // Products are joined to their category, so only products whose kat_id names an existing
    // category row come back; empty urls are still returned here.
    return db.getTable(QStringLiteral("select p.url, p.id from produkt p, kategorie k where p.kat_id = k.id and  "
                                      "p.url is not NULL and k.id = %1")
                           .arg(categoryId),
                       t, errors);
}

} // namespace

bool ReadBookmark(Database &db, qint64 productId, QString *url)
{
    SqlTable t;
    // No row or a NULL cell means no bookmark. An empty string still counts as one and gives an
    // empty *url.
    if (!db.getTable(QStringLiteral("select url from produkt where oid = %1").arg(productId), &t)
        || t.rowCount() == 0 || t.isNull(0, 0))
        return false;
    if (url)
        *url = t.value(0, 0);
    return true;
}

bool CategoryHasBookmarks(Database &db, qint64 categoryId)
{
    SqlTable t;
    // A failed query is kept quiet and then reads as a category without bookmarks.
    return readCategoryBookmarks(db, categoryId, &t, Database::Errors::Quiet) && t.rowCount() > 0;
}

QList<HarvestBookmark> ProductBookmark(Database &db, qint64 productId)
{
    QList<HarvestBookmark> out;
    SqlTable t;
    if (db.getTable(QStringLiteral("select url from produkt where oid = %1").arg(productId), &t, Database::Errors::Report)
        && t.rowCount() > 0 && !t.isNull(0, 0) && !t.value(0, 0).isEmpty())
        out << HarvestBookmark{t.value(0, 0), productId};
    return out;
}

QList<HarvestBookmark> CategoryBookmarks(Database &db, qint64 categoryId)
{
    QList<HarvestBookmark> out;
    SqlTable t;
    if (!readCategoryBookmarks(db, categoryId, &t, Database::Errors::Report))
        return out;
    for (int i = 0; i < t.rowCount(); ++i) {
        // The query already leaves out NULL urls; this check also drops empty ones, so each
        // harvest entry has an address.
        if (!t.value(i, 0).isEmpty())
            out << HarvestBookmark{t.value(i, 0), t.value(i, 1).toLongLong()};
    }
    return out;
}

bool SaveBookmark(Database &db, qint64 productId, const QString &url)
{
    // Addresses carry apostrophes ("o'neill" in a search): quoted, they stay one text.
    return db.execReport(QStringLiteral("update produkt set url = '") + SqlQuote(url)
                         + QStringLiteral("' where oid = %1").arg(productId));
}

bool DeleteBookmark(Database &db, qint64 productId)
{
    return db.execReport(QStringLiteral("update produkt set url = NULL where id = %1").arg(productId));
}

QList<BookmarkEntry> BookmarkOverview(Database &db)
{
    QList<BookmarkEntry> out;
    SqlTable t;
    // Both NULL and empty urls are filtered in SQL, so every row here has an address. Rows that
    // share a category name come in no fixed order.
    if (!db.getTable(QStringLiteral("select k.name, p.name, p.url, p.id from produkt p, kategorie k where "
                                    "p.kat_id = k.id and p.url not null and p.url != '' order by k.name"),
                     &t, Database::Errors::Report))
        return out;
    for (int i = 0; i < t.rowCount(); ++i)
        out << BookmarkEntry{t.value(i, 0), t.value(i, 1), t.value(i, 2), t.value(i, 3).toLongLong()};
    return out;
}

} // namespace bidlark
