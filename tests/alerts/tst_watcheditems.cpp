/*
 * Checks WatchedItems, which tracks items by the mark in column reserved_02. 'Y' means a warning
 * is still due, 'N' that it was given, and 'X' or NULL mean not watched. The tests build the mark
 * statement, mark items, list watched items back to a cutoff, and step through nextTurn. nextTurn
 * picks the soonest due item and says whether to ask or stay silent, and markDone closes that
 * item's turn. All times hang off a fixed local now, so results do not depend on the clock.
 */
#include "core/alerts/pricealarms.h"
#include "core/alerts/watcheditems.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/itemlistquery.h"
#include "store/storefixture.h"
#include "support/recordingui.h"

#include <QtTest>

using namespace bidlark;

class TestWatchedItems : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    RecordingUi ui;
    qint64 m_product = 0;
    // Fixed local time as a day number, rounded to whole seconds in init.
    double m_nowLocal = 0;

    // An item ending `minutes` from now, marked as given (empty: not watched).
    void addItem(qint64 number, double minutes, const QString &mark = QStringLiteral("Y"))
    {
        StoreFixture::Item i;
        i.nummer = number;
        i.title = QStringLiteral("Item %1").arg(number);
        // Ends are stored in UTC. The local now is converted first, then minutes/1440 of a day are
        // added.
        i.ende = UtcFromLocalDayNumber(m_nowLocal) + minutes / 1440.0;
        fx.item(m_product, i);
        if (!mark.isEmpty())
            fx.db.exec(QStringLiteral("update item set reserved_02 = '%1' where nummer = %2").arg(mark).arg(number));
    }

    QString mark(qint64 number)
    {
        // fx.column gives "<NULL>" for a NULL field, as markWatched expects for item 3.
        return fx.column(QStringLiteral("select reserved_02 from item where nummer = %1").arg(number)).value(0);
    }

    QStringList listed(int days)
    {
        std::vector<ItemRow> rows;
        // The cutoff is the UTC form of now minus days, so items that ended after it stay in the
        // list.
        ItemListQuery::read(fx.db, WatchedItems::listQuery(UtcFromLocalDayNumber(m_nowLocal - days)),
                            ItemCellFormat::now(QString(), QLocale::c()), rows);
        QStringList numbers;
        for (const ItemRow &r : rows)
            numbers << r.cells[TagNumber];
        // Sorted so that the comparison does not depend on the query's row order.
        numbers.sort();
        return numbers;
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        fx.db.setUserInterface(&ui);
        m_product = fx.product(QStringLiteral("Nikon"), fx.category(QStringLiteral("Cameras")));
        // Whole seconds, as the stored day numbers are.
        m_nowLocal = std::round(DayNumberFromDateTime(QDate(2024, 3, 5), QTime(14, 0)) * 86400.0) / 86400.0;
    }

    void markStatement_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("sql");
        QTest::newRow("one") << QStringList{QStringLiteral("123")}
                             << QStringLiteral("update item set reserved_02 = 'Y' where nummer in (123)");
        QTest::newRow("three in one statement")
            << QStringList{QStringLiteral("1"), QStringLiteral("22"), QStringLiteral("333")}
            << QStringLiteral("update item set reserved_02 = 'Y' where nummer in (1,22,333)");
        // Entries that are not numbers, here one holding SQL and an empty one, are dropped rather
        // than quoted, leaving only 7.
        QTest::newRow("no number is left out")
            << QStringList{QStringLiteral("7"), QStringLiteral("1);delete from item;--"), QString()}
            << QStringLiteral("update item set reserved_02 = 'Y' where nummer in (7)");
        // No numbers give an empty statement.
        QTest::newRow("none") << QStringList{} << QString();
    }

    void markStatement()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, sql);
        QCOMPARE(WatchedItems::markStatement(numbers), sql);
    }

    void markWatched()
    {
        addItem(1, 60, QString());
        addItem(2, 60, QStringLiteral("N"));
        addItem(3, 60, QString());
        // Item 2, already marked 'N', is set back to 'Y', so its warning comes again. Item 3 is
        // not in the list and keeps NULL.
        QVERIFY(WatchedItems::markWatched(fx.db, {QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(mark(1), QStringLiteral("Y"));
        QCOMPARE(mark(2), QStringLiteral("Y")); // marked again: warned again
        QCOMPARE(mark(3), QStringLiteral("<NULL>"));
        // An empty list returns false without a message to the user.
        QVERIFY(!WatchedItems::markWatched(fx.db, {}));
        QVERIFY(ui.plain.isEmpty());
        QVERIFY(fx.db.exec(QStringLiteral("drop table item")));
        // A failing update returns false and reports one message.
        QVERIFY(!WatchedItems::markWatched(fx.db, {QStringLiteral("1")}));
        QCOMPARE(ui.plain.size(), 1);
    }

    void watchedList_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("numbers");
        // With 0 days only the running items 1 and 2 are listed: 'Y' and 'N' both count, while
        // NULL and 'X' do not.
        QTest::newRow("0 days: only the running ones") << 0 << QStringList{QStringLiteral("1"), QStringLiteral("2")};
        // Three days back reaches item 3, which ended two days ago, but not item 4, which ended
        // four days ago.
        QTest::newRow("3 days: also those ended in the last three")
            << 3 << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    }

    void watchedList()
    {
        QFETCH(int, days);
        QFETCH(QStringList, numbers);
        addItem(1, 60);                          // running, warning due
        addItem(2, 5, QStringLiteral("N"));      // running, warned
        addItem(3, -2 * 1440, QStringLiteral("N")); // ended two days ago
        addItem(4, -4 * 1440, QStringLiteral("N")); // ended four days ago
        addItem(5, 60, QString());               // not watched
        addItem(6, 60, QStringLiteral("X"));     // not watched either
        QCOMPARE(listed(days), numbers);
    }

    void turn_data()
    {
        QTest::addColumn<double>("endsIn");
        QTest::addColumn<int>("action");
        QTest::newRow("11 minutes: not yet") << 11.0 << int(WatchedItems::WatchAction::None);
        QTest::newRow("10 minutes: not yet") << 10.0 << int(WatchedItems::WatchAction::None);
        // The warning time of 10 minutes is exclusive: an item is due only when less than 10
        // minutes are left.
        QTest::newRow("9 minutes 59: ask") << 9.0 + 59.0 / 60 << int(WatchedItems::WatchAction::Ask);
        QTest::newRow("ends now: ask") << 0.0 << int(WatchedItems::WatchAction::Ask);
        // An item that has already ended when its turn comes is returned with Silent instead of
        // Ask.
        QTest::newRow("ended before its turn: silent") << -1.0 << int(WatchedItems::WatchAction::Silent);
        QTest::newRow("ended long ago: silent") << -5000.0 << int(WatchedItems::WatchAction::Silent);
    }

    void turn()
    {
        QFETCH(double, endsIn);
        QFETCH(int, action);
        addItem(42, endsIn);
        // The third argument is the warning time in minutes.
        const WatchedItems::WatchTurn t = WatchedItems::nextTurn(fx.db, m_nowLocal, 10);
        QCOMPARE(int(t.action), action);
        // With None no item is compared, since none was picked.
        if (t.action != WatchedItems::WatchAction::None) {
            QCOMPARE(t.item.number, QStringLiteral("42"));
            QCOMPARE(t.item.title, QStringLiteral("Item 42"));
        }
    }

    // Only marks 'Y' are due, the soonest end first; 'N' ends the item's turns.
    void turnsOneAfterTheOther()
    {
        addItem(1, 6);
        addItem(2, 5);
        addItem(3, 4, QStringLiteral("N"));
        addItem(4, 3, QString());
        // Item 2 comes first because it ends sooner than item 1. Items 3 and 4 end sooner still
        // but are not marked 'Y'.
        WatchedItems::WatchTurn t = WatchedItems::nextTurn(fx.db, m_nowLocal, 10);
        QCOMPARE(t.item.number, QStringLiteral("2"));
        // markDone switches the mark to 'N', so the next call moves on to item 1.
        QVERIFY(WatchedItems::markDone(fx.db, t.item.number));
        QCOMPARE(mark(2), QStringLiteral("N"));
        t = WatchedItems::nextTurn(fx.db, m_nowLocal, 10);
        QCOMPARE(t.item.number, QStringLiteral("1"));
        QVERIFY(WatchedItems::markDone(fx.db, t.item.number));
        QCOMPARE(int(WatchedItems::nextTurn(fx.db, m_nowLocal, 10).action), int(WatchedItems::WatchAction::None));
    }

    // An item whose mark cannot be switched does not hold back the others' warnings.
    void skippedItemsStayOut()
    {
        addItem(1, 2);
        addItem(2, 5);
        // The last argument lists items to skip. With 1 skipped, 2 is picked even though 1 ends
        // sooner; with both skipped, nothing is due.
        QCOMPARE(WatchedItems::nextTurn(fx.db, m_nowLocal, 10, {QStringLiteral("1")}).item.number,
                 QStringLiteral("2"));
        QCOMPARE(int(WatchedItems::nextTurn(fx.db, m_nowLocal, 10, {QStringLiteral("1"), QStringLiteral("2")})
                         .action),
                 int(WatchedItems::WatchAction::None));
    }

    void minutesZero()
    {
        addItem(1, 1);
        addItem(2, -1);
        // With a warning time of 0, the item one minute ahead is not due, while the one that ended
        // a minute ago still comes as Silent.
        const WatchedItems::WatchTurn t = WatchedItems::nextTurn(fx.db, m_nowLocal, 0);
        QCOMPARE(t.item.number, QStringLiteral("2"));
        QCOMPARE(int(t.action), int(WatchedItems::WatchAction::Silent));
    }
};

QTEST_GUILESS_MAIN(TestWatchedItems)
#include "tst_watcheditems.moc"
