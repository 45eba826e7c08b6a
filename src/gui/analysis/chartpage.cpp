/*
 * Shows price statistics for the selected category or product as two stacked Qt charts: prices or
 * a histogram above, units sold per bucket below. The charts and their series are built lazily by
 * buildCharts, the first time the page is shown, a chart is drawn or a chart is saved. Control
 * runs from DrawChart, which reads the kind from the selector entry, to drawKind, which builds
 * ChartOptions and runs ComputeChart on the database. It then goes to showChart, which clears
 * every series and axis and refills them. The selector's row and the lower chart's height persist
 * through Settings, and the popup menu saves either chart as PNG or SVG.
 */
#include "gui/analysis/chartpage.h"
#include "gui/app/waitcursor.h"

#include "core/app/language.h"
#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/itemdownload.h"
#include "gui/app/commandregistry.h"
#include "gui/app/imagelists.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"
#include "gui/store/categorytree.h"
#include "gui/store/storepage.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace bidlark::gui {

namespace {


const QColor Red(200, 40, 40);
const QColor Green(40, 150, 60);
const QColor Blue(40, 90, 190);

// A category axis takes each label once: names a pack left empty or gave twice are told apart
// by invisible marks.
QStringList uniqueLabels(const QStringList &labels)
{
    QStringList out;
    for (const QString &label : labels) {
        QString l = label;
        while (out.contains(l))
            l += QChar(0x200B);
        out << l;
    }
    return out;
}

void emptySet(QBarSet *set)
{
    // Removes every value from the set but keeps the set itself in its series.
    if (set->count() > 0)
        set->remove(0, set->count());
}

// A value axis from 0 to a little above the highest value.
void fitAxis(QValueAxis *axis, double highest)
{
    // Example: a highest value of 50 gives 0 to 55 before nice numbers round the top. A highest
    // value of 0 or less gives 0 to 1, so the axis never has an empty range.
    axis->setRange(0, highest > 0 ? highest * 1.1 : 1.0);
    axis->applyNiceNumbers();
}

QLineSeries *makeLine(QChart *chart, const char *name, const QColor &color,
                      Qt::PenStyle style = Qt::SolidLine)
{
    // The series is added to the chart but not attached to any axis; the caller attaches it.
    auto *line = new QLineSeries(chart);
    line->setObjectName(QString::fromLatin1(name));
    line->setPen(QPen(color, 2, style));
    chart->addSeries(line);
    return line;
}

} // namespace

ChartPage::ChartPage(Services &services, StorePage &store, QObject *parent)
    : FeaturePage(services, parent), m_store(store)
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
    // Only the Distribution entry gets a built-in caption here. The other entries stay blank until
    // applyLanguage fills them from a pack.
    for (int i = 0; i < ChartKindCount; ++i) {
        auto *entry = new QListWidgetItem(ilStatIcon(i), QString());
        entry->setData(Qt::UserRole, i); // the image index names the kind
        m_selector->addItem(entry);
    }
    m_selector->item(int(ChartKind::Distribution))->setText(QStringLiteral("Preisverteilung"));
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
    layout->addWidget(left);
    layout->addWidget(m_splitter, 1);

    // Changing the row redraws at once; DrawChart then builds the charts if needed.
    connect(m_selector, &QListWidget::currentRowChanged, this, [this] { DrawChart(); });
    connect(m_currency, &QComboBox::activated, this, [this] { cmbCurChange(); });
    // A new tree selection redraws only while the chart page is the data page on show.
    connect(&m_store, &StorePage::nodeSelected, this, [this] {
        if (m_services.host().dataPage() == DataPage::Charts)
            DrawChart();
    });

    // The charts are built first so that the upper view exists. The chart saved is the one the
    // popup was last opened on, or the upper chart if no popup has been opened.
    services.commands().onTriggered(QStringLiteral("mnuSaveChart"), this, [this] {
        buildCharts();
        saveChartAs(m_popupView ? m_popupView : m_tc);
    });
}

