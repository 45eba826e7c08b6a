#include "gui/app/tfrmmainbl2.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/store/schema.h"
#include "gui/alerts/alarmpage.h"
#include "gui/app/aboutpage.h"
#include "gui/analysis/chartpage.h"
#include "gui/analysis/statisticspage.h"
#include "gui/app/commandregistry.h"
#include "gui/app/guiuserinterface.h"
#include "gui/app/helpwindow.h"
#include "gui/app/imagelists.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/optionspage.h"
#include "gui/app/trayicon.h"
#include "gui/ebay/bookmarkpage.h"
#include "gui/ebay/browserpage.h"
#include "gui/exchange/exchangepage.h"
#include "gui/extras/comparelistpage.h"
#include "gui/ebay/updatecontroller.h"
#include "gui/extras/feedbackpage.h"
#include "gui/store/categorytree.h"
#include "gui/store/storepage.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The icons are compiled into the static GUI library, whose resources must be registered by hand.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace bidlark::gui {

namespace {

// How long the end of the session waits for the running jobs' current step.
constexpr int kTerminateWaitMs = 5000;

QToolButton *makeToolButton(QWidget *parent, const char *name, QAction *action)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setDefaultAction(action);
    return b;
}

} // namespace

MainWindowConfig MainWindowConfig::forProgram(const QString &programPath)
{
    MainWindowConfig c;
    c.location = resolveDataLocation(programPath);
    c.runtimeFolder = bidlark::runtimeFolder(programPath);
    return c;
}

TFrmMainBL2::TFrmMainBL2(const MainWindowConfig &config, UserInterface *ui, QWidget *parent)
    : QMainWindow(parent), m_config(config)
{
    initIconResources();
    if (ui) {
        m_ui = ui;
    } else {
        m_ownUi = std::make_unique<GuiUserInterface>(this);
        m_ui = m_ownUi.get();
    }
    setObjectName(QStringLiteral("FrmMainBL2"));
    setMinimumHeight(200);
    setWindowIcon(actionIcon(QStringLiteral("app")));

    m_commands = new CommandRegistry(this);
    m_commands->addProgramCommands();
    m_jobs = new JobCoordinator(
        *m_ui, [this](int id) { return LangText(id); }, this);
    m_services = std::make_unique<Services>(m_db, m_settings, m_itemFilter, *m_ui, m_language, *m_commands,
                                            *m_jobs, static_cast<PageHost &>(*this));
    createFrame();
    createPages();
    createToolBars();
    placeTabs();
    startUp();
}

TFrmMainBL2::~TFrmMainBL2()
{
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, nullptr, this, nullptr);
    // The jobs write into the database and report to the coordinator: end them while those
    // live, not later among the child objects that QObject removes after this body.
    for (int i = m_pages.size() - 1; i >= 0; --i)
        delete m_pages[i];
    m_pages.clear();
}

template <class Page, class... Args> Page *TFrmMainBL2::addPage(Args &&...args)
{
    auto *page = new Page(*m_services, std::forward<Args>(args)..., this);
    m_pages << page;
    return page;
}

// The features of the window, in the order their hooks run (the timer's too).
void TFrmMainBL2::createPages()
{
    auto *store = addPage<StorePage>();
    auto *alarms = addPage<AlarmPage>(*store);
    auto *browser = addPage<BrowserPage>(*store);
    addPage<UpdateController>(*store, *browser, *alarms);
    addPage<BookmarkPage>(*store, *browser);
    addPage<StatisticsPage>(*store, m_config.location.htmFile);
    addPage<ChartPage>(*store);
    addPage<FeedbackPage>(*store);
    addPage<OptionsPage>(*store, *browser,
                         OptionsPage::WindowHooks{m_config.runtimeFolder, [this](const QString &name) { ChangeLanguage(name); },
                                                  [this] { pageDataChange(); }});
    addPage<AboutPage>(*browser);
    addPage<CompareListPage>(*store, *browser, m_config.location.htmFile);
    addPage<ExchangePage>(*store);
}

