#pragma once

#include "core/store/sqlite2reader.h"

#include "testconfig.h"

#include <QFile>
#include <QString>

// The fixtures of the SQLite 2 reader and migration: files written by the SQLite 2.8.17
// library, each with the dump that library made of it.
inline QString legacyFile(const QString &name)
{
    return QStringLiteral(BIDLARK_TESTS_SOURCE_DIR "/store/data/legacy/") + name;
}

inline QByteArray readLegacyFile(const QString &name)
{
    QFile f(legacyFile(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A value as the dumps write it: \N for NULL, backslash, TAB, LF and CR escaped.
inline QByteArray dumpValue(const QByteArray &value, bool isNull)
{
    if (isNull)
        return QByteArrayLiteral("\\N");
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// The whole file in the dumps' format: the master table, then every table in its order. An
// empty result with *error set when the reader fails.
inline QByteArray dumpSqlite2(bidlark::Sqlite2Reader &reader, QString *error)
{
    QByteArray out;
    auto section = [&](const bidlark::Sqlite2Table &t) {
        out += "table\t" + t.name + "\ncolumns\trowid";
        for (const QByteArray &c : t.columns)
            out += '\t' + c;
        out += '\n';
        int rows = 0;
        const bool ok = reader.readTable(t, [&](const bidlark::Sqlite2Row &row) {
            out += "row\t" + QByteArray::number(row.rowid);
            for (int i = 0; i < row.count(); ++i)
                out += '\t' + dumpValue(row.fields.at(i), row.isNull(i));
            out += '\n';
            ++rows;
            return false;
        });
        out += "end\t" + t.name + '\t' + QByteArray::number(rows) + '\n';
        return ok;
    };
    bidlark::Sqlite2Table master;
    master.name = "sqlite_master";
    master.rootPage = 2;
    master.columns = {"type", "name", "tbl_name", "rootpage", "sql"};
    if (!section(master)) {
        *error = reader.errorString();
        return {};
    }
    for (const bidlark::Sqlite2Table &t : reader.tables()) {
        if (!section(t)) {
            *error = reader.errorString();
            return {};
        }
    }
    return out;
}
