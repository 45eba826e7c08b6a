// The eBay commands of the main window against a fake site on 127.0.0.1: browsing, saving,
// update runs with their timer and strip, the close protocol during a job, bookmarks and
// harvesting. The browser pane is replaced by one that records addresses, so no web engine
// starts here (its own test runs under Xvfb).
#include "core/ebay/webclient.h"
#include "core/store/database.h"
#include "gui/ebay/browserpane.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/tdlgitem.h"
#include "support/fakesite.h"
#include "support/recordingui.h"
#include "windowfolder.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace bidlark;
using bidlark::gui::BookmarkPage;
using bidlark::gui::BrowserPage;
using bidlark::gui::BrowserPane;
using bidlark::gui::CategoryTree;
using bidlark::gui::DataPage;
using bidlark::gui::ItemListModel;
using bidlark::gui::ItemListView;
using bidlark::gui::JobCoordinator;
using bidlark::gui::MainPage;
using bidlark::gui::TDlgItem;
using bidlark::gui::UpdateController;

namespace {

// Stands in for the web view: takes the address as its location and reports the navigation
// complete from the event loop, as the engine does.
class RecordingPane final : public BrowserPane
{
public:
    using BrowserPane::BrowserPane;

    // Every address passed to NavigateTo, in order; the tests compare this list with the addresses
    // the window should have opened.
    QStringList visits;
    // Each back, forward and reload call is recorded here instead of moving through any history.
    QStringList moves; // back, forward, reload
    // Whether the pane has pages to go back / forward to.
    bool history = true;

    // There is no real view behind this pane, so code that asks for the engine's widget gets null.
    QWebEngineView *browser() override { return nullptr; }
    // Records the address and makes it the current location at once, so locationUrl already
    // answers with it before the completion signal arrives.
    void NavigateTo(const QString &address) override
    {
        visits << address;
        m_location = address;
        // Queued, so navigationComplete reaches the window only after NavigateTo has returned and
        // the event loop runs, as it would with a real page load; the tests therefore wait with
        // QTRY_ macros or spies instead of checking right after the call.
        QMetaObject::invokeMethod(
            this, [this, address] { emit navigationComplete(address); }, Qt::QueuedConnection);
    }
    void back() override { moves << QStringLiteral("back"); }
    void forward() override { moves << QStringLiteral("forward"); }
    void reload() override { moves << QStringLiteral("reload"); }
    QString locationUrl() const override { return m_location; }
    // Both directions follow the one history flag, so a test can turn back and forward on or off
    // together.
    bool canGoBack() const override { return history; }
    bool canGoForward() const override { return history; }

private:
    QString m_location;
};

// Counts the keys that reach a widget.
class KeyCounter final : public QObject
{
public:
    // Only key presses are counted; releases and other events pass by without being counted.
    int keys = 0;
    // Installed on the address panel and on the window so that a test can check whether a key
    // pressed in the address field travelled further up.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        // The filter only watches: returning false lets every event continue to its target.
        return false;
    }
};

} // namespace

