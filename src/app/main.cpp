/*
 * Starts the program: it sets environment variables for the browser pane's engine, creates the
 * application object, and ends at once when a copy already running accepts the single-instance
 * claim. It then builds the main window from the program's path and ends with 1 if the database
 * cannot be opened. Messages from later copies, termination signals and the window's finished
 * shutdown are wired to the window and the event loop, which it then runs.
 */
#include "gui/app/bidlarkapplication.h"
#include "gui/app/signalwatcher.h"
#include "gui/app/singleinstance.h"
#include "gui/app/tfrmmainbl2.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <unistd.h>

namespace {

// The browser pane's engine refuses to run as root with its sandbox on, and wants a private
// runtime folder; both must be settled before the application object exists.
void prepareEnvironment()
{
    // This applies only when running as root and no flags are set yet, so a value the user gave is
    // kept as it is.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // When the runtime folder is unset or missing, one is made per user id under the temp folder,
    // readable only by its owner; for example, uid 1000 gives "<temp>/bidlark-runtime-1000".
    if (runtime.isEmpty() || !QDir(runtime).exists()) {
        const QString folder = QDir::tempPath() + QStringLiteral("/bidlark-runtime-") + QString::number(::getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    prepareEnvironment();
    // Qt requires this attribute to be set before the application object is constructed, so this
    // line cannot move below the next one.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    bidlark::gui::BidlarkApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bidlark"));

    // A copy already runs: bring it to the front and end before touching any of our files.
    bidlark::gui::SingleInstance instance(bidlark::gui::SingleInstance::defaultServerName());
    if (!instance.claim(bidlark::gui::SingleInstance::kBringToFront))
        return 0;

    bidlark::gui::TFrmMainBL2 window(bidlark::gui::MainWindowConfig::forProgram(QCoreApplication::applicationFilePath()));
    // This exit happens before the window is shown or any signal is connected.
    if (window.startResult() == bidlark::gui::TFrmMainBL2::StartResult::CannotOpenDatabase)
        return 1;

    QObject::connect(&instance, &bidlark::gui::SingleInstance::messageReceived, &window, [&window](int message) {
        if (message == bidlark::gui::SingleInstance::kBringToFront)
            window.bringToFront();
    });
    bidlark::gui::SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &bidlark::gui::SignalWatcher::terminationRequested, &window,
                     [&window] { window.terminate(); });
    // The connection is queued, so quit runs from the event loop after the emitter of shutDownDone
    // has returned, not inside it.
    QObject::connect(&window, &bidlark::gui::TFrmMainBL2::shutDownDone, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    window.show();
    // The window is still shown, and the zero-delay quit makes exec return as soon as the loop
    // starts.
    if (window.startResult() == bidlark::gui::TFrmMainBL2::StartResult::EndAtLoopStart)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
