#include "gui/analysis/reportprinter.h"

#include "core/analysis/statisticsreport.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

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
    const double perMm = printer.resolution() / 25.4;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(TQrAuswert::FontSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        for (const ReportCell &c : pages[i].cells) {
            const QRectF rect(c.x * perMm, c.y * perMm, c.width * perMm, c.height * perMm);
            int flags = Qt::AlignTop;
            flags |= c.align == ReportCell::Right ? Qt::AlignRight
                : c.align == ReportCell::Center   ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
            flags |= c.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
            painter.drawText(rect, flags, c.text);
        }
    }
    painter.end();
}

} // namespace bidlark::gui
