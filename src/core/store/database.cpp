/*
 * Wraps one SQLite connection. open() checks that the file is a database, prepareOne() compiles
 * exactly one statement and refuses text holding more, and stepRows() steps a statement through
 * and finalizes it on success and on failure alike. exec, execTyped and getTable hand each row to
 * a callback, which can stop the run by returning true. execBound keeps one prepared statement
 * cached for repeated runs of the same text with new values. Every failure goes through fail(),
 * which records the message and primary code and shows it only for Errors::Report with a user
 * interface set; a success clears both.
 */
#include "core/store/database.h"

#include "core/app/userinterface.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>

namespace bidlark {

bool SqlTable::isNull(int row, int col) const
{
    // Cells are stored row-major, so in a 3-column table row 2, column 1 sits at 2*3+1 = 7. A
    // position out of range counts as NULL rather than failing.
    if (row < 0 || row >= m_rows || col < 0 || col >= columnCount())
        return true;
    return m_nulls[static_cast<size_t>(row) * m_columns.size() + col];
}

QString SqlTable::value(int row, int col) const
{
    // A position out of range yields an empty text.
    if (row < 0 || row >= m_rows || col < 0 || col >= columnCount())
        return QString();
    return m_cells[static_cast<size_t>(row) * m_columns.size() + col];
}

Database::~Database()
{
    close();
}

bool Database::open(const QString &fileName)
{
    // Reopening first closes any earlier connection together with its cached bound statement.
    close();
    m_fileName = fileName;
    sqlite3 *db = nullptr;
    // A connection is only ever used by the thread that opened it (the jobs run on the main
    // thread), so it goes without SQLite's connection mutex: two locks less for every value
    // read, a tenth of filling the item list.
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and that handle still has to
        // be closed; no handle at all means memory ran out.
        m_lastError = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        return false;
    }
    // Fail early on a file that is not a database rather than on the first statement later.
    char *err = nullptr;
    if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        sqlite3_close(db);
        return false;
    }
    // A lock held by another connection is waited on for up to two seconds before a statement
    // fails as busy.
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
    m_lastError.clear();
    return true;
}

void Database::dropBound()
{
    if (m_bound) {
        sqlite3_finalize(m_bound);
        m_bound = nullptr;
    }
    m_boundSql.clear();
}