// Each test gets a new temporary directory, a started fake site and a cleared recording UI from
// init, and builds its own window, so nothing in the database or the settings file carries over
// from one test to the next. The fake site records every request, which the tests count to show
// what a job fetched and what it left out.
class TestEbayWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeSite> m_site;
    RecordingUi m_ui;

    // Every file a test writes or checks lives under the temporary directory made in init.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString iniFile() const { return path(QStringLiteral("bidlark.ini")); }

    MainWindowConfig config() const { return windowConfig(*m_dir); }
    // Writes the program section of the settings file before the window is built, so the window
    // reads these settings when it starts.
    void writeIni(const QString &prg) { QVERIFY(writePrgSection(iniFile(), prg)); }

    // The window on the items page, its downloads going to the fake site, its timer stopped
    // (the tests tick it themselves).
    std::unique_ptr<TFrmMainBL2> makeWindow()
    {
        // Answers and messages go to m_ui, so questions are answered by m_ui.answer and messages
        // are collected instead of shown.
        auto w = std::make_unique<TFrmMainBL2>(config(), &m_ui);
        const WindowParts p = ui(w);
        p.Timer1->stop();
        // Only the USA row is changed, so item downloads go to the fake site; the browser page
        // must then reread the site addresses, or it would keep the addresses it loaded at
        // start-up.
        w->database().exec(QStringLiteral("update ebayurls set itemurl = '%1' where country = 'USA'")
                               .arg(SqlQuote(m_site->itemPrefix())));
        p.browser()->SelectSiteUrls();
        // Tests that need the browser switch pages themselves; starting on the item list lets the
        // list and tree tests work without another step.
        p.pageMain->setCurrentIndex(int(MainPage::Items));
        p.pageData->setCurrentIndex(int(DataPage::List));
        return w;
    }

    static RecordingPane *pane(TFrmMainBL2 &w)
    {
        // The cast holds only because initTestCase installs a factory that makes every browser
        // pane a RecordingPane.
        return static_cast<RecordingPane *>(ui(w).browser()->browserPane());
    }
    static CategoryTree *tree(TFrmMainBL2 &w) { return w.findChild<CategoryTree *>(QStringLiteral("tv")); }
    static ItemListView *list(TFrmMainBL2 &w) { return w.findChild<ItemListView *>(QStringLiteral("lv")); }
    // Asks the job coordinator whether the named job is running; anyJobBusy below covers both the
    // update and the harvest.
    static bool busy(TFrmMainBL2 &w, const QString &job) { return w.jobs().isBusy(job); }
    static bool anyJobBusy(TFrmMainBL2 &w)
    {
        return busy(w, JobCoordinator::Update) || busy(w, JobCoordinator::Harvest);
    }

    // Returns the new row's id from lastInsertRowId, so the next statement must not run before the
    // id is read.
    static qint64 addCategory(TFrmMainBL2 &w, const QString &name)
    {
        w.database().exec(QStringLiteral("insert into kategorie (name) values ('%1')").arg(SqlQuote(name)));
        return w.database().lastInsertRowId();
    }

    static qint64 addProduct(TFrmMainBL2 &w, qint64 category, const QString &name,
                             const QString &url = QString())
    {
        // A null url becomes SQL NULL and any other string is quoted: QString() gives NULL, while
        // QString("") gives '' and so stores an empty but non-null address.
        const QString value =
            url.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + SqlQuote(url) + QLatin1Char('\'');
        w.database().exec(QStringLiteral("insert into produkt (name, kat_id, url) values ('%1', %2, %3)")
                              .arg(SqlQuote(name))
                              .arg(category)
                              .arg(value));
        return w.database().lastInsertRowId();
    }

    // An open item whose end has passed, at price 1.
    static void addItem(TFrmMainBL2 &w, qint64 product, const QString &number,
                        const QString &seller = QStringLiteral("hans"))
    {
        // The item starts with price 1.0, 0 bids and not ended, so an update that reaches it
        // changes the price to the served 25.50, and one that does not leaves 1.0 in place.
        w.database().exec(
            QStringLiteral("insert into item (nummer, bezeichnung, preis, menge, anz_gebote, beendet, "
                           "kaufart, ende, produkt_id, seller) values (%1, 'old', 1.0, 1, 0, 'N', 'N', "
                           "37000.0, %2, '%3')")
                .arg(number)
                .arg(product)
                .arg(SqlQuote(seller)));
    }

    static QString field(TFrmMainBL2 &w, const QString &number, const QString &column)
    {
        return w.database().scalar(
            QStringLiteral("select %1 from item where nummer = %2").arg(column, number),
            QStringLiteral("<none>"));
    }

    static int itemCount(TFrmMainBL2 &w, qint64 product)
    {
        // Counts the stored items of one product, used to check where saves and harvests put their
        // rows.
        return w.database()
            .scalar(QStringLiteral("select count(*) from item where produkt_id = %1").arg(product))
            .toInt();
    }

    static void selectProduct(TFrmMainBL2 &w, qint64 id)
    {
        // The tree is filled again first so that products and categories added since the window
        // was built have nodes to select.
        tree(w)->FillTree();
        tree(w)->setCurrentItem(tree(w)->findProductNode(id));
    }

    static void selectCategory(TFrmMainBL2 &w, qint64 id)
    {
        tree(w)->FillTree();
        tree(w)->setCurrentItem(tree(w)->findCategoryNode(id));
    }

    // Selects the list rows holding these numbers (and no others).
    static void selectRows(TFrmMainBL2 &w, const QStringList &numbers)
    {
        // The old selection is cleared first, so only the listed numbers end up selected.
        ItemListModel *model = list(w)->itemModel();
        list(w)->selectionModel()->clearSelection();
        for (int r = 0; r < model->rowCount(); ++r) {
            // Rows are matched by the text of their number cell, so the order of rows in the list
            // does not matter.
            if (numbers.contains(model->itemRow(r).cells[TagNumber]))
                list(w)->selectionModel()->select(model->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Serves an item page with the given price and three bids, and an optional delay; the delay
    // keeps a request open long enough for a test to act while it is under way.
    FakeItem serveItem(const QString &number, const QString &price = QStringLiteral("25.50"), int delayMs = 0)
    {
        FakeItem item;
        item.number = number;
        item.price = price;
        item.bids = 3;
        FakeSite::Response r;
        r.body = item.page();
        r.delayMs = delayMs;
        m_site->setItemResponse(number, r);
        return item;
    }

    void serveList(const QByteArray &pathAndQuery, const QStringList &numbers)
    {
        // Serves a result list naming these item numbers under the exact path and query; a list
        // page that is not served is not part of the test's setup.
        m_site->setPage(pathAndQuery, FakePages::resultList(numbers));
    }

    QString listAddress(const QString &pathAndQuery) const { return m_site->base() + pathAndQuery; }

    int itemRequests(const QString &number) const
    {
        // Counts how often the item's own path was requested, so 0 proves an item was skipped and
        // 1 proves it was fetched once.
        return static_cast<int>(m_site->requestedPaths().count(m_site->itemPath(number).toLatin1()));
    }

    // The strip and the commands a job disables are back as they were before it.
    static void verifyIdle(TFrmMainBL2 &w)
    {
        const WindowParts p = ui(w);
        // Neither job may still be running after a run ends.
        QVERIFY(!busy(w, JobCoordinator::Update));
        QVERIFY(!busy(w, JobCoordinator::Harvest));
        QVERIFY(p.panelUpdate->isHidden());
        QVERIFY(p.aAutoUpdate->isEnabled());
        QVERIFY(p.aUpdateAllClosed->isEnabled());
        QVERIFY(!p.aCancelUpdate->isEnabled());
        // A busy cursor left behind by a job would show here as a non-null override cursor.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The spy exists before the trigger, so a run that ends quickly is still caught; returns false
    // if no run finished within 20 seconds.
    static bool runUpdate(TFrmMainBL2 &w, QAction *command)
    {
        QSignalSpy finished(ui(w).update(), &UpdateController::updateFinished);
        // The command is enabled by hand so the run does not depend on the enabling state that
        // earlier steps left behind.
        command->setEnabled(true);
        command->trigger();
        return finished.wait(20000);
    }

    static bool runHarvest(TFrmMainBL2 &w, const std::function<void()> &start)
    {
        // Like runUpdate, but for harvests: start is whatever user action begins one, and
        // harvestFinished must come within 20 seconds.
        QSignalSpy finished(ui(w).bookmarks(), &BookmarkPage::harvestFinished);
        start();
        return finished.wait(20000);
    }

private slots:
    void initTestCase()
    {
        // Installed once for the whole test case, so every window built here gets a RecordingPane
        // instead of a web engine view.
        BrowserPane::setFactory([](QWidget *parent) { return new RecordingPane(parent); });
    }

    // An empty factory is set again, so tests run after this case do not keep getting recording
    // panes.
    void cleanupTestCase() { BrowserPane::setFactory({}); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_site = std::make_unique<FakeSite>();
        QVERIFY(m_site->start());
        m_ui.clear();
        // Questions are answered Yes unless a test says otherwise.
        m_ui.answer = IdYes;
        // The German language pack is written fresh for every test; the texts the assertions
        // compare with, such as "Speichern", "Gespeichert" and the status line templates with
        // their %d and %s places, come from this file.
        QDir().mkpath(path(QStringLiteral("runtime/language")));
        QFile pack(path(QStringLiteral("runtime/language/german.lang")));
        QVERIFY(pack.open(QIODevice::WriteOnly));
        pack.write("1011=Speichern\n1115=Gespeichert\n1067=Keine Verbindung\n1072=%d von %d\n"
                   "1075=Update beenden?\n1078=Nicht erreichbar\n1166=Lesezeichen ersetzen?\n1185=Fehler\n"
                   "1186=Frage\n1190=Seite %d: %d von %d\n1193=Ernte beenden?\n1218=Ungueltig\n"
                   "1219=Unbekannte Seite\n4201=Aktualisiert %d, geloescht %d, uebersprungen %d, fehlgeschlagen %d\n"
                   "4203=Neu %d, Seiten %d, uebersprungen %d, fehlgeschlagen %d\n4206=Artikel %s gespeichert\n"
                   "4601=Botpruefung\n4602=Anmeldung\n4603=nicht gefunden\n"
                   "4620=Artikel %s: %s, nichts gespeichert\n");
    }

    void cleanup()
    {
        // A job or save that left its busy cursor set fails here, even if the test itself passed.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        m_site.reset();
        m_dir.reset();
    }

    // --- browser ----------------------------------------------------------------------------

    void enterInAddressFieldNavigatesAndIsConsumed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("visits");
        // A typed address is visited once for Return and once for Enter, so the visits list holds
        // it twice.
        QTest::newRow("address") << "http://www.ebay.com/x" << QStringList{"http://www.ebay.com/x"};
        // With an empty field neither key navigates anywhere.
        QTest::newRow("empty field") << "" << QStringList{};
    }

    void enterInAddressFieldNavigatesAndIsConsumed()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, visits);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        p.dfURL->setText(address);
        w->RefreshActionStates();
        KeyCounter parent;
        p.panelAdress->installEventFilter(&parent);
        KeyCounter window;
        w->installEventFilter(&window);
        // Return and Enter are different keys, and both must go.
        QTest::keyClick(p.dfURL, Qt::Key_Return);
        QTest::keyClick(p.dfURL, Qt::Key_Enter);
        // visits + visits: one visit per key press, the same address each time.
        QCOMPARE(pane(*w)->visits, visits + visits);
        // Zero at both filters shows the address field used the key itself, so no default button
        // or window shortcut saw it.
        QCOMPARE(parent.keys, 0);
        QCOMPARE(window.keys, 0);
        // The field keeps what was typed; the pane does not rewrite it.
        QCOMPARE(p.dfURL->text(), address);
    }

    void navigationCompleteSetsAddressAndCaption_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("canSave");
        const QString item =
            QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=%1&category=7");
        // Item 4711 is stored beforehand, so its page shows the "Gespeichert" caption.
        QTest::newRow("stored item") << item.arg(4711) << true << "Gespeichert" << true;
        // 4712 was never stored, so the caption offers saving.
        QTest::newRow("new item") << item.arg(4712) << false << "Speichern" << true;
        // A page with no item number disables saving and resets the caption to "Speichern", even
        // right after a stored item's page.
        QTest::newRow("no item: save caption") << "http://www.ebay.com/" << true << "Speichern" << false;
    }

    void navigationCompleteSetsAddressAndCaption()
    {
        QFETCH(QString, address);
        QFETCH(bool, stored);
        QFETCH(QString, caption);
        QFETCH(bool, canSave);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // Product id 1 is used without creating it here, so the item is stored under whatever
        // product row has that id.
        if (stored)
            addItem(*w, 1, QStringLiteral("4711"));
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        // A stored item first, so a page without an item shows that "stored" does not stay.
        p.browser()->NavigateTo(QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=4711"));
        QTRY_COMPARE(p.aSaveItem->text(),
                     stored ? QStringLiteral("Gespeichert") : QStringLiteral("Speichern"));
        // The field is set to other text first, so the later check proves the completion wrote the
        // loaded address into it.
        p.dfURL->setText(QStringLiteral("typed"));
        p.browser()->NavigateTo(address);
        QTRY_COMPARE(p.dfURL->text(), address);
        QCOMPARE(p.aSaveItem->text(), caption);
        // Whether saving is possible depends only on whether the address holds an item number.
        QCOMPARE(p.aSaveItem->isEnabled(), canSave);

        // Status texts of the pane go straight to the status bar panel.
        emit pane(*w)->statusTextChanged(QStringLiteral("Loading..."));
        QCOMPARE(p.statusPanel->text(), QStringLiteral("Loading..."));
    }

    void browserCommands()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        // Without pages to go back or forward to, those two commands are off.
        pane(*w)->history = false;
        w->RefreshActionStates();
        QVERIFY(!p.aNavPrev->isEnabled());
        QVERIFY(!p.aNavNext->isEnabled());
        p.aNavPrev->trigger();
        p.aNavNext->trigger();
        QCOMPARE(pane(*w)->moves, QStringList{});
        pane(*w)->history = true;
        w->RefreshActionStates();
        p.aNavPrev->trigger();
        p.aNavNext->trigger();
        p.aNavRefresh->trigger();
        QCOMPARE(pane(*w)->moves, (QStringList{"back", "forward", "reload"}));
        p.dfURL->setText(QStringLiteral("  http://www.ebay.de/  "));
        w->RefreshActionStates();
        p.aNavGo->trigger();
        p.aHome->trigger();
        // The home command opens the default address from the settings, not the text in the field.
        QCOMPARE(pane(*w)->visits, (QStringList{"http://www.ebay.de/", w->settings().defaultURL}));
    }

    // A double click on a row and the seller command open the site's pages; the seller name
    // is encoded, so "&" and blanks cannot change the address.
    void itemAndSellerInBrowser_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double click") << "double click"
                                      << "http://cgi.ebay.de/ws/eBayISAPI.dll?ViewItem&item=5002";
        QTest::newRow("item in browser") << "aItemInBrowser"
                                         << "http://cgi.ebay.de/ws/eBayISAPI.dll?ViewItem&item=5002";
        QTest::newRow("seller") << "aViewSellerItems"
                                << "http://cgi6.ebay.com/aw-cgi/eBayISAPI.dll?ViewSellersOtherItems&userid="
                                   "tom%26jerry%20ltd&include=0&since=-1&sort=3&rows=25";
    }

    void itemAndSellerInBrowser()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        writeIni(QStringLiteral("[browser]\ndefaultURL=http://www.ebay.de/\n"));
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // The seller column moved to the front: the seller still comes from its own column.
        w->settings().lvSequence = QStringList{"16", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "9",
                                               "10", "11", "12", "13", "14", "15", "17", "18", "19"};
        w->LoadLanguage();
        const qint64 cat = addCategory(*w, QStringLiteral("Kameras"));
        const qint64 prod = addProduct(*w, cat, QStringLiteral("Leica"));
        addItem(*w, prod, QStringLiteral("5001"));
        // The seller name "tom&jerry ltd" becomes "tom%26jerry%20ltd" in the expected address: "&"
        // would otherwise start a new query parameter and the blank would end the address.
        addItem(*w, prod, QStringLiteral("5002"), QStringLiteral("tom&jerry ltd"));
        selectProduct(*w, prod);
        QCOMPARE(list(*w)->itemModel()->rowCount(), 2);
        selectRows(*w, {QStringLiteral("5002")});
        w->RefreshActionStates();
        // The double-click row emits the view's signal with the index of the selected row; the
        // others trigger the named command.
        if (command == QLatin1String("double click")) {
            const QModelIndex index = list(*w)->itemModel()->index(list(*w)->selectedRowIndexes().first(), 0);
            emit p.lv->doubleClicked(index);
        } else {
            w->commands().action(command)->trigger();
        }
        // Each way of opening a page also switches the main pages to the browser.
        QCOMPARE(p.pageMain->currentIndex(), int(MainPage::Browser));
        QCOMPARE(pane(*w)->visits, QStringList{expected});
        QCOMPARE(p.dfURL->text(), expected);
    }

    // --- update runs ------------------------------------------------------------------------

    void updateItemOnThreeSelectedRows()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"));
        // Five items are stored and served, but only the first, third and fifth are selected
        // below.
        const QStringList numbers = {"6001", "6002", "6003", "6004", "6005"};
        for (const QString &n : numbers) {
            addItem(*w, prod, n);
            serveItem(n);
        }
        selectProduct(*w, prod);
        selectRows(*w, {"6001", "6003", "6005"});
        QVERIFY(runUpdate(*w, p.aUpdateItem));
        // One request per selected row: three, none for 6002 or 6004.
        QCOMPARE(m_site->requestCount(), 3);
        for (const QString &n : numbers) {
            const bool chosen = n != QLatin1String("6002") && n != QLatin1String("6004");
            // Chosen rows now hold the served price 25.50, read back as 25.5, while the others
            // keep the 1.0 that addItem stored.
            QCOMPARE(field(*w, n, QStringLiteral("preis")),
                     chosen ? QStringLiteral("25.5") : QStringLiteral("1.0"));
            QCOMPARE(itemRequests(n), chosen ? 1 : 0);
        }
        QVERIFY(m_ui.messages.isEmpty());
        verifyIdle(*w);
        QVERIFY(p.mnuSaveList->isEnabled());
    }

    void updateItemsOfACategoryRefreshesTheList()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("K"));
        const qint64 p1 = addProduct(*w, cat, QStringLiteral("P1"));
        const qint64 p2 = addProduct(*w, cat, QStringLiteral("P2"));
        // The product of another category must be left alone when the category K is updated.
        const qint64 other = addProduct(*w, addCategory(*w, QStringLiteral("L")), QStringLiteral("P3"));
        addItem(*w, p1, QStringLiteral("6101"));
        addItem(*w, p2, QStringLiteral("6102"));
        addItem(*w, other, QStringLiteral("6103"));
        for (const char *n : {"6101", "6102", "6103"})
            serveItem(QString::fromLatin1(n));
        selectCategory(*w, cat);
        // The category node lists the items of both its products: 6101 and 6102.
        QCOMPARE(list(*w)->itemModel()->rowCount(), 2);
        QVERIFY(runUpdate(*w, p.aUpdateItems));
        // Two requests, one for each item of the category; 6103 keeps its price of 1.0.
        QCOMPARE(m_site->requestCount(), 2);
        QCOMPARE(field(*w, QStringLiteral("6103"), QStringLiteral("preis")), QStringLiteral("1.0"));
        // The list shows the new prices without another selection.
        QCOMPARE(list(*w)->itemModel()->rowCount(), 2);
        // The first row's price key already shows 25.5 without selecting the node again.
        QCOMPARE(list(*w)->itemModel()->itemRow(0).keys[TagPrice], 25.5);
    }

    // However a run ends early, its message shows once and the window is ready for the next.
    void runEndsCleanly_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("thirdPrice"); // the item after the failing one
        // The third column is the price expected for 7003: a failure at 7002 ends the run, so 7003
        // keeps 1.0.
        QTest::newRow("site unavailable") << "unavailable"
                                          << "Nicht erreichbar"
                                          << "1.0";
        QTest::newRow("connection refused") << "refused"
                                            << "Keine Verbindung"
                                            << "1.0";
        QTest::newRow("no answer") << "silent"
                                   << "Keine Verbindung"
                                   << "1.0";
        QTest::newRow("dropped mid-answer") << "dropped"
                                            << "Keine Verbindung"
                                            << "1.0";
        QTest::newRow("HTTP 503") << "503"
                                  << "HTTP 503"
                                  << "1.0";
        QTest::newRow("unreadable page") << "unreadable"
                                         << "could not be read"
                                         << "1.0";
        // An invalid item page is no error: 7002 is deleted, no message shows, and the run goes on
        // to update 7003 to 25.5.
        QTest::newRow("invalid item deleted") << "invalid"
                                              << ""
                                              << "25.5";
    }

    void runEndsCleanly()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, thirdPrice);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // A short transfer time-out lets the rows whose answer never comes, or stops halfway, end
        // quickly instead of waiting out the default.
        p.update()->client().setTransferTimeout(300);
        const QStringList numbers = {"7001", "7002", "7003"};
        for (const QString &n : numbers) {
            addItem(*w, 1, n);
            serveItem(n);
        }
        FakeSite::Response bad;
        // Only item 7002 gets the bad answer; 7001 and 7003 are served normally.
        if (failure == QLatin1String("unavailable"))
            bad.body = FakePages::unavailable();
        else if (failure == QLatin1String("silent"))
            bad.mode = FakeSite::Response::NeverAnswer;
        else if (failure == QLatin1String("dropped")) {
            bad.body = FakePages::unavailable();
            bad.mode = FakeSite::Response::DropMidAnswer;
        } else if (failure == QLatin1String("503"))
            bad.status = 503;
        else if (failure == QLatin1String("unreadable"))
            bad.body = FakePages::unreadable();
        else if (failure == QLatin1String("invalid"))
            bad.body = FakePages::invalidItem();
        m_site->setItemResponse(QStringLiteral("7002"), bad);
        if (failure == QLatin1String("refused")) {
            // The USA item address is pointed at port 1 on the local host, so the connection is
            // refused for every item, not only 7002.
            w->database().exec(QStringLiteral("update ebayurls set itemurl = 'http://127.0.0.1:1/item?n=' "
                                              "where country = 'USA'"));
            p.browser()->SelectSiteUrls();
        }

        QVERIFY(runUpdate(*w, p.aAutoUpdate));
        // An empty expected message means the run must show nothing and 7002 must be gone from the
        // table.
        if (message.isEmpty()) {
            QVERIFY(m_ui.messages.isEmpty());
            QCOMPARE(field(*w, QStringLiteral("7002"), QStringLiteral("preis")), QStringLiteral("<none>"));
        } else {
            QCOMPARE(m_ui.messages.size(), 1);
            QVERIFY2(m_ui.messages.first().contains(message), qPrintable(m_ui.messages.first()));
            // Exactly one message, with the same flags value 16 that the save failures expect.
            QCOMPARE(m_ui.flags, QList<int>{16});
        }
        // Skipped in the refused case because no item could be fetched there, so 7001 keeps 1.0.
        if (failure != QLatin1String("refused"))
            QCOMPARE(field(*w, QStringLiteral("7001"), QStringLiteral("preis")), QStringLiteral("25.5"));
        QCOMPARE(field(*w, QStringLiteral("7003"), QStringLiteral("preis")), thirdPrice);
        verifyIdle(*w);
        QVERIFY(p.mnuSaveList->isEnabled());
        // However the run ended, the status bar says what it did.
        QVERIFY2(p.statusPanel->text().startsWith(QStringLiteral("Aktualisiert")), qPrintable(p.statusPanel->text()));
    }

    void cancelRestoresCommandsAndStrip()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // A product with a bookmark, so the tree popup offers its harvest when no job runs.
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"),
                                       QStringLiteral("http://b/"));
        for (int i = 0; i < 5; ++i) {
            const QString n = QString::number(7101 + i);
            addItem(*w, prod, n);
            // A delay of 150 ms keeps each request open long enough for the cancel to arrive while
            // an item is under way.
            serveItem(n, QStringLiteral("25.50"), 150);
        }
        selectProduct(*w, prod);
        QSignalSpy finished(p.update(), &UpdateController::updateFinished);
        // Cancel while the second item is under way, seeing the strip as the user does then.
        int items = 0;
        QStringList during;
        // Runs on each progress report and acts only on the second one; the strip is read at that
        // point and the cancel is sent from inside the handler.
        connect(&p.update()->updateRun(), &UpdateRun::progress, this, [&] {
            if (++items != 2)
                return;
            // The tree popup is told it is about to show, so it updates its enabling while the
            // update runs.
            emit p.ppmTv->aboutToShow();
            during << p.lblUpdate2->text() << QString::number(p.progressUpdate->value())
                   << QString::number(p.panelUpdate->isHidden())
                   << QString::number(p.aAutoUpdate->isEnabled())
                   << QString::number(p.aUpdateAllClosed->isEnabled())
                   << QString::number(p.mnuSaveList->isEnabled())
                   << QString::number(p.aCancelUpdate->isEnabled());
            // Cancelled from inside the progress handler, while the second item's request is still
            // open.
            p.aCancelUpdate->trigger();
        });
        p.aAutoUpdate->trigger();
        QVERIFY(busy(*w, JobCoordinator::Update));
        QVERIFY(finished.wait(10000));
        // The strip shows "1 von 5" and 20 percent (one item of five), is visible, the update and
        // harvest commands are off, and only cancel is on.
        QCOMPARE(during, (QStringList{"1 von 5", "20", "0", "0", "0", "0", "1"}));
        // The page under way came in and was stored; nothing after it was asked for.
        QCOMPARE(m_site->requestCount(), 2);
        QCOMPARE(field(*w, QStringLiteral("7102"), QStringLiteral("preis")), QStringLiteral("25.5"));
        QCOMPARE(field(*w, QStringLiteral("7103"), QStringLiteral("preis")), QStringLiteral("1.0"));
        QVERIFY(m_ui.messages.isEmpty());
        verifyIdle(*w);
        // After the run the popup is updated again, and the harvest command is back on.
        emit p.ppmTv->aboutToShow();
        QVERIFY(p.mnuSaveList->isEnabled());
    }

    // Closing during a job: No keeps it going; Yes lets it stop after the current item and
    // then closes the window, writing the settings.
    void closeDuringAJob_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("question");
        // In the hung rows the item requested when Yes is answered never receives an answer.
        QTest::addColumn<bool>("hung"); // the page under way at the Yes never comes
        QTest::newRow("update") << "update" << "Update beenden?" << false;
        QTest::newRow("harvest") << "harvest" << "Ernte beenden?" << false;
        QTest::newRow("direct harvest") << "direct" << "Ernte beenden?" << false;
        QTest::newRow("update, page never comes") << "update" << "Update beenden?" << true;
        QTest::newRow("harvest, page never comes") << "harvest" << "Ernte beenden?" << true;
    }

    void closeDuringAJob()
    {
        QFETCH(QString, job);
        QFETCH(QString, question);
        QFETCH(bool, hung);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"),
                                       listAddress(QStringLiteral("/s/search.dll?p=1")));
        // Four items with a delay of 200 ms keep the job running long enough to answer the close
        // question twice.
        const QStringList numbers = {"7201", "7202", "7203", "7204"};
        for (const QString &n : numbers) {
            if (job == QLatin1String("update"))
                addItem(*w, prod, n);
            // Only the update needs the items stored; a harvest finds them through the served
            // list.
            serveItem(n, QStringLiteral("25.50"), 200);
        }
        serveList("/s/search.dll?p=1", numbers);
        // An empty second page ends the list after the four numbers.
        serveList("/s/search.dll?p=1&skip=50", {});
        if (hung) {
            // The third request: an item of the update, the second item of a harvest.
            FakeSite::Response silent;
            silent.mode = FakeSite::Response::NeverAnswer;
            // The update requests only items, so its third request is numbers[2]; a harvest first
            // requests the list page, so its third request is numbers[1].
            m_site->setItemResponse(numbers.at(job == QLatin1String("update") ? 2 : 1), silent);
        }
        selectProduct(*w, prod);
        QSignalSpy done(w.get(), &TFrmMainBL2::shutDownDone);
        QSignalSpy requests(m_site.get(), &FakeSite::requestReceived);
        if (job == QLatin1String("update")) {
            p.aAutoUpdate->trigger();
        } else if (job == QLatin1String("harvest")) {
            p.mnuSaveList->trigger();
        } else {
            p.pageMain->setCurrentIndex(int(MainPage::Browser));
            p.dfURL->setText(listAddress(QStringLiteral("/s/search.dll?p=1")));
            w->RefreshActionStates();
            p.pbDirectList->click();
        }
        // The job must be under way before the window is asked to close.
        QTRY_VERIFY(requests.size() >= 2);

        // No first: the close is refused, the job keeps running, and the question is asked exactly
        // once.
        m_ui.answer = IdNo;
        QVERIFY(!w->close());
        QCOMPARE(m_ui.questions, QStringList{question});
        QVERIFY(anyJobBusy(*w));
        // A third request arriving after the No shows the job did not stop.
        QTRY_VERIFY(requests.size() >= 3); // it goes on

        // A page that never comes is given up after a short wait, well before the transfer
        // time-out.
        m_ui.answer = IdYes;
        // Yes still returns false from close, because the window closes later when the job has
        // stopped, signalled by shutDownDone.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(done.wait(10000));
        QVERIFY(!w->isVisible());
        // The settings file exists only once the shutdown has written it.
        QVERIFY(QFile::exists(iniFile()));
        QVERIFY(!anyJobBusy(*w));
        // Everything asked for before the Yes was written; the last item never was.
        QVERIFY(itemRequests(QStringLiteral("7204")) == 0);
        QCOMPARE(m_ui.messages, QStringList{});
    }

    // The job ends while the close question is still open: the Yes must close the window at
    // once, since no job is left to do it, and must leave no close-after flag for a later job.
    void closeAnsweredAfterTheJobEnded_data()
    {
        QTest::addColumn<QString>("job");
        QTest::newRow("update") << "update";
        QTest::newRow("harvest") << "harvest";
    }

    void closeAnsweredAfterTheJobEnded()
    {
        QFETCH(QString, job);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"),
                                       listAddress(QStringLiteral("/s/search.dll?p=1")));
        const QStringList numbers = {"7301", "7302"};
        // A delay of 100 ms per item keeps the job running when close is called, and short enough
        // to end while the question is open.
        for (const QString &n : numbers) {
            if (job == QLatin1String("update"))
                addItem(*w, prod, n);
            serveItem(n, QStringLiteral("25.50"), 100);
        }
        serveList("/s/search.dll?p=1", numbers);
        serveList("/s/search.dll?p=1&skip=50", {});
        selectProduct(*w, prod);
        if (job == QLatin1String("update"))
            p.aAutoUpdate->trigger();
        else
            p.mnuSaveList->trigger();
        // The job has to be running when close is called, or no question would be asked.
        QVERIFY(anyJobBusy(*w));

        QSignalSpy done(w.get(), &TFrmMainBL2::shutDownDone);
        bool endedWhileAsking = false;
        m_ui.answer = IdYes;
        // Runs while the question is open and waits there, up to 10 seconds, for the job to end
        // before the Yes is returned.
        m_ui.whileAsking = [&] {
            endedWhileAsking = QTest::qWaitFor([&] { return !anyJobBusy(*w); }, 10000);
        };
        // close is called in the middle of the job; by the time the question returns, the job has
        // already ended.
        w->close();
        m_ui.whileAsking = nullptr;
        QVERIFY(endedWhileAsking);
        QCOMPARE(m_ui.questions.size(), 1);
        // Exactly one shutdown follows, caused by the Yes, with nothing left for a job to trigger
        // later.
        QCOMPARE(done.size(), 1);
        QVERIFY(w->isShutDown());
        // Neither job may keep a close-after flag, or the next job of that kind would close the
        // window when it ends.
        QVERIFY(!w->jobs().closeAfter(JobCoordinator::Update));
        QVERIFY(!w->jobs().closeAfter(JobCoordinator::Harvest));
    }

    // The timer: the update at start-up, the interval updates with catch-up after a sleep, one
    // run per tick, and nothing while a run is under way.
    void timerRuns_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("sleepMinutes");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("intervalsAhead"); // how far nextAutoUpdate moved, in intervals
        // 181 minutes asleep with a 60-minute interval passes the due times at 60, 120 and 180
        // minutes: three runs from six ticks, one per tick, and the due time moves three
        // intervals.
        QTest::newRow("three hours asleep, 60 min") << "auto_time=60\n" << 181 << 6 << 3 << 3;
        // 59 minutes is short of the 60-minute interval, so no tick starts a run.
        QTest::newRow("not due yet") << "auto_time=60\n" << 59 << 3 << 0 << 0;
        // auto_time=0 switches the interval off: only the start-up run happens and the due time
        // stays where it was.
        QTest::newRow("update at start-up only") << "update_start=1\nauto_time=0\n" << 500 << 4 << 1 << 0;
        // The start-up run plus catch-up at 30 and 60 minutes gives three runs; the due time moves
        // two intervals.
        QTest::newRow("start-up, then catch-up") << "update_start=1\nauto_time=30\n" << 61 << 5 << 3 << 2;
        // 11 minutes past a 10-minute interval gives one run that updates all items.
        QTest::newRow("all items, interval") << "OptUpdateAll=1\nauto_time=10\n" << 11 << 3 << 1 << 1;
    }

    void timerRuns()
    {
        QFETCH(QString, ini);
        QFETCH(int, sleepMinutes);
        QFETCH(int, ticks);
        QFETCH(int, runs);
        QFETCH(int, intervalsAhead);
        writeIni(ini);
        // The start is taken before the window is built, so the clock set below is measured from
        // before the first due time was computed.
        const QDateTime start = QDateTime::currentDateTime();
        auto w = makeWindow();
        const WindowParts p = ui(w);
        addItem(*w, 1, QStringLiteral("7301"));
        serveItem(QStringLiteral("7301"), QStringLiteral("25.50"), 50);
        // The first due time is read before the clock is changed; the final check measures from
        // it.
        const double firstDue = p.update()->nextAutoUpdate();
        const QDateTime now = start.addSecs(qint64(sleepMinutes) * 60);
        // The controller's clock is fixed at the start plus the sleep, so every tick sees the same
        // "now".
        p.update()->setClock([now] { return now; });
        QSignalSpy started(&p.update()->updateRun(), &UpdateRun::started);
        for (int t = 0; t < ticks; ++t) {
            // The test calls the timer handler itself, because makeWindow stopped the real timer.
            p.update()->Timer1Timer();
            // A tick during a run does nothing.
            if (busy(*w, JobCoordinator::Update)) {
                const int before = static_cast<int>(started.size());
                p.update()->Timer1Timer();
                QCOMPARE(started.size(), before);
            }
            // Each tick's run must finish before the next tick, so every tick has a chance to
            // start a new one.
            QTRY_VERIFY(!busy(*w, JobCoordinator::Update));
        }
        // The started signal counts runs, and each run makes one request for the single item 7301,
        // so both equal runs.
        QCOMPARE(started.size(), runs);
        QVERIFY(!p.update()->updateOnStartPending());
        QCOMPARE(m_site->requestCount(), runs);
        // autoTime is in minutes and the due time is compared in days: 60 minutes gives 60 / 1440
        // of a day per interval.
        const double interval = w->settings().autoTime / 1440.0;
        QVERIFY(qAbs(p.update()->nextAutoUpdate() - (firstDue + intervalsAhead * interval)) < 1e-6);
        verifyIdle(*w);
    }

    // --- saving from the browser ------------------------------------------------------------

    void quickSave_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored item: updated") << true;
        QTest::newRow("new item: inserted") << false;
    }

    void quickSave()
    {
        QFETCH(bool, stored);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("K"));
        const qint64 prod = addProduct(*w, cat, QStringLiteral("Leica"));
        if (stored)
            addItem(*w, prod, QStringLiteral("8001"));
        // A delay of 100 ms keeps the page on its way while the busy state is checked right after
        // the trigger.
        serveItem(QStringLiteral("8001"), QStringLiteral("25.50"), 100);
        selectProduct(*w, prod);
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        p.browser()->NavigateTo(m_site->itemPrefix() + QStringLiteral("8001"));
        QTRY_COMPARE(p.browser()->browserItemNumber(), qint64(8001));
        w->RefreshActionStates();
        QVERIFY(p.aQuickSaveItem->isEnabled());

        // No dialog may come up: one that does is closed and counted.
        int dialogs = 0;
        QTimer watchdog;
        // Every 20 ms, any modal dialog that has come up is closed and counted; the test requires
        // the count to stay 0.
        connect(&watchdog, &QTimer::timeout, this, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++dialogs;
                modal->close();
            }
        });
        watchdog.start(20);
        QSignalSpy saved(p.browser(), &BrowserPage::saveFinished);
        p.aQuickSaveItem->trigger();
        // While the page is on its way: busy cursor, and no second save.
        w->RefreshActionStates();
        // Save is disabled while the page is being fetched, so a second save cannot start.
        QVERIFY(!p.aSaveItem->isEnabled());
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QVERIFY(saved.wait(10000));
        QCOMPARE(dialogs, 0);
        // One row for the product whether the item was stored before or not: an update in one
        // case, an insert in the other, never a second row.
        QCOMPARE(itemCount(*w, prod), 1);
        QCOMPARE(field(*w, QStringLiteral("8001"), QStringLiteral("preis")), QStringLiteral("25.5"));
        QCOMPARE(field(*w, QStringLiteral("8001"), QStringLiteral("anz_gebote")), QStringLiteral("3"));
        // After the save the caption shows "Gespeichert", and the command stays enabled.
        QCOMPARE(p.aSaveItem->text(), QStringLiteral("Gespeichert"));
        QVERIFY(p.aSaveItem->isEnabled());
        QVERIFY(m_ui.messages.isEmpty());
        // The list of the product on screen shows the row, and the status bar says what happened.
        QCOMPARE(list(*w)->itemModel()->rowCount(), 1);
        QCOMPARE(list(*w)->itemModel()->itemRow(0).cells[TagNumber], QStringLiteral("8001"));
        QVERIFY2(p.statusPanel->text().contains(QStringLiteral("8001")), qPrintable(p.statusPanel->text()));
    }

    // The alarm and watched-items nodes never show the rows of the product selected before.
    void specialNodesShowNoStaleRows_data()
    {
        QTest::addColumn<int>("node");
        // Top-level items 0 and 1 of the tree are the special nodes this test means.
        QTest::newRow("alarm") << 0;
        QTest::newRow("watched") << 1;
    }
    void specialNodesShowNoStaleRows()
    {
        QFETCH(int, node);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("K"));
        const qint64 prod = addProduct(*w, cat, QStringLiteral("Leica"));
        addItem(*w, prod, QStringLiteral("8101"));
        addItem(*w, prod, QStringLiteral("8102"));
        selectProduct(*w, prod);
        QCOMPARE(list(*w)->itemModel()->rowCount(), 2);
        selectRows(*w, {QStringLiteral("8101")});
        w->RefreshActionStates();
        QVERIFY(p.aEditItem->isEnabled());
        // The data pages are on statistics first, so the check below shows that selecting the node
        // switches back to the list.
        p.pageData->setCurrentIndex(int(DataPage::Statistics));
        tree(*w)->setCurrentItem(tree(*w)->topLevelItem(node));
        // The special node brings back the list page, and with it an empty list, not the two rows
        // of the product.
        QCOMPARE(p.pageData->currentIndex(), int(DataPage::List));
        QCOMPARE(list(*w)->itemModel()->rowCount(), 0);
        w->RefreshActionStates();
        // With no rows listed, every command that acts on a selected row is off.
        for (QAction *a : {p.aEditItem, p.aDeleteItem, p.aItemInBrowser, p.aViewSellerItems})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    }

    // The end of the session (SIGTERM) during an update: no question, the run stops at its
    // current step, and the window closes normally with the settings written.
    void terminateDuringAnUpdate()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("K"));
        const qint64 prod = addProduct(*w, cat, QStringLiteral("Leica"));
        for (const QString &n : {QStringLiteral("8201"), QStringLiteral("8202")}) {
            addItem(*w, prod, n);
            FakeSite::Response silent;
            // Both items never answer, so at terminate the update is waiting on a request that
            // will not complete.
            silent.mode = FakeSite::Response::NeverAnswer;
            m_site->setItemResponse(n, silent);
        }
        QSignalSpy done(w.get(), &TFrmMainBL2::shutDownDone);
        p.aAutoUpdate->trigger();
        QVERIFY(busy(*w, JobCoordinator::Update));
        QElapsedTimer clock;
        clock.start();
        // terminate asks no question; the window shuts down itself.
        w->terminate();
        QTRY_VERIFY_WITH_TIMEOUT(w->isShutDown(), 10000);
        // The shutdown must finish within 8 seconds, although the open request never answers.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(done.count(), 1);
        QVERIFY(m_ui.questions.isEmpty());
        QVERIFY(QFile::exists(iniFile()));
        // The shutdown also closes the database.
        QVERIFY(!w->database().isOpen());
    }

    void saveShowsTheDialogAndRemembersTheProduct()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("K"));
        // Leica is created first, so the dialog must be told which product to use; choosing Nikon
        // shows the choice is honoured.
        addProduct(*w, cat, QStringLiteral("Leica"));
        const qint64 prod = addProduct(*w, cat, QStringLiteral("Nikon"));
        serveItem(QStringLiteral("8101"));
        p.tv->FillTree();
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        p.browser()->NavigateTo(m_site->itemPrefix() + QStringLiteral("8101"));
        QTRY_COMPARE(p.browser()->browserItemNumber(), qint64(8101));
        QTimer answer;
        int dialogs = 0;
        connect(&answer, &QTimer::timeout, this, [&] {
            // Every 20 ms, an open item dialog is answered: it must be in mode 0, Nikon is
            // selected, and its save action is triggered.
            if (auto *dlg = qobject_cast<TDlgItem *>(QApplication::activeModalWidget())) {
                ++dialogs;
                QCOMPARE(dlg->mode(), 0);
                dlg->SelectByName(QStringLiteral("Nikon"));
                dlg->saveAction()->trigger();
            }
        });
        answer.start(20);
        QSignalSpy saved(p.browser(), &BrowserPage::saveFinished);
        w->RefreshActionStates();
        p.aSaveItem->trigger();
        QVERIFY(saved.wait(10000));
        QCOMPARE(dialogs, 1);
        QCOMPARE(itemCount(*w, prod), 1);
        // The browser page remembers the product chosen in the dialog.
        QCOMPARE(p.browser()->lastProductName(), QStringLiteral("Nikon"));
        QCOMPARE(p.aSaveItem->text(), QStringLiteral("Gespeichert"));
    }

    void saveFailures_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid item") << FakePages::invalidItem() << "Ungueltig";
        QTest::newRow("site unavailable") << FakePages::unavailable() << "Nicht erreichbar";
        QTest::newRow("page of no known kind") << FakePages::unknownKind() << "Unbekannte Seite";
        // An empty page marks the refused row: the test then points the item address at port 1,
        // where the connection fails.
        QTest::newRow("connection refused") << QByteArray() << "Keine Verbindung";
        // Pages that are no item page say what the site sent instead.
        QTest::newRow("bot check") << QByteArray("<html><head><title>Pardon Our Interruption...</title></head>"
                                                 "<body><p>x</p></body></html>")
                                   << "Artikel 8201: Botpruefung, nichts gespeichert";
        QTest::newRow("sign-in wall") << QByteArray("<label>Email or username</label><input>")
                                      << "Artikel 8201: Anmeldung, nichts gespeichert";
        // Each of these pages yields the pack's "Artikel %s: %s, nichts gespeichert" with 8201 and
        // the kind of page the site sent, such as "nicht gefunden".
        QTest::newRow("page not found")
            << QByteArray("<h1>We looked everywhere.</h1><p>Looks like this page is missing.</p>")
            << "Artikel 8201: nicht gefunden, nichts gespeichert";
    }

    void saveFailures()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, message);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        m_site->setPage(m_site->itemPath(QStringLiteral("8201")).toLatin1(), page);
        // The page is still set for the item path, but it is never fetched, because the address
        // now goes to port 1.
        if (page.isEmpty()) {
            w->database().exec(QStringLiteral("update ebayurls set itemurl = 'http://127.0.0.1:1/item?n=' "
                                              "where country = 'USA'"));
            p.browser()->SelectSiteUrls();
        }
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        p.browser()->NavigateTo(m_site->itemPrefix() + QStringLiteral("8201"));
        QTRY_COMPARE(p.browser()->browserItemNumber(), qint64(8201));
        QSignalSpy saved(p.browser(), &BrowserPage::saveFinished);
        w->RefreshActionStates();
        p.aSaveItem->trigger();
        QVERIFY(saved.wait(10000));
        // Exactly this one message, and no row in the item table afterwards.
        QCOMPARE(m_ui.messages, QStringList{message});
        QCOMPARE(m_ui.flags, QList<int>{16});
        QCOMPARE(w->database().scalar(QStringLiteral("select count(*) from item")), QStringLiteral("0"));
        QVERIFY(p.aSaveItem->isEnabled());
    }

    // Closing while a save waits for its page gives the save up: no dialog, message or row
    // comes after the window has shut down, and the cursor is back.
    void closeWhileASaveWaits()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        FakeSite::Response silent;
        silent.mode = FakeSite::Response::NeverAnswer;
        // The item request never answers, so the save is still waiting when the window closes.
        m_site->setItemResponse(QStringLiteral("8301"), silent);
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        p.browser()->NavigateTo(m_site->itemPrefix() + QStringLiteral("8301"));
        QTRY_COMPARE(p.browser()->browserItemNumber(), qint64(8301));
        QSignalSpy requests(m_site.get(), &FakeSite::requestReceived);
        QSignalSpy saved(p.browser(), &BrowserPage::saveFinished);
        w->RefreshActionStates();
        p.aSaveItem->trigger();
        // The save is marked as running right after the trigger, before its request has reached
        // the site.
        QVERIFY(p.browser()->isSaving());
        QTRY_COMPARE(requests.size(), 1);

        // Closing while a save waits needs no question, unlike a running job, so close returns
        // true at once.
        QVERIFY(w->close());
        // The save still reports that it finished, so anyone waiting on it stops waiting.
        QVERIFY(saved.wait(5000));
        QVERIFY(!p.browser()->isSaving());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(m_ui.messages, QStringList{});
        QCOMPARE(m_ui.questions, QStringList{});
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // Every job goes through the proxy of the settings, with its credentials.
    void jobsUseTheProxy_data()
    {
        QTest::addColumn<QString>("job");
        QTest::newRow("update") << "update";
        QTest::newRow("quick save") << "quick save";
        QTest::newRow("bookmark harvest") << "harvest";
        QTest::newRow("direct harvest") << "direct";
    }

    void jobsUseTheProxy()
    {
        QFETCH(QString, job);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // The fake site also acts as the proxy and requires these credentials.
        m_site->requireProxyAuth(QStringLiteral("anna"), QStringLiteral("geheim"));
        w->settings().useProxy = true;
        w->settings().proxyName = QStringLiteral("127.0.0.1");
        // The proxy is the fake site's own port on the local host.
        w->settings().proxyPort = m_site->port();
        w->settings().proxyAuth = true;
        w->settings().proxyUser = QStringLiteral("anna");
        w->settings().proxyPassword = QStringLiteral("geheim");
        // Through a proxy the address may name any host: the proxy answers for all.
        w->database().exec(QStringLiteral("update ebayurls set itemurl = 'http://cgi.ebay.example/ws/"
                                          "eBayISAPI.dll?ViewItem&item=' where country = 'USA'"));
        p.browser()->SelectSiteUrls();
        const QString search = QStringLiteral("http://search.ebay.example/s/search.dll?q=1");
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"), search);
        // The harvest rows read this list, whose only entry is 9301.
        serveList("/s/search.dll?q=1", {"9301"});
        serveList("/s/search.dll?q=1&skip=50", {});
        serveItem(QStringLiteral("9301"));
        selectProduct(*w, prod);
        if (job == QLatin1String("update")) {
            addItem(*w, prod, QStringLiteral("9301"));
            QVERIFY(runUpdate(*w, p.aAutoUpdate));
        } else if (job == QLatin1String("quick save")) {
            p.pageMain->setCurrentIndex(int(MainPage::Browser));
            p.browser()->NavigateTo(
                QStringLiteral("http://cgi.ebay.example/ws/eBayISAPI.dll?ViewItem&item=9301"));
            QTRY_COMPARE(p.browser()->browserItemNumber(), qint64(9301));
            QSignalSpy saved(p.browser(), &BrowserPage::saveFinished);
            w->RefreshActionStates();
            p.aQuickSaveItem->trigger();
            QVERIFY(saved.wait(10000));
        } else if (job == QLatin1String("harvest")) {
            QVERIFY(runHarvest(*w, [&] { p.mnuSaveList->trigger(); }));
        } else {
            QVERIFY(runHarvest(*w, [&] {
                p.pageMain->setCurrentIndex(int(MainPage::Browser));
                p.dfURL->setText(search);
                w->RefreshActionStates();
                p.pbDirectList->click();
            }));
        }
        QVERIFY(m_ui.messages.isEmpty());
        QVERIFY(m_site->requestCount() > 0);
        // Each recorded request must have come through the proxy; the target is shown if one did
        // not.
        for (const FakeSite::Request &r : m_site->requests())
            QVERIFY2(r.viaProxy, r.target.constData());
        QCOMPARE(field(*w, QStringLiteral("9301"), QStringLiteral("preis")), QStringLiteral("25.5"));
    }

    // --- bookmarks and harvesting -----------------------------------------------------------

    // Every harvest command stores the new items of its lists into the right product, asks
    // nothing for a number stored already, and leaves the window ready again.
    void harvestCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("storedInFirst");
        QTest::addColumn<int>("storedInSecond");
        // One bookmark, that of P1: its list has 9001 and 9002 on the first page and 9003 on the
        // second, with 9000 skipped, giving three.
        QTest::newRow("one bookmark") << "mnuSaveList" << 3 << 0;
        QTest::newRow("overview row") << "mnuSaveList2" << 0 << 1;
        // The category harvest covers both bookmarked products, three items into P1 and 9101 into
        // P2, and skips P3, which has no bookmark.
        QTest::newRow("category") << "mnuSaveKatList" << 3 << 1;
        QTest::newRow("list command on a product") << "aSaveList product" << 3 << 0;
        QTest::newRow("list command on a category") << "aSaveList category" << 3 << 1;
        // A direct harvest reads P1's list from the address field and stores into the product
        // selected in the tree.
        QTest::newRow("direct") << "pbDirectList" << 3 << 0;
    }

    void harvestCommands()
    {
        QFETCH(QString, command);
        QFETCH(int, storedInFirst);
        QFETCH(int, storedInSecond);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("K"));
        const qint64 first =
            addProduct(*w, cat, QStringLiteral("P1"), listAddress(QStringLiteral("/a/search.dll?q=1")));
        const qint64 second =
            addProduct(*w, cat, QStringLiteral("P2"), listAddress(QStringLiteral("/b/list?seller=x")));
        // P3 has no bookmark, so no command may harvest anything for it.
        addProduct(*w, cat, QStringLiteral("P3"), QString()); // no bookmark
        // 9000 is stored under product id 99, so the harvest finds it stored and requests nothing
        // for it.
        addItem(*w, 99, QStringLiteral("9000"));              // stored elsewhere already
        serveList("/a/search.dll?q=1", {"9001", "9002", "9000"});
        // The next page of the list adds 50 to skip; 9003 is on it.
        serveList("/a/search.dll?q=1&skip=50", {"9003"});
        // An empty page ends P1's list.
        serveList("/a/search.dll?q=1&skip=100", {});
        serveList("/b/list?seller=x", {"9101"});
        for (const char *n : {"9001", "9002", "9003", "9101"})
            serveItem(QString::fromLatin1(n));

        // mnuSaveKatList and the category row of aSaveList start from the category node; every
        // other row starts from P1.
        const bool onCategory =
            command == QLatin1String("mnuSaveKatList") || command.endsWith(QLatin1String("category"));
        if (onCategory)
            selectCategory(*w, cat);
        else
            selectProduct(*w, first);
        QVERIFY(runHarvest(*w, [&] {
            if (command == QLatin1String("mnuSaveList2")) {
                p.pageData->setCurrentIndex(int(DataPage::Bookmarks));
                // Two rows, P1 and P2; P3 has no bookmark and does not appear.
                QCOMPARE(p.lvBookmark->topLevelItemCount(), 2);
                // The row is found by its product name in column 1.
                const auto rows = p.lvBookmark->findItems(QStringLiteral("P2"), Qt::MatchExactly, 1);
                QCOMPARE(rows.size(), 1);
                p.lvBookmark->setCurrentItem(rows.first());
                p.mnuSaveList2->trigger();
            } else if (command.startsWith(QLatin1String("aSaveList"))) {
                w->RefreshActionStates();
                QVERIFY(p.aSaveList->isEnabled());
                p.aSaveList->trigger();
            } else if (command == QLatin1String("pbDirectList")) {
                p.pageMain->setCurrentIndex(int(MainPage::Browser));
                p.dfURL->setText(listAddress(QStringLiteral("/a/search.dll?q=1")));
                w->RefreshActionStates();
                QVERIFY(p.pbDirectList->isEnabled());
                p.pbDirectList->click();
            } else {
                // The tree popup is told it is about to show, so its commands' enabling is current
                // before the check.
                emit p.ppmTv->aboutToShow();
                QAction *a = w->commands().action(command);
                QVERIFY(a->isEnabled());
                a->trigger();
            }
            // The harvest must be running and its strip visible as soon as the command returns.
            QVERIFY(busy(*w, JobCoordinator::Harvest));
            QVERIFY(!p.panelUpdate->isHidden());
        }));
        QCOMPARE(itemCount(*w, first), storedInFirst);
        QCOMPARE(itemCount(*w, second), storedInSecond);
        // Stored already, so 9000 is never requested.
        QCOMPARE(itemRequests(QStringLiteral("9000")), 0);
        QVERIFY(m_ui.messages.isEmpty());
        verifyIdle(*w);
        QVERIFY(p.aUpdateItems->isEnabled());
        // The list count is skipped for the direct and overview harvests.
        if (command != QLatin1String("pbDirectList") && command != QLatin1String("mnuSaveList2"))
            QCOMPARE(list(*w)->itemModel()->rowCount(), storedInFirst + storedInSecond);
    }

    void pageSizeWithoutDigitsEndsTheHarvestWithAMessage()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // The page size in this address has no digits.
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"),
                                       listAddress(QStringLiteral("/search.dll?q=x&maxRecordsPerPage=all")));
        selectProduct(*w, prod);
        QVERIFY(runHarvest(*w, [&] { p.mnuSaveList->trigger(); }));
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.flags, QList<int>{16});
        // The harvest ends with its message before a single request is made.
        QCOMPARE(m_site->requestCount(), 0);
        verifyIdle(*w);
    }

    // A finished update leaves its continue flag set; cancel must still stop the harvest that
    // runs now, at the first click.
    void cancelStopsAHarvestAfterAnEarlierUpdate()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        addItem(*w, 1, QStringLiteral("9301"));
        serveItem(QStringLiteral("9301"));
        // A complete update runs first, so that its state is left behind when the harvest starts.
        QSignalSpy updated(p.update(), &UpdateController::updateFinished);
        p.aAutoUpdate->trigger();
        QVERIFY(updated.wait(10000));
        QVERIFY(!busy(*w, JobCoordinator::Update));

        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"),
                                       listAddress(QStringLiteral("/search.dll?q=c")));
        const QStringList numbers = {"9311", "9312", "9313", "9314"};
        serveList("/search.dll?q=c", numbers);
        for (const QString &n : numbers)
            serveItem(n, QStringLiteral("25.50"), 100);
        selectProduct(*w, prod);
        int items = 0;
        // The cancel is sent while the harvest reports its second item.
        connect(&p.bookmarks()->harvester(), &Harvester::progress, this, [&] {
            if (++items == 2)
                p.aCancelUpdate->trigger();
        });
        QVERIFY(runHarvest(*w, [&] { p.mnuSaveList->trigger(); }));
        // The harvest records that it was cancelled.
        QCOMPARE(p.bookmarks()->harvester().lastEnd(), HarvestEnd::Cancelled);
        // 9313 comes after the item under way at the cancel, so it is never requested.
        QCOMPARE(itemRequests(QStringLiteral("9313")), 0);
        QVERIFY(m_ui.messages.isEmpty());
        verifyIdle(*w);
    }

    void harvestFailureShowsOnceAndEnds()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"),
                                       listAddress(QStringLiteral("/search.dll?q=u")));
        // 9201 comes first, and its page says the site is unavailable.
        serveList("/search.dll?q=u", {"9201", "9202"});
        // The unavailable page is set straight on 9201's item path.
        m_site->setPage(m_site->itemPath(QStringLiteral("9201")).toLatin1(), FakePages::unavailable());
        serveItem(QStringLiteral("9202"));
        selectProduct(*w, prod);
        QVERIFY(runHarvest(*w, [&] { p.mnuSaveList->trigger(); }));
        QCOMPARE(m_ui.messages, QStringList{QStringLiteral("Nicht erreichbar")});
        // The failure ends the harvest: 9202 is never requested and nothing is stored.
        QCOMPARE(itemRequests(QStringLiteral("9202")), 0);
        QCOMPARE(itemCount(*w, prod), 0);
        verifyIdle(*w);
    }

    void saveUrl_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("replaced");
        // With no bookmark yet, the address is saved without a question.
        QTest::newRow("no bookmark yet") << QString() << int(IdNo) << 0 << true;
        QTest::newRow("replace: yes") << "http://old/" << int(IdYes) << 1 << true;
        QTest::newRow("replace: no") << "http://old/" << int(IdNo) << 1 << false;
    }

    void saveUrl()
    {
        QFETCH(QString, old);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(bool, replaced);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 prod = addProduct(*w, addCategory(*w, QStringLiteral("K")), QStringLiteral("P"), old);
        selectProduct(*w, prod);
        // The address holds a quote and SQL statement text; it must be stored exactly as typed,
        // and the item table must still exist afterwards.
        const QString address =
            QStringLiteral("http://search.ebay.com/search/search.dll?query=o'brien');drop table item;--");
        p.dfURL->setText(address);
        emit p.ppmTv->aboutToShow();
        QVERIFY(p.mnuSaveURL->isEnabled());
        m_ui.answer = answer;
        p.mnuSaveURL->trigger();
        QCOMPARE(m_ui.questions.size(), questions);
        if (questions)
            QCOMPARE(m_ui.questions.first(), QStringLiteral("Lesezeichen ersetzen?"));
        const QString stored =
            w->database().scalar(QStringLiteral("select url from produkt where oid = %1").arg(prod));
        // The stored address is the new one or the old one, as the answer decided.
        QCOMPARE(stored, replaced ? address : old);
        QVERIFY(m_ui.plain.isEmpty());
        // sqlite_master still lists the item table.
        QCOMPARE(
            w->database().scalar(QStringLiteral("select count(*) from sqlite_master where name = 'item'")),
            QStringLiteral("1"));
        if (replaced)
            QVERIFY(p.store()->hasBookmarks());
    }

    void treePopupEnabling_data()
    {
        // The last three columns are the job marked busy and the command names that must be
        // enabled and disabled, separated by blanks.
        QTest::addColumn<QString>("node"); // category, empty category, product, product without bookmark
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("busy");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("disabled");
        // The alarm node disables every command of the popup.
        const QString all =
            QStringLiteral("mnuBrowseURL mnuSaveURL mnuSaveList aExportAsDb mnuSaveKatList mnuAlarmSet");
        QTest::newRow("category with bookmarks") << "category"
                                                 << "x"
                                                 << ""
                                                 << "aExportAsDb mnuSaveKatList"
                                                 << "mnuBrowseURL mnuSaveURL mnuSaveList mnuAlarmSet";
        QTest::newRow("category without") << "empty category"
                                          << "x"
                                          << ""
                                          << "aExportAsDb"
                                          << "mnuSaveKatList mnuSaveList";
        QTest::newRow("category while updating") << "category"
                                                 << "x"
                                                 << "update"
                                                 << "aExportAsDb"
                                                 << "mnuSaveKatList";
        QTest::newRow("product with bookmark") << "product"
                                               << "x"
                                               << ""
                                               << "mnuBrowseURL mnuSaveURL mnuSaveList mnuAlarmSet"
                                               << "aExportAsDb mnuSaveKatList";
        QTest::newRow("product, empty address") << "product"
                                                << ""
                                                << ""
                                                << "mnuBrowseURL mnuSaveList"
                                                << "mnuSaveURL";
        QTest::newRow("product while harvesting") << "product"
                                                  << "x"
                                                  << "harvest"
                                                  << "mnuBrowseURL"
                                                  << "mnuSaveList";
        // A product without a bookmark can still save the typed address and set an alarm, but has
        // nothing to open or harvest.
        QTest::newRow("product without bookmark") << "bare product"
                                                  << "x"
                                                  << ""
                                                  << "mnuSaveURL mnuAlarmSet"
                                                  << "mnuBrowseURL mnuSaveList";
        QTest::newRow("alarm node") << "alarm"
                                    << "x"
                                    << ""
                                    << "" << all;
    }

    void treePopupEnabling()
    {
        QFETCH(QString, node);
        QFETCH(QString, address);
        QFETCH(QString, busy);
        QFETCH(QString, enabled);
        QFETCH(QString, disabled);
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("K"));
        const qint64 prod = addProduct(*w, cat, QStringLiteral("P"), QStringLiteral("http://b/"));
        const qint64 bare = addProduct(*w, cat, QStringLiteral("Q"));
        const qint64 empty = addCategory(*w, QStringLiteral("L"));
        addProduct(*w, empty, QStringLiteral("R"));
        if (node == QLatin1String("category"))
            selectCategory(*w, cat);
        else if (node == QLatin1String("empty category"))
            selectCategory(*w, empty);
        else if (node == QLatin1String("product"))
            selectProduct(*w, prod);
        else if (node == QLatin1String("bare product"))
            selectProduct(*w, bare);
        else
            p.tv->setCurrentItem(tree(*w)->alarmNode());
        p.dfURL->setText(address);
        // The busy flags are set directly on the coordinator, so no real job runs in this test.
        w->jobs().setBusy(JobCoordinator::Update, busy == QLatin1String("update"));
        w->jobs().setBusy(JobCoordinator::Harvest, busy == QLatin1String("harvest"));
        emit p.ppmTv->aboutToShow();
        for (const QString &name : enabled.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(w->commands().action(name)->isEnabled(), qPrintable(name));
        for (const QString &name : disabled.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(!w->commands().action(name)->isEnabled(), qPrintable(name));
        // The bookmarked product's open command visits its bookmark and switches to the browser.
        if (node == QLatin1String("product")) {
            w->jobs().setBusy(JobCoordinator::Update, false);
            w->jobs().setBusy(JobCoordinator::Harvest, false);
            p.mnuBrowseURL->trigger();
            QCOMPARE(pane(*w)->visits, QStringList{QStringLiteral("http://b/")});
            QCOMPARE(p.pageMain->currentIndex(), int(MainPage::Browser));
        }
        // Both flags are cleared, so the coordinator is idle when the window is destroyed at the
        // end of the test.
        w->jobs().setBusy(JobCoordinator::Update, false);
        w->jobs().setBusy(JobCoordinator::Harvest, false);
    }

    void bookmarkOverview()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        const qint64 cat = addCategory(*w, QStringLiteral("Kameras"));
        const qint64 prod = addProduct(*w, cat, QStringLiteral("Leica"), QStringLiteral("http://l/"));
        // Nikon's empty string is not a bookmark, and neither is Canon's NULL.
        addProduct(*w, cat, QStringLiteral("Nikon"), QString(""));
        addProduct(*w, addCategory(*w, QStringLiteral("Autos")), QStringLiteral("Golf"),
                   QStringLiteral("http://g/"));
        // Canon's url is left NULL.
        addProduct(*w, cat, QStringLiteral("Canon"));
        selectProduct(*w, prod);
        QVERIFY(p.store()->hasBookmarks());
        p.pageData->setCurrentIndex(int(DataPage::Bookmarks));
        QTreeWidget *lvb = p.lvBookmark;
        // Two rows: Leica and Golf.
        QCOMPARE(lvb->topLevelItemCount(), 2);
        // Autos comes before Kameras, so Golf is the first row and Leica the second.
        QCOMPARE(lvb->topLevelItem(0)->text(0), QStringLiteral("Autos"));
        QCOMPARE(lvb->topLevelItem(1)->text(1), QStringLiteral("Leica"));
        QCOMPARE(lvb->topLevelItem(1)->text(2), QStringLiteral("http://l/"));

        lvb->clearSelection();
        // The popup is told it is about to show, so its enabling follows the current selection:
        // all three commands are off with no row selected.
        emit p.ppmlvBookmark->aboutToShow();
        for (QAction *a : {p.mnuDelBookmark, p.mnuBrowseURL2, p.mnuSaveList2})
            QVERIFY(!a->isEnabled());
        lvb->setCurrentItem(lvb->topLevelItem(1));
        emit p.ppmlvBookmark->aboutToShow();
        for (QAction *a : {p.mnuDelBookmark, p.mnuBrowseURL2, p.mnuSaveList2})
            QVERIFY(a->isEnabled());

        p.mnuBrowseURL2->trigger();
        QCOMPARE(pane(*w)->visits, QStringList{QStringLiteral("http://l/")});
        QCOMPARE(p.bookmarks()->bookmarkUrl(), QStringLiteral("http://l/"));

        p.pageMain->setCurrentIndex(int(MainPage::Items));
        lvb->setFocus();
        lvb->setCurrentItem(lvb->topLevelItem(1));
        // Deleting the bookmark removes the row and sets the product's url to NULL.
        p.mnuDelBookmark->trigger();
        QCOMPARE(lvb->topLevelItemCount(), 1);
        // "url is null" returns 1 after the delete.
        QCOMPARE(
            w->database().scalar(QStringLiteral("select url is null from produkt where id = %1").arg(prod)),
            QStringLiteral("1"));
        QVERIFY(!p.store()->hasBookmarks());
        // Without a selected row the delete does nothing.
        lvb->clearSelection();
        p.mnuDelBookmark->trigger();
        QCOMPARE(lvb->topLevelItemCount(), 1);
    }

    // Category and product names are shown whole, not cut to the default column width.
    void bookmarkOverviewShowsWholeNames()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        // Long names with an umlaut and quotes, so cutting or quoting trouble would show in the
        // widths.
        const QString category = QStringLiteral("Müller's Kameras und Objektive");
        const QString product = QStringLiteral("Lens 50mm 'f/1.8' with hood and caps");
        addProduct(*w, addCategory(*w, category), product, QStringLiteral("http://l/search.dll?a=1"));
        p.pageData->setCurrentIndex(int(DataPage::Bookmarks));
        QTreeWidget *lvb = p.lvBookmark;
        QCOMPARE(lvb->topLevelItemCount(), 1);
        const QFontMetrics fm(lvb->font());
        // Each column must be wider than the full text it shows, measured in the list's own font.
        QVERIFY(lvb->columnWidth(0) > fm.horizontalAdvance(category));
        QVERIFY(lvb->columnWidth(1) > fm.horizontalAdvance(product));
    }
};

QTEST_MAIN(TestEbayWindow)
#include "tst_ebaywindow.moc"
