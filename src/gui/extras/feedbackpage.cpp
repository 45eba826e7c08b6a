/*
 * Reads a member's feedback and shows it as a sortable list with counts above it. ReadFeedback
 * hides and clears the list, then starts the FeedbackReader. Each pageRead appends rows, progress
 * labels go to the panel's caption, and finished runs onFinished, which shows the counts, sorts
 * again, shows the list and tells the job coordinator the job has ended. Header clicks set
 * m_sortColumn and m_sortDirection, which persist, so later readings come back in the same order.
 * shutDown aborts a reading that is still running.
 */
#include "gui/extras/feedbackpage.h"

#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "gui/app/commandregistry.h"
#include "gui/app/imagelists.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"
#include "gui/extras/tdlgfeedbname.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storepage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace bidlark::gui {

namespace {

// The column order matches the header titles and the widths array below.
enum Column { ColRating, ColSellerBuyer, ColComment, ColDate, ColRater, ColNumber, ColResponse, ColumnCount };

// Indexes into the tree icon list: the row image, then the header images for ascending, unsorted
// and descending order.
constexpr int RowImage = 20;
constexpr int ImageAscending = 7;
constexpr int ImageUnsorted = 8;
constexpr int ImageDescending = 9;
// The date's local value is kept under this role, so the date column sorts by time and not by its
// text.
constexpr int DateRole = Qt::UserRole;

// Builds a framed box `width` by 25 pixels with a centred label inside and adds it to the row; the
// caller sets the label's text later.
QLabel *summaryLabel(const char *name, int width, QWidget *parent, QHBoxLayout *row)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedSize(width, 25);
    auto *l = new QLabel(frame);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    auto *inner = new QHBoxLayout(frame);
    inner->setContentsMargins(2, 0, 2, 0);
    inner->addWidget(l);
    row->addWidget(frame);
    return l;
}

// FeedbackRating::Other, and any value outside the enum, fall through to FeedbackOther.
int ratingTextId(FeedbackRating rating)
{
    switch (rating) {
    case FeedbackRating::Praise:
        return TextId::FeedbackPraise;
    case FeedbackRating::Neutral:
        return TextId::FeedbackNeutral;
    case FeedbackRating::Complaint:
        return TextId::FeedbackComplaint;
    case FeedbackRating::Other:
        break;
    }
    return TextId::FeedbackOther;
}

} // namespace

FeedbackPage::FeedbackPage(Services &services, StorePage &store, QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_reader(new FeedbackReader(services.ui(), this))
{
    m_reader->setTextFunction(services.textFunction());
    m_tab = makePage("tabFeedback");
    auto *layout = fillPage(m_tab, nullptr);
    layout->setSpacing(2);

    auto *titleRow = new QHBoxLayout;
    titleRow->addStretch(1);
    // The stretches on both sides centre the boxes in their row.
    m_title = summaryLabel("lblFeedback", 450, m_tab, titleRow);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);
    auto *countRow = new QHBoxLayout;
    countRow->addStretch(1);
    m_praise = summaryLabel("lblFPraise", 150, m_tab, countRow);
    m_neutral = summaryLabel("lblFNeutral", 150, m_tab, countRow);
    m_complaint = summaryLabel("lblFComplaint", 150, m_tab, countRow);
    countRow->addStretch(1);
    layout->addLayout(countRow);

    // The panel's caption shows through while the list is hidden: the progress of a reading.
    m_panel = new QLabel(m_tab);
    m_panel->setObjectName(QStringLiteral("panelFLoad"));
    m_panel->setAlignment(Qt::AlignCenter);
    QFont font = m_panel->font();
    font.setPixelSize(24);
    m_panel->setFont(font);
    m_panel->setStyleSheet(QStringLiteral("QLabel#panelFLoad { color: red; }"));
    layout->addWidget(m_panel, 1);

    // These titles stay until applyLanguage sets them from the texts that start at
    // FeedbackColumnBase.
    m_list = makeColumnList(m_panel, "lvFeedback",
                            {QStringLiteral("Bewertung"), QStringLiteral("S/B"), QStringLiteral("Text"),
                             QStringLiteral("Datum"), QStringLiteral("Bewerter"), QStringLiteral("Nummer"),
                             QStringLiteral("Andwort")});
    // The list fills the panel and covers its caption until the list is hidden.
    fillPage(m_panel, m_list);
    // Widths in pixels, in column order.
    const int widths[ColumnCount] = {100, 50, 400, 120, 150, 100, 400};
    for (int c = 0; c < ColumnCount; ++c)
        m_list->setColumnWidth(c, widths[c]);
    QTreeWidgetItem *header = m_list->headerItem();
    header->setTextAlignment(ColSellerBuyer, Qt::AlignCenter);
    header->setTextAlignment(ColDate, Qt::AlignRight | Qt::AlignVCenter);
    header->setTextAlignment(ColNumber, Qt::AlignRight | Qt::AlignVCenter);
    // Header clicks drive lvFeedbackColumnClick; the last section does not stretch, so the set
    // widths hold.
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &FeedbackPage::lvFeedbackColumnClick);

    // Registering the reader as the Feedback job lets mnuCancelFeedback and a window close stop
    // it.
    services.jobs().addJob(JobCoordinator::Feedback, TextId::QuestionStopFeedback, 0, m_reader);
    connect(m_reader, &FeedbackReader::progress, this,
            [this](int, const QString &label) { m_panel->setText(label); });
    connect(m_reader, &FeedbackReader::pageRead, this,
            [this](int, const QList<FeedbackEntry> &entries) { addRows(entries); });
    connect(m_reader, &FeedbackReader::finished, this, &FeedbackPage::onFinished);

    CommandRegistry &commands = services.commands();
    commands.onTriggered(QStringLiteral("mnuCancelFeedback"), this,
                         [this] { m_services.jobs().cancel(JobCoordinator::Feedback); });
    commands.onTriggered(QStringLiteral("mnuFeedbackName"), this, [this] { mnuFeedbackNameClick(); });
    commands.onTriggered(QStringLiteral("mnuFeedback"), this, [this] { mnuFeedbackClick(); });
}

