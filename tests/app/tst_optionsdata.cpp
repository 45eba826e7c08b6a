/*
 * Checks the helpers behind the options dialog, which work on plain values and a Database without
 * any widget. HomeUrlChoices reads the home URL list from the URL table, ProxyPortFromText turns
 * typed text into a port, CurrencyListWith adds a typed currency to a list, and
 * ColumnListsFromOptions turns the column entries into a sequence list and a visibility list. Each
 * test builds its own input, and the database tests open a file in a fresh QTemporaryDir.
 */
#include "core/app/optionsdata.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "support/recordingui.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

// What the options dialog reads from the database and makes of its entries.
class TestOptionsData : public QObject
{
    Q_OBJECT

private slots:
    void homeUrlsInQueryOrder()
    {
        QTemporaryDir dir;
        Database db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("o.db"))));
        // Schema::create puts the two default URLs into a new database.
        Schema::create(db);
        const QStringList defaults = HomeUrlChoices(db);
        QCOMPARE(defaults.size(), 2);
        // The doubled apostrophe is SQL quoting for a single one, so the value read back has it
        // only once. The new row comes after the two defaults.
        QVERIFY(db.exec(QStringLiteral("insert into ebayurls (ebayurl, itemurl, sellerurl, country) values "
                                       "('http://www.ebay.example/it''s', 'a', 'b', 'X')")));
        const QStringList urls = HomeUrlChoices(db);
        QCOMPARE(urls.mid(0, 2), defaults);
        QCOMPARE(urls.last(), QStringLiteral("http://www.ebay.example/it's"));
    }

    void homeUrlsErrorIsShown()
    {
        QTemporaryDir dir;
        Database db;
        RecordingUi ui;
        db.setUserInterface(&ui);
        // The file is opened without Schema::create, so the URL table is missing. The query error
        // must reach the user interface exactly once, and the result must be empty.
        QVERIFY(db.open(dir.filePath(QStringLiteral("empty.db"))));
        QVERIFY(HomeUrlChoices(db).isEmpty());
        QCOMPARE(ui.plain.size(), 1);
        QVERIFY(ui.plain.first().contains(QStringLiteral("ebayurls")));
    }

    void proxyPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        // The trimmed text must be a whole number from 0 to 65535. Anything else, such as an empty
        // text, letters, a sign, or 65536, gives 0.
        QTest::newRow("number") << "8080" << 8080;
        QTest::newRow("blanks around") << " 3128 " << 3128;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "http" << 0;
        QTest::newRow("number and letters") << "80a" << 0;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("beyond the last port") << "65536" << 0;
        QTest::newRow("last port") << "65535" << 65535;
    }
    void proxyPort()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(ProxyPortFromText(text), port);
    }

    void currencyList_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("list");
        const QStringList two{QStringLiteral("US $"), QStringLiteral("EUR")};
        // The comparison is case-sensitive, so "eur" is added next to "EUR". New codes go to the
        // end of the list.
        QTest::newRow("new code is added") << two << "GBP" << (two + QStringList{QStringLiteral("GBP")});
        QTest::newRow("known one is not doubled") << two << "EUR" << two;
        QTest::newRow("case counts") << two << "eur" << (two + QStringList{QStringLiteral("eur")});
        QTest::newRow("empty adds nothing") << two << "" << two;
        QTest::newRow("empty list") << QStringList() << "CHF" << QStringList{QStringLiteral("CHF")};
    }
    void currencyList()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, typed);
        QFETCH(QStringList, list);
        QCOMPARE(CurrencyListWith(items, typed), list);
    }

    // Tags 1 to 19 with tag 19 moved to the front and unticked. Both lists follow the entries'
    // order, so the sequence reads 19, 1, …, 18 and the visibility list starts with "0". The junk
    // entry shows that the output list is replaced, not appended to.
    void columnLists()
    {
        QList<ColumnOption> entries;
        for (int tag = 1; tag <= 19; ++tag)
            entries << ColumnOption{tag, QString::number(tag), true};
        // The last column moved to the top and unticked.
        ColumnOption last = entries.takeLast();
        last.shown = false;
        entries.prepend(last);
        QStringList sequence{QStringLiteral("junk")};
        QStringList visible;
        ColumnListsFromOptions(entries, &sequence, &visible);
        QCOMPARE(sequence.size(), 19);
        QCOMPARE(sequence.first(), QStringLiteral("19"));
        QCOMPARE(sequence.at(1), QStringLiteral("1"));
        QCOMPARE(sequence.last(), QStringLiteral("18"));
        QCOMPARE(visible.first(), QStringLiteral("0"));
        QCOMPARE(visible.count(QStringLiteral("1")), 18);
    }
};

QTEST_GUILESS_MAIN(TestOptionsData)
#include "tst_optionsdata.moc"
