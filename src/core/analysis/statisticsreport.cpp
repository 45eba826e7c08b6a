/*
 * Lays out the statistics rows as paged report cells and writes them as a PDF. TQrAuswert holds
 * the label texts and pulls one row at a time from the vector given to setRowSource through
 * QuickRepBeforePrint and QuickRepNeedData. run places header bands, detail rows and a footer as
 * positioned ReportCells, and starts a new page when the next row would reach the footer.
 * WriteReportPdf turns those pages into a PDF with a single standard font, measuring text with
 * built-in glyph widths to align, wrap and shrink it. Layout is in millimetres from the top left
 * until the PDF side converts it to points from the bottom left.
 */
#include "core/analysis/statisticsreport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bidlark {

namespace {

// Left edge and width of each column in millimetres from the left margin. Headers and values
// share them; the two narrow value cells the form once had for the 5- and 7-day columns cut a
// price such as "1234.56" off, so those values take their header's full width (same right edge).
struct Column
{
    // Offset from the left margin; cell() adds Margin.
    double left;
    double width;
};
// One entry per column, indexed like the header labels and the row cells; the first is the wide
// product-name column.
constexpr Column kColumns[TQrAuswert::ColumnCount] = {
    {2.1, 48.9},   {52.9, 14.6},  {67.7, 14.6},  {82.6, 14.6},  {97.4, 14.6},
    {112.2, 14.6}, {127.0, 14.6}, {141.8, 14.6}, {156.6, 14.6}, {171.5, 14.6},
    {186.3, 14.6}, {201.1, 14.6}, {215.9, 14.6}, {233.1, 14.6}, {250.0, 14.6}};

constexpr double kBandWidth = TQrAuswert::PageWidth - 2 * TQrAuswert::Margin; // 277
// The detail loop in run stops before any row crosses this line.
constexpr double kFooterTop = TQrAuswert::PageHeight - TQrAuswert::Margin - TQrAuswert::BandHeight;

// x is relative to the left margin, while y is already absolute on the page.
ReportCell cell(double x, double y, double w, double h, ReportCell::Align a, const QString &text,
                bool wrap = false)
{
    ReportCell c;
    c.x = TQrAuswert::Margin + x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.align = a;
    c.wrap = wrap;
    c.text = text;
    return c;
}

} // namespace

TQrAuswert::TQrAuswert()
{
    // Default header texts, one per column, which ApplyLanguage may replace.
    lblh = {QStringLiteral("Bezeichnung"),
            QStringLiteral("Ø Preis"),
            QStringLiteral("Max Preis"),
            QStringLiteral("Min Preis"),
            QStringLiteral("Währung"),
            QStringLiteral("Anz der Verkäufe"),
            QStringLiteral("Ø Anz. Gebote"),
            QStringLiteral("Umsatz"),
            QStringLiteral("Quote"),
            QStringLiteral("Ø Auktion Preis"),
            QStringLiteral("Ø Auktion  m S Preis"),
            QStringLiteral("Ø Sofort Kauf Preis"),
            QStringLiteral("Ø 3-Tage Auk. Preis"),
            QStringLiteral("Ø 5-Tage Auk. Preis"),
            QStringLiteral("Ø 7-Tage Auk. Preis")};
}

// Keeps a pointer and not a copy, so the vector must stay alive while the report runs; its size is
// read again in QuickRepBeforePrint.
void TQrAuswert::setRowSource(const std::vector<QStringList> *rows)
{
    m_rows = rows;
    m_rowCount = rows ? static_cast<int>(rows->size()) : 0;
    m_counter = 0;
}

void TQrAuswert::ApplyLanguage(const std::function<QString(int)> &text)
{
    // An empty text keeps the current label, so a missing translation leaves the built-in wording.
    // Header labels take consecutive ids from 1245, one per column.
    const auto set = [&text](QString &label, int id) {
        const QString t = text(id);
        if (!t.isEmpty())
            label = t;
    };
    set(lblHead, 1241);
    set(lblTitle, 1242);
    set(lblFoot, 1243);
    set(lblPage, 1244);
    for (int i = 0; i < ColumnCount; ++i)
        set(lblh[i], 1245 + i);
}

void TQrAuswert::QuickRepBeforePrint()
{
    m_counter = 0;
    // The list may have changed since the source was set.
    m_rowCount = m_rows ? static_cast<int>(m_rows->size()) : 0;
}

bool TQrAuswert::QuickRepNeedData()
{
    // Returns false once every row has been handed out. Otherwise it copies the next row into
    // m_detail, padding missing cells with empty strings through value(), and advances the
    // counter.
    if (m_counter >= m_rowCount || !m_rows)
        return false;
    const QStringList &row = m_rows->at(static_cast<size_t>(m_counter));
    m_detail.clear();
    for (int i = 0; i < ColumnCount; ++i)
        m_detail << row.value(i);
    ++m_counter;
    return true;
}

