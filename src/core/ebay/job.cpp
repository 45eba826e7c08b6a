/*
 * Turns fetch and storage failures into user messages and holds the run state of a long job. A
 * text function maps a text id to a format string; when the format is empty, built-in or reply
 * text is used instead. A run goes from beginRun to endRun. In between, cancel clears the continue
 * flag and, while a request is busy, starts a single-shot grace timer that aborts the client
 * unless requestAnswered stops it first.
 */
#include "core/ebay/job.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/webclient.h"

#include <QTimer>

namespace bidlark {

QString FetchErrorMessage(const FetchResult &result, const std::function<QString(int)> &text)
{
    // When there is no text function or the id has no text, the fetch's own errorText is shown and
    // the arguments are dropped.
    const auto format = [&](int id, const QList<QVariant> &args) {
        const QString f = text ? text(id) : QString();
        return f.isEmpty() ? result.errorText : FormatText(f, args);
    };
    const QString address = result.url.toDisplayString();
    switch (result.error) {
    case FetchError::None:
        return QString();
    case FetchError::Connection:
    case FetchError::Timeout:
        return format(TextId::ConnectionFailed, {});
    case FetchError::Deadline:
        // The limit is rounded up to whole seconds, so 1500 gives 2 and 1000 gives 1.
        return format(TextId::PageTooSlow, {address, int((result.limit + 999) / 1000)});
    case FetchError::TooLarge: {
        const qint64 mb = 1024 * 1024;
        // At 1 MB or more the limit shows whole megabytes, truncated, so 1572864 shows "1 MB".
        // Below that it shows whole KB, so 500000 shows "488 KB".
        const QString size = result.limit >= mb ? QStringLiteral("%1 MB").arg(result.limit / mb)
                                                : QStringLiteral("%1 KB").arg(result.limit / 1024);
        return format(TextId::PageTooLarge, {address, size});
    }
    case FetchError::BadAnswer:
        return format(TextId::AnswerUnusable, {result.errorText});
    case FetchError::HttpStatus:
        return format(TextId::HttpError, {result.httpStatus, result.httpReason, address});
    case FetchError::Aborted:
        break;
    }
    return result.errorText;
}

QString StorageFailureMessage(const QString &sqliteText, const std::function<QString(int)> &text)
{
    const QString format = text ? text(TextId::StorageFailed) : QString();
    if (format.isEmpty())
        return QStringLiteral("The database cannot be written: %1").arg(sqliteText);
    return FormatText(format, {sqliteText});
}

Job::Job(UserInterface &ui, WebClient &client, QObject *parent)
    : QObject(parent), m_ui(ui), m_client(client), m_grace(new QTimer(this))
{
    m_grace->setSingleShot(true);
    // The abort happens only if the job is still running when the grace runs out.
    connect(m_grace, &QTimer::timeout, this, [this] {
        if (m_running)
            m_client.abort();
    });
}

Job::~Job() = default;

void Job::cancel()
{
    // The grace starts only when a request is busy and no grace is already counting, so repeated
    // cancels do not extend it.
    if (!m_running)
        return;
    m_continue = false;
    if (m_client.isBusy() && !m_grace->isActive())
        m_grace->start(m_graceMs);
}

bool Job::beginRun()
{
    // A second call during a run is refused without touching any state or emitting any signal.
    if (m_running)
        return false;
    m_running = true;
    m_continue = true;
    emit runningChanged(true);
    emit started();
    return true;
}

bool Job::endRun()
{
    if (!m_running)
        return false;
    m_running = false;
    m_grace->stop();
    if (m_client.isBusy())
        m_client.abort();
    emit runningChanged(false);
    return true;
}

void Job::requestStarted()
{
    // A cancel that came while the client was idle started no grace, so the newly started request
    // gets it here.
    if (m_running && !m_continue)
        cancel();
}

void Job::requestAnswered()
{
    // Stopping the grace here means an answer that arrives in time is still used after a cancel.
    m_grace->stop();
}

QString Job::textOr(int id, const QString &fallback) const
{
    const QString t = text(id);
    return t.isEmpty() ? fallback : t;
}

void Job::showError(const QString &message) const
{
    m_ui.showMessageBox(message, text(TextId::CaptionError), MbError);
}

QString Job::fetchErrorMessage(const FetchResult &result) const
{
    return FetchErrorMessage(result, m_text);
}

void Job::showOtherItems(const QStringList &entries) const
{
    if (entries.isEmpty())
        return;
    const QString list = entries.join(QStringLiteral(", "));
    const QString format = text(TextId::WrongItemPages);
    showError(format.isEmpty() ? tr("Item pages that showed another item number were not stored: %1").arg(list)
                               : FormatText(format, {list}));
}

} // namespace bidlark