void TFrmMainBL2::createFrame()
{
    menuBar()->setObjectName(QStringLiteral("mnuMain"));
    for (const char *name : {"mnuFile", "mnuBrowser", "mnuEdit", "mnuHelp"})
        menuBar()->addMenu(m_commands->menu(QString::fromLatin1(name)));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pageMain = new QTabWidget(central);
    m_pageMain->setObjectName(QStringLiteral("pageMain"));
    m_pageMain->setDocumentMode(true);
    layout->addWidget(m_pageMain, 1);

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    m_pageData = new QTabWidget;
    m_pageData->setObjectName(QStringLiteral("pageData"));

    createStrip();
    layout->addWidget(m_strip);
    setCentralWidget(central);

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_statusPanel = new QLabel(bar);
    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));
    // Page addresses and item titles come from the site: never read as markup.
    m_statusPanel->setTextFormat(Qt::PlainText);
    m_statusPanel->setMinimumWidth(200);
    bar->addWidget(m_statusPanel, 1);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(10000);
    connect(m_timer, &QTimer::timeout, this, &TFrmMainBL2::Timer1Timer);

    m_commands->onTriggered(QStringLiteral("mnuClose"), this, [this] { close(); });
    m_commands->onTriggered(QStringLiteral("mnuHlpThema"), this, [this] { showHelp(); });
    m_commands->onTriggered(QStringLiteral("mnuRestore"), this, [this] { mnuRestoreClick(); });
    m_commands->onTriggered(QStringLiteral("mnuTBClose"), this, [this] { mnuTBCloseClick(); });

    connect(m_jobs, &JobCoordinator::changed, this, [this] {
        if (!m_jobs->stripShown())
            m_strip->hide();
        RefreshActionStates();
    });
    connect(m_jobs, &JobCoordinator::started, this, &TFrmMainBL2::onJobStarted);
    connect(m_jobs, &JobCoordinator::progress, this,
            [this](const QString &, int percent, const QString &label) { onJobProgress(percent, label); });
    m_jobs->setCloseHandler([this] {
        close();
        return m_shutDown;
    });
    m_jobs->setDismissHandler([this] {
        if (auto *gui = dynamic_cast<GuiUserInterface *>(m_ui))
            gui->dismissOpenBox(IdYes);
    });
}

// The update progress strip, shown while an update or a harvest runs.
void TFrmMainBL2::createStrip()
{
    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("panelUpdate"));
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(4, 2, 4, 2);
    m_stripCaption = new QLabel(QStringLiteral("Datenbank aktuallisieren"), m_strip);
    m_stripCaption->setObjectName(QStringLiteral("lblUpdate"));
    m_stripBar = new QProgressBar(m_strip);
    m_stripBar->setObjectName(QStringLiteral("progressUpdate"));
    m_stripBar->setRange(0, 100);
    m_stripBar->setValue(0);
    m_stripLabel = new QLabel(m_strip);
    m_stripLabel->setObjectName(QStringLiteral("lblUpdate2"));
    m_stripLabel->setTextFormat(Qt::PlainText);
    strip->addWidget(m_stripCaption);
    strip->addWidget(m_stripBar, 1);
    strip->addWidget(m_stripLabel);
    m_strip->hide();
}

