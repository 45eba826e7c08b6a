#include "gui/alerts/alarmpage.h"

#include "core/app/textids.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"
#include "gui/store/storepage.h"

#include <QTreeWidget>

namespace bidlark::gui {

AlarmPage::AlarmPage(Services &services, StorePage &store, QObject *parent)
    : FeaturePage(services, parent), m_store(store)
{
    m_tab = makePage("tabAlarme");
    m_list = makeColumnList(m_tab, "lvAlarm",
                            {QStringLiteral("Kategorie"), QStringLiteral("Produkt"), QStringLiteral("Art"),
                             QStringLiteral("Zeit")});
    fillPage(m_tab, m_list);
    connect(&m_store, &StorePage::specialNodeSelected, this, [this](SelectedNode node) {
        if (node == SelectedNode::Alarm)
            UpdateAlarmState(true);
        else if (node == SelectedNode::Watched)
            doWatchItem();
    });
}

QList<PageTab> AlarmPage::tabs()
{
    return {PageTab{
        false, int(DataPage::Alarms), m_tab, QStringLiteral("Alarm Übersicht"), TextId::PageAlarms, {}}};
}

void AlarmPage::start()
{
    UpdateAlarmState(false);
}

void AlarmPage::applyLanguage()
{
    setColumnTitles(m_list, TextId::AlarmColumnBase, m_services);
}

void AlarmPage::timerTick()
{
    checkWatchItem();
}

// The alarms and watched items come with their own feature; until then the list they fill
// stays empty and the alarm node keeps its image.
void AlarmPage::UpdateAlarmState(bool fillList)
{
    if (fillList)
        m_store.showRows({});
}

void AlarmPage::doWatchItem()
{
    m_store.showRows({});
}

void AlarmPage::checkWatchItem() {}

} // namespace bidlark::gui
