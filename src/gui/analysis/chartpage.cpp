#include "gui/analysis/chartpage.h"

#include "core/app/language.h"
#include "core/app/settings.h"
#include "core/app/textids.h"
#include "gui/app/imagelists.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace bidlark::gui {

ChartPage::ChartPage(Services &services, QObject *parent) : FeaturePage(services, parent)
{
    m_tab = makePage("tabChart");
    auto *layout = new QHBoxLayout(m_tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(m_tab);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    m_selector = new QListWidget(left);
    m_selector->setObjectName(QStringLiteral("lvSelStat"));
    m_selector->setViewMode(QListView::IconMode);
    m_selector->setIconSize(QSize(32, 32));
    m_selector->setFlow(QListView::TopToBottom);
    m_selector->setMovement(QListView::Static);
    m_selector->setWrapping(false);
    m_selector->setFixedWidth(110);
    for (int i = 0; i < 5; ++i)
        m_selector->addItem(new QListWidgetItem(ilStatIcon(i), QString()));
    m_currencyLabel = new QLabel(QStringLiteral("Währung"), left);
    m_currencyLabel->setObjectName(QStringLiteral("lblCurrency"));
    m_currency = new QComboBox(left);
    m_currency->setObjectName(QStringLiteral("cmbCur"));
    m_currency->setFixedWidth(110);
    leftLayout->addWidget(m_selector, 1);
    leftLayout->addWidget(m_currencyLabel);
    leftLayout->addWidget(m_currency);

    m_splitter = new QSplitter(Qt::Vertical, m_tab);
    m_splitter->setObjectName(QStringLiteral("Splitter2"));
    m_splitter->setChildrenCollapsible(false);
    m_upper = new QWidget(m_splitter);
    m_upper->setObjectName(QStringLiteral("tc"));
    fillPage(m_upper, nullptr);
    m_lower = new QWidget(m_splitter);
    m_lower->setObjectName(QStringLiteral("tc2"));
    fillPage(m_lower, nullptr);
    m_splitter->addWidget(m_upper);
    m_splitter->addWidget(m_lower);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    layout->addWidget(left);
    layout->addWidget(m_splitter, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { m_services.settings().tc2Height = m_lower->height(); });
}

QList<PageTab> ChartPage::tabs()
{
    return {PageTab{false, int(DataPage::Charts), m_tab, QStringLiteral("Grafik"), TextId::PageCharts, {}}};
}

void ChartPage::start()
{
    const Settings &settings = m_services.settings();
    m_splitter->setSizes({qMax(1, settings.height - settings.tc2Height), settings.tc2Height});
    if (settings.selIx >= 0 && settings.selIx < m_selector->count())
        m_selector->setCurrentRow(settings.selIx);
}

void ChartPage::applyLanguage()
{
    if (!m_services.hasLanguage())
        return;
    m_currencyLabel->setText(m_services.text(TextId::CurrencyLabel));
    for (int i = 0; i < m_selector->count(); ++i)
        m_selector->item(i)->setText(m_services.text(TextId::ChartKindBase + i));
    m_monthNames = splitCommaText(m_services.text(TextId::MonthNames));
    if (m_monthNames.size() < 12)
        m_monthNames = QStringList(12, QString());
    m_weekdayNames = splitCommaText(m_services.text(TextId::WeekdayNames));
    if (m_weekdayNames.size() < 7)
        m_weekdayNames = QStringList(7, QString());
}

void ChartPage::collectSettings(Settings &settings) const
{
    settings.selIx = m_selector->currentRow() >= 0 ? m_selector->currentRow() : 0;
}

} // namespace bidlark::gui
