#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bidlark {

class UserInterface;

// One row handed to a row callback: the column values as UTF-8 text (nullptr for NULL) and the
// column names, as sqlite3_exec hands them.
struct SqlRow
{
    int count = 0;
    const char *const *values = nullptr;
    const char *const *names = nullptr;

    bool isNull(int i) const { return i < 0 || i >= count || values[i] == nullptr; }
    // The value as text; NULL and out-of-range columns give an empty text.
    QString text(int i) const { return isNull(i) ? QString() : QString::fromUtf8(values[i]); }
    QByteArray bytes(int i) const { return isNull(i) ? QByteArray() : QByteArray(values[i]); }
    const char *raw(int i) const { return isNull(i) ? nullptr : values[i]; }
};

// One row handed to a typed row callback: the values read in the type asked for, converted
// by SQLite as its own expressions would (a text "12.5" read as a number is 12.5, NULL is 0 or
// nullptr). Reading a number this way skips the text SQLite would otherwise write for it: for
// loops over many rows that only compute.
class SqlTypedRow
{
public:
    explicit SqlTypedRow(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    // How the value is stored (SQLite's own codes). Ask before reading the value: reading it in
    // another type converts it.
    enum class Type { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    Type type(int i) const;
    int columnCount() const;
    double real(int i) const;
    qint64 integer(int i) const;
    const char *text(int i) const; // UTF-8, nullptr for NULL
private:
    sqlite3_stmt *m_stmt;
};

// The whole result of a query, as sqlite3_get_table gives it: column names and rows of text.
class SqlTable
{
public:
    int rowCount() const { return m_rows; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    bool isNull(int row, int col) const;
    QString value(int row, int col) const; // NULL gives an empty text

private:
    friend class Database;
    QStringList m_columns;
    std::vector<QString> m_cells;
    std::vector<bool> m_nulls;
    int m_rows = 0;
};

// The program's one connection to its SQLite database.
//
// Every statement goes through exec() or getTable(), and each call runs exactly one statement:
// statements are built as text and some of that text comes from downloaded pages or from the
// user, so a text that slipped past quoting must never be able to append a second statement
// (for example "...');delete from item;--"). A call whose text holds more than one statement is
// refused before anything runs.
//
// Values come back as the text SQLite makes of the stored value. Columns declared as numbers
// hold numbers: a real comes back in its shortest form ("12.5", "37820.5", "10.0"), an integer
// in decimal (item numbers keep all 64 bits). Callers parse numbers; they never compare number
// texts.
//
// A Database belongs to the thread that opens it; it is never used from another thread.
class Database final
{
public:
    // Return true to stop the query early (the query then still counts as successful).
    using RowCallback = std::function<bool(const SqlRow &)>;

    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (and creates when missing) the file. False when it cannot be opened.
    bool open(const QString &fileName);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString fileName() const { return m_fileName; }
    sqlite3 *handle() const { return m_db; }

    // Where exec(..., Report) and the helpers below show SQLite's error texts.
    void setUserInterface(UserInterface *ui) { m_ui = ui; }
    UserInterface *userInterface() const { return m_ui; }

    enum class Errors { Quiet, Report };

    // Runs one statement, calling back for each row. False on an error; lastError() has
    // SQLite's text, which is also shown in the plain message box when errors == Report.
    bool exec(const QString &sql, const RowCallback &callback = {}, Errors errors = Errors::Quiet);
    bool execReport(const QString &sql, const RowCallback &callback = {})
    {
        return exec(sql, callback, Errors::Report);
    }
    bool getTable(const QString &sql, SqlTable *table, Errors errors = Errors::Quiet);
    // As exec(), with the row's values read in their types (SqlTypedRow).
    using TypedRowCallback = std::function<bool(const SqlTypedRow &)>;
    bool execTyped(const QString &sql, const TypedRowCallback &callback, Errors errors = Errors::Quiet);

    // Runs one statement whose values stand as "?" in its text, binding `values` to them in
    // order as texts; a column converts a bound text as it would the same literal ("25.50" into
    // a real column is 25.5). A value never becomes part of the statement. The compiled
    // statement is kept for the next call with the same text, so a loop writing many rows of
    // one form compiles it once. False on an error (also for a wrong number of values), as
    // exec().
    bool execBound(const QString &sql, const QStringList &values, Errors errors = Errors::Quiet);

    // The first column of the first row, or def when there is none (or the query fails).
    QString scalar(const QString &sql, const QString &def = QString());

    qint64 lastInsertRowId() const;
    int changes() const;
    QString lastError() const { return m_lastError; }
    // SQLite's primary result code of the last failed call; SQLITE_OK (0) after a success.
    int lastErrorCode() const { return m_lastErrorCode; }
    // Whether the last failure says the file takes no writes at all (disk full, read-only, I/O
    // error, corruption, not a database, cannot open), as opposed to one statement refused. A
    // job writing many rows stops at such an error instead of failing every row. A lock held by
    // another program is no such failure: the busy time-out waits for it first.
    bool lastErrorIsStorageFailure() const;

    bool begin() { return exec(QStringLiteral("begin")); }
    bool commit() { return exec(QStringLiteral("commit")); }
    bool rollback() { return exec(QStringLiteral("rollback")); }

private:
    bool fail(const QString &message, Errors errors, int code);
    // Compiles sql into *stmt; refuses a text holding more than one statement.
    bool prepareOne(const QString &sql, sqlite3_stmt **stmt, Errors errors);
    // Steps a prepared statement to its end (or until onRow returns true), then finalizes it.
    bool stepRows(sqlite3_stmt *stmt, const std::function<bool()> &onRow, Errors errors);
    void dropBound();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_bound = nullptr; // the statement execBound() compiled last
    QString m_boundSql;
    QString m_fileName;
    QString m_lastError;
    int m_lastErrorCode = 0;
    UserInterface *m_ui = nullptr;
};

// Doubles every single quote, for a text that goes inside an SQL string literal.
QString SqlQuote(const QString &text);

// A real number as statements write it: six decimals, a point whatever the locale ("%f").
QString SqlReal(double value);

} // namespace bidlark
