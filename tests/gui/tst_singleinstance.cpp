/*
 * Tests SingleInstance, which lets a later copy of the program reach a running one through a local
 * socket named by a file path in a temporary folder. A copy either listens under the name or sends
 * a message to whoever listens there. claim combines the two: it returns true when this copy
 * should run and false after handing its message to a running copy. A send blocks up to its
 * timeout, so each hand-over runs the sender on a QThread while the test's event loop lets the
 * listener accept and emit messageReceived.
 */
#include "gui/app/singleinstance.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using bidlark::gui::SingleInstance;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    // m_dir is made once with the test object and shared by every test, so each test uses its own
    // socket name inside it.
    void init() { QVERIFY(m_dir.isValid()); }

    void secondCopyReachesTheFirst()
    {
        const QString name = m_dir.filePath(QStringLiteral("instance"));
        SingleInstance first(name);
        // With nobody listening yet, the send fails within its 200 ms.
        QVERIFY(!first.sendToRunning(SingleInstance::kBringToFront, 200));
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        // The second copy blocks while it waits; run it where the first can answer.
        bool sent = false;
        // The lambda captures name and sent by reference; both outlive the thread because the test
        // waits for it before leaving scope.
        QThread *second = QThread::create([&] {
            SingleInstance other(name);
            sent = other.sendToRunning(SingleInstance::kBringToFront, 3000);
        });
        second->start();
        // QTRY_COMPARE spins the event loop until its timeout, and that lets first accept the
        // connection while the thread sits blocked in sendToRunning.
        QTRY_COMPARE(received.count(), 1);
        QVERIFY(second->wait(5000));
        // QThread::create gives a thread with no parent, so it is deleted here after wait has
        // returned.
        delete second;
        QVERIFY(sent);
        // The signal's first argument is the message as an int; kBringToFront is expected to
        // arrive as 1026.
        QCOMPARE(received.at(0).at(0).toInt(), 1026);

        // A second listener for the same name is refused while the first lives.
        SingleInstance third(name);
        QVERIFY(!third.listen());
    }

    void staleNameDoesNotBlock()
    {
        // A copy that crashed leaves its socket file behind with nobody listening.
        const QString name = m_dir.filePath(QStringLiteral("stale"));
        // Makes a stale socket file by hand: bind creates the file, and closing without listen
        // leaves it with nobody accepting.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        // sun_path has a fixed size, and the path must leave room for the terminating zero that
        // the zeroed struct supplies.
        QVERIFY(path.size() < static_cast<int>(sizeof addr.sun_path));
        memcpy(addr.sun_path, path.constData(), path.size());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
        QVERIFY(QFile::exists(name));

        SingleInstance next(name);
        // Connecting to the leftover file fails, so the send returns false instead of waiting for
        // an answer.
        QVERIFY(!next.sendToRunning(SingleInstance::kBringToFront, 300));
        // listen has to take over the name although its file already exists.
        QVERIFY(next.listen());
        QVERIFY(next.isListening());
    }

    // The program's start: run when nobody answers, even where the name cannot be taken.
    void claimWithoutRunningCopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listening");
        QTest::newRow("free name") << QStringLiteral("free") << true;
        // No socket can be made in a missing folder, so claim still returns true but the copy does
        // not listen.
        QTest::newRow("folder that does not exist") << QStringLiteral("no/such/folder/instance") << false;
    }
    void claimWithoutRunningCopy()
    {
        QFETCH(QString, name);
        QFETCH(bool, listening);
        SingleInstance copy(m_dir.filePath(name));
        QVERIFY(copy.claim(SingleInstance::kBringToFront));
        QCOMPARE(copy.isListening(), listening);
    }

    void claimHandsOverToRunningCopy()
    {
        const QString name = m_dir.filePath(QStringLiteral("claimed"));
        SingleInstance first(name);
        QVERIFY(first.claim(SingleInstance::kBringToFront));
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        // -1 shows the thread never ran claim; 0 means claim returned false, the hand-over case.
        int claimed = -1;
        QThread *second = QThread::create([&] {
            SingleInstance other(name);
            claimed = other.claim(SingleInstance::kBringToFront) ? 1 : 0;
        });
        second->start();
        QTRY_COMPARE(received.count(), 1);
        QVERIFY(second->wait(5000));
        delete second;
        // The second copy has to yield, and the first keeps listening after serving it.
        QCOMPARE(claimed, 0);
        QVERIFY(first.isListening());
    }

    void defaultNameNamesClassAndUser()
    {
        // Without the variable, the name starts with TFrmMainBL2-; with it, the value is used as
        // it stands. It is unset afterwards so later tests see the default.
        qunsetenv("BIDLARK_INSTANCE_NAME");
        QVERIFY(SingleInstance::defaultServerName().startsWith(QLatin1String("TFrmMainBL2-")));
        qputenv("BIDLARK_INSTANCE_NAME", "custom-name");
        QCOMPARE(SingleInstance::defaultServerName(), QStringLiteral("custom-name"));
        qunsetenv("BIDLARK_INSTANCE_NAME");
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
