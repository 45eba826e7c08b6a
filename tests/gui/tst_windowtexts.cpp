/*
 * Checks that dialogs take their captions from the language pack by the ids their ApplyLanguage
 * asks for. windows() is a table of WindowCase entries. Each entry builds one dialog through a
 * factory given a Fixture and a text function, pairs ids with controls, and lists controls whose
 * captions never change. The data functions expand the table into rows, and each test rebuilds its
 * dialog through findCase and reads captions with shownText. numbered() turns each id into
 * "T<id>", so a control showing T1061 took id 1061, and no control outside the table may show such
 * a text.
 */
#include "core/app/language.h"
#include "core/app/textids.h"
#include "core/app/versioninfo.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "gui/alerts/tdlgalarm.h"
#include "gui/analysis/tdlgauswfilter.h"
#include "gui/app/tdlgabout.h"
#include "gui/app/tdlgoptions.h"
#include "gui/extras/tdlgfeedbname.h"
#include "gui/store/tdlgitem.h"
#include "support/recordingui.h"
#include "testconfig.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bidlark;
using namespace bidlark::gui;

namespace {

using TextFunction = std::function<QString(int)>;

// What the windows need to be built.
struct Fixture
{
    // Holds the database file. It is declared before db, so the folder exists when db opens and is
    // removed only after db is gone.
    QTemporaryDir dir;
    Database db;
    RecordingUi ui;

