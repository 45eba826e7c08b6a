#pragma once

#include <QList>
#include <QString>

namespace bidlark {

class Database;

// The bookmarks of products: the address in `produkt.url` of a result list that belongs to the
// product. A product has a bookmark when `url` is not NULL.

// The product's bookmark into *url; false when it has none (or the query failed).
bool ReadBookmark(Database &db, qint64 productId, QString *url);

// Whether a product of the category has a bookmark.
bool CategoryHasBookmarks(Database &db, qint64 categoryId);

// Sets the product's bookmark; false (SQLite's text shown) when the statement fails.
bool SaveBookmark(Database &db, qint64 productId, const QString &url);

// Removes the product's bookmark; false (its error shown) when the statement fails.
bool DeleteBookmark(Database &db, qint64 productId);

// One row of the bookmark overview.
struct BookmarkEntry
{
    QString category;
    QString product;
    QString url;
    qint64 productId = 0;
};

// A bookmark to harvest: a result list address and the product its items go to.
struct HarvestBookmark
{
    QString url;
    qint64 productId = 0;
};

// The bookmark of one product (none when `url` is NULL or empty) and the bookmarks of a
// category's products, for a harvest; a failed query shows its error.
QList<HarvestBookmark> ProductBookmark(Database &db, qint64 productId);
QList<HarvestBookmark> CategoryBookmarks(Database &db, qint64 categoryId);

// Every product with a bookmark that is not empty, ordered by category name.
QList<BookmarkEntry> BookmarkOverview(Database &db);

} // namespace bidlark