void ChartPage::buildCharts()
{
    // Built when the page is first shown or drawn: a session that never looks at the charts
    // does not hold them (about 2 MB of the idle program).
    if (m_tc)
        return;
    // The upper chart gets stretch 1 and the lower one stretch 0, so the upper chart takes any
    // change in height.
    m_tc = makeChart("tc", &m_tcChart, &m_tcAxisX, &m_tcAxisY);
    m_tc2 = makeChart("tc2", &m_tc2Chart, &m_tc2AxisX, &m_tc2AxisY);
    m_splitter->addWidget(m_tc);
    m_splitter->addWidget(m_tc2);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);

    // tc: average price as bars (Series1) or a line (Series2), the overall average as a level
    // line (Series4), and the quartile marks of the price distribution.
    m_series1 = new QBarSeries(m_tcChart);
    m_series1->setObjectName(QStringLiteral("Series1"));
    m_series1Set = new QBarSet(QString());
    m_series1Set->setColor(Red);
    m_series1Set->setBorderColor(Red);
    m_series1->append(m_series1Set);
    m_tcChart->addSeries(m_series1);
    m_series2 = makeLine(m_tcChart, "Series2", Red);
    m_series4 = makeLine(m_tcChart, "Series4", Green);
    m_q1 = makeLine(m_tcChart, "SeriesQ1", Qt::darkGray, Qt::DashLine);
    m_median = makeLine(m_tcChart, "SeriesMedian", Qt::black);
    m_q3 = makeLine(m_tcChart, "SeriesQ3", Qt::darkGray, Qt::DashLine);
    // This attaches every series added so far: Series1, Series2, Series4 and the three quartile
    // marks. Series3 is attached to tc2's axes below.
    for (QAbstractSeries *s : m_tcChart->series()) {
        s->attachAxis(m_tcAxisX);
        s->attachAxis(m_tcAxisY);
    }
    m_series2->setVisible(false);
    for (QLineSeries *mark : quartileMarks())
        mark->setVisible(false);

    // tc2: the units sold per bucket.
    m_series3 = new QBarSeries(m_tc2Chart);
    m_series3->setObjectName(QStringLiteral("Series3"));
    m_series3Set = new QBarSet(QString());
    m_series3Set->setColor(Blue);
    m_series3Set->setBorderColor(Blue);
    m_series3->append(m_series3Set);
    m_tc2Chart->addSeries(m_series3);
    m_series3->attachAxis(m_tc2AxisX);
    m_series3->attachAxis(m_tc2AxisY);

    // Each move of the splitter stores the lower chart's height, and this call's last step reads
    // that height back.
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { m_services.settings().tc2Height = m_tc2->height(); });

    QMenu *popup = m_services.commands().menu(QStringLiteral("ppmChart"));
    for (QChartView *view : {m_tc, m_tc2}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, popup](const QPoint &pos) {
            m_popupView = view;
            popup->popup(view->mapToGlobal(pos));
        });
    }
    const Settings &settings = m_services.settings();
    // Example: a height of 600 and a tc2Height of 200 give sizes {400, 200}. If tc2Height exceeds
    // the height, the upper chart is held at 1 pixel.
    m_splitter->setSizes({qMax(1, settings.height - settings.tc2Height), settings.tc2Height});
}

QChartView *ChartPage::makeChart(const char *name, QChart **chart, QBarCategoryAxis **axisX,
                                 QValueAxis **axisY)
{
    *chart = new QChart;
    (*chart)->legend()->hide();
    (*chart)->setBackgroundBrush(Qt::white);
    (*chart)->setPlotAreaBackgroundVisible(false);
    (*chart)->setAnimationOptions(QChart::NoAnimation);
    *axisX = new QBarCategoryAxis(*chart);
    *axisY = new QValueAxis(*chart);
    (*axisY)->setLabelFormat(QStringLiteral("%.2f"));
    (*axisX)->setTruncateLabels(false);
    (*axisY)->setTruncateLabels(false);
    (*chart)->addAxis(*axisX, Qt::AlignBottom);
    (*chart)->addAxis(*axisY, Qt::AlignLeft);
    // The view owns the chart it shows, and the axes are children of the chart.
    auto *view = new QChartView(*chart, m_splitter);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setRubberBand(QChartView::NoRubberBand);
    return view;
}