void TFrmMainBL2::createToolBars()
{
    // Tool bar band: image above caption, hints from the commands.
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("panelToolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMinimumHeight(45);
    const QList<QPair<const char *, const char *>> buttons = {
        {"pbNavPrev", "aNavPrev"},   {"pbNavNext", "aNavNext"},   {"pbNavRefresh", "aNavRefresh"},
        {"pbHome", "aHome"},         {"pbSaveItem", "aSaveItem"}, {"pbDirectList", "aDirectList"},
        {"pbSaveList", "aSaveList"}, {nullptr, nullptr},          {"pbItemUpdate", "aAutoUpdate"},
        {nullptr, nullptr},          {"pbFilter", "aFilter"},     {nullptr, nullptr}};
    for (const auto &[button, command] : buttons) {
        if (!button)
            m_toolBar->addSeparator();
        else
            m_toolBar->addWidget(
                makeToolButton(m_toolBar, button, m_commands->action(QString::fromLatin1(command))));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    addToolBarBreak(Qt::TopToolBarArea);

    // Address band: the browser page's address field.
    m_addressBar = new QToolBar(this);
    m_addressBar->setObjectName(QStringLiteral("panelAdress"));
    m_addressBar->setMovable(false);
    m_addressBar->setFloatable(false);
    QToolButton *go = makeToolButton(m_addressBar, "pbNavGo", m_commands->action(QStringLiteral("aNavGo")));
    go->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addressBar->addWidget(go);
    m_addressBar->addWidget(page<BrowserPage>()->addressField());
    addToolBar(Qt::TopToolBarArea, m_addressBar);
}

void TFrmMainBL2::placeTabs()
{
    for (FeaturePage *p : m_pages)
        m_tabs << p->tabs();
    std::sort(m_tabs.begin(), m_tabs.end(), [](const PageTab &a, const PageTab &b) {
        return a.mainPage != b.mainPage ? a.mainPage : a.index < b.index;
    });
    // The items page: the tree beside the inner pages.
    auto *tabData = new QWidget;
    tabData->setObjectName(QStringLiteral("tabData"));
    auto *dataLayout = new QVBoxLayout(tabData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(m_splitter);
    m_splitter->addWidget(page<StorePage>()->tree());
    m_splitter->addWidget(m_pageData);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { m_settings.tvWidth = page<StorePage>()->tree()->width(); });

    QList<PageTab> main;
    for (const PageTab &t : std::as_const(m_tabs)) {
        if (t.mainPage)
            main << t;
        else
            m_pageData->addTab(t.widget, t.icon, t.caption);
    }
    main << PageTab{true,       int(MainPage::Items), tabData, QStringLiteral("Artikel"), TextId::PageItems,
                    ilTvIcon(3)};
    m_tabs << main.last();
    std::sort(main.begin(), main.end(), [](const PageTab &a, const PageTab &b) { return a.index < b.index; });
    for (const PageTab &t : std::as_const(main))
        m_pageMain->addTab(t.widget, t.icon, t.caption);
}

// The start-up of the window, in the program's order.
void TFrmMainBL2::startUp()
{
    // 1. Minimise and restore reach the tray handling through changeEvent().
    m_tray = new TrayIcon(m_commands->menu(QStringLiteral("ppmTaskbar")), this);
    connect(m_tray, &TrayIcon::restoreRequested, this, &TFrmMainBL2::mnuRestoreClick);

    // 4. Settings, and what belongs to the window.
    m_settings = Settings::loadFile(m_config.location.iniFile);
    m_itemFilter = ItemFilter::fromSettings(m_settings);
    applyWindowSettings();

    // 6. Language pack and its texts, with the item list columns.
    LoadLanguage();

    // 7 - 9. Database: open or create, schema, upgrade checks.
    const Schema::OpenResult opened =
        Schema::openDatabase(m_db, m_config.location.dbFile, *m_ui, [this](int id) { return LangText(id); });
    if (opened == Schema::OpenResult::CannotOpen) {
        m_ui->showMessageBox(LangText(TextId::DatabaseCannotOpen), LangText(TextId::CaptionError), MbError);
        m_startResult = StartResult::CannotOpenDatabase;
        return;
    }
    if (opened == Schema::OpenResult::CheckFailed)
        m_startResult = StartResult::EndAtLoopStart;

    // 5, 10, 11, 14 to 17: the address, the tree (its fill selects the alarm node and shows the
    // item list), the automatic updates, the site addresses, the feedback page hidden, the
    // alarm node's image: each feature's start, in the order of the pages.
    connect(m_pageMain, &QTabWidget::currentChanged, this, &TFrmMainBL2::pageMainChange);
    connect(m_pageData, &QTabWidget::currentChanged, this, &TFrmMainBL2::pageDataChange);
    for (FeaturePage *p : std::as_const(m_pages))
        p->start();

    // 12.
    setWindowTitle(QStringLiteral("Bidlark 2") + QStringLiteral(".1"));

    // 14. The page handling of the pages in front.
    pageMainChange();
    if (m_pageData->currentIndex() > int(DataPage::Charts))
        pageDataChange();

    // Command enabling runs whenever the application goes idle; it reads only widget state and
    // flags, never the database.
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TFrmMainBL2::RefreshActionStates);
    RefreshActionStates();

    m_timer->start();
}

void TFrmMainBL2::applyWindowSettings()
{
    // A hand-edited file may name any size or place: the window stays within the screen, or a
    // huge size would have the window system allocate without end.
    QRect area(0, 0, 640, 480);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    const int w = qBound(qMin(320, area.width()), m_settings.width, area.width());
    const int h = qBound(qMin(200, area.height()), m_settings.height, area.height());
    const int left = qBound(area.left(), m_settings.left, qMax(area.left(), area.right() - w + 1));
    const int top = qBound(area.top(), m_settings.top, qMax(area.top(), area.bottom() - h + 1));
    move(left, top);
    resize(w, h);
    if (m_settings.wndState == 2)
        setWindowState(Qt::WindowMaximized);
    m_splitter->setSizes({m_settings.tvWidth, qMax(1, w - m_settings.tvWidth)});
    m_pageMain->setCurrentIndex(m_settings.pmIx);
    m_pageData->setCurrentIndex(m_settings.pdIx);
}

// --- page host ----------------------------------------------------------------------------

MainPage TFrmMainBL2::mainPage() const
{
    return MainPage(m_pageMain->currentIndex());
}

void TFrmMainBL2::showMainPage(MainPage page)
{
    m_pageMain->setCurrentIndex(int(page));
}

DataPage TFrmMainBL2::dataPage() const
{
    return DataPage(m_pageData->currentIndex());
}

void TFrmMainBL2::showDataPage(DataPage page)
{
    m_pageData->setCurrentIndex(int(page));
}

void TFrmMainBL2::setDataPageVisible(DataPage page, bool visible)
{
    m_pageData->setTabVisible(int(page), visible);
}

void TFrmMainBL2::showStatus(const QString &text)
{
    m_statusPanel->setText(text);
}

// --- command states -----------------------------------------------------------------------

void TFrmMainBL2::RefreshActionStates()
{
    if (m_shutDown)
        return;
    ProgramState state;
    state.mainPage = mainPage();
    state.dataPage = dataPage();
    state.updateBusy = m_jobs->isBusy(JobCoordinator::Update);
    state.harvestBusy = m_jobs->isBusy(JobCoordinator::Harvest);
    state.feedbackBusy = m_jobs->isBusy(JobCoordinator::Feedback);
    for (const FeaturePage *p : std::as_const(m_pages))
        p->contributeState(state);
    // This runs whenever the program goes idle: the commands change only with the state.
    if (state != m_appliedState) {
        m_commands->applyEnabled(EnabledCommands(state));
        m_appliedState = state;
    }
    for (FeaturePage *p : std::as_const(m_pages))
        p->commandStatesApplied();
}

// --- page changes -------------------------------------------------------------------------

void TFrmMainBL2::pageMainChange()
{
    RefreshActionStates();
    for (FeaturePage *p : std::as_const(m_pages))
        p->mainPageShown(mainPage());
}

void TFrmMainBL2::pageDataChange()
{
    for (FeaturePage *p : std::as_const(m_pages))
        p->dataPageShown(dataPage());
    RefreshActionStates();
}

// --- jobs ---------------------------------------------------------------------------------

void TFrmMainBL2::onJobStarted(const QString &)
{
    if (!m_jobs->stripShown())
        return;
    const QString caption = LangText(m_jobs->stripCaptionId());
    if (!caption.isEmpty())
        m_stripCaption->setText(caption);
    m_stripBar->setValue(0);
    m_stripLabel->clear();
    m_strip->show();
}

void TFrmMainBL2::onJobProgress(int percent, const QString &label)
{
    m_stripBar->setValue(percent);
    m_stripLabel->setText(label);
}

void TFrmMainBL2::Timer1Timer()
{
    for (FeaturePage *p : std::as_const(m_pages)) {
        if (m_shutDown)
            return;
        p->timerTick();
    }
}

// --- language -----------------------------------------------------------------------------

void TFrmMainBL2::LoadLanguage()
{
    m_language.reset();
    auto pack = std::make_unique<Language>();
    // A missing pack leaves every caption as it is and every text empty, and Qt's dialogs in
    // their own English.
    if (!pack->load(Language::packFile(m_config.runtimeFolder, m_settings.language))) {
        m_qtTranslation.remove();
        return;
    }
    m_language = std::move(pack);
    m_qtTranslation.install(LangText(TextId::Locale));
    m_commands->applyLanguage([this](int id) { return LangText(id); });
    for (const PageTab &t : std::as_const(m_tabs)) {
        QTabWidget *pages = t.mainPage ? m_pageMain : m_pageData;
        if (t.captionId != 0)
            pages->setTabText(pages->indexOf(t.widget), LangText(t.captionId));
    }
    if (!m_jobs->stripShown())
        m_stripCaption->setText(LangText(TextId::UpdateStrip));
    for (FeaturePage *p : std::as_const(m_pages))
        p->applyLanguage();
}

void TFrmMainBL2::ChangeLanguage(const QString &name)
{
    if (name == m_settings.language)
        return;
    m_settings.language = name;
    LoadLanguage();
    // Without a pack the captions stay, but texts the pages hold (the alarm node's) go empty.
    if (!m_language)
        for (FeaturePage *p : std::as_const(m_pages))
            p->applyLanguage();
}

QString TFrmMainBL2::HelpFileName() const
{
    return Language::helpFile(m_config.runtimeFolder, m_settings.language);
}

// Help shows inside the program, so F1 works on every machine, with or without a desktop
// browser.
void TFrmMainBL2::showHelp()
{
    const QString file = HelpFileName();
    if (!QFileInfo::exists(file)) {
        const QString format = LangText(TextId::HelpMissing);
        m_ui->showMessageBox(format.isEmpty() ? file : FormatText(format, {file}),
                             LangText(TextId::CaptionError), MbError);
        return;
    }
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->showFile(file, LangText(TextId::HelpTitle));
}

// --- close protocol -----------------------------------------------------------------------

void TFrmMainBL2::closeEvent(QCloseEvent *event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    // A Yes lets the running job finish its current step; it closes the window again when it
    // has ended, and that close shuts down. The window stays until then, since the job still
    // runs inside it.
    const bool mayClose = m_terminating ? m_jobs->stopAllForClose() : m_jobs->closeQuery();
    if (!mayClose) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

void TFrmMainBL2::terminate()
{
    if (m_shutDown)
        return;
    m_terminating = true;
    // Questions and dialogs on screen are answered No / Cancel: nobody is there to click.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    if (!m_terminateTimer) {
        m_terminateTimer = new QTimer(this);
        m_terminateTimer->setSingleShot(true);
        connect(m_terminateTimer, &QTimer::timeout, this, [this] {
            // A job that did not end in time is given up.
            shutDown();
            close();
        });
    }
    m_terminateTimer->start(kTerminateWaitMs);
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void TFrmMainBL2::collectWindowSettings()
{
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMaximized)
        m_settings.wndState = 2;
    else if ((state & Qt::WindowMinimized) || m_trayIconShown)
        m_settings.wndState = 1;
    else
        m_settings.wndState = 0;
    if (m_settings.wndState != 2) {
        m_settings.left = x();
        m_settings.top = y();
        m_settings.width = width();
        m_settings.height = height();
    }
    m_settings.pmIx = m_pageMain->currentIndex();
    m_settings.pdIx = m_pageData->currentIndex();
    for (const FeaturePage *p : std::as_const(m_pages))
        p->collectSettings(m_settings);
    m_itemFilter.toSettings(m_settings);
}

void TFrmMainBL2::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_timer->stop();
    if (m_terminateTimer)
        m_terminateTimer->stop();
    for (FeaturePage *p : std::as_const(m_pages))
        p->shutDown();
    if (m_trayIconShown) {
        m_tray->remove();
        m_trayIconShown = false;
    }
    m_language.reset();
    m_db.close();
    collectWindowSettings();
    if (!m_settings.saveFile(m_config.location.iniFile))
        qWarning("bidlark: the settings file %s cannot be written", qPrintable(m_config.location.iniFile));
    emit shutDownDone();
}

