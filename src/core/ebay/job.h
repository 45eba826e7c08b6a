#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace bidlark {

class UserInterface;
class WebClient;
struct FetchResult;

// The message shown for a failed download: ConnectionFailed for a connection failure or a time-out,
// the status line for an HTTP error status. Empty for a download that did not fail.
QString FetchErrorMessage(const FetchResult &result, const std::function<QString(int)> &text);

// The message for a database that takes no writes (StorageFailed with SQLite's own text).
QString StorageFailureMessage(const QString &sqliteText, const std::function<QString(int)> &text);

// A long job on the main thread driven by network replies (the update run, the harvest): one
// busy and one continue state, the cancel grace, the progress text, the mapping of a fetch
// error to its message. The job owns its state; the window reads it and asks to stop.
class Job : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Job)
public:
    using TextFunction = std::function<QString(int)>;

    ~Job() override;

    // Busy: between start and the end step.
    bool isRunning() const { return m_running; }
    // Running and not asked to stop.
    bool isContinuing() const { return m_running && m_continue; }
    // Asks the job to stop before its next step. The request under way is aborted when its
    // answer does not come within the cancel grace; an answer that comes in time still counts.
    // Does nothing when no job runs.
    void cancel();
    void setCancelGrace(int ms) { m_graceMs = ms; }
    void setTextFunction(TextFunction text) { m_text = std::move(text); }

signals:
    void started();
    void progress(int percent, const QString &label);
    // True on start, false at the end, just before the job's own finished signal.
    void runningChanged(bool running);

protected:
    Job(UserInterface &ui, WebClient &client, QObject *parent = nullptr);

    // Busy and continuing; emits runningChanged(true) and started(). False while a run goes on.
    bool beginRun();
    // Not busy any more: the grace timer stops, a request still under way is aborted, and
    // runningChanged(false) goes out. The caller emits its finished signal right after. False
    // when no run was going on.
    bool endRun();
    // The job stops after its current step for a reason of its own (an error, an unavailable
    // site), not because the user asked.
    void stopContinuing() { m_continue = false; }
    // To call after a request was started: a job cancelled meanwhile gives it the grace.
    void requestStarted();
    // To call first thing in an answer's callback.
    void requestAnswered();

    QString text(int id) const { return m_text ? m_text(id) : QString(); }
    // text(id), or fallback when the pack lacks it.
    QString textOr(int id, const QString &fallback) const;
    // An error box: CaptionError, error icon.
    void showError(const QString &message) const;
    QString fetchErrorMessage(const FetchResult &result) const;
    // One error box for the pages that named another item number ("asked (shown)" entries),
    // when there were any: WrongItemPages with the list.
    void showOtherItems(const QStringList &entries) const;

    UserInterface &m_ui;
    WebClient &m_client;

private:
    TextFunction m_text;
    QTimer *m_grace;
    int m_graceMs = 2000;
    bool m_running = false;
    bool m_continue = false;
};

} // namespace bidlark
