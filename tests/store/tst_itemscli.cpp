#include "cli/cli.h"
#include "core/store/itemlistquery.h"
#include "storefixture.h"

#include <QFile>
#include <QtTest>

using namespace bidlark;

class TestItemsCli : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    qint64 m_category = 0;
    qint64 m_product = 0;

    int run(const QStringList &args, QString *out, QString *err = nullptr)
    {
        QString o, e;
        QTextStream os(&o), es(&e);
        const QStringList all = QStringList{QStringLiteral("--db"), fx.db.fileName(), QStringLiteral("--ini"),
                                            fx.dir->filePath(QStringLiteral("bidlark.ini"))}
            + args;
        const int rc = cli::run(all, os, es, fx.dir->filePath(QStringLiteral("bidlark-cli")));
        os.flush();
        es.flush();
        if (out)
            *out = o;
        if (err)
            *err = e;
        return rc;
    }

    QStringList column(const QString &out, int tag)
    {
        QStringList values;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            values << line.split(QLatin1Char('\t')).value(tag);
        return values;
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        m_category = fx.category(QStringLiteral("Cameras"));
        m_product = fx.product(QStringLiteral("Nikon"), m_category);
        const qint64 other = fx.product(QStringLiteral("Canon"), m_category);
        StoreFixture::Item i;
        const struct { qint64 n; double price; const char *title; double ende; const char *ended; } items[] = {
            {1, 10, "banana\tsplit", 45010, "N"}, {2, 9.5, "Apple", 45020, "Y"}, {3, 100, "cherry", 45005, "N"}};
        for (const auto &it : items) {
            i.nummer = it.n;
            i.price = it.price;
            i.title = QString::fromLatin1(it.title);
            i.ende = it.ende;
            i.ended = QString::fromLatin1(it.ended);
            fx.item(m_product, i);
        }
        fx.item(other, 4);
    }

    void productRowsNewestEndFirst()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product)}, &out), 0);
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(column(out, 0), (QStringList{"2", "1", "3"}));
        const QStringList first = lines.first().split(QLatin1Char('\t'));
        QCOMPARE(first.size(), 20);
        QCOMPARE(first[TagTitle], QStringLiteral("Apple"));
        QCOMPARE(first[TagPrice], QStringLiteral("9.5"));
        QCOMPARE(first[TagProduct], QStringLiteral("Nikon"));
        QCOMPARE(first[TagEnd], QStringLiteral("45020.000000"));
        QCOMPARE(first[TagInsertDate], QStringLiteral("44000.500000"));
        QCOMPARE(first[TagEnded], QStringLiteral("Y"));
        // a tab inside a title does not split the line
        QCOMPARE(column(out, TagTitle).at(1), QStringLiteral("banana split"));
    }

    void sortedByTag_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("price descending") << QStringList{"--sort", "3"} << QStringList{"3", "1", "2"};
        QTest::newRow("price ascending") << QStringList{"--sort", "3", "--asc"} << QStringList{"2", "1", "3"};
        QTest::newRow("title ignores case") << QStringList{"--sort", "1", "--asc"} << QStringList{"2", "1", "3"};
        QTest::newRow("end ascending") << QStringList{"--asc"} << QStringList{"3", "1", "2"};
    }

    void sortedByTag()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, order);
        QString out;
        QCOMPARE(run(QStringList{QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product)} + args, &out), 0);
        QCOMPARE(column(out, 0), order);
    }

    void categoryAndFilterFromSettings()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--category"), QString::number(m_category)}, &out), 0);
        QCOMPARE(column(out, 0).size(), 4);
        QFile ini(fx.dir->filePath(QStringLiteral("bidlark.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[PRG]\nfaktiv=1\nfalles=0\nfoffen=1\nfvonpreis=9,6\n");
        ini.close();
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--category"), QString::number(m_category)}, &out), 0);
        QCOMPARE(column(out, 0), (QStringList{"1", "3", "4"}));
    }

    void headerLine()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product), QStringLiteral("--header")}, &out), 0);
        QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 4);
        QCOMPARE(out.section(QLatin1Char('\n'), 0, 0).count(QLatin1Char('\t')), 19);
    }

    void limitOf1000()
    {
        fx.db.exec(QStringLiteral("begin"));
        for (int n = 100; n < 1200; ++n)
            fx.item(m_product, n);
        fx.db.exec(QStringLiteral("commit"));
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product)}, &out), 0);
        QCOMPARE(out.count(QLatin1Char('\n')), 1000);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("both") << QStringList{"--product", "1", "--category", "1"};
        QTest::newRow("no id") << QStringList{"--product"};
        QTest::newRow("id not a number") << QStringList{"--product", "1;drop table item"};
        QTest::newRow("tag out of range") << QStringList{"--product", "1", "--sort", "20"};
        QTest::newRow("unknown") << QStringList{"--product", "1", "--fast"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        QString out, err;
        QCOMPARE(run(QStringList{QStringLiteral("items")} + args, &out, &err), 2);
        QVERIFY(out.isEmpty());
        QVERIFY(err.startsWith(QStringLiteral("bidlark-cli: items: ")));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 4);
    }
};

QTEST_GUILESS_MAIN(TestItemsCli)
#include "tst_itemscli.moc"
