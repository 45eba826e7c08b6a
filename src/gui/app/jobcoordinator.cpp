/*
 * Tracks named long jobs as entries, each with a busy, a continue and a close-after flag, and
 * drives the window's close protocol from them. A job backed by a core Job reports its running
 * state and progress through that Job's signals; any other job is driven through setBusy and an
 * optional cancel handler. Busy only changes in onRunning, which emits changed on every real
 * transition. closeQuery and stopAllForClose mark running jobs closeAfter and cancel them; later,
 * jobEnded calls the close handler once such a job has stopped.
 */
#include "gui/app/jobcoordinator.h"

#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/job.h"

namespace bidlark::gui {

const QString JobCoordinator::Update = QStringLiteral("update");
const QString JobCoordinator::Harvest = QStringLiteral("harvest");
const QString JobCoordinator::Save = QStringLiteral("save");
const QString JobCoordinator::Feedback = QStringLiteral("feedback");

JobCoordinator::JobCoordinator(UserInterface &ui, std::function<QString(int)> text, QObject *parent)
    : QObject(parent), m_ui(ui), m_text(std::move(text))
{
}

void JobCoordinator::addJob(const QString &name, int closeQuestionId, int stripCaptionId, Job *job)
{
    Entry e;
    e.name = name;
    e.closeQuestionId = closeQuestionId;
    e.stripCaptionId = stripCaptionId;
    e.job = job;
    m_jobs << e;
    if (job) {
        // The lambdas capture the job's name, not a pointer to its entry, so every signal looks
        // the entry up again by name.
        connect(job, &Job::runningChanged, this, [this, name](bool running) { onRunning(name, running); });
        connect(job, &Job::progress, this,
                [this, name](int percent, const QString &label) { emit progress(name, percent, label); });
    }
}

JobCoordinator::Entry *JobCoordinator::entry(const QString &name)
{
    for (Entry &e : m_jobs)
        if (e.name == name)
            return &e;
    return nullptr;
}

const JobCoordinator::Entry *JobCoordinator::entry(const QString &name) const
{
    for (const Entry &e : m_jobs)
        if (e.name == name)
            return &e;
    return nullptr;
}

void JobCoordinator::setBusy(const QString &name, bool busy)
{
    onRunning(name, busy);
}

void JobCoordinator::setCancelHandler(const QString &name, std::function<void()> cancel)
{
    if (Entry *e = entry(name))
        e->cancel = std::move(cancel);
}

void JobCoordinator::onRunning(const QString &name, bool running)
{
    Entry *e = entry(name);
    // A repeated report of the same state is ignored, so started and changed fire only when the
    // state really changes.
    if (!e || e->busy == running)
        return;
    e->busy = running;
    e->cont = running;
    if (running) {
        // A close question answered Yes after an earlier run had ended must not close the
        // window at the end of this one.
        e->closeAfter = false;
        if (e->stripCaptionId != 0)
            m_stripCaption = e->stripCaptionId;
        emit started(name);
    } else if (m_asking == name && m_dismiss) {
        // The question about this job is moot now: take it off the screen.
        m_dismiss();
    }
    emit changed();
}

bool JobCoordinator::isBusy(const QString &name) const
{
    const Entry *e = entry(name);
    return e && e->busy;
}

bool JobCoordinator::isContinuing(const QString &name) const
{
    const Entry *e = entry(name);
    return e && e->busy && e->cont;
}

bool JobCoordinator::closeAfter(const QString &name) const
{
    const Entry *e = entry(name);
    return e && e->closeAfter;
}

bool JobCoordinator::anyBusy() const
{
    for (const Entry &e : m_jobs)
        if (e.busy)
            return true;
    return false;
}

bool JobCoordinator::stripShown() const
{
    for (const Entry &e : m_jobs)
        if (e.busy && e.stripCaptionId != 0)
            return true;
    return false;
}

void JobCoordinator::cancel(const QString &name)
{
    Entry *e = entry(name);
    if (!e || !e->busy)
        return;
    // cont drops at once, so isContinuing turns false while the job is still busy finishing its
    // current step.
    e->cont = false;
    // A core job that has been deleted leaves the QPointer null, and the owner's cancel handler,
    // if there is one, runs instead.
    if (e->job)
        e->job->cancel();
    else if (e->cancel)
        e->cancel();
    emit changed();
}

bool JobCoordinator::askToEnd(Entry &e)
{
    m_asking = e.name;
    // m_asking is set only while the question is open, so onRunning can dismiss the question if
    // this job ends by itself in the meantime.
    const int answer =
        m_ui.showMessageBox(m_text(e.closeQuestionId), m_text(TextId::CaptionQuestion), MbQuestion);
    m_asking.clear();
    if (answer != IdYes)
        return false;
    // Look the job up again: the question is modal, but jobs go on while it is open.
    Entry *now = entry(e.name);
    if (!now)
        return false;
    if (!now->busy)
        return true; // it has ended meanwhile: nothing to wait for
    now->closeAfter = true;
    cancel(now->name);
    return false;
}

bool JobCoordinator::closeQuery()
{
    // Stops at the first No, so the jobs after it are not asked.
    for (int i = 0; i < m_jobs.size(); ++i) {
        Entry &e = m_jobs[i];
        if (!e.busy || e.closeQuestionId == 0)
            continue;
        if (!askToEnd(e))
            return false;
    }
    return true;
}

bool JobCoordinator::stopAllForClose()
{
    bool none = true;
    for (int i = 0; i < m_jobs.size(); ++i) {
        Entry &e = m_jobs[i];
        if (!e.busy || e.closeQuestionId == 0)
            continue;
        e.closeAfter = true;
        cancel(e.name);
        // Reads the entry again by index in case the cancel has already ended the job. Example:
        // two jobs run, the first ends at once and the second keeps running, so the result is
        // false.
        none = none && !m_jobs[i].busy;
    }
    return none;
}

bool JobCoordinator::jobEnded(const QString &name)
{
    Entry *e = entry(name);
    // Only a job that has stopped and was marked by the close protocol closes the window. The flag
    // is cleared before the close, so a second call does nothing.
    if (!e || e->busy || !e->closeAfter)
        return false;
    e->closeAfter = false;
    return m_close && m_close();
}

} // namespace bidlark::gui
