#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace bidlark {
class Job;
class UserInterface;
} // namespace bidlark

namespace bidlark::gui {

// The long jobs of the window (update run, harvest, save from the browser, feedback reading):
// which run, which were asked to stop, and which the window waits for before it closes. Jobs
// report their start, progress and end here; the window shows the progress strip and the
// command states from it and runs the close protocol's questions through it.
class JobCoordinator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JobCoordinator)

public:
    // Names of the program's jobs.
    static const QString Update;
    static const QString Harvest;
    static const QString Save;
    static const QString Feedback;

    JobCoordinator(UserInterface &ui, std::function<QString(int)> text, QObject *parent = nullptr);

    // Follows a job. closeQuestionId: asked when the window closes while it runs (0: the close
    // gives it up without asking). stripCaptionId: the progress strip shows while it runs, with
    // this caption (0: no strip). With a core job its state follows the job's own; without, the
    // job's owner reports it with setBusy().
    void addJob(const QString &name, int closeQuestionId, int stripCaptionId, Job *job = nullptr);
    void setBusy(const QString &name, bool busy);
    // The cancel of a job without a core job (it clears the continue state only).
    void setCancelHandler(const QString &name, std::function<void()> cancel);

    bool isBusy(const QString &name) const;
    bool isContinuing(const QString &name) const;
    bool closeAfter(const QString &name) const;
    bool anyBusy() const;
    // A job with a strip runs: the strip shows, with this caption id.
    bool stripShown() const;
    int stripCaptionId() const { return m_stripCaption; }

    // Asks the job to stop before its next step.
    void cancel(const QString &name);

    // The close protocol's questions, for each running job in order: No keeps the window
    // (false); Yes asks the job to stop and to close the window when it has ended. True when
    // nothing runs any more and the window may shut down now.
    bool closeQuery();
    // The end of the session: every running job is asked to stop and to close the window when
    // it has ended, without a question. True when none runs.
    bool stopAllForClose();
    // What closes the window (the window's close(); true when it has shut down), and what takes
    // an open close question off the screen once its job has ended by itself.
    void setCloseHandler(std::function<bool()> close) { m_close = std::move(close); }
    void setDismissHandler(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    // The job has run its end steps. When the close protocol waits for it, the window is closed
    // now; true when it has shut down (the caller then touches nothing more).
    bool jobEnded(const QString &name);

signals:
    // A job started or ended, or was asked to stop.
    void changed();
    void started(const QString &name);
    void progress(const QString &name, int percent, const QString &label);

private:
    struct Entry
    {
        QString name;
        int closeQuestionId = 0;
        int stripCaptionId = 0;
        QPointer<Job> job;
        std::function<void()> cancel;
        bool busy = false;
        bool cont = false;
        bool closeAfter = false;
    };
    Entry *entry(const QString &name);
    const Entry *entry(const QString &name) const;
    void onRunning(const QString &name, bool running);
    bool askToEnd(Entry &e);

    UserInterface &m_ui;
    std::function<QString(int)> m_text;
    std::function<bool()> m_close;
    std::function<void()> m_dismiss;
    QList<Entry> m_jobs;
    int m_stripCaption = 0;
    QString m_asking; // the job whose close question is on screen
};

} // namespace bidlark::gui
