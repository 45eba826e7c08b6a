// The SQLite 2 reader on any file: it must end, never read past the file, and either read
// every table or fail with its own error.
#include "core/store/sqlite2reader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace bidlark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArrayList columns;
    int rowid = -1;
    // When the parser accepts the bytes, there must be at least one column and a rowid index of -1
    // or one inside the columns.
    if (Sqlite2Reader::parseCreateTable(bytes, &columns, &rowid)
        && (columns.isEmpty() || rowid < -1 || rowid >= columns.size()))
        std::abort();

    Sqlite2Reader reader;
    // A refused file must come with an error text, and the input ends there.
    if (!reader.openData(bytes)) {
        if (reader.errorString().isEmpty())
            std::abort();
        return 0;
    }
    for (const Sqlite2Table &t : reader.tables()) {
        // Each listed table needs columns and a root page from 2 up to the page count.
        if (t.columns.isEmpty() || t.rootPage < 2 || t.rootPage > reader.pageCount())
            std::abort();
        // Each row must have one field per column and no NUL byte in any field. A null must have
        // an empty field, and a rowid column must hold the rowid in decimal.
        const bool ok = reader.readTable(t, [&](const Sqlite2Row &row) {
            if (row.count() != t.columns.size())
                std::abort();
            for (int i = 0; i < row.count(); ++i)
                if (row.fields.at(i).contains('\0') || (row.isNull(i) && !row.fields.at(i).isEmpty()))
                    std::abort();
            if (t.rowidColumn >= 0 && row.fields.at(t.rowidColumn) != QByteArray::number(row.rowid))
                std::abort();
            return false;
        });
        // Success must go with an empty error text, and a failure's text must begin with "damaged
        // file: ".
        if (ok != reader.errorString().isEmpty()
            || (!ok && !reader.errorString().startsWith(QLatin1String("damaged file: "))))
            std::abort();
    }
    return 0;
}
