/*
 * Drives the real main window, its options dialog and its about box through Qt Test. The checks
 * cover whether what a user does in the dialog reaches the Settings object, the site table in the
 * database, the item list and the browser, or leaves them alone on Cancel. Each test gets a fresh
 * temporary directory with the German and English language packs copied in. It also gets a
 * RecordingUi that captures message boxes and answers questions with a preset reply, and a window
 * whose timer is stopped. runOptions reaches the dialog through its dialogShown signal, acts on it
 * and presses OK or Cancel inside that handler. Network checks run against a local FakeSite acting
 * as server or proxy, while the pane factory records browser navigation instead of loading pages.
 */
#include "core/app/settings.h"
#include "core/app/textids.h"
#include "core/app/versioninfo.h"
#include "core/ebay/siteurls.h"
#include "gui/app/aboutpage.h"
#include "gui/app/optionspage.h"
#include "gui/app/tdlgabout.h"
#include "gui/app/tdlgoptions.h"
#include "gui/ebay/browserpane.h"
#include "gui/store/itemlistmodel.h"
#include "support/fakesite.h"
#include "support/recordingui.h"
#include "testconfig.h"
#include "windowfolder.h"
#include "windowparts.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace bidlark;
using namespace bidlark::gui;

namespace {

// Stands in for the web view: records where the browser was sent.
class RecordingPane final : public BrowserPane
{
public:
    using BrowserPane::BrowserPane;
    // Every address passed to NavigateTo, in call order; versionCheck reads it to see whether the
    // product page was opened.
    QStringList visits;
    // Hands out no web view; navigation is only recorded in visits.
    QWebEngineView *browser() override { return nullptr; }
    void NavigateTo(const QString &address) override { visits << address; }
    // The last recorded visit, or an empty string before any navigation.
    QString locationUrl() const override { return visits.isEmpty() ? QString() : visits.last(); }
};

// Receives the address the about box asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Each URL handed to the open slot, in order.
    QList<QUrl> urls;
public slots:
    // Named as a string in QDesktopServices::setUrlHandler, so Qt calls it by name with a const
    // QUrl reference; renaming it or changing that parameter breaks the routing.
    void open(const QUrl &url) { urls << url; }
};

// Finds a descendant widget of type T by object name through findChild, which searches recursively
// by default, and returns null when none matches.
template <class T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// The options dialog in the window, the about box and the new-version check.
class TestOptionsDialog : public QObject
{
    Q_OBJECT

private:
    // Replaced in init before every test, so each test's settings file, language packs and other
    // files start from an empty directory that QTemporaryDir removes when it is replaced or
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the messages, their flags and the questions the window and dialogs show; answer is
    // the reply given to questions. init clears it and sets the default reply.
    RecordingUi m_ui;

    // Absolute path inside the current test's temporary directory; only valid once init has
    // created m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Copies each named .lang file from the resource directory into runtime/language. A failed
    // copy is recorded, but QVERIFY only returns from this helper, so init carries on.
    void copyPacks(const QStringList &names)
    {
        // QFile::copy does not create missing directories, so the target folder is made first.
        QDir().mkpath(path(QStringLiteral("runtime/language")));
        for (const QString &name : names)
            QVERIFY(QFile::copy(QStringLiteral(BIDLARK_RESOURCES_DIR "/language/") + name +
                                    QStringLiteral(".lang"),
                                path(QStringLiteral("runtime/language/") + name + QStringLiteral(".lang"))));
    }

    // Builds the main window on the current temporary directory and m_ui. The stop keeps
    // timer-driven work from firing while a test is running.
    std::unique_ptr<TFrmMainBL2> makeWindow()
    {
        auto w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        ui(w).Timer1->stop();
        return w;
    }

    // Opens the dialog through its command, lets `act` work on it once it is on screen, and
    // closes it with OK or Cancel.
    static void runOptions(TFrmMainBL2 &w, const std::function<void(TDlgOptions &)> &act, bool ok = true)
    {
        // The page owns the dialog; after it closes, page->dialog() must be null again.
        OptionsPage *page = w.page<OptionsPage>();
        bool shown = false;
        // The handler captures shown and act by reference, so it has to be disconnected before
        // this function returns.
        const QMetaObject::Connection c =
            QObject::connect(page, &OptionsPage::dialogShown, page, [&](TDlgOptions *dlg) {
                shown = true;
                act(*dlg);
                // The closing click happens inside the handler. When OK is refused, as in
                // badSiteAddress, act leaves the dialog open and the test passes ok = false so
                // Cancel closes it.
                child<QPushButton>(*dlg, ok ? "pbOk" : "pbCancel")->click();
            });
        ui(w).mnuOptions->trigger();
        // Keeps later dialogShown signals in the same test from running this act again with
        // references that are out of scope.
        QObject::disconnect(c);
        // False when the command never opened the dialog.
        QVERIFY(shown);
        QVERIFY(!page->dialog());
    }

    // Starts the connection test and checks that OK, Cancel and the test button are disabled while
    // it runs, so the dialog cannot be closed through them. It then waits up to 20 seconds for
    // connectionTested; answered is false if no result came in time.
    static void testConnection(TDlgOptions &dlg, bool *answered)
    {
        QSignalSpy tested(&dlg, &TDlgOptions::connectionTested);
        child<QPushButton>(dlg, "pbCheckConnection")->click();
        QVERIFY(dlg.isTestingConnection());
        QVERIFY(!child<QPushButton>(dlg, "pbOk")->isEnabled());
        QVERIFY(!child<QPushButton>(dlg, "pbCancel")->isEnabled());
        QVERIFY(!child<QPushButton>(dlg, "pbCheckConnection")->isEnabled());
        *answered = tested.wait(20000);
        // Whatever the answer, the buttons are back.
        QVERIFY(child<QPushButton>(dlg, "pbOk")->isEnabled());
        // These checks run even when the wait timed out, so a stuck test also fails here.
        QVERIFY(child<QPushButton>(dlg, "pbCancel")->isEnabled());
        QVERIFY(child<QPushButton>(dlg, "pbCheckConnection")->isEnabled());
    }

