#pragma once

#include "gui/app/featurepage.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>

class QTreeWidget;

namespace bidlark::gui {

class BrowserPage;
class StorePage;

// Price alarms and watched items: the alarm overview page `tabAlarme` with `lvAlarm`, the
// alarm node's image, the alarm hits and watched items shown in the item list, the alarm
// dialog (`mnuAlarmSet`, a double click in `lvAlarm`), watching items (`mnuWatchItem`) and the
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
    void dataPageShown(DataPage page) override;
    void timerTick() override;
    void shutDown() override;

    // The price-alarm check; with fillList the item list shows the hits. Returns whether an
    // offer matches.
    bool CheckAlarms(bool fillList);
    // The check, and the alarm node's image after it (14 an alarm is due, 15 none).
    void UpdateAlarmState(bool fillList);
    void FillAlarmOverview();
    // The alarm dialog of one product; true when it was closed with OK and stored.
    bool EditAlarm(qint64 productId);
    void mnuAlarmSetClick();
    void lvAlarmDblClick();

    void mnuWatchItemClick();
    // The item list shows the watched items.
    void doWatchItem();
    // The end warning for watched items (every timer tick).
    void checkWatchItem();
    bool watchCheckBusy() const { return m_watchCheckBusy; }

    // Where "now" comes from (tests move the clock).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // A short notification for a new alarm hit or an ending watched item (also shown by the
    // notification area where the desktop has one).
    void notified(const QString &title, const QString &text);

private:
    double nowLocal() const;
    void notify(const QString &title, const QString &text);
    BrowserPage *browser() const;

    StorePage &m_store;
    QWidget *m_tab = nullptr;
    QTreeWidget *m_list = nullptr;
    std::function<QDateTime()> m_clock;
    QSet<QString> m_knownHits;    // offers that matched at the last check
    bool m_hitsKnown = false;     // the first check only learns them
    QSet<QString> m_unswitchable; // watched items whose mark could not be switched to 'N'
    bool m_watchCheckBusy = false;
    bool m_shutDown = false;
};

} // namespace bidlark::gui
