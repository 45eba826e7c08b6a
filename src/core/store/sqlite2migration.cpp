/*
 * Converts a database file of the SQLite 2 format into a new SQLite 3 file of the current layout.
 * migrateInPlace and migrateToFile both go through migrateToTemp, which checks and opens the old
 * file (openOld) and then fills a fresh temporary file (writeNew). writeNew runs Schema::create
 * and a Copier inside one transaction, and it must call checkLayout, then scan, then copy in that
 * order: checkLayout builds the plans the other two walk, and scan feeds every value to the codec
 * before copy decodes any. Only a complete, committed temporary file is renamed into place.
 */
#include "core/store/sqlite2migration.h"

#include "core/store/database.h"
#include "core/store/schema.h"
#include "core/store/sqlite2reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <charconv>
#include <vector>

namespace bidlark {

// ---- text ----

void Sqlite2TextCodec::see(const QByteArray &value)
{
    // Once one value is not UTF-8, nothing can make the file UTF-8 again, so later values are not
    // checked.
    if (m_invalid)
        return;
    // A pure ASCII value sets neither flag; a file of only ASCII text therefore decodes as
    // Windows-1252, which reads bytes below 0x80 the same way.
    bool multi = false;
    if (!isValidUtf8(value, &multi))
        m_invalid = true;
    else if (multi)
        m_multiByte = true;
}

// Correct only after every value of the file has passed through see(), since isUtf8() is one
// decision for the whole file.
QString Sqlite2TextCodec::decode(const QByteArray &value) const
{
    return isUtf8() ? QString::fromUtf8(value) : fromWindows1252(value);
}

QString Sqlite2TextCodec::fromWindows1252(const QByteArray &bytes)
{
    // 0x80..0x9F; the five bytes Windows-1252 leaves undefined keep their Latin-1 meaning.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Each byte becomes exactly one QChar, so the result has as many characters as the input has
    // bytes; bytes outside 0x80..0x9F keep their own code point (0xE4 gives U+00E4).
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (const char ch : bytes) {
        const uchar c = static_cast<uchar>(ch);
        *o++ = (c >= 0x80 && c < 0xA0) ? QChar(high[c - 0x80]) : QChar(c);
    }
    return out;
}

bool Sqlite2TextCodec::isValidUtf8(const QByteArray &bytes, bool *multiByte)
{
    *multiByte = false;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n = 0;
        quint32 cp = 0;
        quint32 min = 0;
        // n counts the continuation bytes and min is the smallest code point that form may carry,
        // which rejects overlong forms: C3 A4 gives (0x03 << 6) | 0x24 = 0xE4, valid, while C0 80
        // gives 0, below 0x80, invalid.
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A continuation byte (10xxxxxx) in lead position, or a byte from 0xF8 up, starts no
            // sequence.
            return false;
        }
        // The lead byte and its n continuation bytes need n + 1 bytes left; a two-byte lead on the
        // last byte has end - p = 1 <= 1 and fails.
        if (end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // Surrogate halves and values above U+10FFFF are not characters, even when well formed.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        *multiByte = true;
        p += n + 1;
    }
    return true;
}

