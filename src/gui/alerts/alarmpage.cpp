/*
 * Runs the alarm features of the main window: a tab listing all price alarms, the store tree's
 * alarm node whose image shows whether any offer matches an alarm, and the periodic check of
 * watched items that are about to end. The constructor builds the tab and connects the list, the
 * store page's special nodes and two menu commands; start makes a first alarm check and timerTick
 * drives checkWatchItem. Dialogs and message boxes run nested event loops, so methods that show
 * one recheck through a QPointer and m_shutDown before touching members or the database again.
 */
#include "gui/alerts/alarmpage.h"

#include "core/alerts/pricealarms.h"
#include "core/alerts/watcheditems.h"
#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/ebaydatetime.h"
#include "core/ebay/siteurls.h"
#include "core/store/database.h"
#include "gui/alerts/tdlgalarm.h"
#include "gui/app/commandregistry.h"
#include "gui/app/imagelists.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"
#include "gui/app/trayicon.h"
#include "gui/ebay/browserpage.h"
#include "gui/store/categorytree.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storecontroller.h"
#include "gui/store/storepage.h"

#include <QPointer>
#include <QTreeWidget>

namespace bidlark::gui {

namespace {

// Image indexes that UpdateAlarmState sets on the alarm node for a match and for none.
constexpr int ImageAlarmDue = 14;
constexpr int ImageNoAlarm = 15;

} // namespace

// All times come from m_clock, which returns the current local date and time.
AlarmPage::AlarmPage(Services &services, StorePage &store, QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_clock([] { return QDateTime::currentDateTime(); })
{
    m_tab = makePage("tabAlarme");
    // Four columns, filled row by row by FillAlarmOverview.
    m_list = makeColumnList(m_tab, "lvAlarm",
                            {QStringLiteral("Kategorie"), QStringLiteral("Produkt"), QStringLiteral("Art"),
                             QStringLiteral("Zeit")});
    fillPage(m_tab, m_list);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { lvAlarmDblClick(); });
    // Selecting the alarm node fills the store list with matching offers; selecting the watched
    // node fills it with watched items.
    connect(&m_store, &StorePage::specialNodeSelected, this, [this](SelectedNode node) {
        if (node == SelectedNode::Alarm)
            UpdateAlarmState(true);
        else if (node == SelectedNode::Watched)
            doWatchItem();
    });
    CommandRegistry &commands = services.commands();
    commands.onTriggered(QStringLiteral("mnuAlarmSet"), this, [this] { mnuAlarmSetClick(); });
    commands.onTriggered(QStringLiteral("mnuWatchItem"), this, [this] { mnuWatchItemClick(); });
}

QList<PageTab> AlarmPage::tabs()
{
    // One tab, the alarm overview.
    return {PageTab{
        false, int(DataPage::Alarms), m_tab, QStringLiteral("Alarm Übersicht"), TextId::PageAlarms, {}}};
}

void AlarmPage::start()
{
    // The first check only learns the current matches: it neither notifies nor fills the store
    // list.
    UpdateAlarmState(false);
}

void AlarmPage::applyLanguage()
{
    setColumnTitles(m_list, TextId::AlarmColumnBase, m_services);
}

void AlarmPage::dataPageShown(DataPage page)
{
    // The overview is reloaded each time its tab is shown.
    if (page == DataPage::Alarms)
        FillAlarmOverview();
}

void AlarmPage::timerTick()
{
    if (!m_watchCheckBusy)
        checkWatchItem();
}

void AlarmPage::shutDown()
{
    // Checked after every nested dialog or message box before the page does anything more.
    m_shutDown = true;
}

double AlarmPage::nowLocal() const
{
    // Converted to a local day number, the unit the alarm and watch code computes in.
    const QDateTime now = m_clock();
    return DayNumberFromDateTime(now.date(), now.time());
}

// nullptr when there is no parent or no such sibling.
BrowserPage *AlarmPage::browser() const
{
    // The browser page is a sibling feature of the same window, made after this one.
    return parent() ? parent()->findChild<BrowserPage *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void AlarmPage::notify(const QString &title, const QString &text)
{
    // The signal is always sent; a tray message only when a tray icon exists.
    emit notified(title, text);
    if (TrayIcon *tray = parent() ? parent()->findChild<TrayIcon *>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        tray->notify(title, text);
}

// --- price alarms ---------------------------------------------------------------------------

bool AlarmPage::CheckAlarms(bool fillList)
{
    // With no open database there are no matches and the known set stays as it was.
    if (!m_services.db().isOpen())
        return false;
    const double local = nowLocal();
    ItemCellFormat format = ItemCellFormat::now(m_services.text(TextId::RemainingTime), m_services.locale());
    format.nowLocal = local;
    // The check works in UTC, converted from the local day number.
    std::vector<AlarmHit> hits = PriceAlarms::CheckAlarms(m_services.db(), m_services.settings().alarmSofortBauf,
                                                          UtcFromLocalDayNumber(local), format);
    const bool found = !hits.empty();

    // Offers that match now and did not at the last check get a notification; the first check
    // only learns what matches (the user has the window in front at start-up).
    QSet<QString> current;
    // Pointers into hits, used for the notices before the rows are moved out below.
    QList<const AlarmHit *> fresh;
    for (const AlarmHit &h : hits) {
        current.insert(h.number);
        // Example: with A known and hits A and B, only B is fresh and gets the single-offer
        // notice; with hits B, C and D, three are fresh and the count notice is shown.
        if (m_hitsKnown && !m_knownHits.contains(h.number))
            fresh << &h;
    }
    if (fresh.size() == 1) {
        const AlarmHit &h = *fresh.first();
        notify(m_services.text(TextId::AlarmNoticeTitle),
               FormatText(m_services.text(TextId::AlarmNoticeOne),
                          {h.productName, h.title, PriceText(h.price), h.currency}));
    } else if (fresh.size() > 1) {
        notify(m_services.text(TextId::AlarmNoticeTitle),
               FormatText(m_services.text(TextId::AlarmNoticeMany), {int(fresh.size())}));
    }
    // The known set is replaced, not grown, so an offer that stops matching and later matches
    // again is announced again.
    m_knownHits = current;
    m_hitsKnown = true;

    if (fillList) {
        std::vector<ItemRow> rows;
        rows.reserve(hits.size());
        // The rows are moved out, so hits holds only its numbers and notice texts after this.
        for (AlarmHit &h : hits)
            rows.push_back(std::move(h.row));
        m_store.showRows(std::move(rows));
    }
    // True when any offer matches, whether or not it was announced.
    return found;
}

void AlarmPage::UpdateAlarmState(bool fillList)
{
    const bool due = CheckAlarms(fillList);
    // Nothing happens when the tree has no alarm node.
    if (QTreeWidgetItem *node = m_store.tree()->alarmNode())
        CategoryTree::setNodeImage(node, due ? ImageAlarmDue : ImageNoAlarm);
}

void AlarmPage::FillAlarmOverview()
{
    m_list->clear();
    if (!m_services.db().isOpen())
        return;
    const QIcon icon = ilTvIcon(0);
    for (const PriceAlarms::OverviewRow &r : PriceAlarms::alarmOverview(m_services.db(), m_services.textFunction())) {
        auto *item = new QTreeWidgetItem(m_list, QStringList{r.category, r.product, r.kind, r.time});
        item->setIcon(0, icon);
        // The product id is kept in column 0 for lvAlarmDblClick to read back.
        item->setData(0, Qt::UserRole, r.productId);
    }
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
}

// Returns true once the alarm was stored, so callers refill the overview.
bool AlarmPage::EditAlarm(qint64 productId)
{
    Database &db = m_services.db();
    QPointer<AlarmPage> self(this);
    TDlgAlarm dialog(m_services.host().dialogParent());
    dialog.ApplyLanguage(m_services.textFunction());
    dialog.setSettings(PriceAlarms::readAlarm(db, productId));
    const int result = dialog.exec();
    // The dialog's event loop may have destroyed the page or shut it down meanwhile.
    if (!self || m_shutDown || result != QDialog::Accepted)
        return false;
    const AlarmSettings settings = dialog.settings();
    // A refused update has shown SQLite's text: nothing changed, so nothing to ask or refresh.
    if (!PriceAlarms::storeAlarm(db, productId, settings))
        return false;
    // A switched-on alarm with autoTime at 0 asks whether to open the options.
    if (settings.on && m_services.settings().autoTime == 0) {
        const int answer = m_services.ui().showMessageBox(m_services.text(TextId::AlarmOpenOptions),
                                                          m_services.text(TextId::CaptionQuestion), MbQuestion);
        if (!self || m_shutDown)
            return true;
        if (answer == IdYes)
            m_services.commands().trigger(QStringLiteral("mnuOptions"));
        if (!self || m_shutDown)
            return true;
    }
    // The alarm node's image follows the changed alarm.
    UpdateAlarmState(false);
    return true;
}

void AlarmPage::mnuAlarmSetClick()
{
    // Only a product node has an alarm to edit.
    if (m_store.selectedNode() != SelectedNode::Product)
        return;
    if (EditAlarm(m_store.selectedId()))
        FillAlarmOverview();
}

void AlarmPage::lvAlarmDblClick()
{
    const QTreeWidgetItem *row = m_list->currentItem();
    // A current item that is not selected is ignored.
    if (!row || !row->isSelected())
        return;
    if (EditAlarm(row->data(0, Qt::UserRole).toLongLong()))
        FillAlarmOverview();
}

// --- watched items --------------------------------------------------------------------------

void AlarmPage::mnuWatchItemClick()
{
    ItemListView *list = m_store.list();
    QStringList numbers;
    // The TagNumber cell of each selected row holds the item number to mark.
    for (int r : list->selectedRowIndexes())
        numbers << list->itemModel()->itemRow(r).cells[TagNumber];
    if (numbers.isEmpty())
        return;
    WatchedItems::markWatched(m_services.db(), numbers);
}

void AlarmPage::doWatchItem()
{
    if (!m_services.db().isOpen()) {
        m_store.showRows({});
        return;
    }
    // The start lies watchItemsDays days before now: with 3 and now at day 45000.5, items since
    // local day 44997.5, converted to UTC, are shown.
    const double since = UtcFromLocalDayNumber(nowLocal() - m_services.settings().watchItemsDays);
    m_store.controller()->fillFromQuery(WatchedItems::listQuery(since));
}

void AlarmPage::checkWatchItem()
{
    // Also guards against re-entry from the timer while the message box below waits.
    if (m_watchCheckBusy || m_shutDown || !m_services.db().isOpen())
        return;
    m_watchCheckBusy = true;
    const double now = nowLocal();
    // m_unswitchable holds the numbers whose markDone failed in earlier turns.
    const WatchedItems::WatchTurn turn =
        WatchedItems::nextTurn(m_services.db(), now, m_services.settings().watchItemsMin, m_unswitchable);
    if (turn.action == WatchedItems::WatchAction::Ask) {
        const QString &number = turn.item.number;
        notify(m_services.text(TextId::WatchNoticeTitle),
               FormatText(m_services.text(TextId::WatchNotice), {number, turn.item.title}));
        // The question waits for its answer while the timer goes on; the window may even close.
        QPointer<AlarmPage> self(this);
        const int answer = m_services.ui().showMessageBox(
            FormatText(m_services.text(TextId::WatchItemEnds), {number, turn.item.title}),
            m_services.text(TextId::CaptionQuestion), MbQuestion);
        // The page itself was destroyed, so no member may be touched.
        if (!self)
            return;
        // The busy flag is reset so a later tick can start a new check.
        if (m_shutDown || !m_services.db().isOpen()) {
            m_watchCheckBusy = false;
            return;
        }
        // Yes brings the window to the front and opens the item's page in the browser.
        if (answer == IdYes) {
            m_services.host().bringToFront();
            if (BrowserPage *b = browser())
                b->showAddress(ItemAddress(b->siteUrls().itemViewPrefix, number));
        }
    }
    // Every turn other than None is marked done, whatever the answer; a number that cannot be
    // marked goes into m_unswitchable for later turns.
    if (turn.action != WatchedItems::WatchAction::None
        && !WatchedItems::markDone(m_services.db(), turn.item.number))
        m_unswitchable.insert(turn.item.number);
    m_watchCheckBusy = false;
}

} // namespace bidlark::gui
