// Starts the built desktop program as a user would, on the X display the test runs under.
#include "core/app/userinterface.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_program;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // The window needs no OpenGL. Mesa's drivers, loaded for it and unloaded at exit, leave
        // an allocation LeakSanitizer cannot name, so it cannot be suppressed by library.
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        env.insert(QStringLiteral("BIDLARK_INSTANCE_NAME"), m_dir.filePath(QStringLiteral("instance")));
        return env;
    }

    static bool copyFolder(const QString &from, const QString &to)
    {
        QDir src(from);
        if (!src.exists())
            return true;
        QDir().mkpath(to);
        for (const QString &name : src.entryList(QDir::Files))
            if (!QFile::copy(src.filePath(name), QDir(to).filePath(name)))
                return false;
        return true;
    }

    // Waits for a top-level window of this process whose title contains this text; its window
    // id, or empty when it did not appear in time. Asking by process keeps a window that an
    // earlier, killed copy left for a moment from being taken for the new one.
    static QByteArray waitForWindow(const QProcess &process, const QString &title, int timeoutMs)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(process.processId()), QStringLiteral("--name"),
                      title});
        if (!search.waitForFinished(timeoutMs)) {
            search.kill();
            search.waitForFinished();
            return {};
        }
        return search.exitCode() == 0 ? search.readAllStandardOutput().trimmed().split('\n').value(0)
                                      : QByteArray();
    }

    // The title the window manager shows.
    static QString windowTitle(const QByteArray &window)
    {
        QProcess name;
        name.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::fromLatin1(window)});
        name.waitForFinished(5000);
        return QString::fromUtf8(name.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (run through ctest, which starts xvfb-run)");
        // A fresh folder holding only the program and its runtime files, as a new user has it.
        const QFileInfo built(QStringLiteral(BIDLARK_PROGRAM));
        m_program = m_dir.filePath(QStringLiteral("bidlark"));
        QVERIFY(QFile::copy(built.absoluteFilePath(), m_program));
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFile::ExeOwner));
        QVERIFY(copyFolder(built.absolutePath() + QStringLiteral("/language"),
                           m_dir.filePath(QStringLiteral("language"))));
        QVERIFY(copyFolder(built.absolutePath() + QStringLiteral("/help"),
                           m_dir.filePath(QStringLiteral("help"))));
        QDir().mkpath(QStringLiteral(BIDLARK_TEST_OUTPUT_DIR));
    }

    void startSecondStartAndTerminate()
    {
        const QString ini = m_dir.filePath(QStringLiteral("bidlark.ini"));
        const QString db = m_dir.filePath(QStringLiteral("bidlark.db"));

        QProcess first;
        first.setProcessEnvironment(environment());
        first.setWorkingDirectory(QDir::tempPath());
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(m_program, {});
        QVERIFY(first.waitForStarted());
        const QByteArray window = waitForWindow(first, QStringLiteral("Bidlark 2.1"), 30000);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        QCOMPARE(windowTitle(window), QStringLiteral("Bidlark 2.1"));

        const QString shot = QStringLiteral(BIDLARK_TEST_OUTPUT_DIR "/program-start.png");
        QFile::remove(shot);
        QCOMPARE(QProcess::execute(QStringLiteral("import"),
                                   {QStringLiteral("-window"), QStringLiteral("root"), shot}),
                 0);
        QVERIFY(QFileInfo(shot).size() > 0);

        QVERIFY(QFile::exists(db));
        QVERIFY2(!QFile::exists(ini), "nothing is written at start-up");
        const QDateTime dbTime = QFileInfo(db).lastModified();

        // A second start hands over to the first and ends at once with 0.
        QProcess second;
        second.setProcessEnvironment(environment());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer timer;
        timer.start();
        second.start(m_program, {});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        qInfo("second start ended after %lld ms", timer.elapsed());
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(QFileInfo(db).lastModified(), dbTime);

        // The end of a session: SIGTERM runs the close protocol, which writes the settings.
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(QFile::exists(ini));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("[PRG]"));
        QVERIFY(text.contains("wnd_state=0"));
        QVERIFY(text.contains("Language=german"));

        // The next start finds no stale instance in its way.
        QProcess third;
        third.setProcessEnvironment(environment());
        third.setProcessChannelMode(QProcess::ForwardedChannels);
        third.start(m_program, {});
        QVERIFY(third.waitForStarted());
        QVERIFY2(!waitForWindow(third, QStringLiteral("Bidlark 2.1"), 30000).isEmpty(),
                 "the window did not appear again");
        ::kill(static_cast<pid_t>(third.processId()), SIGINT);
        QVERIFY(third.waitForFinished(15000));
        QCOMPARE(third.exitCode(), 0);
    }

    // A copy that crashed leaves its instance name behind; the next start must run all the same.
    void startAfterCrash()
    {
        QProcess crashed;
        crashed.setProcessEnvironment(environment());
        crashed.setProcessChannelMode(QProcess::ForwardedChannels);
        crashed.start(m_program, {});
        QVERIFY(crashed.waitForStarted());
        QVERIFY2(!waitForWindow(crashed, QStringLiteral("Bidlark 2.1"), 30000).isEmpty(),
                 "the main window did not appear");
        ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);
        QVERIFY(crashed.waitForFinished(15000));
        QVERIFY2(QFileInfo::exists(m_dir.filePath(QStringLiteral("instance"))),
                 "the crash left no name behind");

        QProcess next;
        next.setProcessEnvironment(environment());
        next.setProcessChannelMode(QProcess::ForwardedChannels);
        next.start(m_program, {});
        QVERIFY(next.waitForStarted());
        QVERIFY2(!waitForWindow(next, QStringLiteral("Bidlark 2.1"), 30000).isEmpty(),
                 "the next start did not show its window");
        QCOMPARE(next.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(next.processId()), SIGTERM);
        QVERIFY(next.waitForFinished(15000));
        QCOMPARE(next.exitCode(), 0);
    }

    // The end of the session during an update whose page never comes: no question holds the
    // program, it stops the run and ends within a few seconds, the settings written.
    void terminateDuringAnUpdate()
    {
        // A site that takes the connection and never answers.
        QTcpServer site;
        QVERIFY(site.listen(QHostAddress::LocalHost));
        {
            bidlark::Database db;
            bidlark::SilentUserInterface silent;
            QVERIFY(bidlark::Schema::openDatabase(db, m_dir.filePath(QStringLiteral("bidlark.db")), silent,
                                                  [](int) { return QString(); })
                    == bidlark::Schema::OpenResult::Ok);
            QVERIFY(db.exec(QStringLiteral("update ebayurls set itemurl = 'http://127.0.0.1:%1/item?n=' "
                                           "where country = 'USA'")
                                .arg(site.serverPort())));
            QVERIFY(db.exec(QStringLiteral("insert into item (nummer, bezeichnung, preis, menge, anz_gebote, "
                                           "beendet, kaufart, ende, produkt_id, seller) values (9001, 'x', 1.0, 1, "
                                           "0, 'N', 'N', 37000.0, 1, 'hans')")));
        }
        const QString ini = m_dir.filePath(QStringLiteral("bidlark.ini"));
        QFile::remove(ini);
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[PRG]\nupdate_start=1\n");
        }

        QProcess program;
        program.setProcessEnvironment(environment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(m_program, {});
        QVERIFY(program.waitForStarted());
        // The first timer tick (ten seconds after start) starts the update: its request arrives.
        QVERIFY2(site.waitForNewConnection(40000), "the update did not start");
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(15000));
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("wnd_state="));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
