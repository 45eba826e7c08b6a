/*
 * Runs the exchange commands of bidlark-cli in process, through testing::runCliOn, against a
 * StoreFixture database and an ini path in the fixture's folder. Before each test, init seeds one
 * category and one product whose name holds an apostrophe, plus items 1, 2 and 3 priced 12.5, 5.0
 * and 9.0. The tests check exit codes (0 success, 1 failure, 2 wrong command line), the stdout
 * summaries, the files written and the rows left in the database.
 */
#include "../store/storefixture.h"
#include "support/clirun.h"

#include <QFile>
#include <QtTest>

using namespace bidlark;

// compare, export-csv, export-db and import-db of bidlark-cli.
class TestExchangeCli : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Ids of the seeded category and product, set anew by init before each test.
    qint64 m_category = 0;
    qint64 m_product = 0;

    // Returns the exit code. Stdout and stderr are copied only through the pointers that are
    // given.
    int run(const QStringList &args, QString *out = nullptr, QString *err = nullptr)
    {
        const testing::CliRun r = testing::runCliOn(fx.db.fileName(), fx.dir->filePath(QStringLiteral("bidlark.ini")), args,
                                                    fx.dir->filePath(QStringLiteral("bidlark-cli")));
        if (out)
            *out = r.out;
        if (err)
            *err = r.err;
        return r.code;
    }
    QString path(const QString &name) const { return fx.dir->filePath(name); }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        m_category = fx.category(QStringLiteral("Cameras"));
        m_product = fx.product(QStringLiteral("Nikon's"), m_category);
        StoreFixture::Item i;
        for (const auto &[n, price] : {std::pair{1, 12.5}, std::pair{2, 5.0}, std::pair{3, 9.0}}) {
            i.nummer = n;
            i.price = price;
            fx.item(m_product, i);
        }
    }

    // Each row is a malformed command line. It must give exit code 2, nothing on stdout and
    // exactly one line on stderr.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("compare without numbers") << QStringList{"compare"};
        QTest::newRow("compare with text") << QStringList{"compare", "1,x"};
        QTest::newRow("export-csv without file") << QStringList{"export-csv"};
        // Giving both --product and --category is rejected, as is a non-numeric id in the next
        // row.
        QTest::newRow("export-csv with both") << QStringList{"export-csv", "--product", "1", "--category", "1", "f"};
        QTest::newRow("export-csv bad id") << QStringList{"export-csv", "--product", "x", "f"};
        QTest::newRow("export-db without category") << QStringList{"export-db", "f"};
        QTest::newRow("import-db without file") << QStringList{"import-db"};
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QString out, err;
        QCOMPARE(run(args, &out, &err), 2);
        QVERIFY(out.isEmpty());
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
    }

    void compare()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("compare"), QStringLiteral("1,2,3")}, &out), 0);
        const qsizetype two = out.indexOf(QStringLiteral(">2</A>"));
        const qsizetype three = out.indexOf(QStringLiteral(">3</A>"));
        const qsizetype one = out.indexOf(QStringLiteral(">1</A>"));
        // Items come out ordered by price: 2 (5.0), then 3 (9.0), then 1 (12.5). two > 0 also
        // proves that the first link was found.
        QVERIFY(two > 0 && two < three && three < one);
        QVERIFY(out.contains(QStringLiteral("made by Bidlark")));
    }

    void exportCsv()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("export-csv"), QStringLiteral("--category"), QString::number(m_category),
                      path(QStringLiteral("x.csv"))},
                     &out),
                 0);
        QCOMPARE(out, QStringLiteral("exported=3\n"));
        QFile f(path(QStringLiteral("x.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Three CRLF pairs, one for each of the three exported items.
        QCOMPARE(f.readAll().count("\r\n"), 3);
    }

    void unknownIds_data()
    {
        QTest::addColumn<QStringList>("args");
        // 99 names no row the fixture made, so both commands fail with 1 and an error containing
        // "no ".
        QTest::newRow("export-csv product") << QStringList{"export-csv", "--product", "99", "f"};
        QTest::newRow("export-db category") << QStringList{"export-db", "--category", "99", "f"};
    }
    void unknownIds()
    {
        QFETCH(QStringList, args);
        QString err;
        QCOMPARE(run(args, nullptr, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("no ")), qPrintable(err));
    }

    void exportAndImport()
    {
        QString out;
        const QString file = path(QStringLiteral("c.idb"));
        QCOMPARE(run({QStringLiteral("export-db"), QStringLiteral("--category"), QString::number(m_category), file},
                     &out),
                 0);
        QCOMPARE(out, QStringLiteral("products=1 items=3\n"));
        // Importing the file just exported adds a new category with a copy of the product, so the
        // product name now occurs twice.
        QCOMPARE(run({QStringLiteral("import-db"), file}, &out), 0);
        QVERIFY2(out.startsWith(QStringLiteral("category=")), qPrintable(out));
        QVERIFY(out.endsWith(QStringLiteral(" products=1 items=3 skipped=0\n")));
        // The doubled apostrophe is SQL quoting for the one in the product name.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt where name = 'Nikon''s'")), 2);
        // The imported category's name begins with a blank and Import-.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie where name like ' Import-%'")), 1);
    }

    void importNoExchangeFile()
    {
        QFile f(path(QStringLiteral("bad.idb")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no database at all");
        f.close();
        QString out, err;
        QCOMPARE(run({QStringLiteral("import-db"), path(QStringLiteral("bad.idb"))}, &out, &err), 1);
        QVERIFY(out.isEmpty());
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        // Only the seeded category remains, so a file that does not open as an exchange database
        // creates no import category.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie")), 1);
    }
};

QTEST_GUILESS_MAIN(TestExchangeCli)
#include "tst_exchangecli.moc"