FeedbackPage::~FeedbackPage() = default;

QList<PageTab> FeedbackPage::tabs()
{
    return {
        PageTab{false, int(DataPage::Feedback), m_tab, QStringLiteral("Feedback"), 0, ilTvIcon(RowImage)}};
}

void FeedbackPage::start()
{
    // The page shows from the first reading on.
    m_services.host().setDataPageVisible(DataPage::Feedback, false);
}

void FeedbackPage::applyLanguage()
{
    setColumnTitles(m_list, TextId::FeedbackColumnBase, m_services);
}

void FeedbackPage::shutDown()
{
    // Only the end of a session closes the window while a reading goes on: its request is given up.
    if (m_reader->isRunning())
        m_reader->client().abort();
}

void FeedbackPage::mnuFeedbackNameClick()
{
    // While a reading runs, the dialog is not shown.
    if (m_reader->isRunning())
        return;
    // exec runs a nested loop, and the page may be destroyed during it; if so, nothing touches the
    // page afterwards.
    QPointer<FeedbackPage> self(this);
    TDlgFeedbName dialog(m_services.host().dialogParent());
    dialog.ApplyLanguage(m_services.textFunction());
    const int result = dialog.exec();
    if (!self || result != QDialog::Accepted)
        return;
    // An empty name reads the selected item's seller, as the popup command does.
    ReadFeedback(dialog.memberName());
}

void FeedbackPage::mnuFeedbackClick()
{
    ReadFeedback(QString());
}

void FeedbackPage::ReadFeedback(const QString &memberName)
{
    // This guard also covers mnuFeedbackClick, which reaches here directly.
    if (m_reader->isRunning())
        return;
    QString member = memberName;
    if (member.isEmpty()) {
        // The seller cell of the row, whether or not the seller column is shown.
        const QList<int> rows = m_store.list()->selectedRowIndexes();
        if (!rows.isEmpty())
            member = m_store.list()->itemModel()->itemRow(rows.first()).cells[TagSeller];
    }
    if (member.isEmpty())
        return; // nothing to read

    // Repaints stay off while pages arrive, and the list stays hidden until onFinished turns both
    // back on.
    m_list->hide();
    m_panel->setCursor(Qt::WaitCursor);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    // The feedback page becomes visible with its first reading.
    m_services.host().setDataPageVisible(DataPage::Feedback, true);
    m_title->setText(FormatText(m_services.text(TextId::FeedbackOf), {member}));
    m_praise->clear();
    m_neutral->clear();
    m_complaint->clear();
    m_reader->setProxy(ProxyConfig::fromSettings(m_services.settings()));
    // When the reader refuses to start, onFinished runs the same end steps at once, so the list,
    // the cursor and the job state come back.
    if (!m_reader->start(member)) {
        onFinished();
        return;
    }
    m_services.host().refreshCommandStates();
}

