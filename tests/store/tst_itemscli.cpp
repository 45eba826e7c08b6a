/*
 * Runs the command-line tool as a separate process against a fixture database and settings file,
 * and checks the exit codes, standard output and standard error of its "items" and "tree"
 * commands. Before each test, init fills the fixture with one category holding two products: three
 * items under m_product and one item under the other product. The three items are chosen so their
 * prices, titles and end values sort into different orders. The helpers run and column are the
 * only path to the tool and its output. Tests that change behaviour through settings rewrite the
 * ini file before calling run again.
 */
#include "support/clirun.h"
#include "core/app/language.h"
#include "core/store/itemlistquery.h"
#include "storefixture.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace bidlark;

class TestItemsCli : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Ids the fixture assigned in init; tests build their arguments and expected lines from these
    // rather than from fixed numbers.
    qint64 m_category = 0;
    qint64 m_product = 0;

    // Starts the tool on the fixture's database file and the bidlark.ini beside it with the given
    // arguments, and returns its exit code; out and err receive the whole captured streams, and
    // only when they are non-null.
    int run(const QStringList &args, QString *out, QString *err = nullptr)
    {
        const testing::CliRun r = testing::runCliOn(fx.db.fileName(), fx.dir->filePath(QStringLiteral("bidlark.ini")), args,
                                                    fx.dir->filePath(QStringLiteral("bidlark-cli")));
        if (out)
            *out = r.out;
        if (err)
            *err = r.err;
        return r.code;
    }

    // Takes field number tag from each non-empty line of tab-separated output, one value per line
    // in output order; a line with fewer fields yields an empty string, as QList::value gives for
    // an index out of range.
    QStringList column(const QString &out, int tag)
    {
        QStringList values;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            values << line.split(QLatin1Char('\t')).value(tag);
        return values;
    }

