/*
 * Decides on each timer tick whether the start-up update, a periodic update or the alarm check
 * runs, holding the next due time and a tick count between calls.
 */
#include "core/ebay/updateschedule.h"

namespace bidlark {

void UpdateSchedule::begin(const QDateTime &start, int autoTimeMinutes, bool updateOnStart)
{
    m_autoTime = autoTimeMinutes;
    m_startPending = updateOnStart;
    // tick() only compares this time while the interval is above 0.
    m_next = autoTimeMinutes > 0 ? start.addSecs(qint64(autoTimeMinutes) * 60) : start;
    m_ticks = 0;
}

UpdateSchedule::Action UpdateSchedule::tick(const QDateTime &now, bool updateBusy)
{
    if (updateBusy)
        return Action::None;
    if (m_startPending) {
        m_startPending = false;
        return Action::StartUpUpdate;
    }
    if (m_autoTime > 0) {
        // Strictly earlier: a run due exactly now waits one more tick.
        if (m_next < now) {
            m_next = m_next.addSecs(qint64(m_autoTime) * 60);
            return Action::IntervalUpdate;
        }
        return Action::None;
    }
    // Six ticks make the minute of the alarm check; the count only moves while there are no
    // periodic updates.
    if (++m_ticks >= 6) {
        m_ticks = 0;
        return Action::AlarmCheck;
    }
    return Action::None;
}

} // namespace bidlark
