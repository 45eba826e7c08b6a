#pragma once

#include <QObject>

class QSocketNotifier;

namespace bidlark::gui {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (the self-pipe pattern), so that
// the end of a desktop session or a Ctrl+C runs the window's normal close protocol.
class SignalWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignalWatcher)

public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace bidlark::gui