QList<PageTab> ChartPage::tabs()
{
    return {PageTab{false, int(DataPage::Charts), m_tab, QStringLiteral("Grafik"), TextId::PageCharts, {}}};
}

void ChartPage::start()
{
    const Settings &settings = m_services.settings();
    // A stored index out of range leaves the selector with no current row. A valid index selects
    // that row, which draws through currentRowChanged.
    if (settings.selIx >= 0 && settings.selIx < m_selector->count())
        m_selector->setCurrentRow(settings.selIx);
}

void ChartPage::applyLanguage()
{
    if (!m_services.hasLanguage())
        return;
    m_currencyLabel->setText(m_services.text(TextId::CurrencyLabel));
    // Kinds before Distribution take consecutive text ids from ChartKindBase.
    for (int i = 0; i < int(ChartKind::Distribution); ++i)
        m_selector->item(i)->setText(m_services.text(TextId::ChartKindBase + i));
    // Packs written before the price distribution existed keep its default caption.
    const QString distribution = m_services.text(TextId::ChartKindDistribution);
    if (!distribution.isEmpty())
        m_selector->item(int(ChartKind::Distribution))->setText(distribution);
    m_monthNames = splitCommaText(m_services.text(TextId::MonthNames));
    // A pack with fewer than 12 month names or 7 weekday names is replaced by blank names, so the
    // lists always hold 12 and 7 entries.
    if (m_monthNames.size() < 12)
        m_monthNames = QStringList(12, QString());
    m_weekdayNames = splitCommaText(m_services.text(TextId::WeekdayNames));
    if (m_weekdayNames.size() < 7)
        m_weekdayNames = QStringList(7, QString());
}

void ChartPage::dataPageShown(DataPage page)
{
    if (page == DataPage::Charts) {
        buildCharts();
        DrawChart();
    }
}

void ChartPage::collectSettings(Settings &settings) const
{
    // When no row is current, 0 is stored.
    settings.selIx = m_selector->currentRow() >= 0 ? m_selector->currentRow() : 0;
}

void ChartPage::cmbCurChange()
{
    // The text chosen becomes the preferred currency that drawKind passes on, and the combo box is
    // refilled by the redraw.
    m_services.settings().currency = m_currency->currentText();
    DrawChart();
}

void ChartPage::DrawChart()
{
    const QListWidgetItem *entry = m_selector->currentItem();
    // Drawing happens only for an entry that is both current and selected.
    if (!entry || !entry->isSelected())
        return;
    const int kind = entry->data(Qt::UserRole).toInt();
    if (kind < 0 || kind >= ChartKindCount)
        return;
    drawKind(ChartKind(kind), entry->text());
}

