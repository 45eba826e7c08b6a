/*
 * Checks UpdateSchedule, which begin sets up with a start time, an interval in minutes and whether
 * to update on start, and which tick then asks for the action due at a given time. The ticks
 * helper feeds it times ten seconds apart, with one busy flag for all of them, and collects the
 * actions. The tests cover catching up after a long gap at one update per tick, busy ticks, the
 * single start-up update, the once-a-minute alarm check when no interval is set, and changing the
 * interval.
 */
#include "core/ebay/updateschedule.h"

#include <QtTest>

using namespace bidlark;
using Action = UpdateSchedule::Action;

Q_DECLARE_METATYPE(UpdateSchedule::Action)

class TestUpdateSchedule : public QObject
{
    Q_OBJECT

    const QDateTime m_start = QDateTime(QDate(2024, 3, 1), QTime(8, 0));

    // The actions of ticks every ten seconds from `from`.
    static QList<Action> ticks(UpdateSchedule &s, const QDateTime &from, int count, bool busy = false)
    {
        // Each tick's time is from plus 10 seconds times its index.
        QList<Action> out;
        for (int i = 0; i < count; ++i)
            out << s.tick(from.addSecs(10 * i), busy);
        return out;
    }

private slots:
    void sleepThreeHoursCatchesUpOnePerTick()
    {
        UpdateSchedule s;
        s.begin(m_start, 60, false);
        QCOMPARE(s.nextAutoUpdate(), m_start.addSecs(3600));
        // Nothing is due during the first hour.
        QCOMPARE(ticks(s, m_start.addSecs(10), 3), (QList<Action>{Action::None, Action::None, Action::None}));
        // The computer wakes three hours and a bit later.
        const QDateTime wake = m_start.addSecs(3 * 3600 + 600);
        // The wake comes three hours and ten minutes after start, so the updates due at one, two
        // and three hours come out one per tick, then nothing. The next update is then due at four
        // hours.
        QCOMPARE(ticks(s, wake, 5), (QList<Action>{Action::IntervalUpdate, Action::IntervalUpdate,
                                                   Action::IntervalUpdate, Action::None, Action::None}));
        QCOMPARE(s.nextAutoUpdate(), m_start.addSecs(4 * 3600));
    }

    void busyTicksDoNothingAndKeepTheDueTime()
    {
        UpdateSchedule s;
        s.begin(m_start, 60, true);
        const QDateTime late = m_start.addSecs(2 * 3600 + 1);
        // While busy, every tick returns None, and the start-up update stays pending.
        QCOMPARE(ticks(s, late, 3, true), (QList<Action>{Action::None, Action::None, Action::None}));
        QVERIFY(s.updateOnStartPending());
        // Once idle, the start-up update comes first, then the two missed interval updates, due at
        // one and two hours, one per tick.
        QCOMPARE(ticks(s, late, 4), (QList<Action>{Action::StartUpUpdate, Action::IntervalUpdate,
                                                   Action::IntervalUpdate, Action::None}));
        QVERIFY(!s.updateOnStartPending());
    }

    void startUpUpdateOnce()
    {
        UpdateSchedule s;
        // An interval of 0 leaves only the start-up update, given once.
        s.begin(m_start, 0, true);
        QCOMPARE(s.tick(m_start.addSecs(10), false), Action::StartUpUpdate);
        QVERIFY(!s.updateOnStartPending());
        QCOMPARE(s.tick(m_start.addSecs(20), false), Action::None);
    }

    void alarmCheckOnceAMinuteWithoutAutoUpdate_data()
    {
        QTest::addColumn<int>("autoTime");
        QTest::newRow("off") << 0;
        QTest::newRow("negative counts as off") << -5;
    }

    void alarmCheckOnceAMinuteWithoutAutoUpdate()
    {
        QFETCH(int, autoTime);
        UpdateSchedule s;
        s.begin(m_start, autoTime, false);
        // 18 ticks from ten seconds after start span three minutes. An alarm check falls on every
        // sixth tick, the first 60 seconds after start.
        const QList<Action> got = ticks(s, m_start.addSecs(10), 18);
        QCOMPARE(got.count(Action::AlarmCheck), 3);
        QCOMPARE(got.at(5), Action::AlarmCheck);
        QCOMPARE(got.at(11), Action::AlarmCheck);
        QCOMPARE(got.count(Action::IntervalUpdate), 0);
    }

    void newIntervalKeepsTheDueTime()
    {
        UpdateSchedule s;
        s.begin(m_start, 30, false);
        // The due time set by the 30-minute interval stays. After that update, the next one comes
        // 10 minutes later, at 40.
        s.setAutoTime(10);
        QCOMPARE(s.tick(m_start.addSecs(29 * 60), false), Action::None);
        QCOMPARE(s.tick(m_start.addSecs(31 * 60), false), Action::IntervalUpdate);
        QCOMPARE(s.nextAutoUpdate(), m_start.addSecs(40 * 60));
    }
};

QTEST_GUILESS_MAIN(TestUpdateSchedule)
#include "tst_updateschedule.moc"
