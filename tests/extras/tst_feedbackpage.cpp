// The feedback page of the main window against a fake site on 127.0.0.1: the name dialog, the
// popup command for the selected item's seller, the list, its sorting, cancel and close.
#include "core/extras/feedbackparser.h"
#include "feedbackpages.h"
#include "gui/app/imagelists.h"
#include "gui/extras/tdlgfeedbname.h"
#include "gui/store/itemlistmodel.h"
#include "gui/windowfolder.h"
#include "gui/windowparts.h"
#include "support/fakesite.h"
#include "support/recordingui.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace bidlark;
using bidlark::gui::DataPage;
using bidlark::gui::FeedbackPage;
using bidlark::gui::JobCoordinator;
using bidlark::gui::TDlgFeedbName;

// init gives every test a fresh temporary folder, a fake site, a German language pack and a
// feedback host set to that site. cleanup checks that no override cursor is left and restores the
// default host. makeWindow builds a main window over these pieces, and answerDialog replies to the
// name dialog that trigger opens.
class TestFeedbackPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Serves fixed answers by path and records every path that was requested.
    std::unique_ptr<FakeSite> m_site;
    // Records messages and questions instead of showing them; init sets its answer to Yes.
    RecordingUi m_ui;

    std::unique_ptr<TFrmMainBL2> makeWindow()
    {
        auto w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        // Stopped so its timeouts cannot run in the event loops the tests wait in.
        ui(w).Timer1->stop();
        // Items page and list tab in front, so tests can check that a reading leaves the list in
        // front.
        ui(w).pageMain->setCurrentIndex(int(bidlark::gui::MainPage::Items));
        ui(w).pageData->setCurrentIndex(int(DataPage::List));
        return w;
    }

    static FeedbackPage *page(TFrmMainBL2 &w) { return w.page<FeedbackPage>(); }
    static QLabel *label(TFrmMainBL2 &w, const char *name) { return ui(w).find<QLabel>(name); }

    // Numbers entries on across pages: sizes {50, 2} give page 1 entries 1 to 50 and page 2
    // entries 51 and 52. Page p goes to the route for page p + 1, and every answer waits delayMs.
    void servePages(const QString &member, const QList<int> &sizes, int delayMs = 0)
    {
        int first = 1;
        for (int p = 0; p < sizes.size(); ++p) {
            FakeSite::Response r;
            r.body = feedbackPage(numberedFeedback(first, sizes.at(p)));
            r.delayMs = delayMs;
            m_site->setRoute(feedbackPath(member, p + 1), r);
            first += sizes.at(p);
        }
    }

    // Counts only the feedback page requests (paths under /aw-cgi/) among all recorded paths.
    int feedbackRequests() const
    {
        int n = 0;
        for (const QByteArray &p : m_site->requestedPaths())
            n += p.startsWith("/aw-cgi/") ? 1 : 0;
        return n;
    }

    static bool runReading(TFrmMainBL2 &w, const std::function<void()> &start)
    {
        // The spy exists before start runs, so a readingFinished emitted during start is not lost;
        // the result is false if none comes within 15 s.
        QSignalSpy finished(page(w), &FeedbackPage::readingFinished);
        start();
        return finished.wait(15000);
    }

    // Types the name into the dialog once it shows and presses the button.
    static void answerDialog(const QString &name, bool ok)
    {
        // A zero timer runs only once an event loop turns, and that is the modal dialog's loop
        // while trigger is blocked in it. The field must start empty.
        QTimer::singleShot(0, [name, ok] {
            auto *dialog = qobject_cast<TDlgFeedbName *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("dfName"));
            QVERIFY(field);
            QVERIFY(field->text().isEmpty());
            field->setText(name);
            dialog->findChild<QPushButton *>(ok ? QStringLiteral("pbOk") : QStringLiteral("pbCancel"))
                ->click();
        });
    }

    // The texts of column c, top to bottom.
    static QStringList column(QTreeWidget *list, int c)
    {
        QStringList l;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            l << list->topLevelItem(i)->text(c);
        return l;
    }

    // State after a reading: job not busy, list shown again, no cursor left on the load panel,
    // updates back on, and, after the action states are refreshed, the name command enabled and
    // cancel disabled.
    static void verifyIdle(TFrmMainBL2 &w)
    {
        QVERIFY(!w.jobs().isBusy(JobCoordinator::Feedback));
        QVERIFY(!ui(w).lvFeedback->isHidden());
        QVERIFY(!ui(w).find<QWidget>("panelFLoad")->testAttribute(Qt::WA_SetCursor));
        QVERIFY(ui(w).lvFeedback->updatesEnabled());
        w.RefreshActionStates();
        QVERIFY(ui(w).mnuFeedbackName->isEnabled());
        QVERIFY(!ui(w).mnuCancelFeedback->isEnabled());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_site = std::make_unique<FakeSite>();
        QVERIFY(m_site->start());
        // Points every feedback request at the fake site; cleanup sets the default back.
        SetFeedbackHost(m_site->base());
        m_ui.clear();
        // Yes answers the question that closeDuringReading expects.
        m_ui.answer = IdYes;
        // Only the text ids the tests compare; for example 1307 "%d bis %d" gives the progress
        // texts "0 bis 50" and "50 bis 100".
        QVERIFY(writeGermanPack(*m_dir, 
            "4000=de\n1067=Keine Verbindung\n1185=Fehler\n1186=Frage\n1285=Bewertungen von %s\n1286=Positiv\n"
            "1287=Neutral\n1288=Negativ\n1289=Sonstige\n1290=Bewertung\n1303=Bewertungen laufen\n"
            "1304=Positiv: %d\n1305=Neutral: %d\n1306=Negativ: %d\n1307=%d bis %d\n"
            "1336=Bewertungen einlesen\n1337=Mitgliedsname:\n"));
    }

    void cleanup()
    {
        // A reading that ended must not leave an override cursor behind.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        SetFeedbackHost(QString::fromLatin1(DefaultFeedbackHost));
        m_site.reset();
        m_dir.reset();
    }

    void readByName()
    {
        // Page 1 is full (50 entries), so page 2 is read; page 2 holds 2 entries, so the reading
        // stops there.
        servePages(QStringLiteral("seller1"), {50, 2});
        auto w = makeWindow();
        QVERIFY(!ui(w).pageData->isTabVisible(int(DataPage::Feedback)));
        QStringList progress;
        // Runs during the reading: the list is hidden, the job is busy, and the name and cancel
        // commands are swapped.
        connect(&page(*w)->reader(), &FeedbackReader::progress, this, [&](int, const QString &l) {
            progress << ui(w).find<QLabel>("panelFLoad")->text();
            QVERIFY(ui(w).lvFeedback->isHidden());
            QVERIFY(w->jobs().isBusy(JobCoordinator::Feedback));
            w->RefreshActionStates();
            QVERIFY(!ui(w).mnuFeedbackName->isEnabled());
            QVERIFY(ui(w).mnuCancelFeedback->isEnabled());
            Q_UNUSED(l);
        });
        answerDialog(QStringLiteral("seller1"), true);
        QVERIFY(runReading(*w, [&] { ui(w).mnuFeedbackName->trigger(); }));
        // One progress text per page read.
        QCOMPARE(progress, (QStringList{"0 bis 50", "50 bis 100"}));
        verifyIdle(*w);
        // The page shows, but the item list stays in front.
        QVERIFY(ui(w).pageData->isTabVisible(int(DataPage::Feedback)));
        QCOMPARE(ui(w).pageData->currentIndex(), int(DataPage::List));
        QTreeWidget *list = ui(w).lvFeedback;
        // 52 entries in reading order; numberedFeedback makes entry 3 (row 2) Neutral and entry 7
        // (row 6) Complaint.
        QCOMPARE(list->topLevelItemCount(), 52);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Positiv"));
        QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("Neutral"));
        QCOMPARE(list->topLevelItem(6)->text(0), QStringLiteral("Negativ"));
        QCOMPARE(list->topLevelItem(51)->text(2), QStringLiteral("Entry 52"));
        QCOMPARE(list->topLevelItem(51)->text(5), QStringLiteral("1052"));
        QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("buyer1"));
        // The date column shows the parsed date as local text in German.
        QCOMPARE(list->topLevelItem(0)->text(3), TEbayDateTime::fromEbayText(u"Jul-20-03 13:00:00 PDT")
                                                     .LocalText(false, QLocale(QStringLiteral("de"))));
        QCOMPARE(label(*w, "lblFeedback")->text(), QStringLiteral("Bewertungen von seller1"));
        // Among entries 1 to 52, five end in 3 (Neutral) and five end in 7 (Complaint), leaving 42
        // Praise.
        QCOMPARE(label(*w, "lblFPraise")->text(), QStringLiteral("Positiv: 42"));
        QCOMPARE(label(*w, "lblFNeutral")->text(), QStringLiteral("Neutral: 5"));
        QCOMPARE(label(*w, "lblFComplaint")->text(), QStringLiteral("Negativ: 5"));
        QVERIFY(m_ui.messages.isEmpty());
    }

    void dialogCancelledReadsNothing()
    {
        auto w = makeWindow();
        // Cancel on the dialog: no request, no feedback tab and no busy job. The 50 ms wait gives
        // any wrongly started request time to arrive.
        answerDialog(QStringLiteral("seller1"), false);
        ui(w).mnuFeedbackName->trigger();
        QTest::qWait(50);
        QCOMPARE(feedbackRequests(), 0);
        QVERIFY(!ui(w).pageData->isTabVisible(int(DataPage::Feedback)));
        QVERIFY(!w->jobs().isBusy(JobCoordinator::Feedback));
    }

    // The popup command reads the seller of the selected item, also when the seller column is
    // not shown; with no item selected (or an empty name from the dialog) nothing is read.
    void sellerOfSelectedItem()
    {
        // The route uses %20 because the request address encodes the blank in the seller's name.
        servePages(QStringLiteral("hans%20peter"), {3});
        auto w = makeWindow();
        Database &db = w->database();
        // Category, product and item 77 with seller "hans peter", so the item list has one row to
        // select.
        QVERIFY(db.exec(QStringLiteral("insert into kategorie (name) values ('K')")));
        QVERIFY(db.exec(
            QStringLiteral("insert into produkt (name, kat_id) values ('P', %1)").arg(db.lastInsertRowId())));
        const qint64 product = db.lastInsertRowId();
        QVERIFY(db.exec(
            QStringLiteral("insert into item (nummer, bezeichnung, preis, beendet, ende, produkt_id, seller) "
                           "values (77, 'thing', 1.0, 'N', 37000.0, %1, 'hans peter')")
                .arg(product)));
        // Filling the tree and selecting the product loads that item into the list.
        ui(w).tv->FillTree();
        ui(w).tv->setCurrentItem(ui(w).tv->findProductNode(product));
        QCOMPARE(ui(w).lv->itemModel()->rowCount(), 1);

        // OK with an empty name, and then ReadFeedback with an empty name; neither sends a
        // request.
        answerDialog(QString(), true);
        ui(w).mnuFeedbackName->trigger();
        QTest::qWait(50);
        QCOMPARE(feedbackRequests(), 0);
        page(*w)->ReadFeedback(QString());
        QTest::qWait(50);
        QCOMPARE(feedbackRequests(), 0);

        // With the row selected, the popup command reads that item's seller: one request for page
        // 1, and 3 entries are not a full page, so no page 2.
        ui(w).lv->selectRow(0);
        QVERIFY(runReading(*w, [&] { ui(w).mnuFeedback->trigger(); }));
        QCOMPARE(m_site->requestedPaths(),
                 QList<QByteArray>{feedbackPath(QStringLiteral("hans%20peter"), 1)});
        QCOMPARE(ui(w).lvFeedback->topLevelItemCount(), 3);
        // The label shows the name as stored, not encoded.
        QCOMPARE(label(*w, "lblFeedback")->text(), QStringLiteral("Bewertungen von hans peter"));
    }

    void sortByDateThenOther()
    {
        // Dates out of order and comments in mixed case, so date order, text order and case can be
        // told apart.
        FakeFeedback a;
        a.date = QStringLiteral("Mar-05-03 10:00:00 PST");
        a.comment = QStringLiteral("b middle");
        FakeFeedback b;
        b.date = QStringLiteral("Jan-02-04 08:30:00 PST");
        b.comment = QStringLiteral("C newest");
        FakeFeedback c;
        c.date = QStringLiteral("Dec-24-02 23:59:59 PST");
        c.comment = QStringLiteral("a oldest");
        m_site->setPage(feedbackPath(QStringLiteral("s"), 1), feedbackPage({a, b, c}));
        auto w = makeWindow();
        // Shown, so the mouse click on the header further down reaches a laid-out header.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ui(w).pageData->setTabVisible(int(DataPage::Feedback), true);
        ui(w).pageData->setCurrentIndex(int(DataPage::Feedback));
        QVERIFY(runReading(*w, [&] { page(*w)->ReadFeedback(QStringLiteral("s")); }));
        QTreeWidget *list = ui(w).lvFeedback;
        QTreeWidgetItem *header = list->headerItem();

        // Date order, not text order: as texts "Dec" < "Jan" < "Mar" would give oldest, newest,
        // middle. A first click sorts ascending (direction 1) with image 7.
        page(*w)->lvFeedbackColumnClick(3);
        QCOMPARE(column(list, 2), (QStringList{"a oldest", "b middle", "C newest"}));
        QVERIFY(!header->icon(3).isNull());
        QCOMPARE(page(*w)->sortDirection(), 1);
        const QImage ascending = header->icon(3).pixmap(16).toImage();
        QCOMPARE(ascending, bidlark::gui::ilTvIcon(7).pixmap(16).toImage());

        // Clicking the same column again reverses the order: direction -1 and image 9.
        page(*w)->lvFeedbackColumnClick(3);
        QCOMPARE(column(list, 2), (QStringList{"C newest", "b middle", "a oldest"}));
        QCOMPARE(page(*w)->sortDirection(), -1);
        QCOMPARE(header->icon(3).pixmap(16).toImage(), bidlark::gui::ilTvIcon(9).pixmap(16).toImage());

        // Another column: ascending, without regard to case; the date column loses its image.
        page(*w)->lvFeedbackColumnClick(2);
        // Case is ignored: "C newest" would come first if upper case sorted before lower case.
        QCOMPARE(column(list, 2), (QStringList{"a oldest", "b middle", "C newest"}));
        QVERIFY(header->icon(3).isNull());
        QCOMPARE(header->icon(2).pixmap(16).toImage(), bidlark::gui::ilTvIcon(7).pixmap(16).toImage());
        QCOMPARE(page(*w)->sortColumn(), 2);

        // A header click sorts as well.
        QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionViewportPosition(2) + 5, 5));
        QCOMPARE(column(list, 2), (QStringList{"C newest", "b middle", "a oldest"}));

        // The next reading keeps the order the header shows.
        QVERIFY(runReading(*w, [&] { page(*w)->ReadFeedback(QStringLiteral("s")); }));
        QCOMPARE(column(list, 2), (QStringList{"C newest", "b middle", "a oldest"}));
    }

    void cancelDuringPage3()
    {
        // Four full pages; cancel is triggered when the request for page 3 arrives.
        servePages(QStringLiteral("s"), {50, 50, 50, 50});
        auto w = makeWindow();
        connect(m_site.get(), &FakeSite::requestReceived, this, [&](const FakeSite::Request &r) {
            // Runs when the fake site receives a request; only the page 3 request triggers cancel.
            if (r.path.contains("&page=3&")) {
                w->RefreshActionStates();
                QVERIFY(ui(w).mnuCancelFeedback->isEnabled());
                ui(w).mnuCancelFeedback->trigger();
            }
        });
        QVERIFY(runReading(*w, [&] { page(*w)->ReadFeedback(QStringLiteral("s")); }));
        // Three requests; page 3 is still taken in, so there are 150 entries. Each page of 50 has
        // 5 Neutral and 5 Complaint, so 3 × 40 = 120 Praise.
        QCOMPARE(feedbackRequests(), 3);
        QCOMPARE(ui(w).lvFeedback->topLevelItemCount(), 150);
        QCOMPARE(label(*w, "lblFPraise")->text(), QStringLiteral("Positiv: 120"));
        verifyIdle(*w);
    }

    void connectionFailure()
    {
        // Page 1 is full, so page 2 is requested, and its connection is closed at once.
        servePages(QStringLiteral("s"), {50});
        FakeSite::Response drop;
        drop.mode = FakeSite::Response::CloseAtOnce;
        m_site->setRoute(feedbackPath(QStringLiteral("s"), 2), drop);
        auto w = makeWindow();
        QVERIFY(runReading(*w, [&] { page(*w)->ReadFeedback(QStringLiteral("s")); }));
        // Text 1067 is shown once, and the entries of page 1 are kept: 50, of which 40 are Praise.
        QCOMPARE(m_ui.messages, QStringList{"Keine Verbindung"});
        QCOMPARE(ui(w).lvFeedback->topLevelItemCount(), 50);
        QCOMPARE(label(*w, "lblFPraise")->text(), QStringLiteral("Positiv: 40"));
        verifyIdle(*w);
    }

    // Closing during a reading asks; on Yes the window waits for the page under way and closes
    // when the reading has ended.
    void closeDuringReading()
    {
        // Every answer waits 300 ms, so the reading is still running when the window is closed.
        servePages(QStringLiteral("s"), {50, 50, 50}, 300);
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QSignalSpy done(w.get(), &TFrmMainBL2::shutDownDone);
        QSignalSpy finished(page(*w), &FeedbackPage::readingFinished);
        page(*w)->ReadFeedback(QStringLiteral("s"));
        QVERIFY(w->jobs().isBusy(JobCoordinator::Feedback));
        // Waits until the first page request has reached the site.
        QTRY_COMPARE(feedbackRequests(), 1);
        // close returns false while asking; the question is text 1303, and the recording UI
        // answers Yes.
        QVERIFY(!w->close());
        QCOMPARE(m_ui.questions, QStringList{"Bewertungen laufen"});
        QVERIFY(w->isVisible());
        // The window closes only after the reading ends, and no page after the first is requested.
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(feedbackRequests(), 1);
    }
};

QTEST_MAIN(TestFeedbackPage)
#include "tst_feedbackpage.moc"