int TQrAuswert::rowsOnFirstPage()
{
    // The room between the first page's three bands and the footer, divided by the row height. The
    // 1e-9 keeps an exact fit from being truncated down by rounding.
    return static_cast<int>((kFooterTop - Margin - 3 * BandHeight) / DetailHeight + 1e-9);
}

int TQrAuswert::rowsOnLaterPage()
{
    // Later pages have no title band, which frees one more band height.
    return static_cast<int>((kFooterTop - Margin - 2 * BandHeight) / DetailHeight + 1e-9);
}

// y moves past each band added. The column headers are set to wrap, so a long label can take more
// than one line within the band height.
void TQrAuswert::addHeaderBands(ReportPage &page, double &y, bool withTitle) const
{
    page.cells.push_back(cell(0, y, kBandWidth, BandHeight, ReportCell::Center, lblHead));
    y += BandHeight;
    if (withTitle) {
        page.cells.push_back(cell(0, y, kBandWidth, BandHeight, ReportCell::Center, lblTitle));
        y += BandHeight;
    }
    for (int i = 0; i < ColumnCount; ++i)
        page.cells.push_back(cell(kColumns[i].left, y, kColumns[i].width, BandHeight,
                                  i == 0 ? ReportCell::Left : ReportCell::Right, lblh.value(i), true));
    y += BandHeight;
}

void TQrAuswert::addFooter(ReportPage &page, int number) const
{
    // Page label and page number share one cell area, one aligned left and one right.
    page.cells.push_back(cell(82.6, kFooterTop, 100.0, BandHeight, ReportCell::Left, lblFoot));
    page.cells.push_back(cell(256.1, kFooterTop, kBandWidth - 256.1, BandHeight, ReportCell::Left, lblPage));
    page.cells.push_back(
        cell(256.1, kFooterTop, kBandWidth - 256.1, BandHeight, ReportCell::Right, QString::number(number)));
}

std::vector<ReportPage> TQrAuswert::run()
{
    // Resets the counter so that run can be called again.
    QuickRepBeforePrint();
    std::vector<ReportPage> pages;
    bool more = QuickRepNeedData();
    // The do/while always makes at least one page, with headers and footer, even for an empty
    // list.
    do {
        ReportPage page;
        double y = Margin;
        // Only the first page carries the title band.
        addHeaderBands(page, y, pages.empty());
        // A row is placed only while it ends at or above the footer top; the tolerance lets an
        // exact fit through.
        while (more && y + DetailHeight <= kFooterTop + 1e-9) {
            for (int i = 0; i < ColumnCount; ++i)
                page.cells.push_back(cell(kColumns[i].left, y, kColumns[i].width, DetailHeight,
                                          i == 0 ? ReportCell::Left : ReportCell::Right, m_detail.value(i)));
            y += DetailHeight;
            more = QuickRepNeedData();
        }
        addFooter(page, static_cast<int>(pages.size()) + 1);
        pages.push_back(std::move(page));
    } while (more);
    return pages;
}

QByteArray TQrAuswert::toPdf()
{
    return WriteReportPdf(run(), FontSize);
}

// ------------------------------------------------------------------------------------------
// The PDF side: one font (the standard Helvetica, which every reader has), text only.

