#pragma once

#include <QByteArray>
#include <QString>

namespace bidlark {

// The text encoding of an SQLite 2 file, which the file does not record. The earlier program
// passed Windows-1252 bytes; a file whose every value is valid UTF-8 and that holds at least
// one multi-byte sequence was written as UTF-8. One decision for the whole file: a per-value
// guess would read a 1252 value that happens to be valid UTF-8 ("Ã¤") wrongly.
class Sqlite2TextCodec final
{
public:
    void see(const QByteArray &value);
    bool isUtf8() const { return m_multiByte && !m_invalid; }
    QString decode(const QByteArray &value) const;

    static QString fromWindows1252(const QByteArray &bytes);
    // Strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
    static bool isValidUtf8(const QByteArray &bytes, bool *multiByte);

private:
    bool m_multiByte = false;
    bool m_invalid = false;
};

// Moves the data of a database of the earlier program (the SQLite 2 format, which SQLite 3
// cannot open) into a database of the current layout: every row of item, kategorie, produkt and
// ebayurls with its id, the texts converted to UTF-8, tables of the older layouts (18-column
// item, 4-column produkt) copied into the current columns with the new ones NULL. The new file
// is written in one transaction under a temporary name and takes its place only when all of
// it is written, so a failure leaves no half-written database and never touches the old file.
namespace Sqlite2Migration {

enum class Status {
    Ok,
    NotSqlite2,      // the old file is no SQLite 2 database
    UnfinishedChange, // a journal of the earlier program lies beside it
    Damaged,          // the old file cannot be read (or not fully)
    UnknownLayout,    // a table has columns this program does not know
    TargetExists,     // migrateToFile: the new file exists already
    WriteFailed       // the new file cannot be written or put in place
};

struct Result
{
    Status status = Status::Ok;
    QString detail; // why, in English (the reader's or SQLite's words)
    int items = 0;
    int products = 0;
    int categories = 0;
    int sites = 0;

    bool ok() const { return status == Status::Ok; }
};

// Writes the new database `newFile`, which must not exist; `oldFile` is only read.
Result migrateToFile(const QString &oldFile, const QString &newFile);

// Converts `file` in place: the original is renamed to `*backup` (backupFileName()) and the new
// database takes its name. On a failure both files are as before.
Result migrateInPlace(const QString &file, QString *backup);

// "<file>.sqlite2.bak", or "<file>.sqlite2.N.bak" with the first N whose file does not exist.
QString backupFileName(const QString &file);

// The journal the earlier program leaves beside its database while a change is unfinished.
QString journalFileName(const QString &file);

} // namespace Sqlite2Migration

} // namespace bidlark