    // Each Fixture opens a new database in its own folder and creates the schema in it, which
    // TDlgItem is built against.
    Fixture()
    {
        db.open(dir.filePath(QStringLiteral("t.db")));
        Schema::create(db);
    }
};

// One window of the program and the texts its ApplyLanguage gives it: each id with the control
// it goes to ("" is the window's own title), and the controls that keep their form caption in
// every language.
//
// A new dialog is one more entry of windows(): a factory that builds it and applies the texts as
// its caller does (an empty function stands for "no pack"), its id table, and its fixed captions.
struct WindowCase
{
    // Used both as the row label and as the key findCase looks up, so it must differ between
    // entries.
    QString name;
    // Builds the dialog and applies texts the way its caller does; an empty TextFunction stands
    // for no pack.
    std::function<std::unique_ptr<QWidget>(Fixture &, const TextFunction &)> make;
    // Pairs an id with the object name of the control that shows it; an empty name means the
    // window title.
    QList<QPair<int, QString>> texts;
    // Pairs a control with the caption it must show whether or not a pack is given.
    QList<QPair<QString, QString>> fixedCaptions;
};

QList<WindowCase> windows()
{
    QList<WindowCase> list;

    // Unlike the other dialogs, TDlgItem takes the text function in its constructor, so no
    // separate ApplyLanguage call follows.
    const auto item = [](int mode) {
        return [mode](Fixture &f, const TextFunction &text) -> std::unique_ptr<QWidget> {
            // Modes 0 and 1 get 17 empty strings, and mode 2 gets the one-element list below.
            QStringList data(17, QString());
            if (mode == 2)
                data = QStringList{QStringLiteral("1")};
            return std::make_unique<TDlgItem>(nullptr, mode, f.db, data, nullptr, text);
        };
    };
    // All three modes share these controls; only the title id differs, 1061 for mode 0 and 1062
    // for modes 1 and 2.
    const QList<QPair<int, QString>> itemTexts = {
        {1023, "lbl1"},   {1024, "lbl2"},     {1026, "lbl3"},        {1027, "lbl4"},  {1031, "lbl5"},
        {1032, "lbl7"},   {1033, "lbl8"},     {1035, "lbl9"},        {1036, "lbl10"}, {1058, "lblSelKat"},
        {1059, "pbSave"}, {1060, "pbCancel"}, {1126, "lblMultiEdit"}};
    list << WindowCase{
        QStringLiteral("TDlgItem mode 0"), item(0), QList<QPair<int, QString>>{{1061, ""}} + itemTexts, {}};
    list << WindowCase{
        QStringLiteral("TDlgItem mode 1"), item(1), QList<QPair<int, QString>>{{1062, ""}} + itemTexts, {}};
    list << WindowCase{
        QStringLiteral("TDlgItem mode 2"), item(2), QList<QPair<int, QString>>{{1062, ""}} + itemTexts, {}};

    list << WindowCase{QStringLiteral("TDlgAbout"),
                       [](Fixture &, const TextFunction &text) -> std::unique_ptr<QWidget> {
                           auto dlg = std::make_unique<TDlgAbout>(nullptr, MyVersionInfo());
                           dlg->ApplyLanguage(text);
                           return dlg;
                       },
                       {{1065, "lblCopyright"}},
                       {{"", "Info"}, {"OKButton", "OK"}, {"ProductName", "Bidlark 2"}}};

    // TDlgOptions is built with the recording UI and the fixture's folder.
    list << WindowCase{QStringLiteral("TDlgOptions"),
                       [](Fixture &f, const TextFunction &text) -> std::unique_ptr<QWidget> {
                           auto dlg = std::make_unique<TDlgOptions>(nullptr, f.ui, f.dir.path());
                           dlg->ApplyLanguage(text);
                           return dlg;
                       },
                       {{1071, ""},
                        {1068, "lblHomeURL"},
                        {1069, "lblLanguage"},
                        {1070, "pbOk"},
                        {1060, "pbCancel"},
                        {1114, "lblCurrency"},
                        {1122, "gbAuto"},
                        {1123, "cbAutoUpdate"},
                        {1124, "lblUpdateMin1"},
                        {1125, "lblUpdateMin2"},
                        {1167, "tabAllgemein"},
                        {1168, "tabProxy"},
                        {1169, "cbUseProxy"},
                        {1170, "lblProxyName"},
                        {1171, "lblProxyPort"},
                        {1174, "pbCheckConnection"},
                        {1177, "lblTimeOut"},
                        {1194, "rbUpdateAll"},
                        {1195, "rbUpdateAllClosed"},
                        {1203, "tabStat"},
                        {1204, "cbReservePrice"},
                        {1264, "tabLvOptions"},
                        {1265, "lblUser"},
                        {1266, "lblPassword"},
                        {1267, "cbProxyAuth"},
                        {1300, "gbOWatchItem"},
                        {1301, "lblOWatchItem"},
                        {1310, "gbOptKurz"},
                        {1311, "lblOptKurz"},
                        {1312, "cbOptSofortkauf"},
                        {4621, "gbSites"}},
                       {{"lblOWatchItemMin", "Minuten vor Ende Alarmieren"},
                        {"cbTaskbar", "Programm beim Minimieren in die Taskbar"}}};

    list << WindowCase{QStringLiteral("TDlgAlarm"),
                       [](Fixture &, const TextFunction &text) -> std::unique_ptr<QWidget> {
                           auto dlg = std::make_unique<TDlgAlarm>();
                           dlg->ApplyLanguage(text);
                           return dlg;
                       },
                       {{1207, ""},
                        {1208, "cbAlarmOn"},
                        {1209, "gbAlarmValue"},
                        {1210, "lblAlarmValue"},
                        {1211, "lblAlarmPercent"},
                        {1212, "rbAlarmAvgPrice"},
                        {1213, "rbAlarmMinPrice"},
                        {1214, "rbAlarmNoBid"},
                        {1215, "gbAlarmTime"},
                        {1216, "lblAlarmTime1"},
                        {1217, "lblAlarmTime2"},
                        {1070, "pbOk"},
                        {1060, "pbCancel"}},
                       {{"rbAlarmBetween", "Aktueller Preis zwischen"}, {"lblAlarmAnd", "und"}}};

    // This dialog keeps the text function from its constructor, so its ApplyLanguage takes no
    // argument.
    list << WindowCase{QStringLiteral("TDlgAuswFilter"),
                       [](Fixture &f, const TextFunction &text) -> std::unique_ptr<QWidget> {
                           auto dlg = std::make_unique<TDlgAuswFilter>(text, f.ui);
                           dlg->ApplyLanguage();
                           return dlg;
                       },
                       {{1279, ""},
                        {1282, "rbAlle"},
                        {1270, "rbAuktion"},
                        {1271, "rbPower"},
                        {1272, "rbSofortkauf"},
                        {1273, "lblCountry"},
                        {1274, "lblRegion"},
                        {1275, "gbPreis"},
                        {1276, "lblVon"},
                        {1277, "lblBis"},
                        {1314, "gbFType"},
                        {1315, "gbFStatus"},
                        {1316, "rbFSAlle"},
                        {1317, "rbFSOffene"},
                        {1318, "rbFSBeendete"},
                        {1319, "rbFSVerkaufte"},
                        {1320, "rbFSNichtVerkaufte"},
                        {1321, "cbFilterAktiv"},
                        {1070, "pbOk"},
                        {1060, "pbCancel"}},
                       {}};

    list << WindowCase{QStringLiteral("TDlgFeedbName"),
                       [](Fixture &, const TextFunction &text) -> std::unique_ptr<QWidget> {
                           auto dlg = std::make_unique<TDlgFeedbName>();
                           dlg->ApplyLanguage(text);
                           return dlg;
                       },
                       {{1336, ""}, {1337, "lblName"}, {1070, "pbOk"}, {1060, "pbCancel"}},
                       {}};

    return list;
}

const WindowCase *findCase(const QString &name)
{
    // Built once and kept, so the returned pointers stay valid; a pointer into the temporary list
    // of a fresh windows() call would dangle.
    static const QList<WindowCase> all = windows();
    for (const WindowCase &c : all)
        if (c.name == name)
            return &c;
    // Unknown names give null, which every caller checks with QVERIFY.
    return nullptr;
}

// The caption a control of the window shows: its title for "", a label's or a button's text, a
// group's title, a tab's text, an action's text.
QString shownText(QWidget &window, const QString &control, bool *found)
{
    *found = true;
    // An empty control name means the window's own title.
    if (control.isEmpty())
        return window.windowTitle();
    if (auto *l = window.findChild<QLabel *>(control))
        return l->text();
    if (auto *b = window.findChild<QAbstractButton *>(control))
        return b->text();
    if (auto *g = window.findChild<QGroupBox *>(control))
        return g->title();
    if (auto *a = window.findChild<QAction *>(control))
        return a->text();
    // A tab page is a plain widget whose caption lives in the QTabWidget holding it, so each tab
    // widget is asked for the page's index.
    if (auto *page = window.findChild<QWidget *>(control)) {
        for (QTabWidget *tabs : window.findChildren<QTabWidget *>())
            if (tabs->indexOf(page) >= 0)
                return tabs->tabText(tabs->indexOf(page));
    }
    *found = false;
    // No child matched by type and name, or the named widget is not a tab page; found is false.
    return QString();
}

TextFunction numbered()
{
    // For example, id 1065 gives "T1065", a text no control shows of its own.
    return [](int id) { return QStringLiteral("T%1").arg(id); };
}

} // namespace

