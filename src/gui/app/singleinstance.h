#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace bidlark::gui {

// Keeps the program to one copy per user. The first copy listens on a local socket named after
// the main window's class and the user; a later copy finds it, sends it message 1026 and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    static constexpr int kBringToFront = 1026;

    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "TFrmMainBL2-<user>", or the name in BIDLARK_INSTANCE_NAME (tests run copies side by side).
    static QString defaultServerName();

    // True when another copy answers: it has been sent `message`.
    bool sendToRunning(int message, int timeoutMs = 1000);
    // Starts listening; a name left behind by a copy that crashed is taken over. False when the
    // name cannot be taken (another copy started at the same moment, or the folder is not ours).
    bool listen();
    bool isListening() const;
    // The start of the program: true when this copy is the one to run (it listens, or cannot
    // listen and finds nobody to hand over to); false when a running copy, even one that
    // started in the same moment, has been sent `message` and this copy should end.
    bool claim(int message);
    QString serverName() const { return m_serverName; }

signals:
    void messageReceived(int message);

private:
    void onNewConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace bidlark::gui
