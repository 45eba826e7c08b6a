/*
 * Runs the item update jobs and decides when they start. The constructor creates one web client
 * and one update run on it, registers the run with the job coordinator and binds five commands,
 * four of which build a condition and pass it to UpdateItems. UpdateItems starts the run and
 * stores its callback; when the run emits finished, onFinished takes the callback back, shows the
 * totals and calls it, unless the coordinator reports that the end closed the window. Each tick,
 * Timer1Timer hands the stored due time and start-up flag to the schedule, reads them back, and
 * then starts a run or an alarm check according to the schedule's answer.
 */
#include "gui/ebay/updatecontroller.h"

#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/ebay/ebaydatetime.h"
#include "core/ebay/itemdownload.h"
#include "core/ebay/webclient.h"
#include "gui/alerts/alarmpage.h"
#include "gui/app/commandregistry.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/services.h"
#include "gui/ebay/browserpage.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storepage.h"

#include <QTreeWidgetItem>

namespace bidlark::gui {

namespace {

// Zero, negative numbers and numbers the conversion rejects all give an invalid QDateTime, which
// nextAutoUpdate turns back into 0 and Timer1Timer treats as no due time yet.
QDateTime fromDayNumber(double day)
{
    QDate date;
    QTime time;
    if (day <= 0 || !DayNumberToDateTime(day, &date, &time))
        return QDateTime();
    return QDateTime(date, time);
}

double toDayNumber(const QDateTime &dt)
{
    return DayNumberFromDateTime(dt.date(), dt.time());
}

} // namespace

UpdateController::UpdateController(Services &services, StorePage &store, BrowserPage &browser,
                                   AlarmPage &alarms, QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_browser(browser), m_alarms(alarms),
      m_client(new WebClient(this)), m_run(new UpdateRun(services.db(), services.ui(), *m_client, this)),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    m_run->setTextFunction(services.textFunction());
    // Registering the run as the Update job lets the coordinator cancel it and tell onFinished,
    // through jobEnded, whether its end closed the window.
    services.jobs().addJob(JobCoordinator::Update, TextId::QuestionStopUpdate, TextId::UpdateStrip, m_run);
    // This connection is what releases m_after after every started run.
    connect(m_run, &UpdateRun::finished, this, &UpdateController::onFinished);

    CommandRegistry &commands = services.commands();
    commands.onTriggered(QStringLiteral("aAutoUpdate"), this, [this] { UpdateItems(QString()); });
    // The condition is built from m_clock's time, so a test clock changes which items it selects.
    commands.onTriggered(QStringLiteral("aUpdateAllClosed"), this,
                         [this] { UpdateItems(ClosedItemsCondition(m_clock())); });
    commands.onTriggered(QStringLiteral("aUpdateItems"), this, [this] {
        QTreeWidgetItem *node = m_store.selectedTreeNode();
        const qint64 id = m_store.selectedId();
        // With no node, or a node without an id, no run starts.
        if (!node || id == 0)
            return;
        // A top-level node, which is treated as a category below, is skipped when it has no
        // children.
        if (!node->parent() && node->childCount() == 0)
            return;
        const QString condition =
            node->parent() ? ProductItemsCondition(id) : CategoryItemsCondition(m_services.db(), id);
        // An empty condition is what aAutoUpdate and optUpdateAll pass for every item, so it must
        // not reach UpdateItems from here.
        if (condition.isEmpty())
            return;
        // The list shows what the run wrote, as if the node had been selected again.
        UpdateItems(condition, [this] { m_store.tvChange(); });
    });
    commands.onTriggered(QStringLiteral("aUpdateItem"), this, [this] {
        // An empty condition is dropped here for the same reason as in aUpdateItems.
        const QString condition = SelectedItemsCondition(m_store.list()->selectedNumbers());
        if (!condition.isEmpty())
            UpdateItems(condition);
    });
    // A run that ended normally is not continuing any more: only a running job counts, or the
    // first click during a harvest would go to an update that no longer runs.
    commands.onTriggered(QStringLiteral("aCancelUpdate"), this, [this] {
        JobCoordinator &jobs = m_services.jobs();
        // The update is checked first, so when both jobs continue, a click cancels only the
        // update.
        if (jobs.isContinuing(JobCoordinator::Update))
            jobs.cancel(JobCoordinator::Update);
        else if (jobs.isContinuing(JobCoordinator::Harvest))
            jobs.cancel(JobCoordinator::Harvest);
    });
}

UpdateController::~UpdateController() = default;

void UpdateController::start()
{
    m_updateOnStartPending = m_services.settings().updateStart;
    // The first due time is one autoTime interval from now: autoTime 30 at 10:00 gives 10:30.
    m_nextAutoUpdate = m_clock().addSecs(qint64(m_services.settings().autoTime) * 60);
}

double UpdateController::nextAutoUpdate() const
{
    // 0 stands for "no due time", and setNextAutoUpdate(0) maps it back to an invalid value.
    return m_nextAutoUpdate.isValid() ? toDayNumber(m_nextAutoUpdate) : 0;
}

void UpdateController::setNextAutoUpdate(double day)
{
    m_nextAutoUpdate = fromDayNumber(day);
}

void UpdateController::UpdateItems(const QString &condition, std::function<void()> after)
{
    // A start during a running run is ignored, and the running run keeps its own callback.
    if (m_run->isRunning())
        return;
    // Proxy settings and the download prefix are read at each start, so a change applies to the
    // next run.
    ApplyProxySettings(*m_client, m_services.settings());
    m_run->setDownloadPrefix(m_browser.siteUrls().itemDownloadPrefix);
    m_after = std::move(after);
    // When the run refuses to start, the callback is dropped, since no finished end will call it.
    if (!m_run->start(condition))
        m_after = nullptr;
}

void UpdateController::onFinished()
{
    // The callback is moved out and the member cleared before anything runs, so an UpdateItems
    // called from inside the callback stores its own callback without it being lost.
    std::function<void()> after = std::move(m_after);
    m_after = nullptr;
    // True means the end closed the window: no status, callback or signal must touch it
    // afterwards.
    if (m_services.jobs().jobEnded(JobCoordinator::Update))
        return;
    const UpdateTotals &t = m_run->totals();
    // The totals fill the text's placeholders in the order updated, deleted, skipped, failed.
    m_services.host().showStatus(
        FormatText(m_services.text(TextId::UpdateSummary), {t.updated, t.deleted, t.skipped, t.failed}));
    if (after)
        after();
    m_services.host().refreshCommandStates();
    emit updateFinished();
}

bool UpdateController::alarmListShown() const
{
    // The alarm list counts as shown only when the data page is the list and the store's selection
    // is the alarm node.
    return m_services.host().dataPage() == DataPage::List && m_store.selectedNode() == SelectedNode::Alarm;
}

void UpdateController::timerTick()
{
    Timer1Timer();
}

void UpdateController::Timer1Timer()
{
    // The schedule keeps nothing between ticks here: it is given the controller's due time and
    // flag, and both are read back after tick.
    const QDateTime now = m_clock();
    const Settings &settings = m_services.settings();
    QDateTime next = m_nextAutoUpdate;
    // Without a due time the first interval starts now; a negative autoTime is clamped to 0, which
    // makes the update due at once.
    if (!next.isValid())
        next = now.addSecs(qint64(qMax(0, settings.autoTime)) * 60);
    m_schedule.setState(next, settings.autoTime, m_updateOnStartPending);
    const UpdateSchedule::Action action = m_schedule.tick(now, m_run->isRunning());
    m_updateOnStartPending = m_schedule.updateOnStartPending();
    m_nextAutoUpdate = m_schedule.nextAutoUpdate();

    // Empty means every item when optUpdateAll is set; otherwise the condition selects the closed
    // items as of now.
    const QString condition = settings.optUpdateAll ? QString() : ClosedItemsCondition(now);
    switch (action) {
    case UpdateSchedule::Action::None:
        break;
    case UpdateSchedule::Action::StartUpUpdate:
        // After the start-up update, the alarm state is refreshed with false.
        UpdateItems(condition, [this] { m_alarms.UpdateAlarmState(false); });
        break;
    case UpdateSchedule::Action::IntervalUpdate:
        UpdateItems(condition, [this] {
            // After a periodic update, the alarm state is refreshed only if the alarm list is
            // shown when the run ends.
            if (alarmListShown())
                m_alarms.UpdateAlarmState(true);
        });
        break;
    case UpdateSchedule::Action::AlarmCheck:
        // A check between updates refreshes the alarm state without any download.
        m_alarms.UpdateAlarmState(alarmListShown());
        break;
    }
}

void UpdateController::shutDown()
{
    // Only the end of a session closes the window while a run goes on: its request is given up.
    if (m_run->isRunning())
        m_client->abort();
}

} // namespace bidlark::gui
