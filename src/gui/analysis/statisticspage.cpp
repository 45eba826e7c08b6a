/*
 * Runs the product statistics list and the database overview page, and edits the shared item
 * filter. FillProductStats builds m_rows from the store tree's selected node through the core
 * statistics with the live filter in Services. m_rows is the one source for the list, for header
 * sorting and for the printed, previewed or PDF report. Filter changes from the dialog or the
 * filter button refill whichever data page is shown. The overview is written to m_overviewFile and
 * then loaded back into the text browser, or shown straight from memory when writing fails.
 */
#include "gui/analysis/statisticspage.h"

#include "core/analysis/dboverview.h"
#include "core/analysis/itemfilter.h"
#include "core/analysis/productstats.h"
#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"
#include "gui/analysis/reportprinter.h"
#include "gui/analysis/tdlgauswfilter.h"
#include "gui/app/commandregistry.h"
#include "gui/app/imagelists.h"
#include "gui/app/listwidgets.h"
#include "gui/app/plaintext.h"
#include "gui/app/services.h"
#include "gui/store/categorytree.h"
#include "gui/store/storepage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

namespace bidlark::gui {

namespace {

// The hourglass while a list is built; restored on every way out.
struct WaitCursor
{
    // Pushes onto the application's override-cursor stack; the destructor pops it, so each return
    // path of the caller restores the cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Without copying, each object pops exactly the one cursor it pushed.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

StatisticsPage::StatisticsPage(Services &services, StorePage &store, const QString &overviewFile,
                               QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_overviewFile(overviewFile)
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
    // The widget never reorders rows itself: the page sorts m_rows and rebuilds the list, so the
    // list order always matches the rows the report prints.
    m_list->setSortingEnabled(false);
    QHeaderView *header = m_list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // Product and currency captions sit left, the figures right; showRows gives the cells the same
    // alignment.
    for (int c = 0; c < StatColumnCount; ++c)
        m_list->headerItem()->setTextAlignment(
            c, (c == StatProduct || c == StatCurrency ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, &StatisticsPage::lvStatColumnClick);
    fillPage(m_tab, m_list);

    CommandRegistry &commands = services.commands();
    QMenu *popup = commands.menu(QStringLiteral("ppmAuswert"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives a position in viewport coordinates, which is mapped to the screen for the
    // popup.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(m_list->viewport()->mapToGlobal(pos)); });
    // Just before the menu shows, ppmAuswertPopup enables or disables the report commands to match
    // the current rows.
    connect(popup, &QMenu::aboutToShow, this, &StatisticsPage::ppmAuswertPopup);

    // The overview is a page of our own making: a text browser shows it without starting the
    // web engine.
    m_overview = makePage("tabUebersicht");
    auto *container = new QWidget(m_overview);
    container->setObjectName(QStringLiteral("browserUeContainer"));
    m_browserUe = new QTextBrowser(container);
    m_browserUe->setObjectName(QStringLiteral("browserUe"));
    // Clicked links do not make the browser navigate away from the overview.
    m_browserUe->setOpenLinks(false);
    fillPage(container, m_browserUe);
    fillPage(m_overview, container);

    // The action's checked state after the trigger is passed on as the button's pressed state.
    commands.onTriggered(QStringLiteral("aFilter"), this, [this] {
        pbFilterClick(m_services.commands().action(QStringLiteral("aFilter"))->isChecked());
    });
    commands.onTriggered(QStringLiteral("mnuAuswFilter"), this, [this] { EditItemFilter(0); });
    commands.onTriggered(QStringLiteral("mnuFilterItems"), this, [this] {
        EditItemFilter(1);
        m_store.FillItemList(); // also after Cancel
    });
    // Tag 1 opens the print dialog, tag 2 the preview.
    commands.onTriggered(QStringLiteral("mnuPrintAuswert"), this, [this] { mnuPrintAuswertClick(1); });
    commands.onTriggered(QStringLiteral("mnuPreviewAuswert"), this, [this] { mnuPrintAuswertClick(2); });
    commands.onTriggered(QStringLiteral("mnuPdfAuswert"), this, [this] { askReportPdf(); });

    // A new tree selection refills the list only while the statistics page is shown; otherwise
    // dataPageShown refills it when the page appears.
    connect(&m_store, &StorePage::nodeSelected, this, [this] {
        if (m_services.host().dataPage() == DataPage::Statistics)
            FillProductStats();
    });
}

QList<PageTab> StatisticsPage::tabs()
{
    // The statistics tab is registered under DataPage::Statistics without an icon, and the
    // overview tab under MainPage::Overview with image 5 of the tree icons.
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
    // Column titles come from consecutive text ids starting at StatisticsColumnBase; the filter
    // caption and tooltip are translated again by ShowFilterState.
    setColumnTitles(m_list, TextId::StatisticsColumnBase, m_services);
    ShowFilterState();
}

// The button follows the live filter, not the settings mirror: that one is written only at
// shutdown.
void StatisticsPage::commandStatesApplied()
{
    // The button is refreshed only when its pressed state and the filter's active flag disagree.
    if (m_services.commands().action(QStringLiteral("aFilter"))->isChecked() !=
        m_services.itemFilter().active)
        ShowFilterState();
}

void StatisticsPage::mainPageShown(MainPage page)
{
    if (page == MainPage::Overview)
        ShowDbOverview();
}

void StatisticsPage::dataPageShown(DataPage page)
{
    if (page == DataPage::Statistics)
        FillProductStats();
}

void StatisticsPage::FillProductStats()
{
    QTreeWidgetItem *node = m_store.selectedTreeNode();
    // Without a selected node or an open database, the list keeps what it showed.
    if (!node || !m_services.db().isOpen())
        return;
    WaitCursor wait;
    QList<StatsProduct> products;
    // A category contributes one entry per child node and a product contributes itself; any other
    // node kind leaves the product list empty.
    switch (m_store.selectedNode()) {
    case SelectedNode::Category:
        for (int i = 0; i < node->childCount(); ++i)
            products << StatsProduct{CategoryTree::nodeId(node->child(i)), node->child(i)->text(0)};
        break;
    case SelectedNode::Product:
        products << StatsProduct{CategoryTree::nodeId(node), node->text(0)};
        break;
    default:
        break;
    }
    // m_rows is emptied first, so rows from the previous selection never stay behind.
    m_rows.clear();
    bidlark::FillProductStats(m_services.db(), &m_services.ui(), products, m_services.settings().reservePrice,
                              m_services.itemFilter(), m_rows);
    // Rows shown under a sort mark are sorted by it, whichever command filled them.
    if (m_sortColumn >= 0)
        SortStatRows(m_rows, m_sortColumn, m_sortDirection);
    showRows();
}

void StatisticsPage::showRows()
{
    // Repainting is held off while every item is rebuilt, then turned back on once.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(m_rows.size()));
    const QIcon image = ilTvIcon(1);
    // Each row holds one string per column; every row gets image 1 in its first column.
    for (const QStringList &r : m_rows) {
        auto *item = new QTreeWidgetItem(r);
        item->setIcon(0, image);
        for (int c = 0; c < StatColumnCount; ++c)
            item->setTextAlignment(c,
                                   (c == StatProduct || c == StatCurrency ? Qt::AlignLeft : Qt::AlignRight) |
                                       Qt::AlignVCenter);
        items << item;
    }
    m_list->addTopLevelItems(items);
    for (int c = 0; c < StatColumnCount; ++c)
        m_list->resizeColumnToContents(c);
    m_list->setUpdatesEnabled(true);
}

void StatisticsPage::lvStatColumnClick(int column)
{
    // A click outside the statistics columns changes nothing.
    if (column < 0 || column >= StatColumnCount)
        return;
    QTreeWidgetItem *header = m_list->headerItem();
    // The mark on the previously sorted column is removed before the new one is set.
    if (m_sortColumn >= 0)
        header->setIcon(m_sortColumn, QIcon());
    // A second click on the same column flips the sign, and any other column starts at 1. For
    // example, clicking column 3 gives 1, clicking it again gives -1, and then clicking column 5
    // gives 1. Image 7 marks direction 1 and image 9 marks -1.
    m_sortDirection = column == m_sortColumn ? -m_sortDirection : 1;
    m_sortColumn = column;
    header->setIcon(column, ilTvIcon(m_sortDirection == 1 ? 7 : 9));
    SortStatRows(m_rows, m_sortColumn, m_sortDirection);
    showRows();
}

void StatisticsPage::ppmAuswertPopup()
{
    // Print, preview and PDF are offered only when there are rows; their handlers also return
    // early on an empty list.
    const bool any = !m_rows.empty();
    CommandRegistry &commands = m_services.commands();
    for (const char *name : {"mnuPrintAuswert", "mnuPreviewAuswert", "mnuPdfAuswert"})
        if (QAction *a = commands.action(QString::fromLatin1(name)))
            a->setEnabled(any);
}

bool StatisticsPage::EditItemFilter(int mode)
{
    Services &s = m_services;
    // A new dialog is built on each call, so no state from an earlier run remains in it.
    TDlgAuswFilter dialog(s.textFunction(), s.ui(), s.host().dialogParent());
    if (s.hasLanguage())
        dialog.ApplyLanguage();
    dialog.setMode(mode == 0 ? TDlgAuswFilter::StatisticsMode : TDlgAuswFilter::ItemListMode);
    // The two FilterChoices results fill the country and the region box, in that order; with the
    // database closed, the boxes keep no list.
    if (s.db().isOpen())
        dialog.setChoices(FilterChoices(s.db(), &s.ui(), false), FilterChoices(s.db(), &s.ui(), true));
    dialog.setFilter(s.itemFilter());
    // Cancel leaves the live filter untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The whole filter is replaced, active flag included.
    s.itemFilter() = dialog.filter();
    if (s.host().dataPage() == DataPage::Statistics)
        FillProductStats();
    ShowFilterState();
    s.host().refreshCommandStates();
    return true;
}

void StatisticsPage::pbFilterClick(bool pressed)
{
    ItemFilter &filter = m_services.itemFilter();
    // Only a real change of the active flag refills a list, and only the data page now shown; the
    // button is refreshed either way.
    if (pressed != filter.active) {
        filter.active = pressed;
        if (m_services.host().dataPage() == DataPage::List)
            m_store.FillItemList();
        else if (m_services.host().dataPage() == DataPage::Statistics)
            FillProductStats();
    }
    ShowFilterState();
}

void StatisticsPage::ShowFilterState()
{
    const ItemFilter &filter = m_services.itemFilter();
    QAction *button = m_services.commands().action(QStringLiteral("aFilter"));
    button->setChecked(filter.active);
    const QString caption = m_services.text(filter.active ? TextId::FilterOn : TextId::FilterOff);
    // An empty translation keeps the button's existing caption.
    if (!caption.isEmpty())
        button->setText(caption);
    if (!filter.active) {
        button->setToolTip(QString());
        return;
    }
    const auto t = [this](int id) { return m_services.text(id); };
    QStringList lines;
    // The first set flag in each group decides the line. With no type flag set, the line is left
    // empty; with no status flag set, there is no status line.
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
    // An empty country or region is shown as "---".
    const auto orDashes = [](const QString &v) { return v.isEmpty() ? QStringLiteral("---") : v; };
    lines << t(TextId::FilterCountry) + QStringLiteral(" = ") + orDashes(filter.country);
    lines << t(TextId::FilterRegion) + QStringLiteral(" = ") + orDashes(filter.region);
    // Each empty price bound is shown as " - ", and both bounds fill the placeholders of the price
    // text.
    const auto bound = [](const QString &v) { return v.isEmpty() ? QStringLiteral(" - ") : v; };
    lines << FormatText(t(TextId::FilterPrice), {bound(filter.priceFrom), bound(filter.priceTo)});
    button->setToolTip(plainToolTip(lines.join(QLatin1Char('\n'))));
}

void StatisticsPage::ShowDbOverview()
{
    // With the database closed, the overview page keeps what it showed.
    if (!m_services.db().isOpen())
        return;
    DbOverview overview;
    ReadDbOverview(m_services.db(), &m_services.ui(), &overview);
    const QString html = DbOverviewHtml(m_services.text(3001), overview, m_services.locale());
    QString error;
    // When the file cannot be written, the error names the file and the reason, and the same HTML
    // is still shown from memory.
    if (!WriteDbOverview(m_overviewFile, html, &error)) {
        m_services.ui().showMessageBox(
            FormatText(m_services.text(TextId::FileNotWritten), {m_overviewFile, error}),
            m_services.text(TextId::CaptionError), MbError);
        m_browserUe->setHtml(html);
        return;
    }
    // Read again from the file, as a browser pointed at it would.
    m_browserUe->clear();
    m_browserUe->setSource(QUrl::fromLocalFile(m_overviewFile), QTextDocument::HtmlResource);
    m_browserUe->reload();
}

void StatisticsPage::mnuPrintAuswertClick(int tag)
{
    if (m_rows.empty())
        return;
    // The report reads m_rows through a pointer, so it prints the rows in the order the list shows
    // them. The language is applied on each run, so it follows the current language.
    m_report.setRowSource(&m_rows);
    m_report.ApplyLanguage(m_services.textFunction());
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    QWidget *parent = m_services.host().dialogParent();
    if (tag == 1) {
        QPrintDialog dialog(&printer, parent);
        // A cancelled print dialog prints nothing.
        if (dialog.exec() != QDialog::Accepted)
            return;
        paintReport(printer, m_report);
    } else if (tag == 2) {
        QPrintPreviewDialog preview(&printer, parent);
        // The preview asks for pages whenever it needs them, and each request paints the report
        // again from its first row.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter *p) { paintReport(*p, m_report); });
        preview.exec();
    }
}

void StatisticsPage::askReportPdf()
{
    if (m_rows.empty())
        return;
    const QString file = QFileDialog::getSaveFileName(m_services.host().dialogParent(),
                                                      m_services.text(TextId::ReportPdfTitle), QString(),
                                                      m_services.text(TextId::ReportPdfFilter));
    if (file.isEmpty())
        return;
    // ".pdf" is appended unless the name already ends with it in any letter case: "report" becomes
    // "report.pdf", while "A.PDF" is kept as it is.
    saveReportPdf(file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? file
                                                                            : file + QStringLiteral(".pdf"));
}

bool StatisticsPage::saveReportPdf(const QString &fileName)
{
    m_report.setRowSource(&m_rows);
    m_report.ApplyLanguage(m_services.textFunction());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    setUpReportPrinter(printer);
    printer.setDocName(m_report.lblTitle);
    // QPrinter reports no failure: it paints into a file beside the one asked for, which then
    // replaces it, so a failed run leaves an earlier file as it was.
    const QString part = fileName + QStringLiteral(".part");
    // A leftover .part file from an earlier run is removed, so it cannot be taken for this run's
    // output.
    QFile::remove(part);
    printer.setOutputFileName(part);
    paintReport(printer, m_report);
    QFile written(part);
    // This fails when the part file is missing or empty, when an existing target cannot be
    // removed, or when the rename fails. The checks run in that order, so the old target is
    // removed only once a non-empty part exists.
    if (!written.exists() || written.size() == 0 || (QFile::exists(fileName) && !QFile::remove(fileName)) ||
        !written.rename(fileName)) {
        // The reason is the part file's error text, or "-" when no part file is left.
        const QString reason = written.exists() ? written.errorString() : QStringLiteral("-");
        QFile::remove(part);
        m_services.ui().showMessageBox(
            FormatText(m_services.text(TextId::FileNotWritten), {fileName, reason}),
            m_services.text(TextId::CaptionError), MbError);
        return false;
    }
    return true;
}

} // namespace bidlark::gui