    // Reads every row of the site table from the window's database.
    static QList<SiteRow> siteRows(TFrmMainBL2 &w)
    {
        QList<SiteRow> rows;
        // QVERIFY returns void, so it is wrapped in a lambda that can return from a function
        // yielding a list; on failure the list holds whatever was read.
        [&] { QVERIFY(ListSiteRows(w.database(), &rows)); }();
        return rows;
    }

    // The table row of the German site (the second default row).
    static int germanRow(TDlgOptions &dlg)
    {
        // Assumes every row has an item in column 0.
        auto *tbl = child<QTableWidget>(dlg, "tblSites");
        for (int r = 0; r < tbl->rowCount(); ++r) {
            if (tbl->item(r, 0)->text() == QStringLiteral("Deutschland"))
                return r;
        }
        // No row carries that country name.
        return -1;
    }

private slots:
    // Installed once for the whole run, so every BrowserPane any window creates is a
    // RecordingPane.
    void initTestCase()
    {
        BrowserPane::setFactory([](QWidget *parent) { return new RecordingPane(parent); });
    }
    // Resets the factory to an empty function when all tests are done.
    void cleanupTestCase() { BrowserPane::setFactory({}); }

    // Runs before every test and every data row. No settings file is written here; tests that need
    // particular values write bidlark.ini before makeWindow.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui.clear();
        // Questions are answered with yes unless a test sets another reply, as versionCheck does.
        m_ui.answer = IdYes;
        // The window is expected to start in German, and noPacks deletes these copies again.
        copyPacks({QStringLiteral("german"), QStringLiteral("english")});
    }

    // A home address that is none of the site rows: nothing is selected, and OK stores it empty.
    void homeUrlNotInTable()
    {
        // The file is prepared with writePrgSection, then a browser section is appended by hand
        // with an address that matches no site row.
        QVERIFY(writePrgSection(path(QStringLiteral("bidlark.ini")), QString()));
        {
            QFile f(path(QStringLiteral("bidlark.ini")));
            QVERIFY(f.open(QIODevice::Append));
            f.write("[browser]\ndefaultURL=http://www.elsewhere.invalid/\n");
        }
        auto w = makeWindow();
        // Until the dialog's OK, the window keeps the unmatched address exactly as it was loaded.
        QCOMPARE(w->settings().defaultURL, QStringLiteral("http://www.elsewhere.invalid/"));
        int rows = 0;
        runOptions(*w, [&](TDlgOptions &dlg) {
            auto *cmb = child<QComboBox>(dlg, "cmbHomeURL");
            rows = cmb->count();
            // An index of -1 means no entry is selected.
            QCOMPARE(cmb->currentIndex(), -1);
        });
        QCOMPARE(rows, 2);
        // OK with no selected entry stores an empty home address.
        QCOMPARE(w->settings().defaultURL, QString());
    }

    // The window starts on Settings::defaultHomeUrl. The index flip between 0 and 1 picks
    // whichever of the two entries is not current, so the test does not depend on their order.
    void homeUrlChosen()
    {
        auto w = makeWindow();
        QString chosen;
        runOptions(*w, [&](TDlgOptions &dlg) {
            auto *cmb = child<QComboBox>(dlg, "cmbHomeURL");
            QCOMPARE(cmb->currentText(), Settings::defaultHomeUrl());
            cmb->setCurrentIndex(cmb->currentIndex() == 0 ? 1 : 0);
            chosen = cmb->currentText();
        });
        QCOMPARE(w->settings().defaultURL, chosen);
        // Confirms the flip really changed the value that was stored.
        QVERIFY(chosen != Settings::defaultHomeUrl());
    }

    // A typed currency joins the list, is stored with the others and offered next time.
    void typedCurrencyIsAdded()
    {
        // A new window offers two currencies with "US $" current; setEditText types a name that is
        // not in the list.
        auto w = makeWindow();
        runOptions(*w, [](TDlgOptions &dlg) {
            auto *cmb = child<QComboBox>(dlg, "cmbCurrency");
            QCOMPARE(cmb->count(), 2);
            QCOMPARE(cmb->currentText(), QStringLiteral("US $"));
            cmb->setEditText(QStringLiteral("GBP"));
        });
        QCOMPARE(w->settings().currency, QStringLiteral("GBP"));
        QCOMPARE(splitCommaText(w->settings().listcurr),
                 (QStringList{QStringLiteral("US $"), QStringLiteral("EUR"), QStringLiteral("GBP")}));
        // The stored text quotes the entry with a space and leaves the others bare; splitCommaText
        // turns it back into the three names.
        QCOMPARE(w->settings().listcurr, QStringLiteral("\"US $\",EUR,GBP"));
        runOptions(*w, [](TDlgOptions &dlg) {
            auto *cmb = child<QComboBox>(dlg, "cmbCurrency");
            QCOMPARE(cmb->count(), 3);
            QCOMPARE(cmb->currentText(), QStringLiteral("GBP"));
            // Picking a listed entry changes the current currency but keeps the list at three.
            cmb->setCurrentIndex(0);
        });
        QCOMPARE(w->settings().currency, QStringLiteral("US $"));
        QCOMPARE(splitCommaText(w->settings().listcurr).size(), 3);
    }

    // Cancel after a typed currency and changed values stores nothing.
    void cancelStoresNothing()
    {
        auto w = makeWindow();
        // A copy taken before the dialog opens, compared field by field after Cancel.
        const Settings before = w->settings();
        runOptions(
            *w,
            [](TDlgOptions &dlg) {
                child<QComboBox>(dlg, "cmbCurrency")->setEditText(QStringLiteral("CHF"));
                child<QSpinBox>(dlg, "udMin")->setValue(45);
                child<QCheckBox>(dlg, "cbTaskbar")->setChecked(true);
                child<QComboBox>(dlg, "cmbLanguage")->setCurrentText(QStringLiteral("english"));
            },
            false);
        QCOMPARE(w->settings().listcurr, before.listcurr);
        QCOMPARE(w->settings().currency, before.currency);
        QCOMPARE(w->settings().autoTime, before.autoTime);
        QCOMPARE(w->settings().taskbar, before.taskbar);
        // The language stays on the pack the window started with, although english was chosen
        // before Cancel.
        QCOMPARE(w->settings().language, QStringLiteral("german"));
    }

    // Every control reaches its setting on OK, and shows it again next time.
    void everyValueIsStored()
    {
        // One pass sets every control to a value other than its default, a second pass checks that
        // the dialog shows the stored values again, and closing the window checks what reaches the
        // file.
        auto w = makeWindow();
        runOptions(*w, [](TDlgOptions &dlg) {
            child<QCheckBox>(dlg, "cbAutoUpdate")->setChecked(true);
            child<QRadioButton>(dlg, "rbUpdateAllClosed")->setChecked(true);
            child<QSpinBox>(dlg, "udMin")->setValue(30);
            child<QCheckBox>(dlg, "cbTaskbar")->setChecked(true);
            child<QCheckBox>(dlg, "cbUseProxy")->setChecked(true);
            child<QLineEdit>(dlg, "dfProxyName")->setText(QStringLiteral("proxy.local"));
            // A port that is not a number is stored as 0 and shown as "0" the next time.
            child<QLineEdit>(dlg, "dfProxyPort")->setText(QStringLiteral("no port"));
            child<QCheckBox>(dlg, "cbProxyAuth")->setChecked(true);
            child<QLineEdit>(dlg, "dfProxyUser")->setText(QStringLiteral("anna"));
            // A password with leading and trailing spaces, =, ;, a quote and #, read back through
            // loadFile at the end.
            child<QLineEdit>(dlg, "dfProxyPassword")->setText(QStringLiteral(" p=w;\"# "));
            // 1000 is this control's maximum, as spinLimits checks.
            child<QSpinBox>(dlg, "udOWatchItemMin")->setValue(1000);
            child<QSpinBox>(dlg, "udOWatchItem")->setValue(3);
            child<QSpinBox>(dlg, "udOptKurz")->setValue(14);
            child<QCheckBox>(dlg, "cbReservePrice")->setChecked(true);
            child<QCheckBox>(dlg, "cbOptSofortkauf")->setChecked(false);
            // The password field masks its input.
            QCOMPARE(child<QLineEdit>(dlg, "dfProxyPassword")->echoMode(), QLineEdit::Password);
        });
        const Settings &s = w->settings();
        QVERIFY(s.updateStart);
        QVERIFY(!s.optUpdateAll);
        QCOMPARE(s.autoTime, 30);
        QVERIFY(s.taskbar);
        QVERIFY(s.useProxy);
        QCOMPARE(s.proxyName, QStringLiteral("proxy.local"));
        QCOMPARE(s.proxyPort, 0); // no number
        QVERIFY(s.proxyAuth);
        QCOMPARE(s.proxyUser, QStringLiteral("anna"));
        QCOMPARE(s.proxyPassword, QStringLiteral(" p=w;\"# "));
        QCOMPARE(s.watchItemsMin, 1000);
        QCOMPARE(s.watchItemsDays, 3);
        QCOMPARE(s.userStatIntervall, 14);
        QVERIFY(s.reservePrice);
        QVERIFY(!s.alarmSofortBauf);

        runOptions(*w, [](TDlgOptions &dlg) {
            QVERIFY(child<QRadioButton>(dlg, "rbUpdateAllClosed")->isChecked());
            QCOMPARE(child<QSpinBox>(dlg, "udMin")->value(), 30);
            QCOMPARE(child<QLineEdit>(dlg, "dfProxyPort")->text(), QStringLiteral("0"));
            QCOMPARE(child<QLineEdit>(dlg, "dfProxyPassword")->text(), QStringLiteral(" p=w;\"# "));
            // This control shows group separators, so its text is compared with QLocale's
            // formatting of 1000 rather than with "1000".
            QCOMPARE(child<QSpinBox>(dlg, "udOWatchItemMin")->text(), QLocale().toString(1000));
            // The time-out control was never touched and shows 30.
            QCOMPARE(child<QSpinBox>(dlg, "udTimeOut")->value(), 30);
            child<QRadioButton>(dlg, "rbUpdateAll")->setChecked(true);
        });
        QVERIFY(w->settings().optUpdateAll);
        // What the settings file gets at the end.
        QVERIFY(w->close());
        const Settings back = Settings::loadFile(path(QStringLiteral("bidlark.ini")));
        QCOMPARE(back.proxyPassword, QStringLiteral(" p=w;\"# "));
        QCOMPARE(back.autoTime, 30);
        QCOMPARE(back.watchItemsMin, 1000);
    }

    // The table shows every site row; edits are stored on OK, the home address chosen follows
    // its edited row, and the browser takes the new addresses and start text at once.
    void siteRowsEditedAndStored()
    {
        // Edits the German row's home and item cells, selects that row as home address, and checks
        // the database rows, the stored home address and the live browser after OK.
        auto w = makeWindow();
        const QList<SiteRow> before = siteRows(*w);
        const QString home = QStringLiteral("https://www.ebay.de/");
        const QString item = QStringLiteral("https://www.ebay.de/itm/");
        runOptions(*w, [&](TDlgOptions &dlg) {
            auto *tbl = child<QTableWidget>(dlg, "tblSites");
            QCOMPARE(tbl->rowCount(), before.size());
            QCOMPARE(tbl->columnCount(), 4);
            const int de = germanRow(dlg);
            QVERIFY(de >= 0);
            QCOMPARE(tbl->item(de, 1)->text(), before.at(de).homeUrl);
            QCOMPARE(tbl->item(de, 2)->text(), before.at(de).itemUrl);
            QCOMPARE(tbl->item(de, 3)->text(), before.at(de).sellerUrl);
            // The country column cannot be edited; only the three address columns can.
            QVERIFY(!(tbl->item(de, 0)->flags() & Qt::ItemIsEditable));
            // Column headers come from the German pack.
            QCOMPARE(tbl->horizontalHeaderItem(2)->text(), QStringLiteral("Artikeladresse"));
            auto *cmb = child<QComboBox>(dlg, "cmbHomeURL");
            // The combo index is the same as the table row here.
            cmb->setCurrentIndex(de);
            // The leading space is dropped on the way in: both the combo text and the stored row
            // compare with home without it.
            tbl->item(de, 1)->setText(QStringLiteral(" ") + home);
            tbl->item(de, 2)->setText(item);
            // The combo text follows the edited cell while the dialog is still open.
            QCOMPARE(cmb->currentText(), home);
        });
        // No message means the edits passed the checks on OK.
        QVERIFY(m_ui.messages.isEmpty());
        const QList<SiteRow> after = siteRows(*w);
        QCOMPARE(after.size(), before.size());
        for (int r = 0; r < after.size(); ++r) {
            const bool de = after.at(r).country == QStringLiteral("Deutschland");
            QCOMPARE(after.at(r).homeUrl, de ? home : before.at(r).homeUrl);
            QCOMPARE(after.at(r).itemUrl, de ? item : before.at(r).itemUrl);
            QCOMPARE(after.at(r).sellerUrl, before.at(r).sellerUrl);
        }
        QCOMPARE(w->settings().defaultURL, home);
        // The browser takes the new item address at once, without reopening the window.
        QCOMPARE(ui(w).browser()->siteUrls().itemViewPrefix, item);
        auto *start = w->findChild<QLabel *>(QStringLiteral("browserStartText"));
        QVERIFY(start);
        // On failure, QVERIFY2 prints the label's actual text.
        QVERIFY2(start->text().contains(home), qPrintable(start->text()));
    }

    // Choosing another home address shows it in the browser's start text at once.
    void homeChoiceUpdatesTheStartText()
    {
        // Flips the home selection as homeUrlChosen does, then reads the browser's start label.
        auto w = makeWindow();
        QString chosen;
        runOptions(*w, [&](TDlgOptions &dlg) {
            auto *cmb = child<QComboBox>(dlg, "cmbHomeURL");
            cmb->setCurrentIndex(cmb->currentIndex() == 0 ? 1 : 0);
            chosen = cmb->currentText();
        });
        auto *start = w->findChild<QLabel *>(QStringLiteral("browserStartText"));
        QVERIFY(start);
        QVERIFY2(start->text().contains(chosen), qPrintable(start->text()));
    }

    // Each row names a table column (1 home, 2 item, 3 seller), the value typed into the German
    // row and the message expected.
    void badSiteAddress_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("item address emptied") << 2 << ""
                                              << "Deutschland, Artikeladresse: Die Adresse ist leer.";
        QTest::newRow("no scheme")
            << 3 << "www.ebay.de/usr/"
            << "Deutschland, Verkäuferadresse: „www.ebay.de/usr/“ ist keine http- oder "
               "https-Adresse.";
        // The empty value is replaced in the test by the first row's home address, giving two rows
        // the same home address.
        QTest::newRow("another site's home") << 1 << ""
                                             << "Deutschland, Startadresse: Die Site USA hat diese "
                                                "Startadresse bereits.";
    }

    // A bad address keeps the dialog open with the cell in focus; Cancel then leaves the rows.
    void badSiteAddress()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto w = makeWindow();
        const QList<SiteRow> before = siteRows(*w);
        const SiteUrls urls = ui(w).browser()->siteUrls();
        // Row 0 belongs to the USA site, as the expected message names it.
        if (column == 1)
            value = before.at(0).homeUrl;
        runOptions(
            *w,
            [&](TDlgOptions &dlg) {
                auto *tbl = child<QTableWidget>(dlg, "tblSites");
                const int de = germanRow(dlg);
                tbl->item(de, column)->setText(value);
                // Another tab is shown first so the test can see that the failed check brings the
                // General tab back.
                child<QTabWidget>(dlg, "pageOptions")->setCurrentIndex(TDlgOptions::Proxy);
                child<QPushButton>(dlg, "pbOk")->click();
                // The refused OK leaves the dialog open; runOptions then closes it with Cancel.
                QVERIFY(dlg.isVisible());
                QCOMPARE(m_ui.messages, QStringList{message});
                // Exactly one message was shown, and it carries the flag value 16.
                QCOMPARE(m_ui.flags, QList<int>{16});
                QCOMPARE(child<QTabWidget>(dlg, "pageOptions")->currentIndex(), int(TDlgOptions::General));
                // Focus is put on the cell that failed.
                QCOMPARE(tbl->currentRow(), de);
                QCOMPARE(tbl->currentColumn(), column);
            },
            false);
        const QList<SiteRow> after = siteRows(*w);
        for (int r = 0; r < after.size(); ++r) {
            QCOMPARE(after.at(r).homeUrl, before.at(r).homeUrl);
            QCOMPARE(after.at(r).itemUrl, before.at(r).itemUrl);
            QCOMPARE(after.at(r).sellerUrl, before.at(r).sellerUrl);
        }
        // The browser keeps the item address it had before the dialog opened.
        QCOMPARE(ui(w).browser()->siteUrls().itemViewPrefix, urls.itemViewPrefix);
    }

    // Good edits and Cancel: nothing reaches the table `ebayurls`.
    void cancelKeepsTheSiteRows()
    {
        // A valid edit followed by Cancel still leaves every stored row as it was.
        auto w = makeWindow();
        const QList<SiteRow> before = siteRows(*w);
        runOptions(
            *w,
            [&](TDlgOptions &dlg) {
                child<QTableWidget>(dlg, "tblSites")
                    ->item(germanRow(dlg), 2)
                    ->setText(QStringLiteral("https://x.invalid/itm/"));
            },
            false);
        const QList<SiteRow> after = siteRows(*w);
        QCOMPARE(after.size(), before.size());
        for (int r = 0; r < after.size(); ++r)
            QCOMPARE(after.at(r).itemUrl, before.at(r).itemUrl);
    }

    // The arrows stop at the limits, in both directions.
    void spinLimits_data()
    {
        // Each row gives a control's name, its expected maximum and whether it shows group
        // separators.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("separator");
        QTest::newRow("udMin") << "udMin" << 1440 << false;
        QTest::newRow("udOWatchItemMin") << "udOWatchItemMin" << 1000 << true;
        QTest::newRow("udOWatchItem") << "udOWatchItem" << 100 << true;
        QTest::newRow("udOptKurz") << "udOptKurz" << 100 << true;
        QTest::newRow("udTimeOut") << "udTimeOut" << 300 << true;
    }
    void spinLimits()
    {
        QFETCH(QString, name);
        QFETCH(int, maximum);
        QFETCH(bool, separator);
        // The dialog is built directly, without a window or parent, reading language files from
        // runtime.
        TDlgOptions dlg(nullptr, m_ui, path(QStringLiteral("runtime")));
        auto *s = dlg.findChild<QSpinBox *>(name);
        QVERIFY(s);
        QCOMPARE(s->minimum(), 0);
        QCOMPARE(s->maximum(), maximum);
        QVERIFY(!s->wrapping());
        QCOMPARE(s->isGroupSeparatorShown(), separator);
        s->setValue(maximum);
        s->stepUp();
        QCOMPARE(s->value(), maximum);
        s->setValue(0);
        s->stepDown();
        QCOMPARE(s->value(), 0);
        // QSpinBox clamps an out-of-range value to the maximum instead of rejecting it.
        s->setValue(maximum + 5000);
        QCOMPARE(s->value(), maximum);
    }

    // The last column moved to the top and unticked: the order starts with its tag, the
    // visibility with 0, and the item list shows it so.
    void lastColumnToTheTopUnticked()
    {
        // The column list has 19 entries, and each carries its column tag in Qt::UserRole. The
        // last one, tag 19, is moved to the top with the arrows, unticked, and checked for in
        // settings and in the item list.
        auto w = makeWindow();
        runOptions(*w, [](TDlgOptions &dlg) {
            auto *list = child<QListWidget>(dlg, "lbListView");
            QCOMPARE(list->count(), 19);
            QCOMPARE(list->item(18)->data(Qt::UserRole).toInt(), 19);
            QCOMPARE(list->item(18)->text(), QStringLiteral("Region"));
            QCOMPARE(list->item(18)->checkState(), Qt::Checked);
            // Without a selection the arrows do nothing.
            list->clearSelection();
            child<QToolButton>(dlg, "pbUp")->click();
            QCOMPARE(list->item(18)->data(Qt::UserRole).toInt(), 19);
            list->setCurrentRow(18);
            child<QToolButton>(dlg, "pbDown")->click(); // the last stays last
            QCOMPARE(list->item(18)->data(Qt::UserRole).toInt(), 19);
            // 25 clicks are more than the 18 steps needed, so the extra clicks check that the
            // entry stays at row 0.
            for (int i = 0; i < 25; ++i)
                child<QToolButton>(dlg, "pbUp")->click();
            QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), 19);
            QCOMPARE(list->currentRow(), 0);
            QVERIFY(list->item(0)->isSelected());
            list->item(0)->setCheckState(Qt::Unchecked);
            // The tick moves with its entry.
            child<QToolButton>(dlg, "pbDown")->click();
            QCOMPARE(list->item(1)->data(Qt::UserRole).toInt(), 19);
            QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
            // Moves the entry back to the top before OK.
            child<QToolButton>(dlg, "pbUp")->click();
        });
        const Settings &s = w->settings();
        QCOMPARE(s.lvSequence.first(), QStringLiteral("19"));
        // The other 18 entries keep the default order, shifted down by one.
        QCOMPARE(s.lvSequence.mid(1), Settings::defaultColumnSequence().mid(0, 18));
        QCOMPARE(s.lvVisible.first(), QStringLiteral("0"));
        QCOMPARE(s.lvVisible.count(QStringLiteral("1")), 18);
        ItemListView *lv = ui(w).lv;
        // Model column 1 now carries tag 19 and is hidden, while the next column stays visible
        // with its German caption.
        QCOMPARE(lv->model()->headerData(1, Qt::Horizontal, Qt::UserRole).toInt(), 19);
        QVERIFY(lv->isColumnHidden(1));
        QVERIFY(!lv->isColumnHidden(2));
        QCOMPARE(lv->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Bezeichnung"));

        // Ticked again: shown again, and the dialog lists it where it is now.
        runOptions(*w, [](TDlgOptions &dlg) {
            auto *list = child<QListWidget>(dlg, "lbListView");
            QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), 19);
            QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
            list->item(0)->setCheckState(Qt::Checked);
        });
        QVERIFY(!lv->isColumnHidden(1));
        // With every box ticked again, all 19 entries are "1".
        QCOMPARE(w->settings().lvVisible, QStringList(19, QStringLiteral("1")));
    }

    // Choosing the language already in use must not load the pack again.
    void languageChange_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("same language: no reload") << "german" << false;
        QTest::newRow("another language") << "english" << true;
    }
    void languageChange()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, reloaded);
        auto w = makeWindow();
        // A reload is detected by identity: loading a pack gives the window a different Language
        // object.
        const Language *before = w->language();
        QVERIFY(before);
        QStringList offered;
        runOptions(*w, [&](TDlgOptions &dlg) {
            auto *cmb = child<QComboBox>(dlg, "cmbLanguage");
            for (int i = 0; i < cmb->count(); ++i)
                offered << cmb->itemText(i);
            QCOMPARE(cmb->currentText(), QStringLiteral("german"));
            cmb->setCurrentText(chosen);
        });
        // The combo lists english before german, not in the order the packs were copied.
        QCOMPARE(offered, (QStringList{QStringLiteral("english"), QStringLiteral("german")}));
        QCOMPARE(w->settings().language, chosen);
        QCOMPARE(w->language() != before, reloaded);
        const QString pack = reloaded ? QStringLiteral("english") : QStringLiteral("german");
        // The pack that should now be in effect is loaded separately, and the menu, tree and
        // column captions are compared with its texts.
        Language expected;
        QVERIFY(expected.load(Language::packFile(path(QStringLiteral("runtime")), pack)));
        QCOMPARE(ui(w).mnuOptions->text(), expected.text(1066));
        QCOMPARE(ui(w).tv->topLevelItem(0)->text(0), expected.text(TextId::AlarmNode));
        QCOMPARE(ui(w).lv->model()->headerData(1, Qt::Horizontal).toString(),
                 expected.text(TextId::ItemColumnBase + 1));
        // Dialogs opened later speak the new language.
        runOptions(
            *w, [&](TDlgOptions &dlg) { QCOMPARE(dlg.windowTitle(), expected.text(TextId::OptionsTitle)); },
            false);
    }

    // No packs at all: an empty list, and OK stores an empty name, which loads nothing.
    void noPacks()
    {
        // Removes every pack before the window is built, so it starts without a language.
        QDir(path(QStringLiteral("runtime/language"))).removeRecursively();
        auto w = makeWindow();
        QVERIFY(!w->language());
        runOptions(*w, [](TDlgOptions &dlg) {
            QCOMPARE(child<QComboBox>(dlg, "cmbLanguage")->count(), 0);
            // The form's captions stay.
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Optionen"));
            QCOMPARE(child<QLabel>(dlg, "lblLanguage")->text(), QStringLiteral("Sprache"));
        });
        // An empty language name is stored, and no language is loaded from it.
        QCOMPARE(w->settings().language, QString());
        QVERIFY(!w->language());
    }

    // The connection test fetches the home address of the dialog's start with the dialog's
    // proxy values; Cancel then keeps the stored proxy settings.
    void connectionTestThroughProxyThenCancel()
    {
        // The FakeSite acts as a proxy that requires the login anna/s3cret and serves /start.
        FakeSite proxy;
        QVERIFY(proxy.start());
        proxy.requireProxyAuth(QStringLiteral("anna"), QStringLiteral("s3cret"));
        proxy.setPage("/start", "home");
        {
            QFile f(path(QStringLiteral("bidlark.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The home address uses an .invalid host, so the page can only come back through the
            // proxy; the proxy then records that host.
            f.write("[browser]\ndefaultURL=http://www.ebay.invalid/start\n");
        }
        auto w = makeWindow();
        const Settings before = w->settings();
        bool answered = false;
        runOptions(
            *w,
            [&](TDlgOptions &dlg) {
                // Another home address chosen: the test still reads the one in effect.
                child<QComboBox>(dlg, "cmbHomeURL")->setCurrentIndex(0);
                child<QCheckBox>(dlg, "cbUseProxy")->setChecked(true);
                child<QLineEdit>(dlg, "dfProxyName")->setText(QStringLiteral("127.0.0.1"));
                child<QLineEdit>(dlg, "dfProxyPort")->setText(QString::number(proxy.port()));
                child<QCheckBox>(dlg, "cbProxyAuth")->setChecked(true);
                child<QLineEdit>(dlg, "dfProxyUser")->setText(QStringLiteral("anna"));
                child<QLineEdit>(dlg, "dfProxyPassword")->setText(QStringLiteral("s3cret"));
                testConnection(dlg, &answered);
            },
            false);
        QVERIFY(answered);
        QCOMPARE(m_ui.messages.size(), 1);
        Language german;
        QVERIFY(german.load(Language::packFile(path(QStringLiteral("runtime")), QStringLiteral("german"))));
        // The success message is the German pack's text, shown with MbInformation.
        QCOMPARE(m_ui.messages.first(), german.text(TextId::OptionsConnectionWorks));
        QCOMPARE(m_ui.flags.first(), int(MbInformation));
        QVERIFY(proxy.requests().first().viaProxy);
        QCOMPARE(proxy.requests().first().path, QByteArray("/start"));
        QCOMPARE(proxy.requests().first().host, QByteArray("www.ebay.invalid"));
        // Cancel after a working test leaves every proxy value and the home address as they were
        // stored.
        QCOMPARE(w->settings().useProxy, before.useProxy);
        QCOMPARE(w->settings().proxyName, before.proxyName);
        QCOMPARE(w->settings().proxyPort, before.proxyPort);
        QCOMPARE(w->settings().proxyUser, before.proxyUser);
        QCOMPARE(w->settings().proxyPassword, before.proxyPassword);
        QCOMPARE(w->settings().defaultURL, before.defaultURL);
    }

    // Each row names one way the connection test fails; the test picks the home address and proxy
    // values from it.
    void connectionTestFails_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("wrong proxy password") << "login";
        QTest::newRow("no answer within the time-out") << "timeout";
        QTest::newRow("refused") << "refused";
        QTest::newRow("error status") << "status";
    }
    void connectionTestFails()
    {
        QFETCH(QString, failure);
        FakeSite site;
        QVERIFY(site.start());
        site.requireProxyAuth(QStringLiteral("anna"), QStringLiteral("s3cret"));
        FakeSite::Response never;
        never.mode = FakeSite::Response::NeverAnswer;
        site.setRoute("/slow", never);
        // By default the home address is a page the site does not have, which gives the 404 for
        // the status case.
        QString home = site.base() + QStringLiteral("/missing");
        // The login case goes through the proxy with a wrong password; timeout uses a route that
        // never answers; refused uses port 1 on the local host.
        if (failure == QLatin1String("login"))
            home = QStringLiteral("http://www.ebay.invalid/start");
        else if (failure == QLatin1String("timeout"))
            home = site.base() + QStringLiteral("/slow");
        else if (failure == QLatin1String("refused"))
            home = QStringLiteral("http://127.0.0.1:1/");
        {
            QFile f(path(QStringLiteral("bidlark.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[browser]\ndefaultURL=" + home.toUtf8() + "\n");
        }
        auto w = makeWindow();
        bool answered = false;
        runOptions(*w, [&](TDlgOptions &dlg) {
            if (failure == QLatin1String("login")) {
                child<QCheckBox>(dlg, "cbUseProxy")->setChecked(true);
                child<QLineEdit>(dlg, "dfProxyName")->setText(QStringLiteral("127.0.0.1"));
                child<QLineEdit>(dlg, "dfProxyPort")->setText(QString::number(site.port()));
                child<QCheckBox>(dlg, "cbProxyAuth")->setChecked(true);
                child<QLineEdit>(dlg, "dfProxyUser")->setText(QStringLiteral("anna"));
                child<QLineEdit>(dlg, "dfProxyPassword")->setText(QStringLiteral("wrong"));
            }
            // The smallest time-out is set in every case, so the silent route fails well within
            // testConnection's 20-second wait.
            child<QSpinBox>(dlg, "udTimeOut")->setValue(1);
            testConnection(dlg, &answered);
        });
        QVERIFY(answered);
        QCOMPARE(m_ui.messages.size(), 1);
        // Every failure is shown as one MbError message.
        QCOMPARE(m_ui.flags.first(), int(MbError));
        Language german;
        QVERIFY(german.load(Language::packFile(path(QStringLiteral("runtime")), QStringLiteral("german"))));
        // A status failure reports the code; the other failures start with the German
        // connection-failed text.
        if (failure == QLatin1String("status"))
            QVERIFY(m_ui.messages.first().contains(QStringLiteral("404")));
        else
            QVERIFY2(m_ui.messages.first().startsWith(german.text(TextId::ConnectionFailed)),
                     qPrintable(m_ui.messages.first()));
    }

    // Closing the dialog while the test waits ends the test without a message.
    void cancelDuringConnectionTest()
    {
        // The home address is a route that never answers, so the test is still waiting when the
        // dialog is closed.
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response never;
        never.mode = FakeSite::Response::NeverAnswer;
        site.setRoute("/slow", never);
        {
            QFile f(path(QStringLiteral("bidlark.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[browser]\ndefaultURL=" + site.base().toUtf8() + "/slow\n");
        }
        auto w = makeWindow();
        OptionsPage *page = w->page<OptionsPage>();
        // Connected by hand instead of through runOptions, since runOptions would finish with a
        // click on a button the running test has disabled.
        const auto c = connect(page, &OptionsPage::dialogShown, page, [&](TDlgOptions *dlg) {
            child<QPushButton>(*dlg, "pbCheckConnection")->click();
            // Waits until the request has reached the site, so reject happens while the answer is
            // outstanding.
            QTRY_COMPARE(site.requestCount(), 1);
            QVERIFY(dlg->isTestingConnection());
            dlg->reject(); // Esc, the close box, or the end of the session
        });
        ui(w).mnuOptions->trigger();
        disconnect(c);
        // Gives late events a moment to show a message before the check that none appeared.
        QTest::qWait(50);
        QVERIFY(m_ui.messages.isEmpty());
    }

    // Opens the about box through the menu command and the toolbar command, reads its five
    // captions each time and expects both openings to show the same ones.
    void aboutBox()
    {
        auto w = makeWindow();
        QStringList seen;
        for (QAction *command : {ui(w).mnuAbout, ui(w).mnuTBAbout}) {
            // The zero-delay timer runs once the box's own event loop is running, when it is the
            // active modal widget; the click then closes it so trigger returns.
            QTimer::singleShot(0, w.get(), [&] {
                auto *dlg = qobject_cast<TDlgAbout *>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                seen << child<QLabel>(*dlg, "ProductName")->text() << child<QLabel>(*dlg, "Version")->text()
                     << child<QLabel>(*dlg, "Copyright")->text()
                     << child<QLabel>(*dlg, "lblCopyright")->text() << dlg->windowTitle();
                child<QPushButton>(*dlg, "OKButton")->click();
            });
            command->trigger();
        }
        Language german;
        QVERIFY(german.load(Language::packFile(path(QStringLiteral("runtime")), QStringLiteral("german"))));
        const QStringList one{QStringLiteral("Bidlark 2"), QStringLiteral("Version 2.1.0 (Build 147) "),
                              VersionResource::program().legalCopyright, german.text(TextId::AboutSlogan),
                              QStringLiteral("Info")};
        QCOMPARE(seen, one + one);
    }

    void aboutBoxDefaultsAndLink()
    {
        const VersionResource noCopyright = [] {
            VersionResource r = VersionResource::program();
            r.legalCopyright.clear();
            return r;
        }();
        TDlgAbout dlg(nullptr, MyVersionInfo(&noCopyright));
        // With no texts to apply, the labels keep the captions of the form.
        dlg.ApplyLanguage({});
        QCOMPARE(child<QLabel>(dlg, "ProductName")->text(), QStringLiteral("Titel"));
        QCOMPARE(child<QLabel>(dlg, "Version")->text(), QStringLiteral("Version"));
        QCOMPARE(child<QLabel>(dlg, "Copyright")->text(), QStringLiteral("Copyright"));
        QCOMPARE(child<QLabel>(dlg, "lblCopyright")->text(), QStringLiteral("Copyright"));
        QVERIFY(child<QLabel>(dlg, "Label2")->text().contains(ProductPageAddress()));
        UrlCatcher catcher;
        // Routes http and https openUrl calls to the catcher instead of a real browser; they are
        // unset right away so later tests are not affected.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        // Emitting the signal acts like a click on the link.
        emit child<QLabel>(dlg, "Label2")->linkActivated(ProductPageAddress());
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(ProductPageAddress())});
    }

    // The check reads "<product page>/update.txt" and compares it without surrounding white
    // space. No to the question leaves the page as it is; Yes shows the product page.
    void versionCheck_data()
    {
        // Each row gives the file body and status the site returns, the reply to the question and
        // the text id that should be shown.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expected"); // the text id shown
        QTest::newRow("equal") << QByteArray("Bidlark 2.1") << 200 << int(IdYes) << TextId::NoNewVersion;
        QTest::newRow("with line break")
            << QByteArray("Bidlark 2.1\n") << 200 << int(IdYes) << TextId::NoNewVersion;
        QTest::newRow("different, No")
            << QByteArray("Bidlark 2.2\n") << 200 << int(IdNo) << TextId::NewVersionQuestion;
        QTest::newRow("different, Yes")
            << QByteArray("Bidlark 2.2\n") << 200 << int(IdYes) << TextId::NewVersionQuestion;
        // A missing file gives an HTTP error message that contains the status code.
        QTest::newRow("missing file") << QByteArray() << 404 << int(IdYes) << TextId::HttpError;
    }
    void versionCheck()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(int, answer);
        QFETCH(int, expected);
        FakeSite site;
        QVERIFY(site.start());
        FakeSite::Response r;
        r.status = status;
        r.body = file;
        site.setRoute("/bidlark/update.txt", r);
        // Set before the window exists, so the question gets this reply.
        m_ui.answer = answer;
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // Starting on the item page lets the test see whether a Yes switches to the browser.
        p.pageMain->setCurrentIndex(int(MainPage::Items));
        const QString address = p.dfURL->text();
        AboutPage *about = w->page<AboutPage>();
        // Points the check at the local site, which then serves <base>/bidlark/update.txt.
        about->setProductPage(site.base() + QStringLiteral("/bidlark"));
        QSignalSpy checked(about, &AboutPage::versionChecked);
        p.mnuLookForUpdate->trigger();
        QVERIFY(about->isChecking());
        // The second trigger while the check is running must not start another request; the path
        // list below proves only one was made.
        p.mnuLookForUpdate->trigger(); // a second click while it runs starts nothing
        QVERIFY(checked.wait(20000));
        QCOMPARE(site.requestedPaths(), QList<QByteArray>{"/bidlark/update.txt"});
        Language german;
        QVERIFY(german.load(Language::packFile(path(QStringLiteral("runtime")), QStringLiteral("german"))));
        // Exactly one question or message in total.
        const QStringList shown = m_ui.questions + m_ui.messages;
        QCOMPARE(shown.size(), 1);
        if (expected == TextId::HttpError)
            QVERIFY(shown.first().contains(QStringLiteral("404")));
        else
            QCOMPARE(shown.first(), german.text(expected));
        // The product page is opened only when a new version is reported and the answer is Yes.
        const bool opened = expected == TextId::NewVersionQuestion && answer == IdYes;
        // The factory installed in initTestCase makes every pane a RecordingPane, which lets the
        // cast read its visits.
        auto *pane = static_cast<RecordingPane *>(p.browser()->browserPane());
        if (opened) {
            QCOMPARE(p.pageMain->currentIndex(), int(MainPage::Browser));
            QCOMPARE(p.dfURL->text(), site.base() + QStringLiteral("/bidlark"));
            QCOMPARE(pane->visits, QStringList{site.base() + QStringLiteral("/bidlark")});
        } else {
            // Otherwise the page and the address field stay as they were, and nothing was
            // navigated.
            QCOMPARE(p.pageMain->currentIndex(), int(MainPage::Items));
            QCOMPARE(p.dfURL->text(), address);
            QVERIFY(pane->visits.isEmpty());
        }
        // The running flag is cleared once the check has finished.
        QVERIFY(!about->isChecking());
    }

    // Sets the proxy directly on the window's live Settings object, then checks that the version
    // check goes through it.
    void versionCheckUsesTheProxy()
    {
        FakeSite proxy;
        QVERIFY(proxy.start());
        proxy.requireProxyAuth(QStringLiteral("u"), QStringLiteral("p"));
        // The trailing CR LF is trimmed before comparing, so this counts as the current version
        // and gives an information message.
        proxy.setPage("/bidlark/update.txt", "Bidlark 2.1\r\n");
        auto w = makeWindow();
        Settings &s = w->settings();
        s.useProxy = true;
        s.proxyName = QStringLiteral("127.0.0.1");
        s.proxyPort = proxy.port();
        s.proxyAuth = true;
        s.proxyUser = QStringLiteral("u");
        s.proxyPassword = QStringLiteral("p");
        AboutPage *about = w->page<AboutPage>();
        // The .invalid host is only reachable through the proxy.
        about->setProductPage(QStringLiteral("http://www.bidlark.invalid/bidlark"));
        QSignalSpy checked(about, &AboutPage::versionChecked);
        ui(w).mnuLookForUpdate->trigger();
        QVERIFY(checked.wait(20000));
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.flags.first(), int(MbInformation));
        QVERIFY(proxy.requests().first().viaProxy);
    }
};

// Creates the application object and runs every private slot in order, feeding each _data
// function's rows to its test.
QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
