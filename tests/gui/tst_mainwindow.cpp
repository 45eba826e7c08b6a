/*
 * Tests the main window TFrmMainBL2 end to end: start-up state, menus and tool bar, which commands
 * are enabled, settings read and written, language packs, help, database failures and the
 * notification area. Each test starts from an empty temporary folder made by init. It may then
 * write a PRG ini section and language packs, and only after that builds the window, because the
 * window reads them while it is constructed. Questions and messages go to m_ui, which records them
 * and answers every question with m_ui.answer. Settings are written back only when the window
 * closes, which several tests check by reading the ini again.
 */
#include "gui/store/itemlistmodel.h"
#include "gui/store/storecontroller.h"
#include "core/app/inifile.h"
#include "core/app/settings.h"
#include "gui/app/tfrmmainbl2.h"
#include "gui/app/trayicon.h"
#include "support/recordingui.h"
#include "testconfig.h"
#include "windowfolder.h"
#include "windowparts.h"
#include "gui/app/helpwindow.h"
#include "gui/app/commandstates.h"

#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace bidlark;
using namespace bidlark::gui;

// Receives the help page the window asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every url passed to open, in call order.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Registering the page enums lets QTest use them as typed data columns in enabledCommands_data.
Q_DECLARE_METATYPE(bidlark::gui::MainPage)
Q_DECLARE_METATYPE(bidlark::gui::DataPage)

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so init can replace it with a fresh directory for each test. Destroying a
    // QTemporaryDir removes its folder by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Handed to every window built here. init clears it and resets its answer between tests.
    RecordingUi m_ui;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString iniFile() const { return path(QStringLiteral("bidlark.ini")); }

    // Window folders taken from the temporary directory. Packs written to runtime/language and
    // help pages written to runtime/help there are the ones the window finds.
    MainWindowConfig config() const { return windowConfig(*m_dir); }
    // Writes prg as the PRG section that the tests later read back with readInteger("PRG", ...). A
    // failing QVERIFY here returns only from this helper, but the test is still marked as failed.
    void writeIni(const QString &prg) { QVERIFY(writePrgSection(iniFile(), prg)); }

    void writePack(const QString &name, const QString &content)
    {
        // The language folder may not exist yet in a fresh directory, so it is created first.
        QDir().mkpath(path(QStringLiteral("runtime/language")));
        QFile f(path(QStringLiteral("runtime/language/") + name + QStringLiteral(".lang")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as UTF-8 so captions such as "Währung" survive the round trip.
        f.write(content.toUtf8());
    }

    // Maps caption ids to German texts. Ids 1111 and 1112 hold the comma-separated month and
    // weekday names the charts read. For example, value(2) of the month names is "Mär".
    static QString germanPack()
    {
        return QStringLiteral("1001=&Datei\n1002=Beenden\n1011=Speichern\n1023=Nummer\n1024=Bezeichnung\n"
                              "1028=Währung\n1042=Region\n1079=Produkt\n1101=Monate\n1220=Preisalarme\n"
                              "1225=Kategorie\n1236=Kategorie\n1290=Bewertung\n"
                              "1111=Jan,Feb,Mär,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez\n"
                              "1112=So,Mo,Di,Mi,Do,Fr,Sa\n2011=Artikel speichern\n");
    }
    // Has the same ids as the German pack plus 1005 and 1052. It lacks 1021, which languageSwitch
    // relies on to check that a missing id gives an empty caption.
    static QString englishPack()
    {
        return QStringLiteral("1001=&File\n1002=Exit\n1011=Save\n1023=Number\n1024=Title\n1028=Currency\n"
                              "1042=Region\n1079=Product\n1101=Months\n1220=Price alarms\n1225=Category\n"
                              "1236=Category\n1290=Rating\n1005=Items\n1052=About\n"
                              "1111=Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec\n"
                              "1112=Sun,Mon,Tue,Wed,Thu,Fri,Sat\n2011=Save the item\n");
    }

    // A pack in which every id from 1001 to 1400, 2000 to 2300 and 4000 to 4100 reads "T<id>".
    static QString numberedPack()
    {
        // Each id yields a line of the form "1011=T1011". The three ranges cover every id the data
        // tables below ask for, including the hints from 2008 to 2205 and the ids 4001 and 4002.
        QString pack;
        for (int id = 1001; id <= 1400; ++id)
            pack += QStringLiteral("%1=T%1\n").arg(id);
        for (int id = 2000; id <= 2300; ++id)
            pack += QStringLiteral("%1=T%1\n").arg(id);
        for (int id = 4000; id <= 4100; ++id)
            pack += QStringLiteral("%1=T%1\n").arg(id);
        return pack;
    }

    // The caption (or hint) a control shows: an action's text, a menu's title, a page's tab text,
    // a label's or a button's text.
    static QString shownText(TFrmMainBL2 &w, const QString &name, bool hint)
    {
        // The first match wins. Typed lookups come before the plain QWidget lookup, because that
        // one would also match labels and buttons and then look only for a tab.
        if (auto *menu = w.findChild<QMenu *>(name))
            return menu->title();
        if (auto *action = w.findChild<QAction *>(name))
            return hint ? action->toolTip() : action->text();
        if (auto *label = w.findChild<QLabel *>(name))
            return label->text();
        if (auto *button = w.findChild<QToolButton *>(name))
            return button->text();
        if (auto *page = w.findChild<QWidget *>(name)) {
            // indexOf gives -1 for a widget that is not a page of that tab widget, so the page's
            // text is taken from whichever of the two tab widgets holds it.
            for (QTabWidget *pages : {ui(w).pageMain, ui(w).pageData})
                if (pages->indexOf(page) >= 0)
                    return pages->tabText(pages->indexOf(page));
        }
        // An unknown name gives a text that cannot equal "T<id>", so the comparison fails and
        // shows the name.
        return QStringLiteral("(no control %1)").arg(name);
    }

    std::unique_ptr<TFrmMainBL2> makeWindow()
    {
        // Construction runs the whole start-up, so startResult can be checked at once, and the ini
        // and packs must already be in place.
        auto w = std::make_unique<TFrmMainBL2>(config(), &m_ui);
        return w;
    }

    // Header text of one column of a tree widget.
    static QString headerText(QTreeWidget *list, int column) { return list->headerItem()->text(column); }
    // Header caption of the item list, taken from its model rather than from a header item.
    static QString lvCaption(TFrmMainBL2 &w, int c)
    {
        return ui(w).lv->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    // Adds a category with one product to the tree, as the fill would.
    static void addCategoryAndProduct(TFrmMainBL2 &w, QTreeWidgetItem **category, QTreeWidgetItem **product)
    {
        *category = new QTreeWidgetItem(ui(w).tv, {QStringLiteral("Kameras")});
        (*category)->setData(0, Qt::UserRole, 3);
        *product = new QTreeWidgetItem(*category, {QStringLiteral("Leica M3")});
        (*product)->setData(0, Qt::UserRole, 7);
    }

private slots:
    void init()
    {
        // A new folder per test, so no ini, database or pack is carried over from the previous
        // test.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui.clear();
        // Yes by default, so any question a test does not expect lets its step go ahead.
        m_ui.answer = IdYes;
    }

    void firstStartWithoutAnyFile()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // With no files at all, start-up still succeeds and creates the database. The window gets
        // the default place and size of 0,0 and 640 x 480.
        QCOMPARE(w->startResult(), TFrmMainBL2::StartResult::Ok);
        QCOMPARE(w->pos(), QPoint(0, 0));
        QCOMPARE(w->size(), QSize(640, 480));
        QCOMPARE(w->windowTitle(), QStringLiteral("Bidlark 2.1"));
        QVERIFY(QFile::exists(config().location.dbFile));
        // The ini is written only at shutdown, as closeWhileBusy and shutdownWritesSettings show.
        QVERIFY2(!QFile::exists(iniFile()), "nothing is written at start-up");
        QCOMPARE(ui(w).dfURL->text(), Settings::defaultHomeUrl());
        QCOMPARE(ui(w).pageMain->currentIndex(), 1);
        // The tree's fill selects the alarm node, whose selection shows the item list page.
        QCOMPARE(ui(w).pageData->currentIndex(), int(DataPage::List));
        // The feedback page starts hidden. findDialogFollowsTheList shows it before switching to
        // it.
        QVERIFY(!ui(w).pageData->isTabVisible(int(bidlark::gui::DataPage::Feedback)));
        QVERIFY(ui(w).panelUpdate->isHidden());
        QVERIFY(ui(w).Timer1->isActive());
        // Timer1 runs from the start with an interval of 10000 ms.
        QCOMPARE(ui(w).Timer1->interval(), 10000);

        // Only the two special nodes, carrying 0, with the alarm node selected.
        QCOMPARE(ui(w).tv->topLevelItemCount(), 2);
        // Both special nodes carry the id 0. The category and product nodes the tests add carry
        // nonzero ids.
        QCOMPARE(CategoryTree::nodeId(ui(w).tv->topLevelItem(0)), 0);
        QCOMPARE(CategoryTree::nodeId(ui(w).tv->topLevelItem(1)), 0);
        QCOMPARE(ui(w).tv->currentItem(), ui(w).tv->topLevelItem(0));

        // No pack: the German form captions stay.
        const QList<QMenu *> menus = {ui(w).mnuFile, ui(w).mnuBrowser, ui(w).mnuEdit, ui(w).mnuHelp};
        QStringList titles;
        for (QMenu *m : menus)
            titles << m->title();
        // Without a pack these are the captions built into the form, so they stay German.
        QCOMPARE(titles, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Browser"),
                                      QStringLiteral("Bearbeiten"), QStringLiteral("&Hilfe")}));
        QCOMPARE(ui(w).aSaveItem->text(), QStringLiteral("Speichern"));
        // Shortcuts do not depend on the language: F2 saves, Ctrl+F2 saves quickly, Ctrl+F finds
        // and F1 opens help.
        QCOMPARE(ui(w).aSaveItem->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(ui(w).aQuickSaveItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
        QCOMPARE(ui(w).aFindItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(ui(w).mnuHlpThema->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(ui(w).pageData->tabText(3), QStringLiteral("Alarm Übersicht"));
        QCOMPARE(lvCaption(*w, 1), QStringLiteral("Bezeichnung"));
        // Six chart kinds: the five classic ones plus the price distribution, as
        // listTitlesFromTheirBase shows.
        QCOMPARE(ui(w).lvSelStat->count(), 6);
        QVERIFY(!ui(w).aSaveItem->icon().isNull());
        QVERIFY(!ui(w).tv->topLevelItem(0)->icon(0).isNull());
    }

    void menuStructure()
    {
        auto w = makeWindow();
        // Lists a menu's object names in order, with "-" for each separator. Joined with spaces,
        // this lets one comparison check both the order and where the separators sit.
        auto names = [](QMenu *m) {
            QStringList out;
            for (QAction *a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
            return out;
        };
        QCOMPARE(names(ui(w).mnuFile).join(QLatin1Char(' ')),
                 QStringLiteral("mnuOptions - mnuLookForUpdate - mnuExportDB mnuImportFromDb - mnuClose"));
        QCOMPARE(names(ui(w).mnuBrowser).join(QLatin1Char(' ')),
                 QStringLiteral("aNavPrev aNavNext aNavRefresh - aSaveItem aQuickSaveItem"));
        QCOMPARE(names(ui(w).mnuEdit).join(QLatin1Char(' ')),
                 QStringLiteral("aEditItem aDeleteItem - aNewKategorie aNewProdukt aEditKategorie aDeleteKategorie - "
                                "aFindItem - aAutoUpdate aUpdateAllClosed aCancelUpdate mnuCancelFeedback - "
                                "mnuFeedbackName"));
        QCOMPARE(names(ui(w).mnuHelp).join(QLatin1Char(' ')), QStringLiteral("mnuHlpThema - mnuAbout"));
        QCOMPARE(names(ui(w).ppmTv).join(QLatin1Char(' ')),
                 QStringLiteral("mnuNewKategorie aNewProdukt aEditKategorie aDeleteKategorie - aUpdateItems - "
                                "mnuSaveURL mnuBrowseURL mnuSaveList mnuSaveKatList - mnuFullCollapse - "
                                "aExportKat aExportAsDb mnuAlarmSet"));
        QCOMPARE(names(ui(w).ppmLv).join(QLatin1Char(' ')),
                 QStringLiteral("aEditItem aDeleteItem mnuAutomoveItem - mnuWatchItem - aItemInBrowser "
                                "aViewSellerItems - aUpdateItem - mnuFilterItems - mnuCompareListItem - "
                                "mnuFeedback - aFindItem"));
        QCOMPARE(names(ui(w).mnuAutomove).join(QLatin1Char(' ')),
                 QStringLiteral("mnuAutomoveRegion mnuAutomoveCountry mnuAutomoveSeller mnuAutomoveTitle"));
        QCOMPARE(names(ui(w).ppmlvBookmark).join(QLatin1Char(' ')), QStringLiteral("mnuDelBookmark mnuBrowseURL2 mnuSaveList2"));
        QCOMPARE(names(ui(w).ppmAuswert).join(QLatin1Char(' ')),
                 QStringLiteral("mnuPrintAuswert mnuPreviewAuswert mnuPdfAuswert - mnuAuswFilter"));
        QCOMPARE(names(ui(w).ppmTaskbar).join(QLatin1Char(' ')), QStringLiteral("mnuRestore - mnuTBAbout - mnuTBClose"));
        // The numbers the menu items carry in their data. mnuSaveList and mnuSaveList2 share
        // caption id 1192 but carry 1 and 2.
        QCOMPARE(ui(w).mnuSaveList->data().toInt(), 1);
        QCOMPARE(ui(w).mnuSaveList2->data().toInt(), 2);
        QCOMPARE(ui(w).mnuAutomoveTitle->data().toInt(), 4);
        QCOMPARE(ui(w).mnuClView->data().toInt(), 2);
        QCOMPARE(ui(w).mnuPreviewAuswert->data().toInt(), 2);

        // Every command of the action list has a caption and an image.
        const QStringList commands = {
            QStringLiteral("aNavPrev"), QStringLiteral("aNavNext"), QStringLiteral("aNavRefresh"),
            QStringLiteral("aSaveItem"), QStringLiteral("aNavGo"), QStringLiteral("aEditItem"),
            QStringLiteral("aDeleteItem"), QStringLiteral("aNewKategorie"), QStringLiteral("aNewProdukt"),
            QStringLiteral("aEditKategorie"), QStringLiteral("aDeleteKategorie"), QStringLiteral("aAutoUpdate"),
            QStringLiteral("aHome"), QStringLiteral("aItemInBrowser"), QStringLiteral("aUpdateItems"),
            QStringLiteral("aUpdateItem"), QStringLiteral("aFindItem"), QStringLiteral("aCancelUpdate"),
            QStringLiteral("aViewSellerItems"), QStringLiteral("aQuickSaveItem"), QStringLiteral("aUpdateAllClosed"),
            QStringLiteral("aExportKat"), QStringLiteral("aExportAsDb"), QStringLiteral("aSaveList"),
            QStringLiteral("mnuAlarmSet")};
        for (const QString &name : commands) {
            auto *a = w->findChild<QAction *>(name);
            // Every command in the list must exist and, even with no pack, have a text and an
            // icon.
            QVERIFY2(a, qPrintable(name));
            QVERIFY2(!a->text().isEmpty() && !a->icon().isNull(), qPrintable(name));
        }

        // The tool bar band from left to right.
        QStringList buttons;
        for (QAction *a : ui(w).panelToolbar->actions()) {
            // widgetForAction gives the tool button that shows an action. Its object name is read
            // only for actions that are not separators.
            QWidget *b = ui(w).panelToolbar->widgetForAction(a);
            buttons << (a->isSeparator() ? QStringLiteral("-") : b->objectName());
        }
        // The trailing "-" means the band ends with a separator after pbFilter.
        QCOMPARE(buttons.join(QLatin1Char(' ')),
                 QStringLiteral("pbNavPrev pbNavNext pbNavRefresh pbHome pbSaveItem pbDirectList pbSaveList - "
                                "pbItemUpdate - pbFilter -"));
        // Tool buttons show their text under the icon, and the filter button is a toggle.
        QCOMPARE(ui(w).pbNavPrev->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(ui(w).pbFilter->isCheckable());
    }

    // Without a pack the form's captions must still stand over the figures the statistics put
    // into each column.
    void statisticsColumnsWithoutPack_data()
    {
        // Each row pairs a statistics column with the German form caption it must keep when no
        // pack is loaded.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("caption");
        QTest::newRow("average price") << 1 << QStringLiteral("Ø Preis");
        QTest::newRow("currency") << 4 << QStringLiteral("Währung");
        QTest::newRow("units sold") << 5 << QStringLiteral("Anz Verkauft");
        QTest::newRow("sales ratio") << 8 << QStringLiteral("Quote");
        QTest::newRow("ten-day average") << 15 << QStringLiteral("Ø Preis 10 Tage");
        QTest::newRow("item count") << 16 << QStringLiteral("Anz Items");
    }
    void statisticsColumnsWithoutPack()
    {
        QFETCH(int, column);
        QFETCH(QString, caption);
        auto w = makeWindow();
        // Seventeen columns, the same count listTitlesFromTheirBase derives from base id 1079.
        QCOMPARE(ui(w).lvStat->columnCount(), 17);
        QCOMPARE(headerText(ui(w).lvStat, column), caption);
    }

    // The button shows the filter in force, which the filter commands change while the settings
    // mirror keeps the value read at start-up until shutdown.
    void filterButtonFollowsLiveFilter_data()
    {
        QTest::addColumn<QString>("prg");
        QTest::addColumn<bool>("active");
        // Each row gives the stored faktiv value and the live filter state the test then sets. For
        // "switched on", faktiv=0 makes the button start unchecked, and after the filter is
        // activated and states are refreshed it must be checked.
        QTest::newRow("switched on") << "faktiv=0\n" << true;
        QTest::newRow("switched off") << "faktiv=1\n" << false;
    }
    void filterButtonFollowsLiveFilter()
    {
        QFETCH(QString, prg);
        QFETCH(bool, active);
        writeIni(prg);
        auto w = makeWindow();
        // At start-up the button mirrors the stored value: faktiv=1 checks it and faktiv=0 leaves
        // it unchecked.
        QCOMPARE(ui(w).pbFilter->isChecked(), !active);
        w->itemFilter().active = active;
        // The live filter lives on the window, not in the settings, so the button follows it only
        // after an explicit refresh of the action states.
        w->RefreshActionStates();
        QCOMPARE(ui(w).pbFilter->isChecked(), active);
    }

    void windowSettings_data()
    {
        QTest::addColumn<QString>("prg");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("maximized");
        // A negative Left or Top is raised to 0: Left=-20 with Top=15 puts the window at 0,15.
        // wnd_state=2 opens the window maximised, and its position is then not checked.
        QTest::newRow("plain") << QStringLiteral("Left=30\nTop=40\n") << QPoint(30, 40) << false;
        QTest::newRow("negative left") << QStringLiteral("Left=-20\nTop=15\n") << QPoint(0, 15) << false;
        QTest::newRow("negative top") << QStringLiteral("Left=12\nTop=-5\n") << QPoint(12, 0) << false;
        QTest::newRow("maximised") << QStringLiteral("wnd_state=2\n") << QPoint(0, 0) << true;
    }

    void windowSettings()
    {
        QFETCH(QString, prg);
        QFETCH(QPoint, pos);
        QFETCH(bool, maximized);
        // Each row's keys are joined with a fixed size of 700 x 500 and the page and chart-kind
        // indexes pm_ix=0, pd_ix=2 and sel_ix=3.
        writeIni(prg + QStringLiteral("Width=700\nHeight=500\npm_ix=0\npd_ix=2\nsel_ix=3\n"));
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->isMaximized(), maximized);
        if (!maximized) {
            QCOMPARE(w->pos(), pos);
            QCOMPARE(w->size(), QSize(700, 500));
        }
        // The main page comes from pm_ix, and the chart kind row comes from sel_ix.
        QCOMPARE(ui(w).pageMain->currentIndex(), 0);
        // The alarm node selected at start-up shows the item list page, whatever page was last.
        QCOMPARE(ui(w).pageData->currentIndex(), int(DataPage::List));
        QCOMPARE(ui(w).lvSelStat->currentRow(), 3);
    }

    // A hand-edited size or place far off the screen is brought onto it.
    void windowStaysOnScreen_data()
    {
        // Sizes and places far beyond any screen, given alone or together with a negative Left.
        QTest::addColumn<QString>("prg");
        QTest::newRow("huge") << QStringLiteral("Width=40000\nHeight=40000\n");
        QTest::newRow("far away") << QStringLiteral("Left=50000\nTop=90000\n");
        QTest::newRow("huge and away") << QStringLiteral("Left=-70000\nTop=40000\nWidth=99999\nHeight=2\n");
    }
    void windowStaysOnScreen()
    {
        QFETCH(QString, prg);
        writeIni(prg);
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The window's whole rectangle must lie inside the primary screen's available area. On
        // failure the message prints both rectangles.
        QVERIFY2(area.contains(QRect(w->pos(), w->size())),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()).arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    }

    // At the default 640 x 480 every tool bar command can be reached: shown, or behind the
    // tool bar's extension button.
    void toolBarReachableAtDefaultSize()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->size(), QSize(640, 480));
        QToolBar *bar = ui(w).panelToolbar;
        // QToolBar's own overflow button, found by the object name Qt gives it.
        auto *extension = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        for (QToolButton *b : {ui(w).pbNavPrev, ui(w).pbNavNext, ui(w).pbNavRefresh, ui(w).pbHome, ui(w).pbSaveItem,
                               ui(w).pbDirectList, ui(w).pbSaveList, ui(w).pbItemUpdate, ui(w).pbFilter}) {
            // A button counts as shown only if it is visible and lies fully inside the tool bar.
            // Otherwise the overflow button must be visible, so the command can still be reached
            // through it.
            const bool shown = b->isVisible() && bar->rect().contains(b->geometry());
            QVERIFY2(shown || (extension && extension->isVisible()), qPrintable(b->objectName()));
        }
        QVERIFY(ui(w).dfURL->isVisible());
        // The address field keeps usable room at the default size.
        QVERIFY(ui(w).dfURL->width() > 100);
    }

    void hiddenColumns()
    {
        // Every column switched off: column 0 still shows.
        writeIni(QStringLiteral("lvvisible=0,1,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0\n"));
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Entry i of lvvisible controls list column i + 1: 1 shows it and 0 hides it, giving a
        // width of 0. So the leading 0 hides column 1, the third entry hides column 3 and the
        // nineteenth hides column 19. Column 0 has no entry and always shows.
        QCOMPARE(ui(w).lv->header()->sectionSize(1), 0);
        QCOMPARE(ui(w).lv->header()->sectionSize(3), 0);
        QCOMPARE(ui(w).lv->header()->sectionSize(19), 0);
        QVERIFY(ui(w).lv->header()->sectionSize(2) > 0);
        QVERIFY(ui(w).lv->header()->sectionSize(0) > 0);

        // The first window is destroyed before the ini is rewritten, and the second window is
        // built from the new line alone.
        w.reset();
        writeIni(QStringLiteral("lvvisible=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"));
        w = makeWindow();
        w->show();
        // Even with every entry 0, column 0 keeps a width.
        QVERIFY(ui(w).lv->header()->sectionSize(0) > 0);
    }

    void enabledCommands_data()
    {
        QTest::addColumn<MainPage>("outer");
        QTest::addColumn<DataPage>("inner");
        // Node words map to the SelectedNode values in enabledCommands. Each flag word sets one
        // ProgramState field there.
        QTest::addColumn<QString>("node"); // none, alarm, category, product
        QTest::addColumn<bool>("row");
        QTest::addColumn<QString>("flags"); // update, harvest, direct, feedback, bookmarks, item, history, saving
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("disabled");

        // Commands that need a real category or product node. Most rows expect them disabled on
        // the special nodes.
        const QString catCommands = QStringLiteral("aNewProdukt aDeleteKategorie aEditKategorie aExportKat mnuFilterItems");
        // Each row gives the two pages, the selected node, whether a list row is selected, the
        // flag words, the address and the commands expected enabled and disabled.
        QTest::newRow("special node") << MainPage::Items << DataPage::List << "alarm" << false << "" << "x"
                                      << "mnuFeedbackName" << catCommands + " aUpdateItems aFindItem aCancelUpdate";
        QTest::newRow("no node") << MainPage::Items << DataPage::List << "none" << false << "" << "x" << "" << catCommands + " aUpdateItems";
        QTest::newRow("category") << MainPage::Items << DataPage::List << "category" << false << "" << "x"
                                  << catCommands + " aUpdateItems aFindItem"
                                  << "aEditItem aDeleteItem aItemInBrowser aSaveList";
        // Find needs the item list page as well as the items tab.
        QTest::newRow("find needs item page") << MainPage::Items << DataPage::Statistics << "category" << false << "" << "x" << "aUpdateItems"
                                              << "aFindItem";
        QTest::newRow("find needs items tab") << MainPage::Browser << DataPage::List << "category" << false << "" << "x" << ""
                                              << "aFindItem aSaveList";
        QTest::newRow("row on category") << MainPage::Items << DataPage::List << "category" << true << "" << "x"
                                         << "aEditItem aDeleteItem aItemInBrowser aViewSellerItems" << "";
        // On a special node a selected row can be shown and its seller viewed, but not edited or
        // deleted.
        QTest::newRow("row on alarm node") << MainPage::Items << DataPage::List << "alarm" << true << "" << "x"
                                           << "aItemInBrowser aViewSellerItems" << "aEditItem aDeleteItem";
        QTest::newRow("browser page") << MainPage::Browser << DataPage::List << "product" << false << "item history" << "x"
                                      << "aNavPrev aNavNext aNavRefresh aHome dfURL aNavGo aSaveItem aQuickSaveItem"
                                      << "aFindItem";
        // An empty address disables going to it and saving from the browser, while history
        // navigation still works.
        QTest::newRow("browser, empty address") << MainPage::Browser << DataPage::List << "product" << false << "history" << ""
                                                << "aNavPrev dfURL" << "aNavGo aSaveItem aQuickSaveItem";
        QTest::newRow("quick save needs product") << MainPage::Browser << DataPage::List << "category" << false << "item" << "x" << "aSaveItem"
                                                  << "aQuickSaveItem";
        QTest::newRow("save blocked by harvest") << MainPage::Browser << DataPage::List << "product" << false << "item harvest" << "x"
                                                 << "aCancelUpdate" << "aSaveItem aQuickSaveItem aUpdateItems";
        QTest::newRow("items page") << MainPage::Items << DataPage::List << "product" << false << "item" << "x" << ""
                                    << "aNavPrev aNavNext aNavRefresh aHome dfURL aNavGo aSaveItem";
        QTest::newRow("update busy") << MainPage::Items << DataPage::List << "product" << false << "update bookmarks" << "x"
                                     << "aCancelUpdate" << "aUpdateItems aSaveList";
        QTest::newRow("bookmarks") << MainPage::Items << DataPage::List << "product" << false << "bookmarks" << "x" << "aSaveList"
                                   << "aCancelUpdate";
        QTest::newRow("bookmarks off items tab") << MainPage::Browser << DataPage::List << "product" << false << "bookmarks" << "x" << ""
                                                 << "aSaveList";
        QTest::newRow("feedback busy") << MainPage::Items << DataPage::List << "alarm" << false << "feedback" << "x" << "mnuCancelFeedback"
                                       << "mnuFeedbackName";
        // Only a search address on a product node enables the direct list. The rows that follow
        // disable it on a category, during a harvest, for a plain address and while saving.
        QTest::newRow("direct list") << MainPage::Browser << DataPage::List << "product" << false << ""
                                     << "http://search.ebay.com/search/search.dll?query=x" << "aDirectList" << "";
        QTest::newRow("direct list on category") << MainPage::Browser << DataPage::List << "category" << false << ""
                                                 << "http://search.ebay.com/search/search.dll?query=x" << ""
                                                 << "aDirectList";
        QTest::newRow("direct list while harvesting") << MainPage::Browser << DataPage::List << "product" << false << "harvest"
                                                      << "http://search.ebay.com/search/search.dll?query=x" << ""
                                                      << "aDirectList";
        QTest::newRow("direct list needs search") << MainPage::Browser << DataPage::List << "product" << false << "" << "http://www.ebay.com/"
                                                  << "" << "aDirectList";
        QTest::newRow("no history") << MainPage::Browser << DataPage::List << "product" << false << "item" << "x"
                                    << "aNavRefresh aHome" << "aNavPrev aNavNext";
        QTest::newRow("saving") << MainPage::Browser << DataPage::List << "product" << false << "item saving"
                                << "http://search.ebay.com/search/search.dll?query=x" << "aNavGo"
                                << "aSaveItem aQuickSaveItem aDirectList";
        // A harvest alone stops the update commands. A direct harvest leaves automatic and
        // closed-item updates enabled but still blocks updating items, the direct list and saving.
        QTest::newRow("list harvest stops updates") << MainPage::Items << DataPage::List << "product" << false
                                                    << "harvest" << "x" << "aCancelUpdate"
                                                    << "aAutoUpdate aUpdateAllClosed aUpdateItems aSaveList";
        QTest::newRow("direct harvest lets updates run") << MainPage::Browser << DataPage::List << "product" << false
                                                         << "harvest direct" << "x" << "aAutoUpdate aUpdateAllClosed"
                                                         << "aUpdateItems aDirectList aSaveItem";
        QTest::newRow("update busy") << MainPage::Items << DataPage::List << "category" << false << "update" << "x"
                                     << "aCancelUpdate" << "aAutoUpdate aUpdateAllClosed aUpdateItems";
    }


    // The enabled state of the commands is one function of the program's state.
    void enabledCommands()
    {
        QFETCH(MainPage, outer);
        QFETCH(DataPage, inner);
        QFETCH(QString, node);
        QFETCH(bool, row);
        QFETCH(QString, flags);
        QFETCH(QString, url);
        QFETCH(QString, enabled);
        QFETCH(QString, disabled);

        ProgramState state;
        state.mainPage = outer;
        state.dataPage = inner;
        // Any word other than none, alarm or category means the product node.
        state.node = node == QLatin1String("none")       ? SelectedNode::None
                     : node == QLatin1String("alarm")    ? SelectedNode::Alarm
                     : node == QLatin1String("category") ? SelectedNode::Category
                                                         : SelectedNode::Product;
        state.rowSelected = row;
        const QStringList f = flags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        state.updateBusy = f.contains(QLatin1String("update"));
        state.harvestBusy = f.contains(QLatin1String("harvest"));
        state.directHarvest = f.contains(QLatin1String("direct"));
        state.feedbackBusy = f.contains(QLatin1String("feedback"));
        state.hasBookmarks = f.contains(QLatin1String("bookmarks"));
        state.saving = f.contains(QLatin1String("saving"));
        // The single "history" word enables both back and forward.
        state.canGoBack = state.canGoForward = f.contains(QLatin1String("history"));
        // "item" sets a nonzero browser item number; without it the number is 0.
        state.browserItemNumber = f.contains(QLatin1String("item")) ? 110012345678LL : 0;
        state.address = url;

        // Command enablement comes from ProgramState alone. No window is involved in this test.
        const QHash<QString, bool> on = EnabledCommands(state);
        for (const QString &name : enabled.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(on.value(name), qPrintable(name + QStringLiteral(" should be enabled")));
        // A disabled command must also be present in the map, so a name the function does not know
        // fails here instead of passing as false.
        for (const QString &name : disabled.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(on.contains(name) && !on.value(name), qPrintable(name + QStringLiteral(" should be disabled")));
    }

    // The window applies that function: what it shows follows the tree, the list and the pages.
    void windowAppliesCommandStates()
    {
        auto w = makeWindow();
        QTreeWidgetItem *category = nullptr;
        QTreeWidgetItem *product = nullptr;
        addCategoryAndProduct(*w, &category, &product);
        ui(w).pageMain->setCurrentIndex(int(MainPage::Items));
        ui(w).tv->setCurrentItem(product);
        // The first refresh is explicit because the tree selection here was set before any state
        // had been applied.
        w->RefreshActionStates();
        QVERIFY(ui(w).aNewProdukt->isEnabled());
        QVERIFY(!ui(w).aEditItem->isEnabled());
        auto *model = qobject_cast<bidlark::gui::ItemListModel *>(ui(w).lv->model());
        QVERIFY(model);
        // One row with an item number, so the list has a row that can be selected.
        std::vector<bidlark::ItemRow> rows(1);
        rows[0].cells[bidlark::TagNumber] = QStringLiteral("123456789");
        model->setRows(std::move(rows));
        ui(w).lv->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // No explicit refresh follows: selecting the row alone must enable editing. The page
        // switch and the job state below are checked the same way.
        QVERIFY(ui(w).aEditItem->isEnabled());
        ui(w).pageMain->setCurrentIndex(int(MainPage::Browser));
        QVERIFY(ui(w).dfURL->isEnabled());
        QVERIFY(!ui(w).aFindItem->isEnabled());
        // Marking a harvest busy must enable cancelling and block updating items. Ending it must
        // disable cancelling again.
        w->jobs().setBusy(JobCoordinator::Harvest, true);
        QVERIFY(ui(w).aCancelUpdate->isEnabled());
        QVERIFY(!ui(w).aUpdateItems->isEnabled());
        w->jobs().setBusy(JobCoordinator::Harvest, false);
        QVERIFY(!ui(w).aCancelUpdate->isEnabled());
    }

    // The item search stays open only while the item list can be seen.
    void findDialogFollowsTheList_data()
    {
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::addColumn<bool>("open");
        // outer and inner are the main and data page indexes. Of all rows, only the feedback page
        // (outer 1, inner 5) leaves the dialog open.
        QTest::newRow("browser page") << 0 << 0 << false;
        QTest::newRow("overview page") << 2 << 0 << false;
        QTest::newRow("statistics") << 1 << 1 << false;
        QTest::newRow("charts") << 1 << 2 << false;
        QTest::newRow("alarms") << 1 << 3 << false;
        QTest::newRow("bookmarks") << 1 << 4 << false;
        QTest::newRow("feedback") << 1 << 5 << true;
    }
    void findDialogFollowsTheList()
    {
        QFETCH(int, outer);
        QFETCH(int, inner);
        QFETCH(bool, open);
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTreeWidgetItem *category = nullptr;
        QTreeWidgetItem *product = nullptr;
        addCategoryAndProduct(*w, &category, &product);
        ui(w).pageMain->setCurrentIndex(int(bidlark::gui::MainPage::Items));
        ui(w).pageData->setCurrentIndex(int(bidlark::gui::DataPage::List));
        // Find is enabled only with a product on the item list page, as enabledCommands_data
        // requires.
        ui(w).tv->setCurrentItem(product);
        w->RefreshActionStates();
        QVERIFY(ui(w).aFindItem->isEnabled());
        ui(w).aFindItem->trigger();
        QWidget *find = ui(w).storeController()->findDialog();
        QVERIFY(find);
        // QTRY_VERIFY gives the dialog event loop turns to become visible.
        QTRY_VERIFY(find->isVisible());
        // The feedback tab is hidden from start-up, so it must be shown before it can become the
        // current page.
        ui(w).pageData->setTabVisible(int(bidlark::gui::DataPage::Feedback), true);
        // The data page is switched first, while the main page still shows the items, and the main
        // page is switched after it.
        ui(w).pageData->setCurrentIndex(inner);
        ui(w).pageMain->setCurrentIndex(outer);
        QCOMPARE(find->isVisible(), open);
    }

    // The find dialog speaks the window's language.
    void findDialogInThePacksLanguage()
    {
        // 1158 gives the dialog's title and 4216 its Find next button. 4210 is part of the pack
        // but is not checked.
        writePack(QStringLiteral("english"), englishPack() + QStringLiteral("1158=Find\n4210=Find &what:\n4216=&Find next\n"));
        writeIni(QStringLiteral("Language=english\n"));
        auto w = makeWindow();
        QTreeWidgetItem *category = nullptr;
        QTreeWidgetItem *product = nullptr;
        addCategoryAndProduct(*w, &category, &product);
        ui(w).pageMain->setCurrentIndex(int(MainPage::Items));
        ui(w).pageData->setCurrentIndex(int(DataPage::List));
        ui(w).tv->setCurrentItem(product);
        w->RefreshActionStates();
        ui(w).aFindItem->trigger();
        QWidget *find = ui(w).storeController()->findDialog();
        QVERIFY(find);
        QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
        QCOMPARE(find->findChild<QPushButton *>(QStringLiteral("findNext"))->text(), QStringLiteral("&Find next"));
    }

    void refreshRunsWhenIdle()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // A real event loop that goes idle, as the program's own does.
        auto idle = [] {
            QEventLoop loop;
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
        };
        QVERIFY(!ui(w).aCancelUpdate->isEnabled());
        w->jobs().setBusy(JobCoordinator::Update, true);
        idle();
        // With the update busy, cancelling becomes possible, and it must become impossible again
        // once the update has ended and the loop has idled.
        QVERIFY(ui(w).aCancelUpdate->isEnabled());
        w->jobs().setBusy(JobCoordinator::Update, false);
        idle();
        QVERIFY(!ui(w).aCancelUpdate->isEnabled());
    }

    void closeWhileBusy_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("question");
        // Each job is paired with the caption id of the question a close asks while that job runs.
        QTest::newRow("update") << "update" << 1075;
        QTest::newRow("harvest") << "harvest" << 1193;
        QTest::newRow("feedback") << "feedback" << 1303;
    }

    void closeWhileBusy()
    {
        QFETCH(QString, job);
        QFETCH(int, question);
        // The pack names the questions, so the recorded question can be compared with LangText of
        // its id.
        writePack(QStringLiteral("german"), QStringLiteral("1075=Update läuft\n1193=Ernte läuft\n"
                                                           "1303=Bewertungen laufen\n1186=Frage\n"));
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QSignalSpy done(w.get(), &TFrmMainBL2::shutDownDone);
        JobCoordinator &jobs = w->jobs();
        jobs.setBusy(job, true);

        // No: the job goes on, the window stays.
        m_ui.answer = IdNo;
        // A No refuses the close: the job keeps running and is not marked to close the window when
        // it ends.
        QVERIFY(!w->close());
        QCOMPARE(m_ui.questions, QStringList{w->LangText(question)});
        // One question, shown with flags 36, the same value the Yes/No row uses in the GUI message
        // box test.
        QCOMPARE(m_ui.flags, QList<int>{36});
        QVERIFY(w->isVisible());
        QVERIFY(jobs.isContinuing(job));
        QVERIFY(!jobs.closeAfter(job));

        // Yes: the job is asked to stop; the window waits for it.
        m_ui.answer = IdYes;
        // A Yes still refuses this close. It stops the job and marks it to close the window when
        // the job ends. Nothing is written and shutDownDone is not emitted yet.
        QVERIFY(!w->close());
        QVERIFY(!jobs.isContinuing(job));
        QVERIFY(jobs.closeAfter(job));
        QVERIFY(w->isVisible());
        QVERIFY(!QFile::exists(iniFile()));
        QCOMPARE(done.count(), 0);

        // The job ends and closes the window: now it shuts down and writes the settings.
        jobs.setBusy(job, false);
        jobs.jobEnded(job);
        QVERIFY(!w->isVisible());
        QCOMPARE(done.count(), 1);
        QVERIFY(QFile::exists(iniFile()));
        QVERIFY(!w->database().isOpen());
        QVERIFY(w->language() == nullptr);
    }

    void shutdownWritesSettings()
    {
        writeIni(QStringLiteral("Left=10\nTop=20\nWidth=600\nHeight=400\nLanguage=english\nauto_time=30\n"));
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ui(w).pageMain->setCurrentIndex(0);
        ui(w).pageData->setCurrentIndex(3);
        // A close with no job running is accepted at once and writes the settings.
        QVERIFY(w->close());
        IniFile ini;
        QVERIFY(ini.load(iniFile()));
        // Language is written back as read, even though no pack with that name exists in the
        // folder.
        QCOMPARE(ini.readString(QStringLiteral("PRG"), QStringLiteral("Language"), QString()), QStringLiteral("english"));
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("Left"), -1), 10);
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("Width"), -1), 600);
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("pm_ix"), -1), 0);
        // pm_ix and pd_ix come from the pages current at close: 0 and 3 here, set after start-up.
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("pd_ix"), -1), 3);
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("auto_time"), -1), 30);
        // 0 for a window closed in its normal state, against 2 when maximised and 1 when hidden in
        // the notification area in the tests below.
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("wnd_state"), -1), 0);
    }

    void maximisedKeepsEarlierBounds()
    {
        writeIni(QStringLiteral("Left=10\nTop=20\nWidth=600\nHeight=400\n"));
        auto w = makeWindow();
        w->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->isMaximized());
        QVERIFY(w->close());
        IniFile ini;
        QVERIFY(ini.load(iniFile()));
        // The maximised state is saved as 2, while Left and Width keep the bounds from before
        // maximising, not the maximised geometry.
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("wnd_state"), -1), 2);
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("Width"), -1), 600);
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("Left"), -1), 10);
    }

    void languageSwitch()
    {
        // No Language entry is written, yet the German texts apply. With no setting, the german
        // pack is the one loaded.
        writePack(QStringLiteral("german"), germanPack());
        writePack(QStringLiteral("english"), englishPack());
        auto w = makeWindow();
        QCOMPARE(ui(w).mnuFile->title(), QStringLiteral("&Datei"));
        QCOMPARE(ui(w).tv->topLevelItem(0)->text(0), QStringLiteral("Preisalarme"));
        QCOMPARE(ui(w).aSaveItem->toolTip(), QStringLiteral("Artikel speichern"));
        QCOMPARE(ui(w).charts()->monthNames().value(2), QStringLiteral("Mär"));

        // Switching updates the setting and every caption. Ids shared by several controls, such as
        // 1002 for both exit items and 1052 for both about items, reach each of them.
        w->ChangeLanguage(QStringLiteral("english"));
        QCOMPARE(w->settings().language, QStringLiteral("english"));
        QCOMPARE(ui(w).mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(ui(w).mnuClose->text(), QStringLiteral("Exit"));
        QCOMPARE(ui(w).mnuTBClose->text(), QStringLiteral("Exit"));
        QCOMPARE(ui(w).mnuTBAbout->text(), QStringLiteral("About"));
        QCOMPARE(ui(w).mnuAbout->text(), QStringLiteral("About"));
        QCOMPARE(ui(w).aSaveItem->text(), QStringLiteral("Save"));
        QCOMPARE(ui(w).aSaveItem->toolTip(), QStringLiteral("Save the item"));
        // Tab 1 of the main page takes id 1005, which only the English pack has.
        QCOMPARE(ui(w).pageMain->tabText(1), QStringLiteral("Items"));
        // List headers come from their base ids: statistics from 1079, alarms from 1225, feedback
        // from 1290 and the chart kinds from 1101. The item list takes 1023 and 1024.
        QCOMPARE(headerText(ui(w).lvStat, 0), QStringLiteral("Product"));
        QCOMPARE(headerText(ui(w).lvAlarm, 0), QStringLiteral("Category"));
        QCOMPARE(headerText(ui(w).lvFeedback, 0), QStringLiteral("Rating"));
        QCOMPARE(ui(w).lvSelStat->item(0)->text(), QStringLiteral("Months"));
        QCOMPARE(lvCaption(*w, 0), QStringLiteral("Number"));
        QCOMPARE(lvCaption(*w, 1), QStringLiteral("Title"));
        QCOMPARE(ui(w).tv->topLevelItem(0)->text(0), QStringLiteral("Price alarms"));
        QCOMPARE(ui(w).charts()->weekdayNames().value(1), QStringLiteral("Mon"));
        // Ids the pack lacks give empty captions.
        QCOMPARE(ui(w).aHome->text(), QString());
    }

    void missingPack()
    {
        writePack(QStringLiteral("german"), germanPack());
        writeIni(QStringLiteral("Language=klingon\nlvsequence=19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1\n"));
        auto w = makeWindow();
        // A language with no pack file leaves no pack loaded, and LangText then gives an empty
        // string for any id.
        QVERIFY(w->language() == nullptr);
        QCOMPARE(w->LangText(1001), QString());
        // Captions built into the form stay, but the special tree node, whose text comes only from
        // a pack, is empty.
        QCOMPARE(ui(w).mnuFile->title(), QStringLiteral("&Datei"));
        QCOMPARE(ui(w).aSaveItem->text(), QStringLiteral("Speichern"));
        QCOMPARE(ui(w).tv->topLevelItem(0)->text(0), QString());
        // The list keeps the form's columns whatever the order setting says.
        QCOMPARE(lvCaption(*w, 1), QStringLiteral("Bezeichnung"));
        QCOMPARE(ui(w).store()->lvColumn(1).tag, 1);
        // The chart names are still full-length lists of 12 and 7 entries, all empty.
        QCOMPARE(ui(w).charts()->monthNames(), QStringList(12, QString()));
        QCOMPARE(ui(w).charts()->weekdayNames(), QStringList(7, QString()));

        // Switching to a present pack applies it; back to a missing one keeps what is shown.
        w->ChangeLanguage(QStringLiteral("german"));
        QCOMPARE(ui(w).tv->topLevelItem(0)->text(0), QStringLiteral("Preisalarme"));
        // An empty name also loads no pack, and the tree node's text is emptied again.
        w->ChangeLanguage(QString());
        QVERIFY(w->language() == nullptr);
        QCOMPARE(ui(w).tv->topLevelItem(0)->text(0), QString());
        QCOMPARE(ui(w).mnuFile->title(), QStringLiteral("&Datei"));
    }

    // Each text of the pack reaches its own control: a pack that names every id "T<id>" shows
    // exactly that id on the control the id belongs to.
    void everyTextReachesItsControl_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("hint");
        // Each row names one id and the control it must reach. Ids such as 1002, 1052, 1161 and
        // 1192 appear twice because two controls share them. Rows marked as hints read the
        // action's tool tip.
        QTest::newRow("1001 mnuFile") << 1001 << QStringLiteral("mnuFile") << false;
        QTest::newRow("1002 mnuClose") << 1002 << QStringLiteral("mnuClose") << false;
        QTest::newRow("1002 mnuTBClose") << 1002 << QStringLiteral("mnuTBClose") << false;
        QTest::newRow("1003 mnuBrowser") << 1003 << QStringLiteral("mnuBrowser") << false;
        QTest::newRow("1004 tabBrowser") << 1004 << QStringLiteral("tabBrowser") << false;
        QTest::newRow("1005 tabData") << 1005 << QStringLiteral("tabData") << false;
        QTest::newRow("1006 tabGrid") << 1006 << QStringLiteral("tabGrid") << false;
        QTest::newRow("1007 tabStatistik") << 1007 << QStringLiteral("tabStatistik") << false;
        QTest::newRow("1008 aNavNext") << 1008 << QStringLiteral("aNavNext") << false;
        QTest::newRow("1009 aNavPrev") << 1009 << QStringLiteral("aNavPrev") << false;
        QTest::newRow("1010 aNavGo") << 1010 << QStringLiteral("aNavGo") << false;
        QTest::newRow("1011 aSaveItem") << 1011 << QStringLiteral("aSaveItem") << false;
        QTest::newRow("1012 mnuNewKategorie") << 1012 << QStringLiteral("mnuNewKategorie") << false;
        QTest::newRow("1013 aNavRefresh") << 1013 << QStringLiteral("aNavRefresh") << false;
        QTest::newRow("1014 aEditItem") << 1014 << QStringLiteral("aEditItem") << false;
        QTest::newRow("1015 aDeleteItem") << 1015 << QStringLiteral("aDeleteItem") << false;
        QTest::newRow("1016 aNewKategorie") << 1016 << QStringLiteral("aNewKategorie") << false;
        QTest::newRow("1017 aNewProdukt") << 1017 << QStringLiteral("aNewProdukt") << false;
        QTest::newRow("1018 aEditKategorie") << 1018 << QStringLiteral("aEditKategorie") << false;
        QTest::newRow("1019 aDeleteKategorie") << 1019 << QStringLiteral("aDeleteKategorie") << false;
        QTest::newRow("1020 aAutoUpdate") << 1020 << QStringLiteral("aAutoUpdate") << false;
        QTest::newRow("1021 aHome") << 1021 << QStringLiteral("aHome") << false;
        QTest::newRow("1022 mnuEdit") << 1022 << QStringLiteral("mnuEdit") << false;
        QTest::newRow("1051 mnuHelp") << 1051 << QStringLiteral("mnuHelp") << false;
        QTest::newRow("1052 mnuAbout") << 1052 << QStringLiteral("mnuAbout") << false;
        QTest::newRow("1052 mnuTBAbout") << 1052 << QStringLiteral("mnuTBAbout") << false;
        QTest::newRow("1066 mnuOptions") << 1066 << QStringLiteral("mnuOptions") << false;
        QTest::newRow("1076 mnuHlpThema") << 1076 << QStringLiteral("mnuHlpThema") << false;
        QTest::newRow("1077 tabChart") << 1077 << QStringLiteral("tabChart") << false;
        QTest::newRow("1113 aItemInBrowser") << 1113 << QStringLiteral("aItemInBrowser") << false;
        QTest::newRow("1114 lblCurrency") << 1114 << QStringLiteral("lblCurrency") << false;
        QTest::newRow("1118 aUpdateItems") << 1118 << QStringLiteral("aUpdateItems") << false;
        QTest::newRow("1119 aUpdateItem") << 1119 << QStringLiteral("aUpdateItem") << false;
        QTest::newRow("1121 lblUpdate") << 1121 << QStringLiteral("lblUpdate") << false;
        QTest::newRow("1134 aViewSellerItems") << 1134 << QStringLiteral("aViewSellerItems") << false;
        QTest::newRow("1135 aCancelUpdate") << 1135 << QStringLiteral("aCancelUpdate") << false;
        QTest::newRow("1136 mnuFilterItems") << 1136 << QStringLiteral("mnuFilterItems") << false;
        QTest::newRow("1144 mnuLookForUpdate") << 1144 << QStringLiteral("mnuLookForUpdate") << false;
        QTest::newRow("1158 aFindItem") << 1158 << QStringLiteral("aFindItem") << false;
        QTest::newRow("1159 tabUebersicht") << 1159 << QStringLiteral("tabUebersicht") << false;
        QTest::newRow("1160 mnuSaveURL") << 1160 << QStringLiteral("mnuSaveURL") << false;
        QTest::newRow("1161 mnuBrowseURL") << 1161 << QStringLiteral("mnuBrowseURL") << false;
        QTest::newRow("1161 mnuBrowseURL2") << 1161 << QStringLiteral("mnuBrowseURL2") << false;
        QTest::newRow("1172 mnuFullCollapse") << 1172 << QStringLiteral("mnuFullCollapse") << false;
        QTest::newRow("1173 aUpdateAllClosed") << 1173 << QStringLiteral("aUpdateAllClosed") << false;
        QTest::newRow("1178 aExportKat") << 1178 << QStringLiteral("aExportKat") << false;
        QTest::newRow("1179 mnuExportDB") << 1179 << QStringLiteral("mnuExportDB") << false;
        QTest::newRow("1192 mnuSaveList") << 1192 << QStringLiteral("mnuSaveList") << false;
        QTest::newRow("1192 mnuSaveList2") << 1192 << QStringLiteral("mnuSaveList2") << false;
        QTest::newRow("1199 aQuickSaveItem") << 1199 << QStringLiteral("aQuickSaveItem") << false;
        QTest::newRow("1201 aExportAsDb") << 1201 << QStringLiteral("aExportAsDb") << false;
        QTest::newRow("1205 aSaveList") << 1205 << QStringLiteral("aSaveList") << false;
        QTest::newRow("1206 mnuSaveKatList") << 1206 << QStringLiteral("mnuSaveKatList") << false;
        QTest::newRow("1222 tabAlarme") << 1222 << QStringLiteral("tabAlarme") << false;
        QTest::newRow("1223 tabBookmark") << 1223 << QStringLiteral("tabBookmark") << false;
        QTest::newRow("1224 mnuDelBookmark") << 1224 << QStringLiteral("mnuDelBookmark") << false;
        QTest::newRow("1262 mnuPrintAuswert") << 1262 << QStringLiteral("mnuPrintAuswert") << false;
        QTest::newRow("1263 mnuPreviewAuswert") << 1263 << QStringLiteral("mnuPreviewAuswert") << false;
        QTest::newRow("1268 mnuWatchItem") << 1268 << QStringLiteral("mnuWatchItem") << false;
        QTest::newRow("1278 mnuAuswFilter") << 1278 << QStringLiteral("mnuAuswFilter") << false;
        QTest::newRow("1284 mnuFeedback") << 1284 << QStringLiteral("mnuFeedback") << false;
        QTest::newRow("1308 mnuCancelFeedback") << 1308 << QStringLiteral("mnuCancelFeedback") << false;
        QTest::newRow("1309 mnuRestore") << 1309 << QStringLiteral("mnuRestore") << false;
        QTest::newRow("1328 mnuAutomove") << 1328 << QStringLiteral("mnuAutomove") << false;
        QTest::newRow("1329 mnuAutomoveCountry") << 1329 << QStringLiteral("mnuAutomoveCountry") << false;
        QTest::newRow("1330 mnuAutomoveRegion") << 1330 << QStringLiteral("mnuAutomoveRegion") << false;
        QTest::newRow("1331 mnuAutomoveSeller") << 1331 << QStringLiteral("mnuAutomoveSeller") << false;
        QTest::newRow("1332 mnuAutomoveTitle") << 1332 << QStringLiteral("mnuAutomoveTitle") << false;
        QTest::newRow("1338 pbDirectList") << 1338 << QStringLiteral("pbDirectList") << false;
        QTest::newRow("1339 mnuCompareList") << 1339 << QStringLiteral("mnuCompareList") << false;
        QTest::newRow("1340 mnuClCopy") << 1340 << QStringLiteral("mnuClCopy") << false;
        QTest::newRow("1341 mnuClView") << 1341 << QStringLiteral("mnuClView") << false;
        QTest::newRow("4001 mnuAlarmSet") << 4001 << QStringLiteral("mnuAlarmSet") << false;
        QTest::newRow("4002 mnuFeedbackName") << 4002 << QStringLiteral("mnuFeedbackName") << false;
        QTest::newRow("2009 aNavPrev hint") << 2009 << QStringLiteral("aNavPrev") << true;
        QTest::newRow("2008 aNavNext hint") << 2008 << QStringLiteral("aNavNext") << true;
        QTest::newRow("2011 aSaveItem hint") << 2011 << QStringLiteral("aSaveItem") << true;
        QTest::newRow("2010 aNavGo hint") << 2010 << QStringLiteral("aNavGo") << true;
        QTest::newRow("2013 aNavRefresh hint") << 2013 << QStringLiteral("aNavRefresh") << true;
        QTest::newRow("2021 aHome hint") << 2021 << QStringLiteral("aHome") << true;
        QTest::newRow("2020 aAutoUpdate hint") << 2020 << QStringLiteral("aAutoUpdate") << true;
        QTest::newRow("2205 aSaveList hint") << 2205 << QStringLiteral("aSaveList") << true;
    }
    void everyTextReachesItsControl()
    {
        QFETCH(int, id);
        QFETCH(QString, control);
        QFETCH(bool, hint);
        writePack(QStringLiteral("german"), numberedPack());
        auto w = makeWindow();
        // Only a pack named german is written and no Language entry is set. For example, the row
        // "2011 aSaveItem hint" expects the tool tip "T2011".
        QCOMPARE(shownText(*w, control, hint), QStringLiteral("T%1").arg(id));
    }

    void listTitlesFromTheirBase_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("count");
        // Each list takes count consecutive ids from its base. Alarms, for example, get T1225 to
        // T1228.
        QTest::newRow("statistics") << "lvStat" << 1079 << 17;
        QTest::newRow("alarms") << "lvAlarm" << 1225 << 4;
        QTest::newRow("bookmarks") << "lvBookmark" << 1236 << 3;
        QTest::newRow("feedback") << "lvFeedback" << 1290 << 7;
        QTest::newRow("chart kinds") << "lvSelStat" << 1101 << 5;
    }
    void listTitlesFromTheirBase()
    {
        QFETCH(QString, list);
        QFETCH(int, base);
        QFETCH(int, count);
        writePack(QStringLiteral("german"), numberedPack());
        auto w = makeWindow();
        QStringList shown;
        QStringList expected;
        // Chart kinds are items of a list widget. The other lists are columns of a tree widget,
        // read from its header.
        if (auto *selector = w->findChild<QListWidget *>(list)) {
            for (int i = 0; i < selector->count(); ++i)
                shown << selector->item(i)->text();
        } else {
            auto *columns = w->findChild<QTreeWidget *>(list);
            QVERIFY(columns);
            for (int i = 0; i < columns->columnCount(); ++i)
                shown << headerText(columns, i);
        }
        for (int i = 0; i < count; ++i)
            expected << QStringLiteral("T%1").arg(base + i);
        // The price distribution came later than the classic kinds: a pack without its text keeps
        // the default.
        if (list == QLatin1String("lvSelStat"))
            expected << QStringLiteral("Preisverteilung");
        // For chart kinds this gives T1101 to T1105 plus "Preisverteilung": six entries, matching
        // the count checked at first start.
        QCOMPARE(shown, expected);
    }

    void shippedPacksNameEveryCommand_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("german") << "german" << "&Datei";
        QTest::newRow("english") << "english" << "&File";
    }

    // The packs the program ships give every command, menu and page a caption.
    void shippedPacksNameEveryCommand()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        MainWindowConfig c = config();
        // The runtime folder points at the program's shipped resources instead of the temporary
        // folder, while the ini still comes from the temporary folder.
        c.runtimeFolder = QStringLiteral(BIDLARK_RESOURCES_DIR);
        writeIni(QStringLiteral("Language=") + language + QStringLiteral("\n"));
        // Built directly rather than through makeWindow, because the folders differ from config().
        TFrmMainBL2 w(c, &m_ui);
        QVERIFY(w.language() != nullptr);
        QCOMPARE(ui(w).mnuFile->title(), file);
        QStringList missing;
        // Only named actions that are not separators count. Every empty caption is collected, so
        // one failure lists them all.
        for (QAction *a : w.findChildren<QAction *>()) {
            if (!a->isSeparator() && !a->objectName().isEmpty() && a->text().isEmpty())
                missing << a->objectName();
        }
        for (QTabWidget *pages : {ui(w).pageMain, ui(w).pageData})
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i).isEmpty())
                    missing << pages->widget(i)->objectName();
        // Every item list column must have a caption, up to StorePage::kItemListColumns.
        for (int col = 0; col < StorePage::kItemListColumns; ++col)
            if (ui(w).store()->lvColumn(col).caption.isEmpty())
                missing << QStringLiteral("lv column %1").arg(col);
        for (QTreeWidget *list : {ui(w).lvStat, ui(w).lvAlarm, ui(w).lvBookmark, ui(w).lvFeedback})
            for (int col = 0; col < list->columnCount(); ++col)
                if (headerText(list, col).isEmpty())
                    missing << list->objectName() + QString::number(col);
        for (int i = 0; i < ui(w).lvSelStat->count(); ++i)
            if (ui(w).lvSelStat->item(i)->text().isEmpty())
                missing << QStringLiteral("lvSelStat %1").arg(i);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        QCOMPARE(ui(w).charts()->monthNames().size(), 12);
        QCOMPARE(ui(w).charts()->weekdayNames().size(), 7);
        // None of the month names may be empty, and both special tree nodes must be named.
        QVERIFY(!ui(w).charts()->monthNames().contains(QString()));
        QVERIFY(!ui(w).tv->topLevelItem(0)->text(0).isEmpty());
        QVERIFY(!ui(w).tv->topLevelItem(1)->text(0).isEmpty());
    }

    void shortMonthList_data()
    {
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("expectMarch");
        QTest::addColumn<QString>("expectMonday");
        // Eleven months or six days make the list unusable: the names stay at full length but
        // empty, although "Mar" or "Mon" is in the text. A quoted first entry containing a space
        // does not shift the rest, and March stays at index 2.
        QTest::newRow("eleven months") << "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov"
                                       << "Sun,Mon,Tue,Wed,Thu,Fri,Sat" << "" << "Mon";
        QTest::newRow("six days") << "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec" << "Sun,Mon,Tue,Wed,Thu,Fri"
                                  << "Mar" << "";
        QTest::newRow("quoted entries") << "\"Jan 1\",Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"
                                        << "Sun,Mon,Tue,Wed,Thu,Fri,Sat" << "Mar" << "Mon";
    }

    void shortMonthList()
    {
        QFETCH(QString, months);
        QFETCH(QString, days);
        QFETCH(QString, expectMarch);
        QFETCH(QString, expectMonday);
        writePack(QStringLiteral("german"), QStringLiteral("1111=") + months + QStringLiteral("\n1112=") + days
                                                + QStringLiteral("\n"));
        auto w = makeWindow();
        // Whatever the pack holds, the lists keep at least 12 months and 7 weekdays.
        QVERIFY(ui(w).charts()->monthNames().size() >= 12);
        QVERIFY(ui(w).charts()->weekdayNames().size() >= 7);
        QCOMPARE(ui(w).charts()->monthNames().at(2), expectMarch);
        QCOMPARE(ui(w).charts()->weekdayNames().at(1), expectMonday);
    }

    void itemListColumnsFollowOrder()
    {
        writePack(QStringLiteral("german"), germanPack());
        // Entry i of lvsequence sets the tag of list column i + 1, and column 0 stays the number
        // column. So column 1 gets tag 5, column 2 tag 1 and column 3 tag 19.
        writeIni(QStringLiteral("lvsequence=5,1,19,2,3,4,6,7,8,9,10,11,12,13,14,15,16,17,18\n"));
        auto w = makeWindow();
        QCOMPARE(ui(w).store()->lvColumn(0).caption, QStringLiteral("Nummer"));
        QCOMPARE(ui(w).store()->lvColumn(1).tag, 5);
        // A column's caption follows its tag: tag 5 reads "Währung" from 1028, and tag 19 reads
        // "Region" from 1042.
        QCOMPARE(ui(w).store()->lvColumn(1).caption, QStringLiteral("Währung"));
        QCOMPARE(ui(w).store()->lvColumn(2).tag, 1);
        QCOMPARE(ui(w).store()->lvColumn(3).caption, QStringLiteral("Region"));
        // Alignment also follows the tag: tag 2 is centred, tag 3 right-aligned and tag 5
        // left-aligned.
        QCOMPARE(ui(w).store()->lvColumn(4).alignment, Qt::Alignment(Qt::AlignCenter));       // tag 2
        QCOMPARE(ui(w).store()->lvColumn(5).alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight); // tag 3
        QCOMPARE(ui(w).store()->lvColumn(1).alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);  // tag 5
        QCOMPARE(lvCaption(*w, 1), QStringLiteral("Währung"));
        // The model's header keeps each column's tag under Qt::UserRole.
        QCOMPARE(ui(w).lv->model()->headerData(1, Qt::Horizontal, Qt::UserRole).toInt(), 5);
        // A caption the pack lacks is empty.
        QCOMPARE(ui(w).store()->lvColumn(4).caption, QString());
    }

    void brokenColumnOrderDoesNotCrash()
    {
        writePack(QStringLiteral("german"), germanPack());
        writeIni(QStringLiteral("lvsequence=abc,3\nlvvisible=1\n"));
        auto w = makeWindow();
        // An entry that is not a number gives tag 0. Entries after the last one also give 0, here
        // up to column 19. The valid 3 still lands on column 2.
        QCOMPARE(ui(w).store()->lvColumn(1).tag, 0);
        QCOMPARE(ui(w).store()->lvColumn(2).tag, 3);
        QCOMPARE(ui(w).store()->lvColumn(19).tag, 0);
        // The short lvvisible list must not break showing the window either.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void helpPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        // An empty help file is created for the language. An empty language name makes the window
        // look for the English page.
        QTest::newRow("german") << "german" << "help/german.html";
        QTest::newRow("empty name") << "" << "help/english.html";
    }

    void helpPage()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QDir().mkpath(path(QStringLiteral("runtime/help")));
        QFile f(path(QStringLiteral("runtime/") + page));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        writeIni(QStringLiteral("Language=") + language + QStringLiteral("\n"));
        auto w = makeWindow();
        QCOMPARE(w->HelpFileName(), path(QStringLiteral("runtime/") + page));
        // F1 shows the page inside the program, whether or not the desktop has a browser.
        ui(w).mnuHlpThema->trigger();
        QVERIFY(w->helpWindow());
        QVERIFY(w->helpWindow()->isVisible());
        QCOMPARE(w->helpWindow()->browser()->source(), QUrl::fromLocalFile(path(QStringLiteral("runtime/") + page)));
        QVERIFY(m_ui.messages.isEmpty());
    }

    // A missing help page says so instead of doing nothing.
    void missingHelpPage()
    {
        // No help file is created. The pack supplies the message text with its %s and the error
        // caption.
        writePack(QStringLiteral("german"), QStringLiteral("4207=Die Hilfeseite %s fehlt.\n1185=Fehler\n"));
        auto w = makeWindow();
        ui(w).mnuHlpThema->trigger();
        QCOMPARE(m_ui.messages.size(), 1);
        // One message that names the page it looked for, and no help window is shown.
        QVERIFY(m_ui.messages.first().contains(QStringLiteral("german.html")));
        QVERIFY(!w->helpWindow() || !w->helpWindow()->isVisible());
    }

    void cannotOpenDatabase()
    {
        writePack(QStringLiteral("german"), QStringLiteral("1053=Datenbank kann nicht geöffnet werden\n1185=Fehler\n"));
        MainWindowConfig c = config();
        // A database path inside folders that do not exist cannot be opened.
        c.location.dbFile = path(QStringLiteral("no/such/folder/bidlark.db"));
        TFrmMainBL2 w(c, &m_ui);
        QCOMPARE(w.startResult(), TFrmMainBL2::StartResult::CannotOpenDatabase);
        // One error message with the pack's text and flags 16, the same value the error row uses
        // in the GUI message box test. The tree is left with no nodes.
        QCOMPARE(m_ui.messages, QStringList{QStringLiteral("Datenbank kann nicht geöffnet werden")});
        QCOMPARE(m_ui.flags, QList<int>{16});
        QCOMPARE(ui(w).tv->topLevelItemCount(), 0);
    }

    void refusedUpgradeEndsAtLoopStart()
    {
        // An item table of the older layout, whose upgrade the user refuses.
        {
            // The block scope closes this connection before the window opens the same file.
            Database db;
            QVERIFY(db.open(config().location.dbFile));
            // An item table with a single column is taken as the older layout, and start-up asks
            // whether to upgrade it.
            QVERIFY(db.exec(QStringLiteral("create table item (nummer integer)")));
        }
        m_ui.answer = IdNo;
        auto w = makeWindow();
        // Refusing the upgrade ends the program when the event loop starts, but the window still
        // sets its title and fills the tree first.
        QCOMPARE(w->startResult(), TFrmMainBL2::StartResult::EndAtLoopStart);
        QVERIFY(!m_ui.questions.isEmpty());
        // The remaining start-up steps still ran.
        QCOMPARE(w->windowTitle(), QStringLiteral("Bidlark 2.1"));
        QCOMPARE(ui(w).tv->topLevelItemCount(), 2);
    }

    void trayIcon()
    {
        writeIni(QStringLiteral("Taskbar=1\n"));
        auto w = makeWindow();
        // Forces the notification area to count as available, so the test does not depend on the
        // desktop.
        w->trayIcon()->setAvailableOverride(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->showMinimized();
        // Minimising with Taskbar=1 hides the window and shows the icon. QTRY_VERIFY gives the
        // state change event loop turns.
        QTRY_VERIFY(w->trayIconShown());
        QVERIFY(w->trayIcon()->isShown());
        QTRY_VERIFY(!w->isVisible());
        QSystemTrayIcon *icon = w->trayIcon()->systemIcon();
        QVERIFY(icon);
        QVERIFY(!icon->icon().isNull());
        QCOMPARE(icon->toolTip(), QStringLiteral("Taskbar Test"));
        // The icon shows the taskbar context menu.
        QCOMPARE(icon->contextMenu(), ui(w).ppmTaskbar);

        // Restoring removes the icon and brings the window back, no longer minimised.
        ui(w).mnuRestore->trigger();
        QVERIFY(!w->trayIconShown());
        QVERIFY(!w->trayIcon()->isShown());
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());

        // Closing from the tray menu removes the icon first; a refused close brings the window back.
        w->showMinimized();
        QTRY_VERIFY(!w->isVisible());
        w->jobs().setBusy(JobCoordinator::Update, true);
        m_ui.answer = IdNo;
        // Closing from the tray menu removes the icon before asking. With the update busy and the
        // answer No, the close is refused and the window is shown again.
        ui(w).mnuTBClose->trigger();
        QVERIFY(!w->trayIconShown());
        QVERIFY(!w->trayIcon()->isShown());
        QVERIFY(w->isVisible());
        w->jobs().setBusy(JobCoordinator::Update, false);
        // With nothing running no question is asked, so the close goes through and writes the ini.
        ui(w).mnuTBClose->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(QFile::exists(iniFile()));
    }

    // The end of a desktop session while the program sits in the notification area.
    void closeFromTray()
    {
        writeIni(QStringLiteral("Taskbar=1\n"));
        auto w = makeWindow();
        w->trayIcon()->setAvailableOverride(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->showMinimized();
        QTRY_VERIFY(!w->isVisible());
        QSignalSpy done(w.get(), &TFrmMainBL2::shutDownDone);
        // Closing while hidden in the notification area still shuts down exactly once and removes
        // the icon.
        w->close();
        QCOMPARE(done.count(), 1);
        QVERIFY(!w->trayIcon()->isShown());
        IniFile ini;
        QVERIFY(ini.load(iniFile()));
        // The window is saved as state 1, and the Taskbar setting is kept.
        QCOMPARE(ini.readInteger(QStringLiteral("PRG"), QStringLiteral("wnd_state"), -1), 1);
        QCOMPARE(ini.readBool(QStringLiteral("PRG"), QStringLiteral("Taskbar"), false), true);
    }

    void noTrayWithoutTaskbarSetting_data()
    {
        QTest::addColumn<QString>("prg");
        QTest::addColumn<bool>("available");
        // Either the setting is off or no notification area is available. In both cases minimising
        // must not hide the window in the tray.
        QTest::newRow("setting off") << "Taskbar=0\n" << true;
        QTest::newRow("no notification area") << "Taskbar=1\n" << false;
    }

    void noTrayWithoutTaskbarSetting()
    {
        QFETCH(QString, prg);
        QFETCH(bool, available);
        writeIni(prg);
        auto w = makeWindow();
        w->trayIcon()->setAvailableOverride(available);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->showMinimized();
        // A fixed wait, because the test checks that something does not happen, and there is
        // nothing to poll for.
        QTest::qWait(50);
        QVERIFY(!w->trayIconShown());
        QVERIFY(!w->trayIcon()->isShown());
        QVERIFY(w->isVisible());
    }

    void bringToFrontRestores()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
        // bringToFront must undo the minimise, not only raise the window.
        w->bringToFront();
        QTRY_VERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());
    }
};

// QTEST_MAIN creates the application and runs every private slot, calling init before each test.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
