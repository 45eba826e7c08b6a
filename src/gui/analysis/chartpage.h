#pragma once

#include "core/analysis/chartstats.h"
#include "gui/app/featurepage.h"

#include <QStringList>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QListWidget;
class QSplitter;
class QValueAxis;

namespace bidlark::gui {

class StorePage;

// The chart page `tabChart`: the selector `lvSelStat` with its chart kinds, the currency choice
// `cmbCur`, the average prices in `tc` over the units sold in `tc2`, and the popup `ppmChart`
// that saves a chart as an image. The charts follow the tree's selection and the item filter.
class ChartPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartPage)

public:
    ChartPage(Services &services, StorePage &store, QObject *parent = nullptr);

    QList<PageTab> tabs() override;
    void start() override;
    void applyLanguage() override;
    void dataPageShown(DataPage page) override;
    void collectSettings(Settings &settings) const override;

    // 12 and 7 labels (MonthNames and WeekdayNames), empty until a pack names them.
    const QStringList &monthNames() const { return m_monthNames; }
    const QStringList &weekdayNames() const { return m_weekdayNames; }

    // Draws the chart of the selected kind for the selected category or product.
    void DrawChart();
    // The user chose a currency: it becomes the preferred one, and the chart is drawn again.
    void cmbCurChange();

    // Writes the chart of `view` (tc or tc2) as a PNG, or as an SVG when the name ends in .svg;
    // false after showing why it could not.
    bool saveChartImage(QChartView *view, const QString &fileName);

    // What the charts show, for tests and the report; null until the page was first shown or
    // a chart drawn.
    QChart *upperChart() const { return m_tcChart; }
    QChart *lowerChart() const { return m_tc2Chart; }
    QBarSet *priceBars() const { return m_series1Set; }  // Series1
    QLineSeries *priceLine() const { return m_series2; } // Series2
    QLineSeries *levelLine() const { return m_series4; } // Series4
    QBarSet *unitBars() const { return m_series3Set; }   // Series3
    QBarCategoryAxis *upperLabels() const { return m_tcAxisX; }
    // The price distribution's marks of the first quartile, the median and the third quartile.
    QList<QLineSeries *> quartileMarks() const { return {m_q1, m_median, m_q3}; }

private:
    void drawKind(ChartKind kind, const QString &kindCaption);
    void showChart(ChartKind kind, const ChartResult &result, const QString &titleUpper,
                   const QString &titleLower);
    void saveChartAs(QChartView *view);
    // Makes the two charts and their series once.
    void buildCharts();
    QChartView *makeChart(const char *name, QChart **chart, QBarCategoryAxis **axisX, QValueAxis **axisY);

    StorePage &m_store;
    QWidget *m_tab = nullptr;
    QListWidget *m_selector = nullptr;
    QLabel *m_currencyLabel = nullptr;
    QComboBox *m_currency = nullptr;
    QSplitter *m_splitter = nullptr;
    QChartView *m_tc = nullptr;
    QChartView *m_tc2 = nullptr;
    QChart *m_tcChart = nullptr;
    QChart *m_tc2Chart = nullptr;
    QBarCategoryAxis *m_tcAxisX = nullptr;
    QValueAxis *m_tcAxisY = nullptr;
    QBarCategoryAxis *m_tc2AxisX = nullptr;
    QValueAxis *m_tc2AxisY = nullptr;
    QBarSeries *m_series1 = nullptr;
    QBarSet *m_series1Set = nullptr;
    QLineSeries *m_series2 = nullptr;
    QLineSeries *m_series4 = nullptr;
    QBarSeries *m_series3 = nullptr;
    QBarSet *m_series3Set = nullptr;
    QLineSeries *m_q1 = nullptr;
    QLineSeries *m_median = nullptr;
    QLineSeries *m_q3 = nullptr;
    QChartView *m_popupView = nullptr; // the chart the popup was opened on
    QStringList m_monthNames = QStringList(12, QString());
    QStringList m_weekdayNames = QStringList(7, QString());
};

} // namespace bidlark::gui
