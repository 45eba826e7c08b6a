/*
 * Checks the SQLite 2 reader against files in the legacy test folder. Whole-file dumps are
 * compared byte for byte with dumps made by the SQLite 2 library. Further tests cover header
 * detection, case-blind table lookup, stopping a row scan early, and parsing CREATE TABLE
 * statements into a column list and the row id alias. The damage tests change a copy of a good
 * file in memory and pass it to openData, so no test writes to disk. Each damage case takes the
 * error from a refused open, or else from dumpSqlite2, and compares its text exactly.
 */
#include "core/store/sqlite2reader.h"

#include "legacydump.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace bidlark;

namespace {

// Writes v into the four bytes starting at at, lowest byte first, so v = 5 gives 05 00 00 00. The
// bytes are overwritten, not appended, so the caller must keep at + 3 inside data.
void put32le(QByteArray &data, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((v >> (8 * i)) & 0xff);
}

} // namespace

class TestSqlite2Reader : public QObject
{
    Q_OBJECT

private slots:
    // Every value of every row, byte for byte as the SQLite 2 library itself returned them.
    void dumpEqualsLibraryDump_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dump");
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("current layout, free pages, overflow") << "current.db" << "current.dump.tsv" << false;
        QTest::newRow("older layout") << "old.db" << "old.dump.tsv" << false;
        QTest::newRow("exchange file") << "exchange.idb" << "exchange.dump.tsv" << false;
        QTest::newRow("edge cases") << "edge.db" << "edge.dump.tsv" << false;
        // Only this row expects the reader to report a big-endian file, and its dump must still
        // match the library's.
        QTest::newRow("edge cases, big-endian file") << "edge-be.db" << "edge-be.dump.tsv" << true;
        QTest::newRow("20,000 items, 7-level tree") << "big.db" << "big.dump.tsv" << false;
    }
    void dumpEqualsLibraryDump()
    {
        QFETCH(QString, file);
        QFETCH(QString, dump);
        QFETCH(bool, bigEndian);
        Sqlite2Reader reader;
        // The reader's error string is printed only when open fails, so a broken fixture shows the
        // reader's own reason.
        QVERIFY2(reader.open(legacyFile(file)), qPrintable(reader.errorString()));
        QCOMPARE(reader.isBigEndian(), bigEndian);
        QString error;
        // dumpSqlite2 reports trouble through error and leaves it empty on success, and the dump
        // itself is checked only after that.
        const QByteArray ours = dumpSqlite2(reader, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QByteArray expected = readLegacyFile(dump);
        // An empty expected dump means the fixture was not read, and it could otherwise match an
        // empty dump of ours.
        QVERIFY(!expected.isEmpty());
        // On a mismatch the dumps are compared line by line, so the failure names the first
        // differing line instead of two large arrays. The line counts are compared only after all
        // shared lines agree.
        if (ours != expected) {
            const QList<QByteArray> a = ours.split('\n');
            const QList<QByteArray> b = expected.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                QCOMPARE(a.at(i), b.at(i));
            QCOMPARE(a.size(), b.size());
        }
    }

    void detectsHeader()
    {
        QVERIFY(Sqlite2Reader::isSqlite2File(legacyFile(QStringLiteral("old.db"))));
        QVERIFY(Sqlite2Reader::isSqlite2File(legacyFile(QStringLiteral("exchange.idb"))));
        // A file without the header and a path that does not exist both give false, not an error.
        QVERIFY(!Sqlite2Reader::isSqlite2File(legacyFile(QStringLiteral("old.dump.tsv"))));
        QVERIFY(!Sqlite2Reader::isSqlite2File(legacyFile(QStringLiteral("no such file"))));
        // This header text is refused, so detection does not accept every header of this wording.
        QVERIFY(!Sqlite2Reader::hasSqlite2Header(QByteArrayLiteral("** This file contains an SQLite 2.1 database **")));
    }

    void tableLookupIgnoresCase()
    {
        Sqlite2Reader reader;
        QVERIFY(reader.open(legacyFile(QStringLiteral("current.db"))));
        // The name is given in upper case and still found.
        const Sqlite2Table *t = reader.table("ITEM");
        QVERIFY(t);
        // The item table has 32 columns, and its first column is the alias of the row id.
        QCOMPARE(t->columns.size(), 32);
        QCOMPARE(t->rowidColumn, 0);
        QVERIFY(!reader.table("xnummer")); // an index, not a table
    }

    void stopsWhenAsked()
    {
        Sqlite2Reader reader;
        QVERIFY(reader.open(legacyFile(QStringLiteral("current.db"))));
        QList<qint32> ids;
        // The callback returns true to stop the scan, and readTable still reports success after
        // such a stop.
        QVERIFY(reader.readTable(*reader.table("item"), [&](const Sqlite2Row &row) {
            ids << row.rowid;
            return ids.size() == 3;
        }));
        // The ids 1, 2, 4 show that the file has no row 3 and that no row is read after the third
        // one handed over.
        QCOMPARE(ids, (QList<qint32>{1, 2, 4}));
    }

    void columnList_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QByteArrayList>("columns");
        // rowidColumn is the index of the column that aliases the row id, or -1 when none does.
        QTest::addColumn<int>("rowidColumn");
        QTest::newRow("plain") << QByteArray("create table t (id INTEGER PRIMARY KEY, v)") << QByteArrayList{"id", "v"} << 0;
        QTest::newRow("lower case alias") << QByteArray("CREATE TABLE \"odd name\" (\"col one\", [col two], x integer primary key)")
                                          << QByteArrayList{"col one", "col two", "x"} << 2;
        // Only the type word integer makes a column primary key an alias: int does not, as here,
        // and neither does integer(10) in the next row.
        QTest::newRow("int is no alias") << QByteArray("create table t (a int primary key, b text unique, c)")
                                         << QByteArrayList{"a", "b", "c"} << -1;
        QTest::newRow("sized integer is no alias") << QByteArray("create table t (id integer(10) primary key, v)")
                                                   << QByteArrayList{"id", "v"} << -1;
        // A table-level primary key over one column declared integer also makes that column the
        // alias. The key over two columns in the next row does not.
        QTest::newRow("table constraint") << QByteArray("create temp table t (v varchar(20, 3), k integer, primary key (k))")
                                          << QByteArrayList{"v", "k"} << 1;
        QTest::newRow("two-column key") << QByteArray("create table t (a integer, b integer, primary key (a, b))")
                                        << QByteArrayList{"a", "b"} << -1;
        // Line and block comments are skipped, and commas inside quotes, brackets or comments do
        // not split columns. A doubled quote inside a quoted name stands for one quote.
        QTest::newRow("comments, quotes, default")
            << QByteArray("create table t ( -- note\n 'it''s' char(1) default ',', /* x, y */ \"q\"\"\" integer not null primary key)")
            << QByteArrayList{"it's", "q\""} << 1;
        // Name bytes above 0x7f pass through unchanged as raw bytes.
        QTest::newRow("umlaut name") << QByteArray("create table t (gr\xf6\xdf\x65 double)") << QByteArrayList{"gr\xf6\xdf\x65"} << -1;
    }
    void columnList()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QByteArrayList, columns);
        QFETCH(int, rowidColumn);
        QByteArrayList got;
        // -2 matches no expected value, so the compare also shows that the parser wrote the index.
        int rowid = -2;
        QVERIFY(Sqlite2Reader::parseCreateTable(sql, &got, &rowid));
        QCOMPARE(got, columns);
        QCOMPARE(rowid, rowidColumn);
    }

    void columnListRefused_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("index") << QByteArray("create index x on t (a)");
        QTest::newRow("no bracket") << QByteArray("create table t");
        QTest::newRow("unclosed") << QByteArray("create table t (a, b");
        // An empty element between two commas is refused rather than skipped.
        QTest::newRow("empty element") << QByteArray("create table t (a,, b)");
        QTest::newRow("unclosed quote") << QByteArray("create table t (\"a)");
    }
    void columnListRefused()
    {
        QFETCH(QByteArray, sql);
        QByteArrayList got;
        int rowid = 0;
        QVERIFY(!Sqlite2Reader::parseCreateTable(sql, &got, &rowid));
    }

    // Each damage ends in the reader's own error, never a crash or a hang.
    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        // Each case starts from a fresh copy of the good file and changes only the bytes its row
        // names.
        const QByteArray good = readLegacyFile(QStringLiteral("old.db"));
        QVERIFY(!good.isEmpty());
        QByteArray d;

        // Only the first 16 bytes are replaced, so the rest of the file still looks like the good
        // one.
        QTest::newRow("other file") << QByteArray("SQLite format 3\0", 16) + good.mid(16)
                                    << "not a database of the SQLite 2 format";
        QTest::newRow("first page only") << good.left(1500) << "damaged file: shorter than its first two pages";
        d = good;
        d[48] = 0;
        QTest::newRow("byte order mark") << d << "damaged file: the byte order mark is missing";
        d = good;
        put32le(d, 64, 5);
        QTest::newRow("newer format") << d << "damaged file: unknown file format 5";
        d = good;
        put32le(d, 1024, 2);
        // Page 2 is made to link to itself, and the reader reports the reuse instead of following
        // it.
        QTest::newRow("page is its own child") << d << "damaged file: page 2 is used twice";
        d = good;
        put32le(d, 1024, 1);
        QTest::newRow("child is page 1") << d << "damaged file: a tree links to page 1, outside the file";
        d = good;
        put32le(d, 1024, 0x7fffffff);
        QTest::newRow("child outside") << d << "damaged file: a tree links to page 2147483647, outside the file";
        d = good;
        d[1024 + 8 + 6] = 8;
        d[1024 + 8 + 7] = 0;
        QTest::newRow("cell links to itself") << d << "damaged file: the cells of page 2 form a loop";
        d = good;
        d[1024 + 4] = 9;
        QTest::newRow("cell off its boundary") << d << "damaged file: a cell of page 2 lies at a wrong place";
        d = good;
        put32le(d, 1024 + 8 + 248, 0);
        QTest::newRow("overflow chain ends") << d << "damaged file: an overflow chain from page 2 ends too early";
        d = good;
        put32le(d, 1024 + 8 + 248, 2);
        // Pointing the overflow chain at page 2 is caught by the same check as a page used twice.
        QTest::newRow("overflow into the tree") << d << "damaged file: page 2 is used twice";
        d = good;
        d[1024 + 8 + 9] = char(0xff); // data size of about 16 MB in a 31 kB file
        QTest::newRow("row larger than file") << d << "damaged file: a row on page 2 is larger than the file";
        d = good;
        d[1024 + 8 + 4] = 5; // key of 5 bytes
        QTest::newRow("key is no row id") << d << "damaged file: a row's key is not a row id";
        d = good;
        d[1024 + 8 + 12 + 4] = char(0xf0); // first record offset beyond the record
        QTest::newRow("record offsets") << d << "damaged file: the record of row 1 is broken";
        d = good;
        d[1024 + 8 + 12 + 4 + 2] = char(0x0d); // field 0 ends one byte early, on a letter
        QTest::newRow("value not closed") << d << "damaged file: a value of row 1 is not closed";
        d = good;
        d[1024 + 8 + 12 + 4 + 12 + 1] = 0; // "t\0ble"
        // A NUL inside a value gives the same error as a value missing its end.
        QTest::newRow("NUL inside a value") << d << "damaged file: a value of row 1 is not closed";
        d = good;
        // Misspelling the keyword in the stored statement leaves that table's layout unreadable.
        d.replace(d.indexOf("create table kategorie"), 6, "CRAETE");
        QTest::newRow("table statement") << d << "damaged file: the layout of table kategorie cannot be read";
    }
    void damagedFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        Sqlite2Reader reader;
        QString dumpError;
        // If the open is refused, the dump is skipped. Otherwise the dump's error, empty on
        // success, is the one compared.
        if (reader.openData(data))
            dumpSqlite2(reader, &dumpError);
        else
            dumpError = reader.errorString();
        QCOMPARE(dumpError, error);
    }

    // Randomly damaged copies either read through or fail with the reader's error.
    void randomDamage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("current") << "current.db";
        QTest::newRow("edge, 3-byte offsets") << "edge.db";
        QTest::newRow("big-endian") << "edge-be.db";
    }
    void randomDamage()
    {
        QFETCH(QString, file);
        const QByteArray good = readLegacyFile(file);
        QVERIFY(!good.isEmpty());
        // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
        QRandomGenerator random(19);
        int failed = 0;
        for (int round = 0; round < 400; ++round) {
            QByteArray d = good;
            const int changes = 1 + int(random.bounded(8));
            for (int c = 0; c < changes; ++c) {
                // Mostly the structure at the start of pages, where damage matters most.
                const qsizetype page = random.bounded(d.size() / 1024);
                // Half the changes land in the first 16 bytes of a page and the others anywhere in
                // it. The page count is size / 1024, so the file must hold at least one whole
                // 1024-byte block.
                const qsizetype at = page * 1024 + (random.bounded(2) ? random.bounded(16) : random.bounded(1024));
                d[at] = char(random.bounded(256));
            }
            Sqlite2Reader reader;
            QString error;
            if (reader.openData(d))
                dumpSqlite2(reader, &error);
            else
                error = reader.errorString();
            // An empty error means the damaged copy read through, which is allowed.
            if (!error.isEmpty()) {
                ++failed;
                QVERIFY2(error.startsWith(QLatin1String("damaged file: "))
                             || error == QLatin1String("not a database of the SQLite 2 format"),
                         qPrintable(error));
            }
        }
        // At least one of the 400 rounds must fail, which shows the damage reaches something the
        // reader checks.
        QVERIFY(failed > 0);
    }
};

QTEST_GUILESS_MAIN(TestSqlite2Reader)
#include "tst_sqlite2reader.moc"
