// Takes the pictures of the help pages: the options dialog and the about box in each shipped
// language, drawn by the program's own classes. Run by scripts/helpshots.sh under Xvfb.
//
// bidlark_helpshots <resources folder> <output folder>
#include "core/app/settings.h"
#include "core/app/versioninfo.h"
#include "gui/app/optionspage.h"
#include "gui/app/tdlgabout.h"
#include "gui/app/tdlgoptions.h"
#include "gui/app/tfrmmainbl2.h"
#include "support/recordingui.h"
#include "windowfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace bidlark;
using namespace bidlark::gui;

namespace {

bool save(QWidget *w, const QString &file)
{
    const bool ok = w->grab().save(file, "PNG");
    QTextStream(stderr) << (ok ? "wrote " : "cannot write ") << file << Qt::endl;
    return ok;
}

bool shoot(const QString &resources, const QString &out, const QString &language)
{
    QTemporaryDir dir;
    const MainWindowConfig config = windowConfig(dir);
    QDir().mkpath(config.runtimeFolder + QStringLiteral("/language"));
    for (const char *pack : {"german", "english"})
        QFile::copy(resources + QStringLiteral("/language/%1.lang").arg(QLatin1String(pack)),
                    config.runtimeFolder + QStringLiteral("/language/%1.lang").arg(QLatin1String(pack)));
    Settings settings;
    settings.language = language;
    settings.autoTime = 30;
    settings.updateStart = true;
    if (!settings.saveFile(config.location.iniFile))
        return false;

    RecordingUi ui;
    TFrmMainBL2 window(config, &ui);
    window.show();
    bool ok = true;
    const QString prefix = out + QLatin1Char('/') + language + QLatin1Char('-');
    OptionsPage *options = window.page<OptionsPage>();
    QObject::connect(options, &OptionsPage::dialogShown, options, [&](TDlgOptions *dlg) {
        auto *pages = dlg->findChild<QTabWidget *>(QStringLiteral("pageOptions"));
        const char *names[] = {"options-general", "options-proxy", "options-statistics", "options-columns"};
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            ok = save(dlg, prefix + QLatin1String(names[i]) + QStringLiteral(".png")) && ok;
        }
        dlg->reject();
    });
    options->ShowOptions(0);

    TDlgAbout about(&window, MyVersionInfo());
    about.ApplyLanguage([&window](int id) { return window.LangText(id); });
    about.show();
    QApplication::processEvents();
    ok = save(&about, prefix + QStringLiteral("about.png")) && ok;
    about.close();
    window.close();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: bidlark_helpshots RESOURCES OUTPUT" << Qt::endl;
        return 2;
    }
    bool ok = true;
    for (const char *language : {"german", "english"})
        ok = shoot(args.at(1), args.at(2), QString::fromLatin1(language)) && ok;
    return ok ? 0 : 1;
}