// Every window's texts from the language pack: each listed control shows the text of its id,
// the controls the pack does not name keep their captions, and both shipped packs have every
// text the windows ask for.
class TestWindowTexts : public QObject
{
    Q_OBJECT

private slots:
    void eachControlShowsItsText_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("control");
        // One row per id and control, labelled like "TDlgAbout 1065 lblCopyright", with "caption"
        // standing for the title.
        for (const WindowCase &w : windows())
            for (const auto &[id, control] : w.texts)
                QTest::addRow("%s %d %s", qPrintable(w.name), id,
                              control.isEmpty() ? "caption" : qPrintable(control))
                    << w.name << id << control;
    }
    void eachControlShowsItsText()
    {
        QFETCH(QString, window);
        QFETCH(int, id);
        QFETCH(QString, control);
        Fixture f;
        const WindowCase *c = findCase(window);
        QVERIFY(c);
        const std::unique_ptr<QWidget> w = c->make(f, numbered());
        bool found = false;
        // For example, the TDlgOptions row for 1068 requires lblHomeURL to show T1068.
        QCOMPARE(shownText(*w, control, &found), QStringLiteral("T%1").arg(id));
        QVERIFY(found);
    }

    void fixedCaptionsStay_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        for (const WindowCase &w : windows())
            for (const auto &[control, caption] : w.fixedCaptions)
                QTest::addRow("%s %s", qPrintable(w.name),
                              control.isEmpty() ? "caption" : qPrintable(control))
                    << w.name << control << caption;
    }
    void fixedCaptionsStay()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        Fixture f;
        const WindowCase *c = findCase(window);
        QVERIFY(c);
        // Built twice, once with numbered texts and once with an empty function for no pack, and
        // the caption must match both times.
        for (const TextFunction &text : {numbered(), TextFunction()}) {
            const std::unique_ptr<QWidget> w = c->make(f, text);
            bool found = false;
            QCOMPARE(shownText(*w, control, &found), caption);
            QVERIFY(found);
        }
    }

    // No other control of a window shows a pack text: the table names every one that does.
    void nothingElseFromThePack_data()
    {
        QTest::addColumn<QString>("window");
        for (const WindowCase &w : windows())
            QTest::newRow(qPrintable(w.name)) << w.name;
    }
    void nothingElseFromThePack()
    {
        QFETCH(QString, window);
        Fixture f;
        const WindowCase *c = findCase(window);
        QVERIFY(c);
        const std::unique_ptr<QWidget> w = c->make(f, numbered());
        QStringList listed;
        for (const auto &[id, control] : c->texts)
            listed << control;
        // Anchored, so it matches only a whole text made of T and digits, the form numbered()
        // gives.
        const QRegularExpression packText(QStringLiteral("^T\\d+$"));
        for (QWidget *child : w->findChildren<QWidget *>()) {
            // Unnamed children cannot be found by name, and listed ones were checked by
            // eachControlShowsItsText.
            if (child->objectName().isEmpty() || listed.contains(child->objectName()))
                continue;
            bool found = false;
            // Widgets without a caption of the kinds shownText reads, such as a line edit, give
            // found false and pass.
            const QString shown = shownText(*w, child->objectName(), &found);
            QVERIFY2(!found || !packText.match(shown).hasMatch(),
                     qPrintable(child->objectName() + QStringLiteral(" shows ") + shown));
        }
        // When the table does not list the title, the title must not be a pack text either.
        if (!listed.contains(QString()))
            QVERIFY(!packText.match(w->windowTitle()).hasMatch());
    }

    // Both shipped packs hold every text the windows ask for, and each reaches its control.
    void shippedPacks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("pack");
        for (const WindowCase &w : windows())
            for (const char *pack : {"german", "english"})
                QTest::addRow("%s %s", qPrintable(w.name), pack) << w.name << QString::fromLatin1(pack);
    }
    void shippedPacks()
    {
        QFETCH(QString, window);
        QFETCH(QString, pack);
        Language language;
        // The shipped pack files are read from the resource folder the build names in
        // BIDLARK_RESOURCES_DIR.
        QVERIFY(language.load(Language::packFile(QStringLiteral(BIDLARK_RESOURCES_DIR), pack)));
        Fixture f;
        const WindowCase *c = findCase(window);
        QVERIFY(c);
        // The lambda holds language by reference; language is declared first, so it outlives the
        // dialog.
        const std::unique_ptr<QWidget> w = c->make(f, [&language](int id) { return language.text(id); });
        for (const auto &[id, control] : c->texts) {
            // A text that is empty after trimming counts as missing, and the message names the
            // pack and the id.
            QVERIFY2(!language.text(id).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("%1 lacks %2").arg(pack).arg(id)));
            bool found = false;
            // Compared with the untrimmed pack text, so the control must show it exactly as the
            // pack gives it.
            QCOMPARE(shownText(*w, control, &found), language.text(id));
            QVERIFY(found);
        }
    }
};

QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
