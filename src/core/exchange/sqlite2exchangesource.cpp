/*
 * Reads exchange files in the SQLite 2 format through Sqlite2Reader and gives their rows as an
 * ExchangeSource, with texts decoded by one Sqlite2TextCodec. open() must run first: it scans
 * every non-NULL value of both tables, so the codec can settle on the file's encoding before any
 * text() call decodes. products() and items() then look up their columns by name and keep the
 * reason for a failure in m_error for error().
 */
#include "core/exchange/sqlite2exchangesource.h"

#include "core/exchange/exchangesource.h"
#include "core/store/sqlite2migration.h"
#include "core/store/sqlite2reader.h"

#include <vector>

namespace bidlark {

namespace {

class Sqlite2ExchangeSource final : public ExchangeSource
{
public:
    bool open(const QString &fileName, QString *error)
    {
        if (!m_reader.open(fileName)) {
            *error = m_reader.errorString();
            return false;
        }
        // One encoding for the whole file, decided from every value of both tables.
        for (const char *name : {"produkt", "item"}) {
            const Sqlite2Table *t = m_reader.table(name);
            if (t && !m_reader.readTable(*t, [this](const Sqlite2Row &row) {
                    for (int i = 0; i < row.count(); ++i)
                        if (!row.isNull(i))
                            m_codec.see(row.fields.at(i));
                    return false;
                })) {
                *error = m_reader.errorString();
                return false;
            }
        }
        return true;
    }

    bool products(QList<ExchangeProduct> *out) override
    {
        out->clear();
        const Sqlite2Table *t = m_reader.table("produkt");
        if (!t) {
            m_error = QStringLiteral("no such table: produkt");
            return false;
        }
        // Columns are found by name, not by position, so a file whose columns come in another
        // order still reads; a missing column is -1.
        const int name = column(*t, "name");
        const int url = column(*t, "url");
        const bool ok = m_reader.readTable(*t, [&](const Sqlite2Row &row) {
            out->append({text(row, name), text(row, url)});
            return false;
        });
        if (!ok) {
            m_error = m_reader.errorString();
            out->clear();
        }
        return ok;
    }

    bool items(const QString &productName, const std::function<bool(const QStringList &)> &row) override
    {
        const Sqlite2Table *t = m_reader.table("item");
        if (!t) {
            m_error = QStringLiteral("no such table: item");
            return false;
        }
        const int product = column(*t, "produkt_id");
        std::vector<int> columns;
        for (const QString &c : ExchangeItemValueColumns())
            columns.push_back(column(*t, c.toLatin1()));
        // There is no query: the whole item table is read for each product, and rows are kept by
        // comparing the decoded produkt_id with the name. A NULL produkt_id belongs to no product.
        const bool ok = m_reader.readTable(*t, [&](const Sqlite2Row &r) {
            if (r.isNull(product) || text(r, product) != productName)
                return false;
            QStringList values;
            values.reserve(int(columns.size()));
            for (const int c : columns)
                values << text(r, c);
            // The caller's answer goes back to readTable; true stops it.
            return row(values);
        });
        if (!ok)
            m_error = m_reader.errorString();
        return ok;
    }

    QString error() const override { return m_error; }

private:
    // The match ignores case, so "Name" in the file matches "name". The result is -1 when the
    // table has no such column.
    static int column(const Sqlite2Table &t, const QByteArray &name)
    {
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // NULL (also of a column the file lacks) as a null text, the empty text as an empty one.
    QString text(const Sqlite2Row &row, int column) const
    {
        if (row.isNull(column))
            return QString();
        const QByteArray &bytes = row.fields.at(column);
        // An empty value stays an empty, non-null text, which keeps it apart from NULL; only
        // non-empty bytes go through the codec.
        return bytes.isEmpty() ? QStringLiteral("") : m_codec.decode(bytes);
    }

    Sqlite2Reader m_reader;
    Sqlite2TextCodec m_codec;
    QString m_error;
};

} // namespace

std::unique_ptr<ExchangeSource> OpenSqlite2ExchangeSource(const QString &fileName, QString *error)
{
    auto source = std::make_unique<Sqlite2ExchangeSource>();
    if (!source->open(fileName, error))
        return nullptr;
    return source;
}

} // namespace bidlark
