#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>
#include <vector>

namespace bidlark {

// One row of an SQLite 2 table: each field is its stored bytes (without the closing NUL), or
// NULL. Everything in such a file is text; the bytes are whatever the writing program passed
// in (Windows-1252 for the files of the earlier program).
struct Sqlite2Row
{
    qint32 rowid = 0;
    QByteArrayList fields;
    std::vector<bool> nulls;

    int count() const { return static_cast<int>(fields.size()); }
    bool isNull(int i) const { return i < 0 || i >= count() || nulls[static_cast<size_t>(i)]; }
};

// A table of the file as its CREATE TABLE statement declares it.
struct Sqlite2Table
{
    QByteArray name;
    QByteArray sql;
    int rootPage = 0;
    QByteArrayList columns;
    int rowidColumn = -1; // the INTEGER PRIMARY KEY column, which shows the row id
};

// A row of the file's master table.
struct Sqlite2MasterEntry
{
    qint32 rowid = 0;
    QByteArray type; // table, index, view, trigger
    QByteArray name;
    QByteArray tableName;
    int rootPage = 0;
    QByteArray sql;
    bool sqlIsNull = false;
};

// Reads the tables of a database file written by the SQLite 2 library, which cannot be linked
// on our platform. Read-only: the file is loaded once and never written.
//
// The file comes from a user's disk, so every number in it is distrusted: page numbers, cell
// offsets, sizes, overflow chains and record offsets are checked before use, page cycles and
// over-deep trees are caught, and a file that does not hold together ends with a "damaged
// file" error instead of a crash, a hang or a huge allocation.
class Sqlite2Reader final
{
public:
    static constexpr int PageSize = 1024;

    // Whether the file starts with the SQLite 2 header text.
    static bool isSqlite2File(const QString &fileName);
    static bool hasSqlite2Header(const QByteArray &start);

    Sqlite2Reader() = default;
    Sqlite2Reader(const Sqlite2Reader &) = delete;
    Sqlite2Reader &operator=(const Sqlite2Reader &) = delete;

    // Loads and checks the file and reads its master table. False with errorString() set.
    bool open(const QString &fileName);
    bool openData(QByteArray data);

    QString errorString() const { return m_error; }
    bool isBigEndian() const { return m_bigEndian; }
    int pageCount() const { return m_pageCount; }

    const std::vector<Sqlite2MasterEntry> &master() const { return m_master; }
    // The tables in the order of the master table.
    const std::vector<Sqlite2Table> &tables() const { return m_tables; }
    // The table of this name (compared without case, as SQL does), or nullptr.
    const Sqlite2Table *table(const QByteArray &name) const;

    // Calls back for every row in row id order; the row has exactly the table's column count
    // (missing fields are NULL), the row id column holds the row id in decimal. Return true to
    // stop early. False on a damaged tree or record (errorString() says where); rows called
    // back before that were sound.
    using RowCallback = std::function<bool(const Sqlite2Row &)>;
    bool readTable(const Sqlite2Table &table, const RowCallback &callback);

    // The column list of a CREATE TABLE statement; false when it cannot be read as one.
    static bool parseCreateTable(const QByteArray &sql, QByteArrayList *columns, int *rowidColumn);

private:
    using CellCallback = std::function<bool(const QByteArray &payload, int keySize)>;

    bool damaged(const QString &what);
    quint32 u32(int page, int offset) const;
    quint16 u16(int page, int offset) const;
    const uchar *pageData(int page) const;
    bool walk(int root, const CellCallback &callback);
    bool walkPage(int page, int depth, std::vector<bool> &used, const CellCallback &callback, bool *stopped);
    bool readPayload(int page, int cell, std::vector<bool> &used, QByteArray *payload, int *keySize);
    bool decodeRecord(const QByteArray &payload, int keySize, int columns, int rowidColumn, Sqlite2Row *row);
    bool readMaster();

    QByteArray m_data;
    int m_pageCount = 0;
    bool m_bigEndian = false;
    QString m_error;
    std::vector<Sqlite2MasterEntry> m_master;
    std::vector<Sqlite2Table> m_tables;
};

} // namespace bidlark
