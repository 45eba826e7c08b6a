#pragma once

#include "core/ebay/updaterun.h"
#include "core/ebay/updateschedule.h"
#include "gui/app/featurepage.h"

#include <QDateTime>

#include <functional>

namespace bidlark {
class WebClient;
}

namespace bidlark::gui {

class AlarmPage;
class BrowserPage;
class StorePage;

// The item update run with its commands (`aAutoUpdate`, `aUpdateAllClosed`, `aUpdateItems`,
// `aUpdateItem`, `aCancelUpdate`) and the timer's schedule: the update at start-up, the
// periodic update, the price-alarm check in between.
class UpdateController final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateController)

public:
    UpdateController(Services &services, StorePage &store, BrowserPage &browser, AlarmPage &alarms,
                     QObject *parent = nullptr);
    ~UpdateController() override;

    void start() override;
    void timerTick() override;
    void shutDown() override;

    // Starts an update run; `after` runs when it has ended (whatever the way), unless the end
    // closed the window.
    void UpdateItems(const QString &condition, std::function<void()> after = {});
    void Timer1Timer();

    WebClient &client() const { return *m_client; }
    UpdateRun &updateRun() const { return *m_run; }
    // Where the timer and the update conditions take "now" from (tests move the clock).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Day number (local time) of the next automatic update, and the pending start-up update.
    double nextAutoUpdate() const;
    void setNextAutoUpdate(double day);
    bool updateOnStartPending() const { return m_updateOnStartPending; }
    void setUpdateOnStartPending(bool pending) { m_updateOnStartPending = pending; }

signals:
    // An update run has run its end steps.
    void updateFinished();

private:
    void onFinished();
    bool alarmListShown() const;

    StorePage &m_store;
    BrowserPage &m_browser;
    AlarmPage &m_alarms;
    WebClient *m_client;
    UpdateRun *m_run;
    UpdateSchedule m_schedule;
    std::function<QDateTime()> m_clock;
    std::function<void()> m_after;
    // Kept to the millisecond: a day number read back is whole seconds, and the due time must
    // not move with every tick.
    QDateTime m_nextAutoUpdate;
    bool m_updateOnStartPending = false;
};

} // namespace bidlark::gui
