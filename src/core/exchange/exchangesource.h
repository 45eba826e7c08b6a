#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace bidlark {

// An exchange file holds one category: the table "produkt" (name, url) and the table "item"
// whose produkt_id column holds the product's name instead of an id.

// The 31 item columns of an exchange file, in the order values travel in both directions.
QStringList ExchangeItemColumns();
// The same without produkt_id: the 30 values an item row of the file brings on import.
QStringList ExchangeItemValueColumns();

struct ExchangeProduct
{
    QString name;
    QString url;
};

// The rows of an exchange file, whatever its format. The import works on these rows only, so
// a reader of another file format (the SQLite 2 files of older program versions) feeds the
// same import. Values are texts; a NULL comes as a null QString.
class ExchangeSource
{
public:
    virtual ~ExchangeSource() = default;

    // The products in the order the file holds them. False when they cannot be read (a file
    // without a "produkt" table is no exchange file); error() says why.
    virtual bool products(QList<ExchangeProduct> *out) = 0;

    // Calls `row` with the 30 values of ExchangeItemValueColumns() for every item whose
    // produkt_id is `productName`; `row` returns true to stop. False on a read error.
    virtual bool items(const QString &productName, const std::function<bool(const QStringList &)> &row) = 0;

    // Why the last call failed, as the reader or the database words it.
    virtual QString error() const = 0;
};

// Opens an exchange file for reading, choosing the reader by the file's first bytes. Nothing
// is created: a missing file, one no reader knows, and one that is damaged before its tables
// can be read give nullptr with the reason in *error.
std::unique_ptr<ExchangeSource> OpenExchangeSource(const QString &fileName, QString *error);

// The reader of SQLite 3 exchange files (the ones this program writes).
std::unique_ptr<ExchangeSource> OpenSqlite3ExchangeSource(const QString &fileName, QString *error);

} // namespace bidlark
