#include "gui/app/singleinstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace bidlark::gui {

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    const QString fromEnv = qEnvironmentVariable("BIDLARK_INSTANCE_NAME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(::getuid());
    return QStringLiteral("TFrmMainBL2-") + user;
}

bool SingleInstance::sendToRunning(int message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(QByteArray::number(message) + '\n');
    socket.waitForBytesWritten(timeoutMs);
    // Wait for the first copy to read the message before we go away.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    }
    // Listening would take the name over even from a live copy, so make sure nobody answers
    // first. A copy that crashed left a dead socket file behind, which is removed.
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(300)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(m_serverName);
    return m_server->listen(m_serverName);
}

bool SingleInstance::claim(int message)
{
    if (sendToRunning(message))
        return false;
    if (listen())
        return true;
    // Another copy took the name between our look and our listen: hand over to it.
    return !sendToRunning(message);
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                bool ok = false;
                const int message = socket->readLine().trimmed().toInt(&ok);
                socket->write("ok\n");
                if (ok)
                    emit messageReceived(message);
            }
            if (socket->bytesAvailable() > 64) // no message of ours is that long
                socket->abort();
        });
    }
}

} // namespace bidlark::gui
