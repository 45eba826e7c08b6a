#pragma once

#include "core/analysis/itemfilter.h"
#include "core/app/datapaths.h"
#include "core/app/language.h"
#include "core/app/settings.h"
#include "core/store/database.h"
#include "gui/app/featurepage.h"
#include "gui/app/qttranslation.h"
#include "gui/app/services.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;

namespace bidlark {
class UserInterface;
}

namespace bidlark::gui {

class CommandRegistry;
class HelpWindow;
class JobCoordinator;
class TrayIcon;

// Where one main window finds its files. The program takes them from its own path; tests give
// temporary folders so that several windows can run side by side.
struct MainWindowConfig
{
    bidlark::DataLocation location; // settings, database and generated page
    QString runtimeFolder;          // holds language/ and help/

    static MainWindowConfig forProgram(const QString &programPath);
};

// The program's one main window: the frame that hosts the feature pages. It owns the shared
// services (database, language pack, settings, commands, jobs), builds the menus, the tool
// bar, the page controls, the progress strip and the status bar, and runs the start-up and
// close protocols. Each feature lives in its own page class (gui/store, gui/ebay,
// gui/analysis, gui/alerts, gui/extras), which owns its widgets, connects its commands by name
// and reports its jobs to the job coordinator.
class TFrmMainBL2 final : public QMainWindow, private PageHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmMainBL2)

public:
    enum class StartResult {
        Ok,
        CannotOpenDatabase, // DatabaseCannotOpen was shown: the program ends at once
        EndAtLoopStart      // a table check was refused or failed: end when the loop starts
    };

    // ui: where message boxes go; nullptr gives the window its own message boxes.
    explicit TFrmMainBL2(const MainWindowConfig &config, UserInterface *ui = nullptr,
                         QWidget *parent = nullptr);
    ~TFrmMainBL2() override;

    StartResult startResult() const { return m_startResult; }
    const MainWindowConfig &config() const { return m_config; }

    // Shared services.
    Database &database() { return m_db; }
    const Language *language() const { return m_language.get(); }
    const QtTranslation &qtTranslation() const { return m_qtTranslation; }
    QString LangText(int id) const { return bidlark::LangText(m_language.get(), id); }
    Settings &settings() { return m_settings; }
    ItemFilter &itemFilter() { return m_itemFilter; }
    CommandRegistry &commands() const { return *m_commands; }
    JobCoordinator &jobs() const { return *m_jobs; }
    TrayIcon *trayIcon() const { return m_tray; }
    bool trayIconShown() const { return m_trayIconShown; }

    // The feature page of that class.
    template <class Page> Page *page() const
    {
        for (FeaturePage *p : m_pages)
            if (auto *found = qobject_cast<Page *>(p))
                return found;
        return nullptr;
    }

    // Recomputes the enabled state of the commands from the program's state.
    void RefreshActionStates();
    void LoadLanguage();
    // The options dialog's language change: loads the pack and applies it.
    void ChangeLanguage(const QString &name);
    QString HelpFileName() const;
    // The help page inside the program (F1); nullptr until first shown.
    HelpWindow *helpWindow() const { return m_help; }
    void bringToFront(); // a second start of the program asked for us
    // The end of the session (SIGTERM, SIGINT): running jobs are stopped without a question, the
    // window waits for their current step (a few seconds at most) and closes normally.
    void terminate();
    // The close protocol has run to its end: the database is closed and the settings written.
    bool isShutDown() const { return m_shutDown; }

signals:
    // The close protocol has shut everything down: the settings are written.
    void shutDownDone();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // PageHost
    MainPage mainPage() const override;
    void showMainPage(MainPage page) override;
    DataPage dataPage() const override;
    void showDataPage(DataPage page) override;
    void setDataPageVisible(DataPage page, bool visible) override;
    void showStatus(const QString &text) override;
    void refreshCommandStates() override { RefreshActionStates(); }
    QWidget *dialogParent() override { return this; }

    template <class Page, class... Args> Page *addPage(Args &&...args);
    void createPages();
    void createFrame();
    void createToolBars();
    void createStrip();
    void placeTabs();
    void startUp();
    void applyWindowSettings();
    void collectWindowSettings();
    void shutDown();
    void pageMainChange();
    void pageDataChange();
    void Timer1Timer();
    void onJobStarted(const QString &name);
    void onJobProgress(int percent, const QString &label);
    void showHelp();
    void onApplicationMinimized();
    void onApplicationRestored();
    void mnuRestoreClick();
    void mnuTBCloseClick();

    MainWindowConfig m_config;
    std::unique_ptr<UserInterface> m_ownUi;
    UserInterface *m_ui = nullptr;
    Database m_db;
    std::unique_ptr<Language> m_language;
    QtTranslation m_qtTranslation;
    Settings m_settings;
    ItemFilter m_itemFilter;
    CommandRegistry *m_commands = nullptr;
    JobCoordinator *m_jobs = nullptr;
    std::unique_ptr<Services> m_services;
    QList<FeaturePage *> m_pages;
    QList<PageTab> m_tabs;
    std::optional<ProgramState> m_appliedState; // what the commands' enabled state was made from

    QToolBar *m_toolBar = nullptr;
    QToolBar *m_addressBar = nullptr;
    QTabWidget *m_pageMain = nullptr;
    QTabWidget *m_pageData = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_strip = nullptr;
    QLabel *m_stripCaption = nullptr;
    QProgressBar *m_stripBar = nullptr;
    QLabel *m_stripLabel = nullptr;
    QLabel *m_statusPanel = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_terminateTimer = nullptr;
    TrayIcon *m_tray = nullptr;
    HelpWindow *m_help = nullptr;

    StartResult m_startResult = StartResult::Ok;
    bool m_shutDown = false;
    bool m_terminating = false;
    bool m_wasMinimized = false;
    bool m_trayIconShown = false;
};

} // namespace bidlark::gui
