#pragma once

#include "gui/app/featurepage.h"

class QTreeWidget;

namespace bidlark::gui {

class StorePage;

// The product statistics page `tabStatistik` with `lvStat` and its popup, the overview page
// `tabUebersicht`, and the item filter's tool button `pbFilter` with its commands.
class StatisticsPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsPage)

public:
    StatisticsPage(Services &services, StorePage &store, QObject *parent = nullptr);

    QList<PageTab> tabs() override;
    void applyLanguage() override;
    void commandStatesApplied() override;

    // Caption, pressed state and hint of the filter button from the live filter.
    void ShowFilterState();

private:
    void pbFilterClick(bool pressed);

    StorePage &m_store;
    QWidget *m_tab = nullptr;
    QTreeWidget *m_list = nullptr;
    QWidget *m_overview = nullptr;
};

} // namespace bidlark::gui