void Database::close()
{
    dropBound();
    if (m_db) {
        // close_v2 defers the actual close while statements are still unfinalized, rather than
        // failing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Database::fail(const QString &message, Errors errors, int code)
{
    m_lastError = message;
    // Extended codes are cut to the primary code: SQLITE_IOERR_READ (266) gives 10, SQLITE_IOERR,
    // which is what lastErrorIsStorageFailure compares against.
    m_lastErrorCode = code & 0xff;
    if (errors == Errors::Report && m_ui)
        m_ui->showPlainMessage(message);
    return false;
}

namespace {

// True when nothing but blanks, semicolons and comments follow.
bool onlyTrailingNoise(const char *tail)
{
    const char *p = tail;
    while (*p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Spaces and control characters count as blanks.
        if (c <= ' ' || c == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            // An unclosed block comment reaches to the end of the text, so no statement follows
            // it.
            if (!end)
                return true;
            p = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool Database::prepareOne(const QString &sql, sqlite3_stmt **stmt, Errors errors)
{
    *stmt = nullptr;
    if (!m_db)
        return fail(QStringLiteral("no database is open"), errors, SQLITE_MISUSE);
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    // The length passed includes the terminating zero byte of the UTF-8 text.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()) + 1, stmt, &tail);
    if (rc != SQLITE_OK) {
        *stmt = nullptr;
        return fail(QString::fromUtf8(sqlite3_errmsg(m_db)), errors, rc);
    }
    // tail points just past the first statement. For "delete ...; drop table x" the rest is not
    // noise, so the compiled statement is discarded and nothing runs.
    if (tail && !onlyTrailingNoise(tail)) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return fail(QStringLiteral("refused: the statement text holds more than one statement"), errors,
                    SQLITE_ERROR);
    }
    return true;
}

bool Database::stepRows(sqlite3_stmt *stmt, const std::function<bool()> &onRow, Errors errors)
{
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            // A callback returning true stops the stepping; the remaining rows go unread and the
            // run still counts as a success.
            if (onRow())
                break;
            continue;
        }
        if (rc == SQLITE_DONE)
            break;
        const QString err = QString::fromUtf8(sqlite3_errmsg(m_db));
        // The message is read before finalizing, since the finalize could replace it.
        sqlite3_finalize(stmt);
        return fail(err, errors, rc);
    }
    sqlite3_finalize(stmt);
    m_lastError.clear();
    m_lastErrorCode = SQLITE_OK;
    return true;
}

bool Database::exec(const QString &sql, const RowCallback &callback, Errors errors)
{
    sqlite3_stmt *stmt = nullptr;
    if (!prepareOne(sql, &stmt, errors))
        return false;
    if (!stmt) { // blank text or only a comment
        m_lastError.clear();
        m_lastErrorCode = SQLITE_OK;
        return true;
    }

    const int cols = sqlite3_column_count(stmt);
    // The names are fetched once. The values array is refilled for each row, so the pointers in a
    // SqlRow hold only until the next step.
    std::vector<const char *> names(static_cast<size_t>(cols));
    std::vector<const char *> values(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i)
        names[i] = sqlite3_column_name(stmt, i);

    return stepRows(stmt, [&] {
        // Without a callback every row is stepped over and dropped, which suits statements that
        // only write.
        if (!callback)
            return false;
        for (int i = 0; i < cols; ++i)
            values[i] = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        const SqlRow row{cols, values.data(), names.data()};
        return callback(row);
    }, errors);
}

// SqlTypedRow::Type mirrors SQLite's type codes, so type() can cast the code straight across.
static_assert(int(SqlTypedRow::Type::Integer) == SQLITE_INTEGER && int(SqlTypedRow::Type::Real) == SQLITE_FLOAT
              && int(SqlTypedRow::Type::Text) == SQLITE_TEXT && int(SqlTypedRow::Type::Blob) == SQLITE_BLOB
              && int(SqlTypedRow::Type::Null) == SQLITE_NULL);

SqlTypedRow::Type SqlTypedRow::type(int i) const { return static_cast<Type>(sqlite3_column_type(m_stmt, i)); }
int SqlTypedRow::columnCount() const { return sqlite3_column_count(m_stmt); }
double SqlTypedRow::real(int i) const { return sqlite3_column_double(m_stmt, i); }
qint64 SqlTypedRow::integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
const char *SqlTypedRow::text(int i) const { return reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)); }

bool Database::execTyped(const QString &sql, const TypedRowCallback &callback, Errors errors)
{
    sqlite3_stmt *stmt = nullptr;
    if (!prepareOne(sql, &stmt, errors))
        return false;
    if (!stmt) {
        m_lastError.clear();
        m_lastErrorCode = SQLITE_OK;
        return true;
    }
    const SqlTypedRow row(stmt);
    // The single row object wraps the live statement, so each time the callback runs it sees the
    // current row.
    return stepRows(stmt, [&] { return callback && callback(row); }, errors);
}

bool Database::execBound(const QString &sql, const QStringList &values, Errors errors)
{
    // The same text reuses the cached statement without compiling it again; a different text
    // replaces it.
    if (!m_bound || sql != m_boundSql) {
        dropBound();
        sqlite3_stmt *stmt = nullptr;
        if (!prepareOne(sql, &stmt, errors))
            return false;
        if (!stmt) {
            m_lastError.clear();
            m_lastErrorCode = SQLITE_OK;
            return true;
        }
        m_bound = stmt;
        m_boundSql = sql;
    }
    // Checked before binding: a statement taking ?1 and ?2 that is given three values fails
    // without running.
    if (sqlite3_bind_parameter_count(m_bound) != values.size())
        return fail(QStringLiteral("%1 values for a statement that takes %2")
                        .arg(values.size())
                        .arg(sqlite3_bind_parameter_count(m_bound)),
                    errors, SQLITE_RANGE);
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray value = values.at(i).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because value is destroyed
        // at the end of each pass.
        sqlite3_bind_text(m_bound, i + 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    int rc = SQLITE_ROW;
    // Any rows the statement returns are stepped over and discarded; only its completion matters
    // here.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(m_bound);
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
    // Reset at once: a statement left unreset would keep its read or write lock.
    sqlite3_reset(m_bound);
    // The bindings are cleared too, so no value of this run stays on the cached statement.
    sqlite3_clear_bindings(m_bound);
    if (rc != SQLITE_DONE)
        return fail(error, errors, rc);
    m_lastError.clear();
    m_lastErrorCode = SQLITE_OK;
    return true;
}

bool Database::getTable(const QString &sql, SqlTable *table, Errors errors)
{
    SqlTable result;
    bool namesTaken = false;
    const bool ok = exec(
        sql,
        [&](const SqlRow &row) {
            if (!namesTaken) {
                // Column names come from the first row only, so a query without rows leaves them
                // empty.
                for (int i = 0; i < row.count; ++i)
                    result.m_columns << QString::fromUtf8(row.names[i]);
                namesTaken = true;
            }
            for (int i = 0; i < row.count; ++i) {
                result.m_cells.push_back(row.text(i));
                result.m_nulls.push_back(row.isNull(i));
            }
            ++result.m_rows;
            return false;
        },
        errors);
    if (table)
        *table = ok ? std::move(result) : SqlTable();
    return ok;
}

QString Database::scalar(const QString &sql, const QString &def)
{
    QString value = def;
    // Only the first row is read; with no row, or a NULL in its first column, the default is
    // returned.
    exec(sql, [&](const SqlRow &row) {
        if (!row.isNull(0))
            value = row.text(0);
        return true;
    });
    return value;
}

bool Database::lastErrorIsStorageFailure() const
{
    // These codes point at the file or the disk rather than at the statement's text.
    switch (m_lastErrorCode) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

qint64 Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

QString SqlQuote(const QString &text)
{
    QString out = text;
    // Only apostrophes are doubled, because the result goes between single quotes: it's becomes
    // it''s.
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString SqlReal(double value)
{
    // What "%f" writes in the C locale. printf itself would follow LC_NUMERIC, which
    // QCoreApplication sets from the environment on Unix (a comma in German locales), and its
    // text of a large value would not fit a small buffer.
    char buf[400];
    // 2.5 gives 2.500000 whatever the locale, and 400 bytes hold any double in fixed form with six
    // decimals.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (res.ec != std::errc())
        return QStringLiteral("0.000000");
    return QString::fromLatin1(buf, res.ptr - buf);
}

} // namespace bidlark
