/*
 * Opens exchange files for reading and gives their rows as an ExchangeSource, along with the item
 * column lists that both directions use. OpenExchangeSource reads the file's first 100 bytes and
 * hands the file to the first reader in kReaders whose magic those bytes start with. The SQLite 3
 * reader here wraps a Database and turns each query row into text values, with NULL as a null
 * QString. A reader is created and opened in one step, so a source that comes back is already
 * open.
 */
#include "core/exchange/exchangesource.h"

#include "core/exchange/sqlite2exchangesource.h"
#include "core/store/database.h"

#include <QFile>
#include <QFileInfo>

namespace bidlark {

QStringList ExchangeItemColumns()
{
    return {QStringLiteral("nummer"),      QStringLiteral("bezeichnung"), QStringLiteral("waehrung"),
            QStringLiteral("preis"),       QStringLiteral("startpreis"),  QStringLiteral("start_menge"),
            QStringLiteral("menge"),       QStringLiteral("anz_gebote"),  QStringLiteral("beendet"),
            QStringLiteral("kaufart"),     QStringLiteral("beginn"),      QStringLiteral("ende"),
            QStringLiteral("produkt_id"),  QStringLiteral("insert_date"), QStringLiteral("last_update"),
            QStringLiteral("auktion_type"), QStringLiteral("seller"),     QStringLiteral("reserve_price"),
            QStringLiteral("region"),      QStringLiteral("bodytext"),    QStringLiteral("bemerkung"),
            QStringLiteral("reserved_01"), QStringLiteral("reserved_02"), QStringLiteral("reserved_03"),
            QStringLiteral("reserved_04"), QStringLiteral("reserved_05"), QStringLiteral("reserved_06"),
            QStringLiteral("reserved_07"), QStringLiteral("reserved_08"), QStringLiteral("reserved_09"),
            QStringLiteral("reserved_10")};
}

// Removing produkt_id, the 13th of the 31 columns, leaves the 30 values that items() yields; the
// product is known from the name the rows are asked for.
QStringList ExchangeItemValueColumns()
{
    QStringList columns = ExchangeItemColumns();
    columns.removeOne(QStringLiteral("produkt_id"));
    return columns;
}

namespace {

class Sqlite3ExchangeSource final : public ExchangeSource
{
public:
    bool open(const QString &fileName, QString *error)
    {
        if (m_db.open(fileName))
            return true;
        *error = m_db.lastError();
        return false;
    }

    bool products(QList<ExchangeProduct> *out) override
    {
        out->clear();
        // The callback returns false to read on. A failure in the middle clears the rows already
        // taken, so a false result never comes with a partial list.
        const bool ok = m_db.exec(QStringLiteral("select name, url from produkt"), [out](const SqlRow &row) {
            out->append({row.text(0), row.text(1)});
            return false;
        });
        if (!ok)
            out->clear();
        return ok;
    }

    bool items(const QString &productName, const std::function<bool(const QStringList &)> &row) override
    {
        const QStringList columns = ExchangeItemValueColumns();
        // The product name goes into the statement through SqlQuote, between single quotes. The
        // columns are selected in ExchangeItemValueColumns() order, so the values arrive in that
        // order.
        const QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", "))
            + QStringLiteral(" from item where produkt_id = '") + SqlQuote(productName) + QLatin1Char('\'');
        return m_db.exec(sql, [&](const SqlRow &r) {
            QStringList values;
            values.reserve(r.count);
            for (int i = 0; i < r.count; ++i)
                values << (r.isNull(i) ? QString() : r.text(i));
            // The caller's answer is handed back to exec: true stops the read.
            return row(values);
        });
    }

    QString error() const override { return m_db.lastError(); }

private:
    Database m_db;
};

// A reader for each file format, known by the first bytes of its files. A reader of another
// format adds its row here.
struct ExchangeReader
{
    QByteArray magic;
    std::unique_ptr<ExchangeSource> (*open)(const QString &fileName, QString *error);
};

// Each magic includes its trailing zero byte, so in the file the text must be followed by a NUL.
// The first row whose magic the file's head starts with picks the reader.
const ExchangeReader kReaders[] = {
    {QByteArrayLiteral("SQLite format 3\0"), &OpenSqlite3ExchangeSource},
    {QByteArrayLiteral("** This file contains an SQLite 2.1 database **\0"), &OpenSqlite2ExchangeSource},
};

} // namespace

std::unique_ptr<ExchangeSource> OpenSqlite3ExchangeSource(const QString &fileName, QString *error)
{
    auto source = std::make_unique<Sqlite3ExchangeSource>();
    if (!source->open(fileName, error))
        return nullptr;
    return source;
}

std::unique_ptr<ExchangeSource> OpenExchangeSource(const QString &fileName, QString *error)
{
    QString reason;
    // A caller that passes no error pointer still gets the reason written into a local text, so
    // the code below can always write *error.
    if (!error)
        error = &reason;
    QFile file(fileName);
    // isFile() turns away directories and missing paths before the open. A path that does not
    // exist at all gets its own message instead of QFile's.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = file.exists() ? file.errorString() : QStringLiteral("the file does not exist");
        return nullptr;
    }
    // 100 bytes cover the longer of the two magics. A shorter file gives a shorter head, which
    // then matches no reader.
    const QByteArray head = file.read(100);
    file.close();
    for (const ExchangeReader &reader : kReaders)
        if (head.startsWith(reader.magic))
            return reader.open(fileName, error);
    *error = QStringLiteral("the file is not an exchange file");
    return nullptr;
}

} // namespace bidlark