void ChartPage::drawKind(ChartKind kind, const QString &kindCaption)
{
    const SelectedNode nodeKind = m_store.selectedNode();
    const QTreeWidgetItem *node = m_store.selectedTreeNode();
    // Any other kind of node, or no node at all, leaves the charts as they are.
    if (!node || (nodeKind != SelectedNode::Category && nodeKind != SelectedNode::Product))
        return;
    const bool isProduct = nodeKind == SelectedNode::Product;
    // A product is named with its parent, for example "Parent -> Product"; a category is named by
    // its own text.
    const QString name = isProduct && node->parent()
                             ? node->parent()->text(0) + QStringLiteral(" -> ") + node->text(0)
                             : node->text(0);

    const Settings &settings = m_services.settings();
    ChartOptions o;
    o.kind = kind;
    o.reservePrice = settings.reservePrice;
    o.interval = settings.userStatIntervall;
    o.nowLocal = CurrentLocalDayNumber();
    o.preferredCurrency = settings.currency;
    o.monthNames = m_monthNames;
    o.weekdayNames = m_weekdayNames;
    o.locale = m_services.locale();
    // The charts show the whole market of the node: the item filter is not applied.
    const QString sql = ChartQuery(!isProduct, CategoryTree::nodeId(node));

    ChartResult result;
    {
        // The wait cursor covers only the database computation.
        WaitCursor wait;
        result = ComputeChart(m_services.db(), sql, o);
    }
    // An error is shown, and showChart still runs afterwards. It clears the charts, and because a
    // failed result carries no currencies, they stay empty.
    if (!result.ok)
        m_services.ui().showPlainMessage(result.error);

    const QString prefix = kindCaption + QStringLiteral(" : ") + name + QStringLiteral(" : ");
    QString upperTitle = prefix + m_services.text(TextId::AveragePrice);
    // A distribution with units gets its title filled with median, first quartile and third
    // quartile, in that order.
    if (kind == ChartKind::Distribution && result.distribution.units > 0)
        upperTitle =
            prefix + FormatText(m_services.text(TextId::ChartDistributionTitle),
                                {result.distribution.median, result.distribution.q1, result.distribution.q3});
    showChart(kind, result, upperTitle, prefix + m_services.text(TextId::UnitsSold));
}

void ChartPage::showChart(ChartKind kind, const ChartResult &result, const QString &titleUpper,
                          const QString &titleLower)
{
    buildCharts();
    // Every series, bar set, mark and category axis is emptied first. A result with no currencies
    // therefore leaves blank charts and an empty currency list.
    m_currency->clear();
    emptySet(m_series1Set);
    emptySet(m_series3Set);
    m_series2->clear();
    m_series4->clear();
    for (QLineSeries *mark : quartileMarks())
        mark->clear();
    m_tcAxisX->clear();
    m_tc2AxisX->clear();
    // Timeline and short-term kinds use the line Series2; every other kind uses the bars of
    // Series1.
    const bool lineKind = kind == ChartKind::Timeline || kind == ChartKind::ShortTerm;
    if (kind == ChartKind::Weekday || kind == ChartKind::Timeline) {
        (lineKind ? static_cast<QAbstractSeries *>(m_series2) : m_series1)
            ->setName(QStringLiteral("Durchschnittspreis"));
        m_series3->setName(QStringLiteral("Anz Verkäufe"));
    }
    if (result.currencies.isEmpty())
        return;

    m_currency->addItems(result.currencies);
    m_currency->setCurrentIndex(result.currencyIndex);
    m_tcChart->setTitle(titleUpper);
    m_tc2Chart->setTitle(titleLower);
    m_series1->setVisible(!lineKind);
    m_series2->setVisible(lineKind);
    const bool distribution = kind == ChartKind::Distribution;
    for (QLineSeries *mark : quartileMarks())
        mark->setVisible(distribution);
    // Histogram bars fill their price range, so that the quartile marks stand where they belong.
    m_series1->setBarWidth(distribution ? 1.0 : 0.5);

    QStringList labels;
    for (const ChartPoint &p : result.points)
        labels << p.label;
    labels = uniqueLabels(labels);
    m_tcAxisX->append(labels);
    m_tc2AxisX->append(labels);
    // Labels stand vertical when there are more than 24 of them, or for line and distribution
    // kinds; the lower axis copies this angle.
    m_tcAxisX->setLabelsAngle(labels.size() > 24 || lineKind || distribution ? -90 : 0);
    m_tc2AxisX->setLabelsAngle(m_tcAxisX->labelsAngle());

    double highest = 0;
    int mostUnits = 0;
    // Each point adds one value to the upper series and one units bar to the lower chart. Outside
    // the distribution kind, it also adds one point of the level line at the overall average.
    for (int i = 0; i < int(result.points.size()); ++i) {
        const ChartPoint &p = result.points[size_t(i)];
        // The distribution's upper chart is its histogram: units per price range.
        const double upper = distribution ? double(p.units) : p.average;
        if (lineKind)
            m_series2->append(i, upper);
        else
            m_series1Set->append(upper);
        m_series3Set->append(p.units);
        if (!distribution)
            m_series4->append(i, result.average);
        highest = std::max(highest, upper);
        mostUnits = std::max(mostUnits, p.units);
    }
    if (!distribution)
        highest = std::max(highest, result.average);
    fitAxis(m_tcAxisY, highest);
    fitAxis(m_tc2AxisY, mostUnits);
    m_tcAxisY->setLabelFormat(distribution ? QStringLiteral("%d") : QStringLiteral("%.2f"));
    m_tc2AxisY->setLabelFormat(QStringLiteral("%d"));

    if (distribution) {
        // A bin b spans b - 0.5 to b + 0.5 on the category axis.
        const auto &bins = result.distribution.bins;
        // Maps a price to an x position inside its bin, with the last bin taking any higher price.
        // Example: bins 0 to 10 and 10 to 20 place a price of 15 in bin 1 at 1 - 0.5 + 5/10 = 1.0,
        // the centre of that bar.
        const auto place = [&bins](double price) {
            for (size_t b = 0; b < bins.size(); ++b)
                if (price < bins[b].to || b + 1 == bins.size())
                    return double(b) - 0.5 + (price - bins[b].from) / (bins[b].to - bins[b].from);
            return 0.0;
        };
        // Each mark is a vertical line from 0 to the top of the fitted axis, at the x of the first
        // quartile, the median and the third quartile.
        const double top = m_tcAxisY->max();
        const double values[] = {result.distribution.q1, result.distribution.median, result.distribution.q3};
        const QList<QLineSeries *> marks = quartileMarks();
        for (int i = 0; i < 3 && !bins.empty(); ++i) {
            const double x = place(values[i]);
            marks[i]->append(x, 0);
            marks[i]->append(x, top);
        }
    }
}

