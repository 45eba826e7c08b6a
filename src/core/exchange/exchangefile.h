#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace bidlark {

class Database;
class ExchangeSource;
class UserInterface;

// A category with its products, bookmark addresses and items, carried between databases in
// an exchange file (".idb", an SQLite 3 database with the tables "produkt" and "item"; see
// exchangesource.h). Every value travels as text, NULL as an empty text.
class ExchangeFile final
{
public:
    using TextFunction = std::function<QString(int)>;

    // The statements that create the two tables of a new exchange file.
    static QString createItemTable();
    static QString createProduktTable();

    struct ExportResult
    {
        bool ok = false;
        int products = 0;
        qint64 items = 0;
    };

    // aExportAsDb: writes the category into a new exchange file that replaces `fileName`. The
    // file is built beside the target under another name and put in its place only when it is
    // complete, so a failed export leaves an existing file as it was. The program's own
    // database is never the target (ExchangeIsDatabase). A file that cannot be created shows
    // 1053, a failing statement SQLite's text (one box per failing row; a file that takes no
    // more writes ends the export with ExchangeNotWritten).
    static ExportResult exportCategory(Database &db, UserInterface &ui, const TextFunction &text,
                                       qint64 categoryId, const QString &fileName);

    // CopyItemToExchange: one item row, the 31 values in ExchangeItemColumns() order (NULL as
    // empty text), into the exchange file. Its error is shown and the copy goes on.
    static bool CopyItemToExchange(Database &exchange, const QStringList &values);

    struct ImportResult
    {
        bool ok = false;         // committed
        qint64 categoryId = 0;   // the new category, 0 when it could not be created
        QString categoryName;
        int products = 0;        // products created
        qint64 items = 0;        // items imported
        qint64 skipped = 0;      // items not imported (their errors have been shown)
    };

    // " Import-<local date and time>": the name of the category an import creates; the time is
    // left out at exactly midnight.
    static QString importCategoryName(const QDateTime &now, const QLocale &locale);

    // ImportExchangeFile: the file's products and items into a new category, in one
    // transaction. A product that cannot be inserted is skipped with its items; an item whose
    // number or price is no number is skipped (ImportItemSkipped); other failing rows show
    // SQLite's text and the import goes on. A file whose products cannot be read (no exchange
    // file) leaves the empty category and shows why. When the database takes no more writes
    // the whole import is rolled back. Errors are shown once the transaction has ended.
    static ImportResult ImportExchangeFile(Database &db, UserInterface &ui, const TextFunction &text,
                                           ExchangeSource &source, const QString &categoryName);

private:
    class Import;
};

} // namespace bidlark
