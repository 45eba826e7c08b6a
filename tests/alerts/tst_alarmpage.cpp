/*
 * Tests the main window's alarm page: the alarm node and its hit list, the alarm dialog, the alarm
 * overview list, watched items and the warnings shown as a watched item nears its end. makeWindow
 * gives each test a window with its own temporary config, a RecordingUi that records questions and
 * answers with `answer`, a RecordingPane in place of the web view, and an alarm clock that reads
 * m_now. Categories, products, items and alarms are written straight into the database. The tests
 * then call the alarm page's update and timer methods themselves and check node images, the
 * notified signal, the questions asked, the reserved_02 marks and the listed rows. Modal dialogs
 * are driven by a step that is queued before the call that opens them.
 */
#include "core/alerts/pricealarms.h"
#include "core/ebay/ebaydatetime.h"
#include "gui/alerts/tdlgalarm.h"
#include "gui/ebay/browserpane.h"
#include "gui/store/itemlistmodel.h"
#include "gui/windowfolder.h"
#include "gui/windowparts.h"
#include "support/recordingui.h"
#include "testconfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace bidlark;
using bidlark::gui::AlarmPage;
using bidlark::gui::BrowserPane;
using bidlark::gui::CategoryTree;
using bidlark::gui::DataPage;
using bidlark::gui::MainPage;
using bidlark::gui::SelectedNode;
using bidlark::gui::TDlgAlarm;

namespace {

// Stands in for the web view: keeps the addresses it was sent to.
class RecordingPane final : public BrowserPane
{
public:
    using BrowserPane::BrowserPane;
    // The addresses passed to NavigateTo, in call order; watchWarning compares them with the
    // expected item address.
    QStringList visits;
    // No real web view exists, so code that asks for the browser gets null.
    QWebEngineView *browser() override { return nullptr; }
    void NavigateTo(const QString &address) override
    {
        visits << address;
        // Kept so that locationUrl reports the last address visited.
        m_location = address;
    }
    // Navigation is a no-op, and both history checks report that there is nothing to go back or
    // forward to.
    void back() override {}
    void forward() override {}
    void reload() override {}
    QString locationUrl() const override { return m_location; }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }

private:
    QString m_location;
};

// Runs `step` on the alarm dialog as soon as it is shown modally.
void onAlarmDialog(std::function<void(TDlgAlarm &)> step)
{
    // A zero-delay timer fires only once the event loop runs. That happens inside the modal
    // dialog's own loop, so by then the active modal widget is the dialog the test opened next.
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<TDlgAlarm *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (dialog)
            step(*dialog);
    });
}