private slots:
    // QtTest calls init before every test function, so each test starts from a newly opened
    // fixture holding these four items.
    void init()
    {
        QVERIFY(fx.open());
        m_category = fx.category(QStringLiteral("Cameras"));
        m_product = fx.product(QStringLiteral("Nikon"), m_category);
        const qint64 other = fx.product(QStringLiteral("Canon"), m_category);
        StoreFixture::Item i;
        // End values 45020 > 45010 > 45005 make the default newest-end-first order 2, 1, 3. Prices
        // 100 > 10 > 9.5 give 3, 1, 2 descending. Titles compared without case give Apple, banana,
        // cherry, that is 2, 1, 3 ascending. Item 1's title holds a tab so the output's field
        // alignment is put to the test.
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
        // Item 4 sits under the other product, so it shows only in the category listing and in the
        // tree counts.
        fx.item(other, 4);
    }

    void productRowsNewestEndFirst()
    {
        QString out;
        // The item under Canon must not appear in a product listing, hence exactly three lines.
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product)}, &out), 0);
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(column(out, 0), (QStringList{"2", "1", "3"}));
        const QStringList first = lines.first().split(QLatin1Char('\t'));
        // Every row carries 20 tab-separated fields indexed by the Tag constants; headerLine
        // expects 19 tabs for the same reason.
        QCOMPARE(first.size(), 20);
        QCOMPARE(first[TagTitle], QStringLiteral("Apple"));
        QCOMPARE(first[TagProduct], QStringLiteral("Nikon"));
        QCOMPARE(first[TagEnded], QStringLiteral("Y"));
        // as the list shows them: prices with two decimals, local dates in English (TZ=Europe/Berlin)
        QCOMPARE(first[TagPrice], QStringLiteral("9.50"));
        QCOMPARE(first[TagStartPrice], QStringLiteral("10.00"));
        QCOMPARE(first[TagBegin], QStringLiteral("3/28/23 2:00:00 AM"));
        QCOMPARE(first[TagEnd], QStringLiteral("4/4/23 2:00:00 AM"));
        QCOMPARE(first[TagInsertDate], QStringLiteral("6/18/20 12:00:00 PM"));
        QCOMPARE(first[TagLastUpdate], QStringLiteral("6/19/20 6:00:00 AM"));
        // a tab inside a title does not split the line
        QCOMPARE(column(out, TagTitle).at(1), QStringLiteral("banana split"));
    }

    // --raw: the values as stored, the same on every machine.
    void rawKeepsStoredValues()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product),
                      QStringLiteral("--raw")},
                     &out),
                 0);
        // section(..., 0, 0) takes the first line, which is item 2 because the default order puts
        // the latest end first.
        const QStringList first = out.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('\t'));
        // Unlike the formatted list, raw output keeps the stored number form: 9.5 instead of 9.50,
        // and the end value 45020 set in init appears as 45020.000000.
        QCOMPARE(first[TagPrice], QStringLiteral("9.5"));
        QCOMPARE(first[TagStartPrice], QStringLiteral("10.0"));
        QCOMPARE(first[TagBegin], QStringLiteral("45013.000000"));
        QCOMPARE(first[TagEnd], QStringLiteral("45020.000000"));
        QCOMPARE(first[TagInsertDate], QStringLiteral("44000.500000"));
        QCOMPARE(first[TagLastUpdate], QStringLiteral("44001.250000"));
    }

    // An id that names nothing is an error of one line, not an empty list.
    void unknownIds_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("product") << "--product";
        QTest::newRow("category") << "--category";
    }
    void unknownIds()
    {
        QFETCH(QString, option);
        QString out, err;
        // An unknown id gives exit code 1, nothing on stdout and exactly one newline-terminated
        // stderr line, prefixed by tool and command name and naming the id.
        QCOMPARE(run({QStringLiteral("items"), option, QStringLiteral("99")}, &out, &err), 1);
        QVERIFY(out.isEmpty());
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY2(err.startsWith(QStringLiteral("bidlark-cli: items: ")) && err.contains(QStringLiteral(" 99")),
                 qPrintable(err));
        // an existing product without items is an empty list
        const qint64 empty = fx.product(QStringLiteral("Leica"), m_category);
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(empty)}, &out, &err), 0);
        QVERIFY(out.isEmpty());
        QVERIFY(err.isEmpty());
    }

    void sortedByTag_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("order");
        // Each row's arguments are appended to "items --product <id>". The number after --sort is
        // a Tag index, 3 sorting by price and 1 by title here. Without --asc the order is
        // descending. The last row keeps the default end key and only reverses it.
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
        // Without filter settings the category listing holds all four items, from both products.
        QCOMPARE(column(out, 0).size(), 4);
        QFile ini(fx.dir->filePath(QStringLiteral("bidlark.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // WriteOnly truncates the ini, so these keys are the whole settings; with them the
        // category listing leaves out item 2 while items 1, 3 and 4 remain.
        ini.write("[PRG]\nfaktiv=1\nfalles=0\nfoffen=1\nfvonpreis=9,6\n");
        ini.close();
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--category"), QString::number(m_category)}, &out), 0);
        QCOMPARE(column(out, 0), (QStringList{"1", "3", "4"}));
    }

    void headerLine()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product), QStringLiteral("--header")}, &out), 0);
        // One header line plus the three item rows.
        QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 4);
        // The header has as many fields as a row: 19 tabs between 20 captions.
        QCOMPARE(out.section(QLatin1Char('\n'), 0, 0).count(QLatin1Char('\t')), 19);
    }

    // The CLI speaks English whatever language the settings name: captions, dates, messages.
    void englishWhateverTheSettings()
    {
        // QFile::copy does not create folders, so the language folder under the fixture directory
        // must exist before the packs are copied to the paths Language::packFile names there.
        QVERIFY(QDir(fx.dir->path()).mkpath(QStringLiteral("language")));
        for (const char *name : {"german", "english"}) {
            const QString pack = QLatin1String(name);
            QVERIFY(QFile::copy(Language::packFile(QStringLiteral(BIDLARK_RESOURCES_DIR), pack),
                                Language::packFile(fx.dir->path(), pack)));
        }
        QFile ini(fx.dir->filePath(QStringLiteral("bidlark.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The settings name german while the german pack is present, so English captions, dates
        // and messages can only come from the tool ignoring that setting.
        ini.write("[PRG]\nLanguage=german\n");
        ini.close();
        // 73000 exceeds every other end value, so item 3 becomes the first row after the header.
        fx.db.exec(QStringLiteral("update item set ende = 73000 where nummer = 3")); // open for a long time
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product),
                      QStringLiteral("--header")},
                     &out),
                 0);
        const QStringList header = out.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('\t'));
        QCOMPARE(header.value(TagNumber), QStringLiteral("Number"));
        QCOMPARE(header.value(TagPrice), QStringLiteral("Price"));
        QCOMPARE(header.value(TagEnd), QStringLiteral("End"));
        // The second line is the first item row, which is item 3 after the end change.
        const QStringList open = out.section(QLatin1Char('\n'), 1, 1).split(QLatin1Char('\t'));
        QCOMPARE(open.value(TagNumber), QStringLiteral("3"));
        // An open item's remaining time is shown as days, hours and minutes; only the shape is
        // checked because the value depends on the current time.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+d \\d+h \\d+m$")).match(open.value(TagRemaining)).hasMatch(),
                 qPrintable(open.value(TagRemaining)));
        QVERIFY2(open.value(TagEnd).startsWith(QStringLiteral("11/11/99 1:00:00 AM")), qPrintable(open.value(TagEnd)));
    }

    void tree()
    {
        // A category created after Cameras but listed before it, holding one product with no items
        // and a bookmark URL.
        const qint64 empty = fx.category(QStringLiteral("Audio"));
        // The name holds a tab and a newline; the tree prints both as spaces so each entry stays
        // on one line.
        const qint64 bookmarked = fx.product(QStringLiteral("Tape\tdeck\nB"), empty, QStringLiteral("http://s/list?q=tape"));
        // Items whose product id names no product are counted in the last line instead of under
        // any category.
        fx.item(0, 50);      // filed under no product
        fx.item(12345, 51);  // under a product that is gone
        QString out, err;
        QCOMPARE(run({QStringLiteral("tree")}, &out, &err), 0);
        QVERIFY(err.isEmpty());
        // Canon was created right after Nikon in init, so its id is taken as one more; this relies
        // on the fixture assigning consecutive ids.
        const qint64 canon = m_product + 1;
        // Categories and products appear sorted by name, not by id, since Canon precedes Nikon
        // although its id is higher. A category's count is the sum of its products' items, and a
        // count of one is written in the singular. The bookmark follows the product's count.
        QCOMPARE(out, QStringLiteral("category %1 \"Audio\" (0 items)\n"
                                     "  product %2 \"Tape deck B\" (0 items) bookmark http://s/list?q=tape\n"
                                     "category %3 \"Cameras\" (4 items)\n"
                                     "  product %4 \"Canon\" (1 item)\n"
                                     "  product %5 \"Nikon\" (3 items)\n"
                                     "not in the tree: 2 items\n")
                          .arg(QString::number(empty), QString::number(bookmarked), QString::number(m_category),
                               QString::number(canon), QString::number(m_product)));
    }

    void treeOfAnEmptyDatabase()
    {
        // Opening the fixture again gives a database with no categories, products or items, so the
        // tree prints nothing and still succeeds.
        QVERIFY(fx.open());
        QString out, err;
        QCOMPARE(run({QStringLiteral("tree")}, &out, &err), 0);
        QVERIFY(out.isEmpty());
        QVERIFY(err.isEmpty());
    }

    void treeOnUnreadableTable()
    {
        // Replaces produkt with a table of only id and alarm_on, so the tree cannot read what it
        // needs from it; the tool must report that on one stderr line with exit code 1 and print
        // no partial tree.
        QVERIFY(fx.db.exec(QStringLiteral("drop table produkt")));
        QVERIFY(fx.db.exec(QStringLiteral("create table produkt (id INTEGER PRIMARY KEY, alarm_on)")));
        QString out, err;
        QCOMPARE(run({QStringLiteral("tree")}, &out, &err), 1);
        QVERIFY(out.isEmpty());
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY2(err.startsWith(QStringLiteral("bidlark-cli: tree: ")), qPrintable(err));
    }

    void limitOf1000()
    {
        // Wrapping the 1100 inserts in one transaction avoids a separate commit for each item.
        fx.db.exec(QStringLiteral("begin"));
        for (int n = 100; n < 1200; ++n)
            fx.item(m_product, n);
        fx.db.exec(QStringLiteral("commit"));
        QString out;
        QCOMPARE(run({QStringLiteral("items"), QStringLiteral("--product"), QString::number(m_product)}, &out), 0);
        // 1103 items exist under the product, yet the listing stops at 1000 rows.
        QCOMPARE(out.count(QLatin1Char('\n')), 1000);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row is a malformed call of "items": no selector, both selectors, a missing or
        // non-numeric id, a sort tag past the last field, or an unknown option.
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
        // Usage errors exit with 2, distinct from the 1 for an unknown id, and print nothing on
        // stdout.
        QCOMPARE(run(QStringList{QStringLiteral("items")} + args, &out, &err), 2);
        QVERIFY(out.isEmpty());
        QVERIFY(err.startsWith(QStringLiteral("bidlark-cli: items: ")));
        // The item count still equals init's four, so no argument, including the one carrying SQL
        // text, changed the table.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 4);
    }
};

QTEST_GUILESS_MAIN(TestItemsCli)
#include "tst_itemscli.moc"