namespace Sqlite2Migration {

namespace {

// The order in which plans are built and tables copied; a table the old file lacks is skipped.
const char *const kTables[] = {"kategorie", "produkt", "item", "ebayurls"};

// Columns without a declared type that the program writes as numbers (the alarm settings):
// stored as numbers, so that "alarm_on = 1" finds them as it finds the program's own rows.
bool isNumberColumn(const QByteArray &table, const QString &column)
{
    // Only produkt has such columns.
    if (table != "produkt")
        return false;
    static const QStringList columns = {QStringLiteral("min_preis"),  QStringLiteral("avg_preis"),
                                        QStringLiteral("alarm_on"),   QStringLiteral("alarm_value"),
                                        QStringLiteral("alarm_type"), QStringLiteral("alarm_time"),
                                        QStringLiteral("von_preis"),  QStringLiteral("bis_preis")};
    return columns.contains(column);
}

Result failure(Status status, const QString &detail)
{
    Result r;
    r.status = status;
    r.detail = detail;
    return r;
}

// Binds the text as a number when all of it is one ("12.500000", "-693593.0", "1"), else as
// the text. The column's affinity then applies as to any value; parsing here gives the
// correctly rounded double, where SQLite's own text conversion may miss by one unit in the
// last place.
int bindMaybeNumber(sqlite3_stmt *stmt, int index, const QByteArray &bytes, const QString &text)
{
    // Example "-693593.0": the sign is kept for from_chars, the integer parse stops at '.', so the
    // double parse takes the whole text. Example "+5": the '+' is skipped because from_chars
    // rejects a leading plus. Example "1e5": bound as the double 100000.
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    const char *digits = (first < last && (*first == '-' || *first == '+')) ? first + 1 : first;
    bool plain = digits < last;
    for (const char *p = digits; p < last && plain; ++p)
        plain = (*p >= '0' && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E' || *p == '-' || *p == '+';
    // After an optional sign the value must start with a digit or '.', so "e5" or "--1" stay text;
    // "12-3" passes the character check but neither parse consumes it all, so it is bound as text
    // too.
    if (plain && *digits != '.' && (*digits < '0' || *digits > '9'))
        plain = false;
    if (plain) {
        const char *start = *first == '+' ? first + 1 : first;
        qint64 whole = 0;
        // An integer too large for qint64 fails here and falls through to the double parse.
        auto r = std::from_chars(start, last, whole);
        if (r.ec == std::errc() && r.ptr == last)
            return sqlite3_bind_int64(stmt, index, whole);
        double real = 0;
        auto d = std::from_chars(start, last, real);
        if (d.ec == std::errc() && d.ptr == last)
            return sqlite3_bind_double(stmt, index, real);
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this function
    // returns.
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Whether SQLite gives a column of this declared type a numeric affinity.
bool isNumericType(const QString &declared)
{
    // SQLite's affinity rule: "double" is numeric, while "varchar(255)", "char(1)" and an empty
    // type are not, so the untyped alarm columns need isNumberColumn.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return true;
    if (t.isEmpty() || t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("BLOB")))
        return false;
    return true;
}

struct TargetColumns
{
    QStringList names;
    std::vector<bool> numeric;
};

TargetColumns targetColumns(Database &db, const QByteArray &table)
{
    TargetColumns out;
    // Row fields 1 and 2 of table_info are the column's name and declared type.
    db.exec(QStringLiteral("pragma table_info(%1)").arg(QString::fromLatin1(table)), [&](const SqlRow &row) {
        out.names << row.text(1);
        out.numeric.push_back(isNumericType(row.text(2)) || isNumberColumn(table, row.text(1)));
        return false;
    });
    return out;
}

// Holds one plan per old table and the single text codec shared by scan and copy.
class Copier
{
public:
    Copier(Sqlite2Reader &reader, Database &db) : m_reader(reader), m_db(db) {}

    // Every column of the old tables must have a place in the new ones, or data would be lost.
    Result checkLayout(Database &db)
    {
        for (const char *name : kTables) {
            const Sqlite2Table *t = m_reader.table(name);
            if (!t)
                continue;
            const TargetColumns target = targetColumns(db, name);
            std::vector<int> map;
            for (const QByteArray &c : t->columns) {
                int found = -1;
                for (int i = 0; i < target.names.size(); ++i)
                    if (target.names.at(i).compare(QString::fromLatin1(c), Qt::CaseInsensitive) == 0)
                        found = i;
                // One unknown column fails the whole migration before any value is read.
                if (found < 0)
                    return failure(Status::UnknownLayout,
                                   QStringLiteral("the table %1 has a column %2 that this program does not know")
                                       .arg(QLatin1String(name), QString::fromLatin1(c)));
                map.push_back(found);
            }
            m_plans.push_back({name, t, target, map});
        }
        return {};
    }

    // Reads every value once to decide the encoding; also finds a damaged tree before anything
    // is written.
    Result scan()
    {
        for (const Plan &p : m_plans) {
            // A read error here stops the migration before copy writes any row.
            if (!m_reader.readTable(*p.source, [&](const Sqlite2Row &row) {
                    for (int i = 0; i < row.count(); ++i)
                        if (!row.isNull(i))
                            m_codec.see(row.fields.at(i));
                    return false;
                }))
                return failure(Status::Damaged, m_reader.errorString());
        }
        return {};
    }

    // Inserts every old row into the target table within the transaction writeNew opened, and
    // counts the rows per table.
    Result copy()
    {
        Result result;
        for (const Plan &p : m_plans) {
            // Schema::create has already put the default site rows in; they are deleted only when
            // the old file has an ebayurls table, so its rows take their place instead of being
            // added to them.
            if (p.table == QByteArrayLiteral("ebayurls") && !m_db.exec(QStringLiteral("delete from ebayurls")))
                return failure(Status::WriteFailed, m_db.lastError());
            QStringList names;
            QStringList marks;
            std::vector<bool> numeric;
            // Names and placeholders follow the old column order, so source field i binds to
            // parameter i + 1; target columns the old table lacks get no value and stay NULL.
            for (const int c : p.map) {
                names << p.target.names.at(c);
                numeric.push_back(p.target.numeric[size_t(c)]);
                marks << QStringLiteral("?");
            }
            const QByteArray sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                       .arg(QString::fromLatin1(p.table), names.join(QStringLiteral(", ")),
                                            marks.join(QStringLiteral(", ")))
                                       .toUtf8();
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(m_db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
                return failure(Status::WriteFailed, QString::fromUtf8(sqlite3_errmsg(m_db.handle())));
            QString error;
            int rows = 0;
            const bool read = m_reader.readTable(*p.source, [&](const Sqlite2Row &row) {
                for (int i = 0; i < row.count(); ++i) {
                    if (row.isNull(i)) {
                        sqlite3_bind_null(stmt, i + 1);
                        continue;
                    }
                    const QString text = m_codec.decode(row.fields.at(i));
                    if (numeric[size_t(i)]) {
                        // The raw bytes are parsed as a number; the decoded text is used only when
                        // they are not one.
                        bindMaybeNumber(stmt, i + 1, row.fields.at(i), text);
                    } else {
                        const QByteArray utf8 = text.toUtf8();
                        sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                    }
                }
                const int rc = sqlite3_step(stmt);
                // Reset after each step so the one prepared statement serves the next row.
                sqlite3_reset(stmt);
                if (rc != SQLITE_DONE) {
                    error = QStringLiteral("row %1 of table %2: %3")
                                .arg(row.rowid)
                                .arg(QString::fromLatin1(p.table), QString::fromUtf8(sqlite3_errmsg(m_db.handle())));
                    // Returning true stops reading at the first failing row; the error text is
                    // kept and reported after finalize.
                    return true;
                }
                ++rows;
                return false;
            });
            // Finalized on every path before any result is returned.
            sqlite3_finalize(stmt);
            // A damaged old file is reported ahead of a write error.
            if (!read)
                return failure(Status::Damaged, m_reader.errorString());
            if (!error.isEmpty())
                return failure(Status::WriteFailed, error);
            // Any other table can only be ebayurls, counted as sites.
            if (p.table == QByteArrayLiteral("item"))
                result.items = rows;
            else if (p.table == QByteArrayLiteral("produkt"))
                result.products = rows;
            else if (p.table == QByteArrayLiteral("kategorie"))
                result.categories = rows;
            else
                result.sites = rows;
        }
        return result;
    }

private:
    struct Plan
    {
        QByteArray table;
        const Sqlite2Table *source;
        TargetColumns target;
        std::vector<int> map; // source column -> target column
    };
    Sqlite2Reader &m_reader;
    Database &m_db;
    std::vector<Plan> m_plans;
    Sqlite2TextCodec m_codec;
};

// Writes the new database into `temp` (an existing empty file).
Result writeNew(Sqlite2Reader &reader, const QString &temp)
{
    // All writes, including the schema, lie in one transaction: on any failure it is rolled back
    // and the caller removes the file.
    Database db;
    if (!db.open(temp))
        return failure(Status::WriteFailed, db.lastError());
    if (!db.begin())
        return failure(Status::WriteFailed, db.lastError());
    Schema::create(db);
    Copier copier(reader, db);
    Result r = copier.checkLayout(db);
    if (r.ok())
        r = copier.scan();
    if (r.ok())
        r = copier.copy();
    if (r.ok() && !db.commit())
        r = failure(Status::WriteFailed, db.lastError());
    if (!r.ok())
        db.rollback();
    db.close();
    return r;
}

// Reads and checks the old file.
Result openOld(Sqlite2Reader &reader, const QString &oldFile)
{
    if (!QFileInfo(oldFile).isFile())
        return failure(Status::NotSqlite2, QStringLiteral("%1 does not exist").arg(oldFile));
    if (!Sqlite2Reader::isSqlite2File(oldFile))
        return failure(Status::NotSqlite2, QStringLiteral("%1 is not a database of the SQLite 2 format").arg(oldFile));
    // The earlier program would first have rolled this change back; reading past it could
    // copy a half-written change.
    const QFileInfo journal(journalFileName(oldFile));
    // A journal of 0 bytes holds no change and is ignored.
    if (journal.exists() && journal.size() > 0)
        return failure(Status::UnfinishedChange,
                       QStringLiteral("an unfinished change of the earlier program lies beside the database (%1)")
                           .arg(journal.filePath()));
    if (!reader.open(oldFile))
        return failure(Status::Damaged, reader.errorString());
    return {};
}

// Migrates into a new temporary file beside `besides`; its name in *temp.
Result migrateToTemp(const QString &oldFile, const QString &besides, QString *temp)
{
    Sqlite2Reader reader;
    Result r = openOld(reader, oldFile);
    if (!r.ok())
        return r;
    // The temporary file lies in the target's directory, so the final rename does not cross file
    // systems; it survives close() so that Database can open it by name.
    QTemporaryFile file(besides + QStringLiteral(".XXXXXX.part"));
    file.setAutoRemove(false);
    if (!file.open())
        return failure(Status::WriteFailed, QStringLiteral("cannot create a file beside %1: %2").arg(besides, file.errorString()));
    *temp = file.fileName();
    file.close();
    r = writeNew(reader, *temp);
    if (!r.ok()) {
        QFile::remove(*temp);
        // The rolled-back database may have left its own journal beside the temporary file.
        QFile::remove(*temp + QStringLiteral("-journal"));
    }
    return r;
}

} // namespace

QString backupFileName(const QString &file)
{
    QString name = file + QStringLiteral(".sqlite2.bak");
    // Example: with "a.db.sqlite2.bak" and "a.db.sqlite2.1.bak" present, the result is
    // "a.db.sqlite2.2.bak".
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = file + QStringLiteral(".sqlite2.%1.bak").arg(n);
    return name;
}

QString journalFileName(const QString &file)
{
    return file + QStringLiteral("-journal");
}

Result migrateToFile(const QString &oldFile, const QString &newFile)
{
    // Checked first, so an existing file is never replaced and the old file is not even read.
    if (QFileInfo::exists(newFile))
        return failure(Status::TargetExists, QStringLiteral("%1 exists already").arg(newFile));
    QString temp;
    Result r = migrateToTemp(oldFile, newFile, &temp);
    if (!r.ok())
        return r;
    if (!QFile::rename(temp, newFile)) {
        QFile::remove(temp);
        return failure(Status::WriteFailed, QStringLiteral("cannot create %1").arg(newFile));
    }
    return r;
}

Result migrateInPlace(const QString &file, QString *backup)
{
    QString temp;
    Result r = migrateToTemp(file, file, &temp);
    if (!r.ok())
        return r;
    // The new file takes the old file's permissions instead of those of the temporary file.
    QFile::setPermissions(temp, QFileInfo(file).permissions());
    const QString bak = backupFileName(file);
    // The old file is moved aside first; if the new one then cannot take its name, the backup is
    // renamed back, leaving the file as before.
    if (!QFile::rename(file, bak)) {
        QFile::remove(temp);
        return failure(Status::WriteFailed, QStringLiteral("cannot rename %1 to %2").arg(file, bak));
    }
    if (!QFile::rename(temp, file)) {
        QFile::rename(bak, file);
        QFile::remove(temp);
        return failure(Status::WriteFailed, QStringLiteral("cannot put the new database in place of %1").arg(file));
    }
    // `backup` may be null when the caller does not need the name.
    if (backup)
        *backup = bak;
    return r;
}

} // namespace Sqlite2Migration

} // namespace bidlark
