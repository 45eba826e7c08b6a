// Start-up of the main window: everything from the constructor (settings, language pack,
// database open and checks, tree fill, page handling) to the first painted frame, offscreen.
//
// "NewUser" starts with no files at all (the database and its schema are created); "BigDatabase"
// opens a database made by the generator, whose tree holds 20 categories and 500 products:
//   bidlark-gendb --items 1000000 --out /tmp/bidlark-1m.db
//   BIDLARK_BENCH_DB=/tmp/bidlark-1m.db bench_startup

#include "gui/app/tfrmmainbl2.h"

#include "core/app/userinterface.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdlib>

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
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