// --- notification-area icon ---------------------------------------------------------------

void TFrmMainBL2::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = windowState() & Qt::WindowMinimized;
    if (minimized && !m_wasMinimized)
        onApplicationMinimized();
    else if (!minimized && m_wasMinimized)
        onApplicationRestored();
    m_wasMinimized = minimized;
}

void TFrmMainBL2::onApplicationMinimized()
{
    if (!m_settings.taskbar || !m_tray->isAvailable())
        return;
    m_tray->add();
    m_trayIconShown = true;
    // Hiding from inside the state change confuses some window managers: do it right after.
    QTimer::singleShot(0, this, [this] {
        if (m_trayIconShown)
            hide();
    });
}

void TFrmMainBL2::onApplicationRestored()
{
    if (!m_settings.taskbar)
        return;
    m_tray->remove();
    m_trayIconShown = false;
}

void TFrmMainBL2::mnuRestoreClick()
{
    m_tray->remove();
    m_trayIconShown = false;
    bringToFront();
}

void TFrmMainBL2::bringToFront()
{
    if (m_shutDown)
        return;
    if (m_trayIconShown) {
        m_tray->remove();
        m_trayIconShown = false;
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TFrmMainBL2::mnuTBCloseClick()
{
    // The icon goes first; when the close is then refused the window comes back, so the program
    // never sits hidden without icon and task bar entry.
    const bool wasInTray = m_trayIconShown;
    m_tray->remove();
    m_trayIconShown = false;
    if (!close() && wasInTray)
        bringToFront();
}

} // namespace bidlark::gui
