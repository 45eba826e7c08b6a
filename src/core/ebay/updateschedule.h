#pragma once

#include <QDateTime>

namespace bidlark {

// When the 10-second timer starts an update run: once at start-up when the settings ask for
// it, then every `auto_time` minutes, and otherwise, once a minute, the price-alarm check.
// The next due time moves on by one interval per run, never to "now", so a computer that slept
// through several intervals catches up with one run per tick.
class UpdateSchedule final
{
public:
    enum class Action {
        None,
        StartUpUpdate,  // the update at start-up (then the alarm check without list filling)
        IntervalUpdate, // the periodic update (then the alarm check when the alarm list shows)
        AlarmCheck      // once a minute without periodic updates
    };

    // Start-up: the first periodic run is due `autoTimeMinutes` after `start`. An interval of 0
    // (or below) means no periodic runs.
    void begin(const QDateTime &start, int autoTimeMinutes, bool updateOnStart);
    // Takes over a due time and start flag kept elsewhere (the main window holds them); the
    // tick count of the alarm check goes on.
    void setState(const QDateTime &next, int autoTimeMinutes, bool updateOnStart)
    {
        m_next = next;
        m_autoTime = autoTimeMinutes;
        m_startPending = updateOnStart;
    }
    // A new interval from the options dialog; the due time stays as it is.
    void setAutoTime(int minutes) { m_autoTime = minutes; }
    int autoTime() const { return m_autoTime; }

    // One timer tick (after the watched-item check): what to run now.
    Action tick(const QDateTime &now, bool updateBusy);

    bool updateOnStartPending() const { return m_startPending; }
    QDateTime nextAutoUpdate() const { return m_next; }

private:
    QDateTime m_next;
    int m_autoTime = 0;
    bool m_startPending = false;
    int m_ticks = 0;
};

} // namespace bidlark
