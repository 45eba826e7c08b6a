// Start-up as the user waits for it: the whole process, from its start (loading the program and
// its libraries, the application object, the platform plug-in) through the main window's start
// (settings, language pack, database open and checks, tree fill, page handling) to the first
// painted frame, offscreen ("Process" benchmarks: the benchmark starts itself as that process).
// BM_StartUp_NewUser and BM_StartUp_BigDatabase time the window's part alone, inside one process.
//
// "NewUser" starts with no files at all (the database and its schema are created); "BigDatabase"
// opens a database made by the generator, whose tree holds 20 categories and 500 products:
//   bidlark-gendb --items 1000000 --out /tmp/bidlark-1m.db
//   BIDLARK_BENCH_DB=/tmp/bidlark-1m.db bench_startup

#include "gui/app/tfrmmainbl2.h"

#include "core/app/userinterface.h"

#include <benchmark/benchmark.h>

#include "gui/app/bidlarkapplication.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

using bidlark::gui::MainWindowConfig;
using bidlark::gui::TFrmMainBL2;

namespace {

MainWindowConfig configIn(const QString &folder, const QString &dbFile)
{
    MainWindowConfig c;
    c.location.folder = folder;
    c.location.iniFile = QDir(folder).filePath(QStringLiteral("bidlark.ini"));
    c.location.dbFile = dbFile;
    c.location.htmFile = QDir(folder).filePath(QStringLiteral("bidlark.htm"));
    c.runtimeFolder = QStringLiteral(BIDLARK_RUNTIME_DIR);
    return c;
}

// Builds the window, shows it and lets it paint once; the window is gone again at the end.
int startWindow(const MainWindowConfig &config)
{
    bidlark::SilentUserInterface ui;
    TFrmMainBL2 window(config, &ui);
    window.show();
    QApplication::processEvents();
    return window.findChild<QTreeWidget *>(QStringLiteral("tv"))->topLevelItemCount();
}

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The child process: the program's start-up in the given folder and database; at the first
// painted frame it writes the monotonic clock to stdout and ends.
int childMain(int argc, char **argv, const QString &folder, const QString &dbFile)
{
    bidlark::gui::BidlarkApplication app(argc, argv);
    bidlark::SilentUserInterface ui;
    TFrmMainBL2 window(configIn(folder, dbFile), &ui);
    struct FirstPaint : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && !seen) {
                seen = true;
                // The frame is whole once every widget of this pass has painted.
                QTimer::singleShot(0, [] {
                    std::printf("%lld\n", static_cast<long long>(monotonicNs()));
                    std::fflush(stdout);
                    ::_exit(0);
                });
            }
            return false;
        }
    } firstPaint;
    app.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}

// Starts this program as the child and returns the milliseconds to its first frame (-1 on failure).
double processToFirstFrame(const QString &folder, const QString &dbFile)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child"), folder, dbFile});
    const qint64 started = monotonicNs();
    child.start();
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const qint64 painted = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? (painted - started) / 1e6 : -1;
}

void BM_StartUp_Process_NewUser(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const double ms = processToFirstFrame(dir.path(), dir.filePath(QStringLiteral("bidlark.db")));
        if (ms < 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartUp_Process_NewUser)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartUp_Process_BigDatabase(benchmark::State &state)
{
    const char *env = std::getenv("BIDLARK_BENCH_DB");
    const QString db = QString::fromLocal8Bit(env ? env : "/tmp/bidlark-1m.db");
    if (!QFileInfo::exists(db)) {
        state.SkipWithError("no database: set BIDLARK_BENCH_DB to one made by bidlark-gendb");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        const double ms = processToFirstFrame(dir.path(), db);
        if (ms < 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartUp_Process_BigDatabase)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartUp_NewUser(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const MainWindowConfig config = configIn(dir.path(), dir.filePath(QStringLiteral("bidlark.db")));
        state.ResumeTiming();
        benchmark::DoNotOptimize(startWindow(config));
    }
}
BENCHMARK(BM_StartUp_NewUser)->Unit(benchmark::kMillisecond);

void BM_StartUp_BigDatabase(benchmark::State &state)
{
    const char *env = std::getenv("BIDLARK_BENCH_DB");
    const QString db = QString::fromLocal8Bit(env ? env : "/tmp/bidlark-1m.db");
    if (!QFileInfo::exists(db)) {
        state.SkipWithError("no database: set BIDLARK_BENCH_DB to one made by bidlark-gendb");
        return;
    }
    QTemporaryDir dir;
    const MainWindowConfig config = configIn(dir.path(), db);
    for (auto _ : state)
        benchmark::DoNotOptimize(startWindow(config));
}
BENCHMARK(BM_StartUp_BigDatabase)->Unit(benchmark::kMillisecond);

// The offscreen platform warns about every window it cannot size by hints; that is no news.
QtMessageHandler g_standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")) && g_standardHandler)
        g_standardHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(quietHandler);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
