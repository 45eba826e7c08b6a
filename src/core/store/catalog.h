#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace bidlark {

class Database;
struct SqlRow;
class UserInterface;

// A category or product as the tree shows it.
struct CatalogEntry
{
    qint64 id = 0;
    QString name;
};

// What the automatic move names the new product after.
enum class AutomoveBy { Region = 1, Country = 2, Seller = 3, Title = 4 };

// The database side of the category/product tree and of the item list's commands: reading the
// tree, creating, renaming and deleting categories and products, moving and deleting items.
//
// Names typed by the user go into the statements as quoted literals, filled in by one arg() call
// together with every other value (a second call would read a "%1" the user typed as its own
// placeholder), so any name works but an empty or blank one. Every SQL error is shown as
// SQLite's own text through the user interface; questions use the language texts that `text`
// gives for an id.
class Catalog final
{
public:
    using TextFunction = std::function<QString(int)>;

    Catalog(Database &db, UserInterface &ui, TextFunction text);

    // "select oid, name from kategorie order by name"
    QList<CatalogEntry> categories();
    // The products of one category, ordered by name.
    QList<CatalogEntry> products(qint64 categoryId);

    // Insert a new row and return its id; 0 when the insert failed (the error has been shown)
    // or the name is empty or blank (NameEmpty shown, nothing created).
    qint64 newCategory(const QString &name);
    qint64 newProduct(const QString &name, qint64 categoryId);

    // True when renamed. An empty or blank name is refused (NameEmpty shown, the old name
    // kept): false, as for a failed statement.
    bool renameCategory(qint64 id, const QString &name);
    bool renameProduct(qint64 id, const QString &name);

    // Ask (DeleteProduct / DeleteCategory with name and count) when items would go with it, then delete in
    // one transaction: everything or nothing. True when the rows are gone.
    bool deleteProduct(qint64 id, const QString &name);
    bool deleteCategory(qint64 id, const QString &name);

    // The id of the product with this name in the category, created when missing; 0 when it
    // could neither be found nor created. The caller refreshes the tree.
    qint64 FindOrCreateProduct(qint64 categoryId, const QString &name);

    // Whether the product, or any product of the category, has a bookmark address.
    bool productHasBookmark(qint64 productId);
    bool categoryHasBookmarks(qint64 categoryId);

    // Files the items with these numbers under the product (every stored row of a number).
    bool moveItems(qint64 productId, const QStringList &numbers);

    // Asks (DeleteOneItem for one item with its number list, DeleteItems with the count for
    // several) and deletes every stored row with one of the numbers. True when rows were deleted.
    bool deleteItems(const QStringList &numbers);

    // The stored fields of one item as the save dialog takes them: the first 15 of the page
    // reader's record, as SQL-ready texts, and a blank for the last. False when the statement
    // failed (its error shown); an empty list when no row has the number.
    bool itemDialogFields(const QString &number, QStringList *fields);

    // Asks AutomoveQuestion, then moves each item to the product "<its product> (<value>)" of the same
    // category, created when missing, in one transaction. Returns the number of items moved, or
    // -1 when the user said No or the query failed.
    int automove(AutomoveBy by, const QStringList &numbers);

    // The product id an item is filed under (0 when the number is not stored).
    qint64 productOfItem(const QString &number);

    // "(n1,n2,...)" for a list of item numbers: integers as they are, anything else as a quoted
    // literal, so that a number never breaks the statement it goes into.
    static QString sqlNumberList(const QStringList &numbers);
    static QString sqlNumber(const QString &number);

private:
    bool ask(const QString &question);
    // False, after telling the user, for an empty or blank name: a node without a name could
    // not be found or told apart in the tree.
    bool acceptName(const QString &name);
    // Runs one statement. Its error is shown at once, or, while this class holds a transaction
    // open, kept until the transaction has ended: a message box runs the event loop, and rows
    // that a running job writes meanwhile must not be committed or rolled back with ours.
    bool run(const QString &sql, const std::function<bool(const SqlRow &)> &callback = {});
    bool beginHeld();
    // Commits (or, with false or when the commit fails, rolls back), then shows the errors
    // kept meanwhile; true when committed.
    bool endHeld(bool commit);
    bool runInTransaction(const QStringList &statements);
    qint64 insertAndTakeId(const QString &sql);

    Database &m_db;
    UserInterface &m_ui;
    TextFunction m_text;
    bool m_holdErrors = false;
    QStringList m_heldErrors;
};

} // namespace bidlark
