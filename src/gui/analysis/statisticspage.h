#pragma once

#include "core/analysis/statisticsreport.h"
#include "gui/app/featurepage.h"

#include <QStringList>

#include <vector>

class QTextBrowser;
class QTreeWidget;

namespace bidlark::gui {

class StorePage;

// The product statistics page `tabStatistik` with `lvStat`, its popup `ppmAuswert` (print,
// preview, PDF, filter) and the report; the overview page `tabUebersicht` with `browserUe`;
// the item filter's dialog and tool button `pbFilter` with their commands.
class StatisticsPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsPage)

public:
    // overviewFile: where the overview page is written (bidlark.htm beside the program).
    StatisticsPage(Services &services, StorePage &store, const QString &overviewFile,
                   QObject *parent = nullptr);

    QList<PageTab> tabs() override;
    void applyLanguage() override;
    void commandStatesApplied() override;
    void mainPageShown(MainPage page) override;
    void dataPageShown(DataPage page) override;

    // Caption, pressed state and hint of the filter button from the live filter.
    void ShowFilterState();
    // Rebuilds lvStat for the selected tree node, then sorts it by the current sort column.
    void FillProductStats();
    // Shows the filter dialog; mode 0 for the statistics (state disabled), 1 for the item list.
    // True when it ended with OK.
    bool EditItemFilter(int mode);
    // A header click: sorts by the column, reversing the direction on a second click.
    void lvStatColumnClick(int column);
    // Writes and shows the overview page.
    void ShowDbOverview();
    // Print (tag 1) or preview (tag 2) the statistics report.
    void mnuPrintAuswertClick(int tag);
    // Writes the report as a PDF file; false after showing why when it cannot be written.
    bool saveReportPdf(const QString &fileName);

    // The rows in the order the list shows them.
    const std::vector<QStringList> &rows() const { return m_rows; }
    int sortColumn() const { return m_sortColumn; }
    int sortDirection() const { return m_sortDirection; }

private:
    void pbFilterClick(bool pressed);
    void showRows();
    void ppmAuswertPopup();
    void askReportPdf();

    StorePage &m_store;
    QString m_overviewFile;
    QWidget *m_tab = nullptr;
    QTreeWidget *m_list = nullptr;
    QWidget *m_overview = nullptr;
    QTextBrowser *m_browserUe = nullptr;
    std::vector<QStringList> m_rows;
    int m_sortColumn = -1;
    int m_sortDirection = -1;
    TQrAuswert m_report;
};

} // namespace bidlark::gui
