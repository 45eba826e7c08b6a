/*
 * Sets a printer to a borderless A4 landscape sheet and paints the statistics report's pages onto
 * it. The report lays its cells out in millimetres, and paintReport turns each cell's rectangle
 * into device dots using the printer's resolution. Each cell's text is drawn top-aligned, with the
 * cell's alignment and wrap mode. setUpReportPrinter turns on full-page mode, so the millimetre
 * positions count from the paper's corner rather than from a printable area.
 */
#include "gui/analysis/reportprinter.h"

#include "core/analysis/statisticsreport.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace bidlark::gui {

void setUpReportPrinter(QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
}

void paintReport(QPrinter &printer, TQrAuswert &report)
{
    const std::vector<ReportPage> pages = report.run();
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // Dots per inch divided by 25.4 mm per inch gives dots per millimetre; for example, 1200 dpi
    // gives about 47.2.
    const double perMm = printer.resolution() / 25.4;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(TQrAuswert::FontSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The painter's begin already opened the first page, so a new page is started only between
        // pages.
        if (i > 0)
            printer.newPage();
        for (const ReportCell &c : pages[i].cells) {
            const QRectF rect(c.x * perMm, c.y * perMm, c.width * perMm, c.height * perMm);
            int flags = Qt::AlignTop;
            flags |= c.align == ReportCell::Right    ? Qt::AlignRight
                     : c.align == ReportCell::Center ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
            flags |= c.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
            // A figure wider than its cell (a large turnover) is set smaller instead of running
            // into its neighbour.
            const double wide = c.wrap ? 0 : QFontMetricsF(font, &printer).horizontalAdvance(c.text);
            const double room = rect.width() - perMm; // a blank's width to the neighbour
            if (wide > room) {
                QFont smaller = font;
                // The size shrinks by the ratio of room to text width, but to no less than 0.6 of
                // the normal size. For example, 60 mm of text in 40 mm of room gets two thirds of
                // the size. At a ratio of 0.5 the floor of 0.6 applies and the text can still
                // overrun.
                smaller.setPointSizeF(
                    std::max(TQrAuswert::FontSize * 0.6, TQrAuswert::FontSize * room / wide));
                painter.setFont(smaller);
                painter.drawText(rect, flags, c.text);
                // The normal font is restored so the next cell starts from it.
                painter.setFont(font);
                continue;
            }
            painter.drawText(rect, flags, c.text);
        }
    }
    painter.end();
}

} // namespace bidlark::gui
