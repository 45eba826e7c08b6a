/*
 * Tests the command-line program end to end through runCli, which returns the exit code and the
 * captured output. init() gives every test a fresh temporary directory and a program path inside
 * it, so a database the CLI places beside the program lands in that directory. The tests cover
 * usage errors and the help layout, and the counts of info on a prepared database. They also cover
 * the --yes question for a differing table layout, tables and files that cannot be read, and a
 * zero-byte file treated as new.
 */
#include "support/clirun.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

using Run = testing::CliRun;
using testing::runCli;

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function; reassigning the unique_ptr deletes the
    // previous directory with its files, so no database survives into the next test.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_program = m_dir->filePath(QStringLiteral("bidlark-cli"));
    }

    void usageAndErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Exit 2 marks wrong usage; failures on valid usage use 1.
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frob"), QStringLiteral("info")} << 2;
        QTest::newRow("db without path") << QStringList{QStringLiteral("--db")} << 2;
        QTest::newRow("info with argument") << QStringList{QStringLiteral("info"), QStringLiteral("x")} << 2;
        QTest::newRow("tree with argument") << QStringList{QStringLiteral("tree"), QStringLiteral("x")} << 2;
        QTest::newRow("lines without file") << QStringList{QStringLiteral("lines")} << 2;
        // A missing page file or an unparsable date is a runtime failure, exit 1.
        QTest::newRow("page file missing") << QStringList{QStringLiteral("parse-item"), QStringLiteral("/no/such/file")}
                                           << 1;
        QTest::newRow("not an eBay date") << QStringList{QStringLiteral("ebay-date"), QStringLiteral("soon")} << 1;
    }
    void usageAndErrors()
    {
        QFETCH(QStringList, args);
        const Run r = runCli(args, m_program);
        QTEST(r.code, "code");
        if (r.code == 0) {
            // Only --help succeeds here, and its text must name the info command.
            QVERIFY(r.out.contains(QStringLiteral("info")));
            return;
        }
        // an error is one line on stderr, and nothing on stdout
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("bidlark-cli: ")), qPrintable(r.err));
    }

    // Every description of the help starts in the same column, however long a command's
    // arguments are; the arguments follow on their own line in that column.
    void helpColumnsAligned()
    {
        const Run r = runCli({QStringLiteral("--help")}, m_program);
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        const qsizetype commands = lines.indexOf(QStringLiteral("Commands:"));
        QVERIFY(commands > 0);
        // The text column of an option or command line ("  NAME  text", the name may hold
        // single blanks), or of an arguments line (indented further).
        auto textColumn = [](const QString &line) {
            qsizetype i = 0;
            // More than two leading blanks marks an arguments line, whose text starts right there.
            while (i < line.size() && line[i] == u' ')
                ++i;
            if (i > 2)
                return i;
            // Otherwise the text starts after the first run of two or more blanks past the name,
            // so single blanks inside the name are passed over: in "  --db FILE  Use FILE" the
            // name starts at 2, the double blank at 11, and the column is 13.
            qsizetype gap = line.indexOf(QStringLiteral("  "), i);
            // A line without a double blank has no text column; -1 then fails against any real
            // column.
            if (gap < 0)
                return qsizetype(-1);
            while (gap < line.size() && line[gap] == u' ')
                ++gap;
            return gap;
        };
        qsizetype column = -1;
        int described = 0;
        // Headings and blank lines do not start with two blanks and are skipped; every indented
        // line from the Options: heading on must share one column.
        for (qsizetype i = lines.indexOf(QStringLiteral("Options:")) + 1; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (!line.startsWith(QStringLiteral("  ")))
                continue;
            // The first indented line fixes the column the others are held to.
            if (column < 0)
                column = textColumn(line);
            QVERIFY2(textColumn(line) == column, qPrintable(line));
            ++described;
        }
        // At least ten described lines, so a nearly empty help cannot pass.
        QVERIFY(described >= 10);
        for (const char *name : {"info", "tree", "items", "--raw", "update", "harvest"})
            QVERIFY2(r.out.contains(QLatin1String(name)), name);
    }

    void infoOnNewDatabaseBesideProgram()
    {
        // Without --db the CLI uses the desktop program's file beside it: bidlark.db.
        const Run r = runCli({QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 0);
        // Without --db the file is created beside the program path.
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("bidlark.db"))));
        QCOMPARE(r.out, QStringLiteral("items: 0\nopen: 0\nended: 0\nauctions: 0\npower auctions: 0\n"
                                       "buy-it-now: 0\nproducts: 0\ncategories: 0\n"));
    }

    void infoCounts()
    {
        const QString file = m_dir->filePath(QStringLiteral("counts.db"));
        {
            Database db;
            QVERIFY(db.open(file));
            // Builds the current layout, so the CLI asks no question when opening the file.
            Schema::create(db);
            QVERIFY(db.exec(QStringLiteral("insert into kategorie (name) values ('k')")));
            QVERIFY(db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('p', 1)")));
            // Values are item number, ended flag and auction type: Y in rows 1, 3 and 4 gives
            // ended 3, N gives open 2; type 0 twice gives auctions 2, type 1 once power auctions
            // 1, type 2 twice buy-it-now 2.
            const char *rows[] = {"1, 'Y', 0", "2, 'N', 0", "3, 'Y', 1", "4, 'Y', 2", "5, 'N', 2"};
            for (const char *r : rows)
                QVERIFY(db.exec(QStringLiteral("insert into item (nummer, beendet, auktion_type) values (%1)").arg(QLatin1String(r))));
        }
        const Run r = runCli({QStringLiteral("--db"), file, QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("items: 5\nopen: 2\nended: 3\nauctions: 2\npower auctions: 1\n"
                                       "buy-it-now: 2\nproducts: 1\ncategories: 1\n"));
    }

    void oldDatabaseNeedsYes()
    {
        const QString file = m_dir->filePath(QStringLiteral("old.db"));
        {
            Database db;
            QVERIFY(db.open(file));
            Schema::create(db);
            // Recreating the product table with another column set makes the file differ from the
            // current layout, which the CLI must agree to change.
            QVERIFY(db.exec(QStringLiteral("drop table produkt")));
            QVERIFY(db.exec(QStringLiteral("create table produkt (id INTEGER PRIMARY KEY, name char(80), kat_id int, url char(255))")));
        }
        Run r = runCli({QStringLiteral("--db"), file, QStringLiteral("info")}, m_program);
        // Without --yes the question is answered No on its own and the command exits with 1.
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        // the question with its answer, then the error: one line each
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith(QStringLiteral("[answered No; give --yes to agree]")));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("bidlark-cli: ")));
        QVERIFY(lines.at(1).contains(QStringLiteral("--yes")));
        // With --yes the same file opens and the counts are printed.
        r = runCli({QStringLiteral("--db"), file, QStringLiteral("--yes"), QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("products: 0")));
    }

    // A table that cannot be read is an error: never a count of 0.
    void infoOnUnreadableTable_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("reason");
        // Dropping the category table makes its count fail, and the error names the table; in the
        // second row abs() overflows only for the row with id 2.
        QTest::newRow("no category table") << QStringList{QStringLiteral("drop table kategorie")}
                                           << QStringLiteral("kategorie");
        // the layout probe reads row 1 only; counting reads row 2, which fails
        QTest::newRow("product table fails on reading")
            << QStringList{QStringLiteral("alter table produkt rename to produkt_rows"),
                           QStringLiteral("insert into produkt_rows (id, name) values (1, 'a')"),
                           QStringLiteral("insert into produkt_rows (id, name) values (2, 'b')"),
                           QStringLiteral("create view produkt as select * from produkt_rows where "
                                          "case when id = 2 then abs(-9223372036854775807 - 1) else 1 end")}
            << QStringLiteral("overflow");
    }
    void infoOnUnreadableTable()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, reason);
        const QString file = m_dir->filePath(QStringLiteral("broken.db"));
        {
            Database db;
            QVERIFY(db.open(file));
            Schema::create(db);
            // Each statement must succeed, otherwise the test fails with the database's own error
            // text.
            for (const QString &sql : statements)
                QVERIFY2(db.exec(sql), qPrintable(db.lastError()));
        }
        const Run r = runCli({QStringLiteral("--db"), file, QStringLiteral("info")}, m_program);
        // Exit 1, no output and a single error line: a partial list of counts is never printed.
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        // The message carries the underlying reason, the table name or the overflow.
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    }

    // A file of 0 bytes is a new database, with or without --yes.
    void emptyFileIsANewDatabase_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("plain") << QStringList{};
        QTest::newRow("--yes") << QStringList{QStringLiteral("--yes")};
    }
    void emptyFileIsANewDatabase()
    {
        QFETCH(QStringList, options);
        const QString file = m_dir->filePath(QStringLiteral("empty.db"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const Run r = runCli(QStringList{QStringLiteral("--db"), file} + options + QStringList{QStringLiteral("info")},
                             m_program);
        QCOMPARE(r.code, 0);
        // A zero-byte file raises no question, so stderr stays empty even without --yes.
        QVERIFY(r.err.isEmpty());
        QVERIFY(r.out.contains(QStringLiteral("categories: 0")));
        // The schema has been written into the file, so it is no longer empty.
        QVERIFY(QFileInfo(file).size() > 0);
    }

    void unreadableDatabase()
    {
        const QString file = m_dir->filePath(QStringLiteral("junk.db"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file of bytes that form no database; opening it fails with exit 1 and one error line.
        f.write(QByteArray(8192, 'x'));
        f.close();
        const Run r = runCli({QStringLiteral("--db"), file, QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }

private:
    // Held by pointer so that init() can replace it for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
