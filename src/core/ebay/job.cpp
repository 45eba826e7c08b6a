#include "core/ebay/job.h"

#include "core/app/userinterface.h"
#include "core/ebay/webclient.h"

#include <QTimer>

namespace bidlark {

QString FetchErrorMessage(const FetchResult &result, const std::function<QString(int)> &text)
{
    switch (result.error) {
    case FetchError::None:
        return QString();
    case FetchError::Connection:
    case FetchError::Timeout: {
        const QString message = text ? text(1067) : QString();
        return message.isEmpty() ? result.errorText : message;
    }
    case FetchError::HttpStatus:
    case FetchError::Aborted:
        break;
    }
    return result.errorText;
}

Job::Job(UserInterface &ui, WebClient &client, QObject *parent)
    : QObject(parent), m_ui(ui), m_client(client), m_grace(new QTimer(this))
{
    m_grace->setSingleShot(true);
    connect(m_grace, &QTimer::timeout, this, [this] {
        if (m_running)
            m_client.abort();
    });
}

Job::~Job() = default;

void Job::cancel()
{
    if (!m_running)
        return;
    m_continue = false;
    if (m_client.isBusy() && !m_grace->isActive())
        m_grace->start(m_graceMs);
}

bool Job::beginRun()
{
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
    if (m_running && !m_continue)
        cancel();
}

void Job::requestAnswered()
{
    m_grace->stop();
}

QString Job::textOr(int id, const QString &fallback) const
{
    const QString t = text(id);
    return t.isEmpty() ? fallback : t;
}

void Job::showError(const QString &message) const
{
    m_ui.showMessageBox(message, text(1185), MbError);
}

QString Job::fetchErrorMessage(const FetchResult &result) const
{
    return FetchErrorMessage(result, m_text);
}

} // namespace bidlark
