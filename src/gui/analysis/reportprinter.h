#pragma once

class QPrinter;

namespace bidlark {
class TQrAuswert;
}

namespace bidlark::gui {

// The printer set up for the statistics report: A4 landscape, the whole sheet addressable (the
// report places its bands inside its own 10 mm margins).
void setUpReportPrinter(QPrinter &printer);

// One output run of the report onto the printer (a printer, the preview's or a PDF file):
// starts at the first row every time.
void paintReport(QPrinter &printer, TQrAuswert &report);

} // namespace bidlark::gui
