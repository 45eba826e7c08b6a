#pragma once

#include "gui/app/featurepage.h"

class QTreeWidget;

namespace bidlark::gui {

class StorePage;

// Price alarms and watched items: the alarm overview page `tabAlarme` with `lvAlarm`, the
// alarm node's image, the alarm hits and watched items shown in the item list, and the
// timer's end warning for watched items.
class AlarmPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmPage)

public:
    AlarmPage(Services &services, StorePage &store, QObject *parent = nullptr);

    QList<PageTab> tabs() override;
    void start() override;
    void applyLanguage() override;
    void timerTick() override;

    // The price-alarm check; with fillList the item list shows the hits.
    void UpdateAlarmState(bool fillList);
    // The item list shows the watched items.
    void doWatchItem();
    // The end warning for watched items (every timer tick).
    void checkWatchItem();

private:
    StorePage &m_store;
    QWidget *m_tab = nullptr;
    QTreeWidget *m_list = nullptr;
};

} // namespace bidlark::gui
