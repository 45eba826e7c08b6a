/*
 * Turns SIGTERM and SIGINT into Qt signals through a socket pair. The handler writes the signal
 * number as one byte into one end. A QSocketNotifier on the other end wakes the event loop, where
 * onReadable emits terminationRequested once for each byte. The pair and the handlers belong to
 * the watcher that created the pair, and its destructor restores the default handlers and closes
 * both ends.
 */
#include "gui/app/signalwatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bidlark::gui {

namespace {

// -1 in both means no watcher holds the pair.
int g_fds[2] = {-1, -1};

extern "C" void onTerminationSignal(int sig)
{
    const char c = static_cast<char>(sig);
    // write may change errno, which the interrupted code could be reading, so it is put back.
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &c, 1);
    errno = saved;
}

} // namespace

SignalWatcher::SignalWatcher(QObject *parent) : QObject(parent)
{
    // While a pair exists, a later watcher stays inactive with no notifier; a failed socketpair
    // also leaves it inactive.
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_fds[1], F_SETFL, ::fcntl(g_fds[1], F_GETFL) | O_NONBLOCK);

    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::onReadable);

    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes the system calls the signal interrupted instead of failing them with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    if (!m_notifier)
        return;
    // The handlers go back to the default before the ends close, so no handler writes to a closed
    // descriptor.
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void SignalWatcher::onReadable()
{
    char buf[16];
    const ssize_t n = ::read(g_fds[1], buf, sizeof buf);
    // A failed read returns -1 and emits nothing.
    for (ssize_t i = 0; i < n; ++i)
        emit terminationRequested(buf[i]);
}

} // namespace bidlark::gui
