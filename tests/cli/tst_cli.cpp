#include "cli/cli.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

struct Run
{
    int code = 0;
    QString out;
    QString err;
};

Run runCli(const QStringList &args, const QString &programPath)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = cli::run(args, out, err, programPath);
    out.flush();
    err.flush();
    return r;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frob"), QStringLiteral("info")} << 2;
        QTest::newRow("db without path") << QStringList{QStringLiteral("--db")} << 2;
        QTest::newRow("info with argument") << QStringList{QStringLiteral("info"), QStringLiteral("x")} << 2;
    }
    void usageAndErrors()
    {
        QFETCH(QStringList, args);
        const Run r = runCli(args, m_program);
        QTEST(r.code, "code");
        if (r.code == 0)
            QVERIFY(r.out.contains(QStringLiteral("info")));
        else
            QVERIFY(!r.err.isEmpty());
    }

    void infoOnNewDatabaseBesideProgram()
    {
        // Without --db the CLI uses the desktop program's file beside it: bidlark.db.
        const Run r = runCli({QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 0);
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
            Schema::create(db);
            QVERIFY(db.exec(QStringLiteral("insert into kategorie (name) values ('k')")));
            QVERIFY(db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('p', 1)")));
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
            QVERIFY(db.exec(QStringLiteral("drop table produkt")));
            QVERIFY(db.exec(QStringLiteral("create table produkt (id INTEGER PRIMARY KEY, name char(80), kat_id int, url char(255))")));
        }
        Run r = runCli({QStringLiteral("--db"), file, QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("--yes")));
        r = runCli({QStringLiteral("--db"), file, QStringLiteral("--yes"), QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("products: 0")));
    }

    void unreadableDatabase()
    {
        const QString file = m_dir->filePath(QStringLiteral("junk.db"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        const Run r = runCli({QStringLiteral("--db"), file, QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