// Finds a child by object name; null when no child has that name and type.
template<class T>
T *child(QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class TestAlarmPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Records questions and plain messages; `answer` is what every question returns, and
    // `whileAsking` runs while a question is open.
    RecordingUi m_ui;
    // The only clock the alarm page reads (see setClock); tests move it forward to pass offer ends
    // and warning limits.
    QDateTime m_now;
    // The next item number; init resets it so that each test numbers its items 1000, 1001 and so
    // on.
    qint64 m_next = 1000;

    double nowLocal() const { return DayNumberFromDateTime(m_now.date(), m_now.time()); }
    // A UTC day number `minutes` from now; a day has 1440 minutes, so utcIn(30) adds 30/1440 ≈
    // 0.0208 days and utcIn(-3000) goes back about 2.08 days.
    double utcIn(double minutes) const { return UtcFromLocalDayNumber(nowLocal()) + minutes / 1440.0; }

    std::unique_ptr<TFrmMainBL2> makeWindow(const QString &prg = QString())
    {
        // The english pack, so that questions and notifications have their texts.
        QDir().mkpath(m_dir->filePath(QStringLiteral("runtime/language")));
        QFile::copy(QStringLiteral(BIDLARK_RESOURCES_DIR "/language/english.lang"),
                    m_dir->filePath(QStringLiteral("runtime/language/english.lang")));
        // QVERIFY returns from the enclosing function when it fails, which does not compile in a
        // function that returns a pointer. Wrapped in a lambda, a failure ends only the lambda.
        [&] {
            QVERIFY(writePrgSection(m_dir->filePath(QStringLiteral("bidlark.ini")),
                                    QStringLiteral("Language=english\n") + prg));
        }();
        auto w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        WindowParts p(*w);
        // Stopped so that timer work runs only when a test calls it.
        p.Timer1->stop();
        // Every due time the alarm page checks is measured against m_now.
        p.alarms()->setClock([this] { return m_now; });
        // Starts on the items page; watchWarning expects it to stay there when the question is
        // answered No.
        p.pageMain->setCurrentIndex(int(MainPage::Items));
        return w;
    }

    // Reuses a category of the same name. When none exists, scalar's empty result converts to 0
    // and a new category row is inserted.
    qint64 addProduct(TFrmMainBL2 &w, const QString &category, const QString &name)
    {
        Database &db = w.database();
        qint64 cat = db.scalar(QStringLiteral("select id from kategorie where name = '%1'").arg(category)).toLongLong();
        if (cat == 0) {
            db.exec(QStringLiteral("insert into kategorie (name) values ('%1')").arg(category));
            cat = db.lastInsertRowId();
        }
        db.exec(QStringLiteral("insert into produkt (name, kat_id) values ('%1', %2)").arg(name).arg(cat));
        return db.lastInsertRowId();
    }

    // Inserts one item whose number also appears in its title ("Item 1000"). The price fills both
    // preis and startpreis, the start is seven days before endUtc, and ended defaults to 'N'.
    qint64 addItem(TFrmMainBL2 &w, qint64 product, double price, double endUtc, const QString &ended = QStringLiteral("N"),
                   int bids = 1, int type = 0)
    {
        const qint64 n = m_next++;
        w.database().exec(
            QStringLiteral("insert into item (nummer, bezeichnung, waehrung, preis, startpreis, start_menge, menge, "
                           "anz_gebote, beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, "
                           "auktion_type, seller, reserve_price, reserved_01, region) values (%1, 'Item %1', 'EUR', "
                           "%2, %2, 1, 1, %3, '%4', 'N', %5, %6, %7, 44000.5, 44001.25, %8, 'hans', 'N', 'DE', 'BY')")
                .arg(n)
                .arg(SqlReal(price))
                .arg(bids)
                .arg(ended, SqlReal(endUtc - 7), SqlReal(endUtc))
                .arg(product)
                .arg(type));
        return n;
    }

    // Stores the alarm for a product as switched on, with the given kind, percent or value, and
    // minutes.
    void setAlarm(TFrmMainBL2 &w, qint64 product, int kind, int value, int minutes)
    {
        AlarmSettings s;
        s.on = true;
        s.kind = kind;
        s.value = value;
        s.minutes = minutes;
        QVERIFY(PriceAlarms::storeAlarm(w.database(), product, s));
    }

    // reserved_02 holds the watch mark: mnuWatchItem sets it to 'Y', and the watch check sets it
    // to 'N'.
    QString mark(TFrmMainBL2 &w, qint64 number)
    {
        return w.database().scalar(QStringLiteral("select reserved_02 from item where nummer = %1").arg(number));
    }

    // The tests expect image 15 when no hit is due and 14 while one is.
    static int alarmImage(const WindowParts &p) { return p.tv->alarmNode()->data(0, CategoryTree::ImageRole).toInt(); }

    // The number column of every row the list model shows, in row order.
    QStringList listNumbers(const WindowParts &p)
    {
        QStringList numbers;
        for (int r = 0; r < p.lv->itemModel()->rowCount(); ++r)
            numbers << p.lv->itemModel()->itemRow(r).cells[TagNumber];
        return numbers;
    }

private slots:
    void initTestCase()
    {
        // Every pane built during the run is a RecordingPane, which the static_cast in
        // watchWarning relies on.
        BrowserPane::setFactory([](QWidget *parent) { return new RecordingPane(parent); });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui.clear();
        // Questions are answered No unless a test says otherwise.
        m_ui.answer = IdNo;
        m_ui.whileAsking = nullptr;
        const QDateTime now = QDateTime::currentDateTime();
        // m_now is cut to whole seconds, dropping the milliseconds.
        m_now = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        m_next = 1000;
    }

    // The node shows whether an alarm is due; selecting it lists the hits; a new hit is
    // notified once.
    void alarmNodeAndHits()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        QCOMPARE(alarmImage(p), 15);
        QSignalSpy notified(p.alarms(), &AlarmPage::notified);
        const qint64 product = addProduct(*w, QStringLiteral("Cameras"), QStringLiteral("Nikon"));
        // Three ended sales at 40, 50 and 60 average 50, and 10 percent below that is 45. So the
        // open item at 44.99 is a hit and the one at exactly 45.0 is not. Both end within the
        // alarm's 60 minutes.
        for (double price : {40.0, 50.0, 60.0})
            addItem(*w, product, price, utcIn(-3000), QStringLiteral("Y"));
        setAlarm(*w, product, AlarmBelowAverage, 10, 60);
        const qint64 hit = addItem(*w, product, 44.99, utcIn(30));
        addItem(*w, product, 45.0, utcIn(20));

        p.alarms()->UpdateAlarmState(false);
        QCOMPARE(alarmImage(p), 14);
        QCOMPARE(notified.size(), 1);
        QVERIFY(notified.first().at(1).toString().contains(QStringLiteral("Item %1").arg(hit)));
        // A second update finds the same hit and does not notify again.
        p.alarms()->UpdateAlarmState(false);
        QCOMPARE(notified.size(), 1); // known already

        // Selecting the alarm node switches the data page to the list and shows only the hit, with
        // its product name.
        p.store()->reselect(SelectedNode::Alarm, 0);
        QCOMPARE(p.pageData->currentIndex(), int(DataPage::List));
        QCOMPARE(listNumbers(p), QStringList{QString::number(hit)});
        QCOMPARE(p.lv->itemModel()->itemRow(0).cells[TagProduct], QStringLiteral("Nikon"));

        // The hit ended 30 minutes after the start, so 31 minutes later it no longer counts, the
        // node goes back to 15 and the list empties.
        m_now = m_now.addSecs(31 * 60); // the offer has ended
        p.alarms()->UpdateAlarmState(true);
        QCOMPARE(alarmImage(p), 15);
        QCOMPARE(listNumbers(p), QStringList());
        // No plain message was shown at any point.
        QVERIFY(m_ui.plain.isEmpty());
    }

    void dialogEnabling()
    {
        TDlgAlarm d;
        auto *value = child<QSpinBox>(d, "udAlarmValue");
        auto *from = child<QSpinBox>(d, "udAlarmVon");
        auto *to = child<QSpinBox>(d, "udAlarmBis");
        auto *time = child<QSpinBox>(d, "udAlarmTime");
        auto *percent = child<QLabel>(d, "lblAlarmPercent");
        auto *und = child<QLabel>(d, "lblAlarmAnd");
        QVERIFY(value && from && to && time && percent && und);
        QVERIFY(child<QLineEdit>(d, "dfAlarmValue") && child<QLineEdit>(d, "dfAlarmTime"));
        QCOMPARE(value->minimum(), -100);
        QCOMPARE(value->maximum(), 100);
        QCOMPARE(from->maximum(), 32767);
        QCOMPARE(to->maximum(), 32767);
        QCOMPARE(time->maximum(), 32000);
        QCOMPARE(child<QLineEdit>(d, "dfAlarmTime")->text(), QStringLiteral("0"));
        // The form starts on "price between".
        QVERIFY(child<QRadioButton>(d, "rbAlarmBetween")->isChecked());

        // Each radio button, whether it enables the percent field and label or the two amount
        // fields and "and" label, and the alarm kind that settings() then reports.
        const struct { const char *button; bool percentOn; bool amountsOn; int kind; } cases[] = {
            {"rbAlarmAvgPrice", true, false, AlarmBelowAverage},
            {"rbAlarmNoBid", false, false, AlarmNoBid},
            {"rbAlarmBetween", false, true, AlarmPriceBetween},
            {"rbAlarmMinPrice", true, false, AlarmBelowLowest},
        };
        for (const auto &c : cases) {
            child<QRadioButton>(d, c.button)->click();
            QCOMPARE(value->isEnabled(), c.percentOn);
            QCOMPARE(percent->isEnabled(), c.percentOn);
            QCOMPARE(from->isEnabled(), c.amountsOn);
            QCOMPARE(to->isEnabled(), c.amountsOn);
            QCOMPARE(und->isEnabled(), c.amountsOn);
            QCOMPARE(d.settings().kind, c.kind);
        }
    }

    void editAlarm_data()
    {
        QTest::addColumn<int>("autoTime");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("optionsOpened");
        // A question comes only when the alarm is switched on with auto_time 0; only a Yes opens
        // the options command, once.
        QTest::newRow("on, no interval, Yes") << 0 << true << int(IdYes) << true << 1;
        QTest::newRow("on, no interval, No") << 0 << true << int(IdNo) << true << 0;
        QTest::newRow("on, interval set") << 30 << true << int(IdYes) << false << 0;
        QTest::newRow("off, no interval") << 0 << false << int(IdYes) << false << 0;
    }

    // A never-set alarm opens with the average-price kind and all values 0; OK stores the
    // settings, and switching an alarm on without automatic updates offers the options.
    void editAlarm()
    {
        QFETCH(int, autoTime);
        QFETCH(bool, on);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, optionsOpened);
        auto w = makeWindow(QStringLiteral("auto_time=%1\n").arg(autoTime));
        WindowParts p(*w);
        const qint64 product = addProduct(*w, QStringLiteral("Cameras"), QStringLiteral("Nikon"));
        p.tv->FillTree();
        p.store()->reselect(SelectedNode::Product, product);
        m_ui.answer = answer;
        int opened = 0;
        // Counts the triggers of the options command, which a Yes to the question causes.
        connect(p.w.commands().action(QStringLiteral("mnuOptions")), &QAction::triggered, this, [&] { ++opened; });
        // Whatever the options command shows modally goes away again.
        QTimer closer;
        // Polls every 20 ms and rejects any modal dialog other than the alarm dialog, so an
        // options dialog cannot block the test.
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<TDlgAlarm *>(dialog))
                dialog->reject();
        });
        closer.start();

        AlarmSettings shown;
        // Starts true, so the later check proves that the box was read unchecked.
        bool onChecked = true;
        onAlarmDialog([&](TDlgAlarm &d) {
            shown = d.settings();
            onChecked = child<QCheckBox>(d, "cbAlarmOn")->isChecked();
            child<QCheckBox>(d, "cbAlarmOn")->setChecked(on);
            child<QRadioButton>(d, "rbAlarmMinPrice")->click();
            child<QSpinBox>(d, "udAlarmValue")->setValue(-15);
            child<QSpinBox>(d, "udAlarmTime")->setValue(1440);
            child<QPushButton>(d, "pbOk")->click();
        });
        // Opens the alarm dialog modally for the selected product; the queued step fills it in and
        // presses OK.
        p.w.commands().trigger(QStringLiteral("mnuAlarmSet"));
        QCOMPARE(onChecked, false);
        // A product that never had an alarm shows default-constructed settings.
        QCOMPARE(shown, AlarmSettings{});
        AlarmSettings expected;
        expected.on = on;
        expected.kind = AlarmBelowLowest;
        expected.value = -15;
        expected.minutes = 1440;
        QCOMPARE(PriceAlarms::readAlarm(w->database(), product), std::optional<AlarmSettings>(expected));
        QCOMPARE(m_ui.questions.size(), asked ? 1 : 0);
        QCOMPARE(opened, optionsOpened);

        // Cancel stores nothing; the dialog shows what is stored.
        onAlarmDialog([&](TDlgAlarm &d) {
            shown = d.settings();
            child<QPushButton>(d, "pbCancel")->click();
        });
        // EditAlarm returns false when the dialog is cancelled, and the stored alarm is unchanged.
        QVERIFY(!p.alarms()->EditAlarm(product));
        QCOMPARE(shown, expected);
    }

    void overviewAndDoubleClick()
    {
        auto w = makeWindow(QStringLiteral("auto_time=30\n"));
        WindowParts p(*w);
        const qint64 nikon = addProduct(*w, QStringLiteral("Cameras"), QStringLiteral("Nikon"));
        const qint64 atlas = addProduct(*w, QStringLiteral("Books"), QStringLiteral("Atlas"));
        addProduct(*w, QStringLiteral("Books"), QStringLiteral("No alarm"));
        setAlarm(*w, nikon, AlarmNoBid, 0, 45);
        setAlarm(*w, atlas, AlarmBelowAverage, 20, 30);
        p.pageData->setCurrentIndex(int(DataPage::Alarms));
        // Only the two products with an alarm are listed; "No alarm" is left out. The Books row
        // comes first.
        QCOMPARE(p.lvAlarm->topLevelItemCount(), 2);
        QTreeWidgetItem *first = p.lvAlarm->topLevelItem(0);
        QCOMPARE(first->text(0), QStringLiteral("Books"));
        QCOMPARE(first->text(1), QStringLiteral("Atlas"));
        QVERIFY(first->text(2).contains(QLatin1String("20")));
        QVERIFY(first->text(3).contains(QLatin1String("30")));
        // Column 0 carries the product id, and the double-click handler edits the alarm of that
        // product.
        QCOMPARE(first->data(0, Qt::UserRole).toLongLong(), atlas);

        // A double click edits that product's alarm; switching it off takes it off the list.
        p.lvAlarm->setCurrentItem(first);
        int shownMinutes = -1;
        onAlarmDialog([&](TDlgAlarm &d) {
            shownMinutes = d.settings().minutes;
            child<QCheckBox>(d, "cbAlarmOn")->setChecked(false);
            child<QPushButton>(d, "pbOk")->click();
        });
        p.alarms()->lvAlarmDblClick();
        QCOMPARE(shownMinutes, 30);
        // Switching Atlas's alarm off removes its row and leaves Nikon.
        QCOMPARE(p.lvAlarm->topLevelItemCount(), 1);
        QCOMPARE(p.lvAlarm->topLevelItem(0)->text(1), QStringLiteral("Nikon"));
        // With auto_time 30 no question about automatic updates is asked.
        QVERIFY(m_ui.questions.isEmpty());
    }

    // Marking three selected rows marks all three; the watched node lists watched items that
    // have not ended, and with watchitemsdays 3 those ended in the last three days.
    void watchAndList_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("listed");
        // Items ending in 60, 120 and 180 minutes are always listed. The one that ended two days
        // ago is listed only with three days, and the one that ended five days ago never is,
        // giving 3 or 4.
        QTest::newRow("0 days") << 0 << 3;
        QTest::newRow("3 days") << 3 << 4;
    }

    void watchAndList()
    {
        QFETCH(int, days);
        QFETCH(int, listed);
        auto w = makeWindow(QStringLiteral("watchitemsdays=%1\n").arg(days));
        WindowParts p(*w);
        const qint64 product = addProduct(*w, QStringLiteral("Cameras"), QStringLiteral("Nikon"));
        QList<qint64> numbers;
        // Five items are watched below; the sixth is never selected.
        for (double minutes : {60.0, 120.0, 180.0, -2 * 1440.0, -5 * 1440.0})
            numbers << addItem(*w, product, 10, utcIn(minutes));
        addItem(*w, product, 10, utcIn(30)); // never watched
        p.tv->FillTree();
        p.store()->reselect(SelectedNode::Product, product);
        p.pageData->setCurrentIndex(int(DataPage::List));
        QCOMPARE(p.lv->itemModel()->rowCount(), 6);
        p.lv->selectAll();
        QItemSelectionModel *selection = p.lv->selectionModel();
        selection->clearSelection();
        // Selects the whole row of each of the five numbers kept above.
        for (int r = 0; r < p.lv->itemModel()->rowCount(); ++r)
            if (numbers.contains(p.lv->itemModel()->itemRow(r).cells[TagNumber].toLongLong()))
                selection->select(p.lv->itemModel()->index(r, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Marks every selected row with 'Y'.
        p.w.commands().trigger(QStringLiteral("mnuWatchItem"));
        for (qint64 n : numbers)
            QCOMPARE(mark(*w, n), QStringLiteral("Y"));

        p.store()->reselect(SelectedNode::Watched, 0);
        QCOMPARE(p.lv->itemModel()->rowCount(), listed);
    }

    // A watched item is asked about once when it comes within watchitemsmin of its end; Yes
    // brings the window back and opens the item in the browser pane.
    void watchWarning_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(IdYes);
        QTest::newRow("No") << int(IdNo);
    }

    void watchWarning()
    {
        QFETCH(int, answer);
        auto w = makeWindow();
        WindowParts p(*w);
        QSignalSpy notified(p.alarms(), &AlarmPage::notified);
        const qint64 product = addProduct(*w, QStringLiteral("Cameras"), QStringLiteral("Nikon"));
        // The item ends in 11 minutes and is marked watched. The first tick asks nothing; after 90
        // more seconds, 9.5 minutes remain and the question comes.
        const qint64 item = addItem(*w, product, 10, utcIn(11));
        w->database().exec(QStringLiteral("update item set reserved_02 = 'Y'"));
        m_ui.answer = answer;

        p.alarms()->timerTick();
        QVERIFY(m_ui.questions.isEmpty());
        m_now = m_now.addSecs(90); // 9.5 minutes to go
        bool busyWhileAsking = false;
        // Runs while the question is open. The check reports busy, and a tick arriving then must
        // not ask a second time.
        m_ui.whileAsking = [&] {
            busyWhileAsking = p.alarms()->watchCheckBusy();
            p.alarms()->timerTick(); // the timer goes on: no second question
        };
        p.alarms()->timerTick();
        QCOMPARE(m_ui.questions.size(), 1);
        QVERIFY(m_ui.questions.first().contains(QString::number(item)));
        QVERIFY(busyWhileAsking);
        QVERIFY(!p.alarms()->watchCheckBusy());
        QCOMPARE(notified.size(), 1);
        // After asking, the mark is switched to 'N' whatever the answer.
        QCOMPARE(mark(*w, item), QStringLiteral("N"));
        auto *pane = static_cast<RecordingPane *>(p.browser()->browserPane());
        if (answer == IdYes) {
            QCOMPARE(p.pageMain->currentIndex(), int(MainPage::Browser));
            // The address built from the site's item-view prefix and the item number; a Yes puts
            // it in the URL field and sends the pane to it.
            const QString address = ItemAddress(p.browser()->siteUrls().itemViewPrefix, QString::number(item));
            QCOMPARE(p.dfURL->text(), address);
            QCOMPARE(pane->visits, QStringList{address});
        } else {
            QCOMPARE(p.pageMain->currentIndex(), int(MainPage::Items));
            QVERIFY(pane->visits.isEmpty());
        }
        m_ui.whileAsking = nullptr;
        // With the mark now 'N', a later tick asks nothing more.
        p.alarms()->timerTick();
        QCOMPARE(m_ui.questions.size(), 1);
    }

    // Items that ended before their turn are switched silently; two due items are asked about
    // one after the other; an item whose mark cannot be switched does not hold back the next.
    void watchTurns()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        const qint64 product = addProduct(*w, QStringLiteral("Cameras"), QStringLiteral("Nikon"));
        // One item ended 30 minutes ago; the other two end in 5 and 6 minutes.
        const qint64 ended = addItem(*w, product, 10, utcIn(-30));
        const qint64 first = addItem(*w, product, 10, utcIn(5));
        const qint64 second = addItem(*w, product, 10, utcIn(6));
        w->database().exec(QStringLiteral("update item set reserved_02 = 'Y'"));
        // The first one's mark cannot be switched.
        QVERIFY(w->database().exec(QStringLiteral("create trigger stuck before update on item when new.reserved_02 = "
                                                  "'N' and old.nummer = %1 begin select raise(abort, 'stuck'); end")
                                       .arg(first)));
        // The first tick switches the ended item's mark to 'N' without asking.
        p.alarms()->timerTick();
        QVERIFY(m_ui.questions.isEmpty());
        QCOMPARE(mark(*w, ended), QStringLiteral("N"));
        // The second tick asks about the first due item. Its mark cannot be switched, yet the next
        // tick asks about the second item.
        p.alarms()->timerTick();
        QCOMPARE(m_ui.questions.size(), 1);
        QVERIFY(m_ui.questions.last().contains(QString::number(first)));
        QCOMPARE(mark(*w, first), QStringLiteral("Y"));
        p.alarms()->timerTick();
        QCOMPARE(m_ui.questions.size(), 2);
        QVERIFY(m_ui.questions.last().contains(QString::number(second)));
        // With both asked, a fourth tick asks nothing.
        p.alarms()->timerTick();
        QCOMPARE(m_ui.questions.size(), 2);
    }
};

// Builds the application object and runs each private slot as a test, with init before each one
// and the _data slots feeding their rows.
QTEST_MAIN(TestAlarmPage)
#include "tst_alarmpage.moc"
