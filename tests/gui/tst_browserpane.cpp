// The real browser pane on an X display: it is created only when first needed, loads pages of
// the fake site, and an item page it shows can be saved.
#include "core/store/database.h"
#include "gui/ebay/browserpane.h"
#include "support/fakesite.h"
#include "support/recordingui.h"
#include "windowfolder.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace bidlark;
using bidlark::gui::BrowserPage;
using bidlark::gui::MainPage;

// Each test gets a fresh temporary directory and a started fake site from init, and builds its own
// window; m_ui keeps the answers and messages, and init clears it.
class TestBrowserPane : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeSite> m_site;
    RecordingUi m_ui;

    // The timer is stopped so no automatic update starts during a test; the USA item address is
    // pointed at the fake site, and the browser page must reread the site addresses to use the new
    // prefix.
    std::unique_ptr<TFrmMainBL2> makeWindow()
    {
        auto w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        ui(w).Timer1->stop();
        w->database().exec(QStringLiteral("update ebayurls set itemurl = '%1' where country = 'USA'")
                               .arg(SqlQuote(m_site->itemPrefix())));
        ui(w).browser()->SelectSiteUrls();
        return w;
    }

    // Types the address and presses Enter, as the user does; waits for the page.
    static bool browseTo(TFrmMainBL2 &w, const QString &address)
    {
        const WindowParts p = ui(w);
        // The spy is made before the key press, so a completion that arrives quickly is not
        // missed.
        QSignalSpy complete(p.browser()->browserPane(), &gui::BrowserPane::navigationComplete);
        p.dfURL->setText(address);
        w.RefreshActionStates();
        p.dfURL->setFocus();
        QTest::keyClick(p.dfURL, Qt::Key_Return);
        // Fails when the page does not complete within 30 seconds, or when the field no longer
        // shows the typed address.
        return complete.wait(30000) && p.dfURL->text() == address;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_site = std::make_unique<FakeSite>();
        QVERIFY(m_site->start());
        m_ui.clear();
    }

    void cleanup()
    {
        // The site goes first, then the directory: the reverse of the order init created them in.
        m_site.reset();
        m_dir.reset();
    }

    void createdOnFirstNavigationOnly()
    {
        auto w = makeWindow();
        const WindowParts p = ui(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        p.pageMain->setCurrentIndex(int(MainPage::Browser));
        QTest::qWait(50);
        // Showing the browser page alone does not create the web view; only a navigation does.
        QVERIFY(w->findChild<QWebEngineView *>() == nullptr);
        // Nothing to go back to: the command is off, and no engine starts for it either.
        w->RefreshActionStates();
        QVERIFY(!p.aNavPrev->isEnabled());
        w->commands().trigger(QStringLiteral("aNavPrev"));
        QVERIFY(w->findChild<QWebEngineView *>() == nullptr);

        m_site->setPage("/start", "<html><body><p>Start</p></body></html>");
        QSignalSpy complete(p.browser()->browserPane(), &gui::BrowserPane::navigationComplete);
        p.dfURL->setText(m_site->base() + QStringLiteral("/start"));
        w->RefreshActionStates();
        p.aNavGo->trigger();
        // The view exists right after the trigger, before the page has loaded.
        auto *view = w->findChild<QWebEngineView *>(QStringLiteral("browser"));
        QVERIFY(view);
        QVERIFY(complete.wait(30000));
        // The completion reports the address that was loaded.
        QCOMPARE(complete.first().first().toString(), m_site->base() + QStringLiteral("/start"));
        QVERIFY(m_site->requestedPaths().contains("/start"));
    }

    void itemPageCanBeSaved()
    {
        FakeItem item;
        item.number = QStringLiteral("110012345678");
        item.price = QStringLiteral("42.00");
        item.bids = 7;
        m_site->setItem(item);
        auto w = makeWindow();
        w->database().exec(QStringLiteral("insert into kategorie (name) values ('Kameras')"));
        const qint64 cat = w->database().lastInsertRowId();
        w->database().exec(
            QStringLiteral("insert into produkt (name, kat_id) values ('Leica', %1)").arg(cat));
        const qint64 prod = w->database().lastInsertRowId();
        const WindowParts p = ui(w);
        p.tv->FillTree();
        // The selected product is where the save stores the item, which the last query checks
        // through produkt_id.
        p.tv->setCurrentItem(p.tv->findProductNode(prod));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        p.pageMain->setCurrentIndex(int(MainPage::Browser));

        // A page without an item number: nothing to save.
        m_site->setPage("/", "<html><body><a href=\"x\">eBay</a></body></html>");
        QVERIFY(browseTo(*w, m_site->base() + QStringLiteral("/")));
        w->RefreshActionStates();
        QVERIFY(!p.aSaveItem->isEnabled());

        const QString address = m_site->itemPrefix() + item.number;
        QVERIFY(browseTo(*w, address));
        // The item number is read from the loaded page, so this waits until it appears.
        QTRY_COMPARE_WITH_TIMEOUT(p.browser()->browserItemNumber(), qint64(110012345678), 30000);
        w->RefreshActionStates();
        QVERIFY(p.aSaveItem->isEnabled());
        QVERIFY(p.aQuickSaveItem->isEnabled());

        QSignalSpy saved(p.browser(), &BrowserPage::saveFinished);
        // The request log is cleared, so the count below sees only the requests made by the save.
        m_site->clearRequests();
        p.aQuickSaveItem->trigger();
        QVERIFY(saved.wait(30000));
        QVERIFY(m_ui.messages.isEmpty());
        // The program downloads the page itself rather than reading what the browser shows.
        QCOMPARE(m_site->requestedPaths().count(m_site->itemPath(item.number).toLatin1()), 1);
        // The item was served at "42.00" with 7 bids, so the row reads "42.0/7/" followed by the
        // product id.
        QCOMPARE(
            w->database().scalar(QStringLiteral("select preis || '/' || anz_gebote || '/' || produkt_id from "
                                                "item where nummer = 110012345678")),
            QStringLiteral("42.0/7/%1").arg(prod));
        // The save command is still enabled after the save.
        QVERIFY(p.aSaveItem->isEnabled());
    }
};

int main(int argc, char *argv[])
{
    // Qt WebEngine needs shared OpenGL contexts set before the QApplication object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestBrowserPane test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browserpane.moc"
