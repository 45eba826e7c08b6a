#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bidlark {

// One label placed on a report page: a rectangle in millimetres from the paper's top left
// corner, its text and how the text sits in it.
struct ReportCell
{
    enum Align { Left, Right, Center };
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    Align align = Left;
    bool wrap = false; // break the text into lines at blanks (header cells are two lines high)
    QString text;
};

struct ReportPage
{
    std::vector<ReportCell> cells;
};

// The statistics report: the rows of the statistics list on A4 landscape pages, in the order
// the list shows them, with all columns but the last two (10 days and item count).
//
// Bands from top to bottom, 277 mm wide inside margins of 10 mm: the page header (every page),
// the title (first page), the column header (every page), one detail band per row, the page
// footer with the page number (every page, also when there are no rows). The rows are not
// copied: the report reads the list's rows while it lays out its pages.
//
// Every output run starts again at the first row (QuickRepBeforePrint), so printing from a
// preview that was already drawn prints every row.
class TQrAuswert
{
public:
    static constexpr double PageWidth = 297.0;
    static constexpr double PageHeight = 210.0;
    static constexpr double Margin = 10.0;
    static constexpr double FontSize = 8.0; // points
    static constexpr double BandHeight = 10.6;
    static constexpr double DetailHeight = 5.3;
    static constexpr int ColumnCount = 15;

    TQrAuswert();

    // The row source: rows of 17 cells (the list's caption and its 16 figures), in display order.
    void setRowSource(const std::vector<QStringList> *rows);
    // The labels' texts from the language pack (1241 to 1259); an empty text keeps the default.
    void ApplyLanguage(const std::function<QString(int)> &text);

    // The report's events: the start of an output run, and the next row's labels.
    void QuickRepBeforePrint();
    bool QuickRepNeedData();

    // One output run: every page laid out, starting from the first row.
    std::vector<ReportPage> run();
    // One output run written as a PDF document (standard Helvetica, texts in Windows-1252;
    // characters beyond it print as "?").
    QByteArray toPdf();

    // Rows that fit on the first page and on each later one.
    static int rowsOnFirstPage();
    static int rowsOnLaterPage();

    QString lblHead = QStringLiteral("Kopfzeile");
    QString lblTitle = QStringLiteral("Titel");
    QString lblFoot = QStringLiteral("made by Bidlark");
    QString lblPage = QStringLiteral("Seite:");
    QStringList lblh; // lblh1 to lblh15

private:
    void addHeaderBands(ReportPage &page, double &y, bool withTitle) const;
    void addFooter(ReportPage &page, int number) const;

    const std::vector<QStringList> *m_rows = nullptr;
    int m_rowCount = 0;
    int m_counter = 0;
    QStringList m_detail; // lbl1 to lbl15 of the current row
};

// A plain PDF of text-only pages (A4 landscape, Helvetica at the report's size): for writing
// the report where no painting system is at hand (bidlark-cli).
QByteArray WriteReportPdf(const std::vector<ReportPage> &pages, double fontSize);

// Width of a text in Helvetica at the size, in millimetres (for alignment and line breaks).
double HelveticaWidthMm(const QString &text, double fontSize);

} // namespace bidlark
