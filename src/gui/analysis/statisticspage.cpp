#include "gui/analysis/statisticspage.h"
#include "gui/app/plaintext.h"

#include "core/analysis/itemfilter.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "gui/app/commandregistry.h"
#include "gui/app/imagelists.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"
#include "gui/store/storepage.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace bidlark::gui {

StatisticsPage::StatisticsPage(Services &services, StorePage &store, QObject *parent)
    : FeaturePage(services, parent), m_store(store)
{
    m_tab = makePage("tabStatistik");
    // In the order the statistics fill their cells: the captions must sit over their figures
    // even when no language pack renames them.
    m_list = makeColumnList(
        m_tab, "lvStat",
        {QStringLiteral("Produkt"), QStringLiteral("Ø Preis"), QStringLiteral("Max Preis"),
         QStringLiteral("Min Preis"), QStringLiteral("Währung"), QStringLiteral("Anz Verkauft"),
         QStringLiteral("Ø Anz Gebote"), QStringLiteral("Umsatz"), QStringLiteral("Quote"),
         QStringLiteral("Ø A Preis"), QStringLiteral("Ø SA Preis"), QStringLiteral("Ø S Preis"),
         QStringLiteral("Ø Preis 3 Tage"), QStringLiteral("Ø Preis 5 Tage"), QStringLiteral("Ø Preis 7 Tage"),
         QStringLiteral("Ø Preis 10 Tage"), QStringLiteral("Anz Items")});
    fillPage(m_tab, m_list);
    QMenu *popup = services.commands().menu(QStringLiteral("ppmAuswert"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(m_list->viewport()->mapToGlobal(pos)); });

    // The overview page shows the database overview in a browser pane of its own.
    m_overview = makePage("tabUebersicht");
    auto *container = new QWidget(m_overview);
    container->setObjectName(QStringLiteral("browserUeContainer"));
    fillPage(container, nullptr);
    fillPage(m_overview, container);

    services.commands().onTriggered(QStringLiteral("aFilter"), this, [this] {
        pbFilterClick(m_services.commands().action(QStringLiteral("aFilter"))->isChecked());
    });
}

QList<PageTab> StatisticsPage::tabs()
{
    return {PageTab{false,
                    int(DataPage::Statistics),
                    m_tab,
                    QStringLiteral("Auswertung"),
                    TextId::PageStatistics,
                    {}},
            PageTab{true, int(MainPage::Overview), m_overview, QStringLiteral("tabUebersicht"),
                    TextId::PageOverview, ilTvIcon(5)}};
}

void StatisticsPage::applyLanguage()
{
    setColumnTitles(m_list, TextId::StatisticsColumnBase, m_services);
    ShowFilterState();
}

// The button follows the live filter, not the settings mirror: that one is written only at
// shutdown.
void StatisticsPage::commandStatesApplied()
{
    if (m_services.commands().action(QStringLiteral("aFilter"))->isChecked() !=
        m_services.itemFilter().active)
        ShowFilterState();
}

void StatisticsPage::pbFilterClick(bool pressed)
{
    ItemFilter &filter = m_services.itemFilter();
    if (pressed != filter.active) {
        filter.active = pressed;
        if (m_services.host().dataPage() == DataPage::List)
            m_store.FillItemList();
    }
    ShowFilterState();
}

void StatisticsPage::ShowFilterState()
{
    const ItemFilter &filter = m_services.itemFilter();
    QAction *button = m_services.commands().action(QStringLiteral("aFilter"));
    button->setChecked(filter.active);
    const QString caption = m_services.text(filter.active ? TextId::FilterOn : TextId::FilterOff);
    if (!caption.isEmpty())
        button->setText(caption);
    if (!filter.active) {
        button->setToolTip(QString());
        return;
    }
    const auto t = [this](int id) { return m_services.text(id); };
    QStringList lines;
    if (filter.typeAll)
        lines << t(TextId::OfferAll);
    else if (filter.typeAuctions)
        lines << t(TextId::OfferAuctions);
    else if (filter.typePower)
        lines << t(TextId::OfferPowerAuctions);
    else if (filter.typeBuyItNow)
        lines << t(TextId::OfferBuyItNow);
    else
        lines << QString();
    if (filter.statusAll)
        lines << t(TextId::AuctionsAll);
    else if (filter.statusOpen)
        lines << t(TextId::AuctionsOpen);
    else if (filter.statusEnded)
        lines << t(TextId::AuctionsEnded);
    else if (filter.statusSold)
        lines << t(TextId::AuctionsSold);
    else if (filter.statusNotSold)
        lines << t(TextId::AuctionsUnsold);
    const auto orDashes = [](const QString &v) { return v.isEmpty() ? QStringLiteral("---") : v; };
    lines << t(TextId::FilterCountry) + QStringLiteral(" = ") + orDashes(filter.country);
    lines << t(TextId::FilterRegion) + QStringLiteral(" = ") + orDashes(filter.region);
    const auto bound = [](const QString &v) { return v.isEmpty() ? QStringLiteral(" - ") : v; };
    lines << FormatText(t(TextId::FilterPrice), {bound(filter.priceFrom), bound(filter.priceTo)});
    button->setToolTip(plainToolTip(lines.join(QLatin1Char('\n'))));
}

} // namespace bidlark::gui
