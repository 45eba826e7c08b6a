/*
 * Runs the item text search of ItemSearch over a fixture of eight titles chosen to hold LIKE
 * wildcard characters, a backslash, an apostrophe and mixed case, and checks which items each text
 * finds. allHits drives one search object downwards until it reports nothing or beeps. It then
 * sorts the hit numbers, so tests compare sets of hits rather than their order. The fixture's
 * database reports to a RecordingUi, whose plain list must stay empty after each search.
 */
#include "core/analysis/itemfilter.h"
#include "core/store/itemsearch.h"
#include "storefixture.h"
#include "support/recordingui.h"

#include <QtTest>

#include <algorithm>

using namespace bidlark;

class TestItemSearch : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    RecordingUi ui;

    // Every hit of one search, stepping downwards until the search beeps.
    QStringList allHits(const QString &text, bool wholeWord, const QString &filter = QString())
    {
        ItemSearch search;
        QStringList hits;
        // Eight items give at most eight hits, so 100 steps only bound a search that never beeps.
        for (int i = 0; i < 100; ++i) {
            const ItemSearch::Result r = search.next(fx.db, text, wholeWord, true, filter);
            if (!r.found || r.beep)
                break;
            hits << r.hit.number;
        }
        // Sorting compares strings, which orders the one-digit numbers 1 to 8 correctly.
        std::sort(hits.begin(), hits.end());
        return hits;
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        fx.db.setUserInterface(&ui);
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("P"), k);
        const char *const titles[] = {"100% cotton shirt", "1000 cotton buds", "a_b lens", "axb lens",
                                      "back\\slash cable", "O'Neil wetsuit", "Nikon F2 body", "NIKON"};
        StoreFixture::Item i;
        for (int n = 0; n < int(std::size(titles)); ++n) {
            i.nummer = n + 1;
            i.title = QString::fromLatin1(titles[n]);
            // Only item 8, "NIKON", is ended, which filterNarrowsTheSearch relies on.
            i.ended = n == 7 ? QStringLiteral("Y") : QStringLiteral("N");
            fx.item(p, i);
        }
    }

    // What the user types matches as typed: "%" and "_" are characters, not wildcards.
    void textMatchesAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("percent") << "100%" << false << QStringList{"1"};
        QTest::newRow("percent alone") << "%" << false << QStringList{"1"};
        QTest::newRow("underscore") << "a_b" << false << QStringList{"3"};
        QTest::newRow("underscore alone") << "_" << false << QStringList{"3"};
        QTest::newRow("backslash") << "k\\s" << false << QStringList{"5"};
        QTest::newRow("trailing backslash") << "back\\" << false << QStringList{"5"};
        QTest::newRow("apostrophe") << "O'Neil" << false << QStringList{"6"};
        QTest::newRow("part of a word") << "cotton" << false << QStringList{"1", "2"};
        QTest::newRow("case is ignored") << "nikon" << false << QStringList{"7", "8"};
        QTest::newRow("whole word") << "F2" << true << QStringList{"7"};
        // "F2" has blanks on both sides in "Nikon F2 body", while "NIKON" is the whole title of
        // item 8 or opens item 7's, and "100%" opens item 1's title, so neither of those has a
        // blank before it.
        QTest::newRow("whole word needs blanks around") << "NIKON" << true << QStringList{};
        QTest::newRow("whole word with percent") << "100%" << true << QStringList{};
        QTest::newRow("nothing") << "zebra" << false << QStringList{};
    }

    void textMatchesAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(bool, wholeWord);
        QFETCH(QStringList, hits);
        QCOMPARE(allHits(text, wholeWord), hits);
        QVERIFY2(ui.plain.isEmpty(), qPrintable(ui.plain.join(QLatin1Char('\n'))));
    }

    void filterNarrowsTheSearch()
    {
        ItemFilter f;
        f.active = true;
        f.statusAll = false;
        f.statusEnded = true;
        // With the status limited to ended items, only item 8 remains of the two titles holding
        // "nikon".
        QCOMPARE(allHits(QStringLiteral("nikon"), false, f.FilterCondition(true)), QStringList{QStringLiteral("8")});
    }

    // Past the last hit the search beeps and stays there; upwards before the first it beeps.
    void steppingThroughHits()
    {
        ItemSearch search;
        const QString text = QStringLiteral("cotton");
        // Searching upwards from the start finds that the text exists but has no earlier hit to
        // show, so it beeps without a hit.
        ItemSearch::Result r = search.next(fx.db, text, false, false, QString());
        QVERIFY(r.found);
        QVERIFY(r.beep);
        QVERIFY(!r.hasHit);
        r = search.next(fx.db, text, false, true, QString());
        QVERIFY(r.hasHit && !r.beep);
        const QString first = r.hit.number;
        r = search.next(fx.db, text, false, true, QString());
        QVERIFY(r.hasHit && !r.beep);
        const QString second = r.hit.number;
        QVERIFY(first != second);
        // A third step down has no further hit, so it beeps and keeps the last hit.
        r = search.next(fx.db, text, false, true, QString());
        QVERIFY(r.beep);
        QCOMPARE(r.hit.number, second);
        // Going up from the second hit lands on the first.
        r = search.next(fx.db, text, false, false, QString());
        QCOMPARE(r.hit.number, first);
        search.reset();
        // After reset the position is -1, the state before any hit.
        QCOMPARE(search.position(), -1);
    }
};

QTEST_GUILESS_MAIN(TestItemSearch)
#include "tst_itemsearch.moc"