void FeedbackPage::addRows(const QList<FeedbackEntry> &entries)
{
    const QLocale locale = m_services.locale();
    // Every row gets the same image.
    const QIcon image = ilTvIcon(RowImage);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(entries.size());
    for (const FeedbackEntry &e : entries) {
        auto *row = new QTreeWidgetItem;
        row->setIcon(ColRating, image);
        row->setText(ColRating, m_services.text(ratingTextId(e.rating)));
        row->setText(ColSellerBuyer, e.sellerBuyer);
        row->setText(ColComment, e.comment);
        row->setText(ColDate, e.date.LocalText(false, locale));
        // The text is for display; the value under DateRole is for sorting.
        row->setData(ColDate, DateRole, e.date.local());
        row->setText(ColRater, e.rater);
        row->setText(ColNumber, e.number);
        row->setText(ColResponse, e.response);
        row->setTextAlignment(ColSellerBuyer, Qt::AlignCenter);
        row->setTextAlignment(ColDate, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(ColNumber, Qt::AlignRight | Qt::AlignVCenter);
        rows << row;
    }
    // All rows of a page are added in one call.
    m_list->addTopLevelItems(rows);
}

void FeedbackPage::showCounts()
{
    const FeedbackCounts &c = m_reader->counts();
    m_praise->setText(FormatText(m_services.text(TextId::FeedbackPraiseCount), {c.praise}));
    m_neutral->setText(FormatText(m_services.text(TextId::FeedbackNeutralCount), {c.neutral}));
    m_complaint->setText(FormatText(m_services.text(TextId::FeedbackComplaintCount), {c.complaint}));
}

void FeedbackPage::onFinished()
{
    showCounts();
    // The header's image promises an order: the rows read keep it.
    if (m_sortColumn >= 0)
        sortRows();
    m_list->setUpdatesEnabled(true);
    m_panel->unsetCursor();
    m_list->show();
    m_services.host().refreshCommandStates();
    // The signal goes out before jobEnded, which may close the window.
    emit readingFinished();
    // A close asked for during the reading happens now; the window is gone afterwards.
    m_services.jobs().jobEnded(JobCoordinator::Feedback);
}

void FeedbackPage::lvFeedbackColumnClick(int column)
{
    // A click outside the known columns is ignored.
    if (column < 0 || column >= ColumnCount)
        return;
    QTreeWidgetItem *header = m_list->headerItem();
    // The previous column's header image goes back to unsorted.
    if (m_sortColumn >= 0)
        header->setIcon(m_sortColumn, ilTvIcon(ImageUnsorted));
    // A click on the same column flips the direction; a new column starts ascending. For example,
    // two clicks on Date give 1, then -1.
    m_sortDirection = column == m_sortColumn ? -m_sortDirection : 1;
    header->setIcon(column, ilTvIcon(m_sortDirection == 1 ? ImageAscending : ImageDescending));
    m_sortColumn = column;
    sortRows();
}

void FeedbackPage::sortRows()
{
    const int column = m_sortColumn;
    const int direction = m_sortDirection;
    if (column < 0)
        return;
    // During a reading, updates are off and must stay off until onFinished, so they are turned
    // back on only if they were on before.
    const bool bulk = m_list->updatesEnabled();
    m_list->setUpdatesEnabled(false);
    std::vector<QTreeWidgetItem *> rows;
    rows.reserve(static_cast<size_t>(m_list->topLevelItemCount()));
    // All rows are taken out by repeatedly removing index 0, then added back in order.
    while (m_list->topLevelItemCount() > 0)
        rows.push_back(m_list->takeTopLevelItem(0));
    const auto compare = [column, direction](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        int c = 0;
        if (column == ColDate) {
            const double x = a->data(ColDate, DateRole).toDouble();
            const double y = b->data(ColDate, DateRole).toDouble();
            c = x < y ? -1 : x > y ? 1 : 0;
        } else {
            // Other columns compare as text without case, so "10" sorts before "9".
            c = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
        }
        // Multiplying by the direction reverses the order; the strict comparison leaves equal rows
        // as equal.
        return c * direction < 0;
    };
    // A stable sort keeps equal rows in their previous order, for example the order they were read
    // in.
    std::stable_sort(rows.begin(), rows.end(), compare);
    m_list->addTopLevelItems(QList<QTreeWidgetItem *>(rows.begin(), rows.end()));
    if (bulk)
        m_list->setUpdatesEnabled(true);
}

} // namespace bidlark::gui