namespace {

// Unicode to Windows-1252, the encoding of the standard font; '?' for what it lacks.
char toWinAnsi(char16_t u)
{
    // Code points below 0x80 and from 0xA0 to 0xFF have the same value in both encodings. The
    // range between is looked up in the table, where index i gives the byte 0x80 + i; u is at
    // least 0x80 there, so it never matches a zero entry.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Helvetica's advance widths (per 1000 units of the size) of the printable ASCII characters.
constexpr short kAsciiWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};

// Printable ASCII comes from the table, and a few further letters and dashes have their own
// widths. Anything else is measured as 556.
int charWidth(unsigned char c)
{
    if (c >= 32 && c < 127)
        return kAsciiWidths[c - 32];
    switch (c) {
    case 0xD8: // Ø
    case 0xD6: // Ö
        return 778;
    case 0xC4: // Ä
        return 667;
    case 0xDC: // Ü
        return 722;
    case 0xDF: // ß
        return 611;
    case 0x96: // en dash
        return 556;
    case 0x97: // em dash
        return 1000;
    default:
        return 556;
    }
}

QByteArray winAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // One byte per UTF-16 unit, so a character outside the Basic Multilingual Plane becomes two
    // '?'.
    for (QChar ch : text)
        out.append(toWinAnsi(ch.unicode()));
    return out;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

double widthMm(const QByteArray &bytes, double fontSize)
{
    long units = 0;
    for (char c : bytes)
        units += charWidth(static_cast<unsigned char>(c));
    // Units are thousandths of the font size in points, converted to millimetres: 1000 units at 10
    // pt make 10 pt, about 3.53 mm.
    return units / 1000.0 * fontSize / kPointsPerMm;
}

// The text broken at blanks into lines that fit the width (a word longer than the width stays
// whole on its own line).
QList<QByteArray> wrapLines(const QByteArray &text, double width, double fontSize)
{
    QList<QByteArray> lines;
    QByteArray line;
    // Splitting at single blanks yields empty pieces for runs of blanks; skipping them collapses
    // repeated blanks.
    for (const QByteArray &word : text.split(' ')) {
        if (word.isEmpty())
            continue;
        const QByteArray candidate = line.isEmpty() ? word : line + ' ' + word;
        // A word joins the line unless the line would then be too wide. The first word of a line
        // is always taken, which is why an overlong word stands alone.
        if (!line.isEmpty() && widthMm(candidate, fontSize) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    // An empty text still yields one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QByteArray pdfString(const QByteArray &bytes)
{
    // Parentheses and backslashes are escaped as PDF literal strings require, and line breaks and
    // tabs become blanks so each line stays a single text run.
    QByteArray out = "(";
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
        out += c;
    }
    out += ')';
    return out;
}

QByteArray number(double v)
{
    char buf[32];
    // Two fixed decimals for positions and sizes in points.
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return QByteArray(buf);
}

} // namespace

double HelveticaWidthMm(const QString &text, double fontSize)
{
    return widthMm(winAnsi(text), fontSize);
}

QByteArray WriteReportPdf(const std::vector<ReportPage> &pages, double fontSize)
{
    // Page size converted from millimetres to points, the PDF unit.
    const double pageW = TQrAuswert::PageWidth * kPointsPerMm;
    const double pageH = TQrAuswert::PageHeight * kPointsPerMm;
    // Line spacing and ascent are fractions of the font size, converted to millimetres so they
    // combine with cell coordinates.
    const double lineHeight = fontSize * 1.15 / kPointsPerMm; // mm
    const double ascent = fontSize * 0.718 / kPointsPerMm;

    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets; // of objects 1..n
    // Appends an indirect object numbered by its position and records its byte offset for the
    // cross-reference table, so objects must be added in number order.
    const auto object = [&](const QByteArray &body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(static_cast<qlonglong>(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };

    // 1 catalog, 2 page tree, 3 font, then per page its content and the page itself.
    const int pageCount = static_cast<int>(pages.size());
    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    // Page objects are numbered in advance. After the three fixed objects, each page adds its
    // content and then its page object, so page i is object 5 + 2i: the first page is object 5,
    // with content 4.
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");

    for (const ReportPage &page : pages) {
        QByteArray content;
        for (const ReportCell &c : page.cells) {
            const QByteArray text = winAnsi(c.text);
            // Blank cells produce no text operators at all.
            if (text.trimmed().isEmpty())
                continue;
            const QList<QByteArray> lines =
                c.wrap ? wrapLines(text, c.width, fontSize) : QList<QByteArray>{text};
            double top = c.y;
            for (const QByteArray &line : lines) {
                // The first line always prints; later lines stop once they would pass the cell's
                // bottom, with a small tolerance.
                if (top + lineHeight > c.y + c.height + 0.01 && top != c.y)
                    break; // as many lines as the label's height holds
                // A figure wider than its cell (a large turnover) is set smaller instead of running
                // into its neighbour.
                double size = fontSize;
                double w = widthMm(line, size);
                const double room = c.width - 1.0; // a blank's width to the neighbour
                if (!c.wrap && w > room && w > 0) {
                    // Shrinks to fit the room, but not below 60% of the size. With room 13.6 mm, a
                    // 20 mm figure at size 8 becomes 8 x 13.6 / 20 = 5.44; a figure needing more
                    // than that still overflows.
                    size = std::max(fontSize * 0.6, fontSize * room / w);
                    w = widthMm(line, size);
                }
                // Right and centre alignment use the measured width, so measuring and output must
                // use the same bytes and size.
                double x = c.x;
                if (c.align == ReportCell::Right)
                    x = c.x + c.width - w;
                else if (c.align == ReportCell::Center)
                    x = c.x + (c.width - w) / 2;
                // PDF places text by its baseline, measured from the bottom edge: the cell top
                // plus the ascent, flipped against the page height.
                const double baseline = top + ascent;
                content += "BT /F1 " + number(size) + " Tf " + number(x * kPointsPerMm) + ' ' +
                           number(pageH - baseline * kPointsPerMm) + " Td " + pdfString(line) + " Tj ET\n";
                top += lineHeight;
            }
        }
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
        // The content stream was the last object added, so offsets.size() is its number here.
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(pageW) + ' ' + number(pageH) +
               "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               QByteArray::number(static_cast<qlonglong>(offsets.size())) + " 0 R >>");
    }

    // The cross-reference table starts with free entry 0, then one 20-byte entry per object at its
    // recorded offset, and startxref points back to the table.
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(static_cast<qlonglong>(offsets.size() + 1)) +
           "\n0000000000 65535 f \n";
    for (qsizetype off : offsets) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%010lld 00000 n \n", static_cast<long long>(off));
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<qlonglong>(offsets.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(static_cast<qlonglong>(xref)) + "\n%%EOF\n";
    return pdf;
}

} // namespace bidlark