void ChartPage::saveChartAs(QChartView *view)
{
    QString filter = m_services.text(TextId::SaveChartFilter);
    if (filter.isEmpty())
        filter = QStringLiteral("PNG (*.png);;SVG (*.svg)");
    QString caption = m_services.text(TextId::SaveChart);
    // The ampersand is an accelerator mark in the menu caption and is removed for the dialog
    // title.
    caption.remove(QLatin1Char('&'));
    QString chosenFilter;
    QString fileName = QFileDialog::getSaveFileName(m_services.host().dialogParent(), caption, QString(),
                                                    filter, &chosenFilter);
    if (fileName.isEmpty())
        return;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Any suffix other than png or svg gets one added from the chosen filter. For example, "chart"
    // with the SVG filter becomes "chart.svg", and "chart.jpg" becomes "chart.jpg.png".
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        fileName +=
            chosenFilter.contains(QLatin1String("*.svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
    saveChartImage(view, fileName);
}

bool ChartPage::saveChartImage(QChartView *view, const QString &fileName)
{
    bool ok = false;
    // The SVG's size and view box are the view's current pixel size, so it matches what is on
    // screen.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(view->size());
        svg.setViewBox(QRect(QPoint(0, 0), view->size()));
        svg.setTitle(view->chart()->title());
        QPainter painter;
        if (painter.begin(&svg)) {
            view->render(&painter);
            ok = painter.end();
        }
        // A file that is empty after painting also counts as a failure.
        ok = ok && QFileInfo(fileName).size() > 0;
    } else {
        // The PNG is a grab of the widget, so it holds exactly what is on screen at its current
        // size.
        ok = view->grab().save(fileName, "PNG");
    }
    if (!ok)
        m_services.ui().showMessageBox(
            FormatText(m_services.text(TextId::SaveChartFailed), {QDir::toNativeSeparators(fileName)}),
            m_services.text(TextId::CaptionError), MbError);
    return ok;
}

} // namespace bidlark::gui
