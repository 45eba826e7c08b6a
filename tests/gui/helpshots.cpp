// Takes the pictures of the help pages, drawn by the program's own classes in each shipped
// language: the main window on each of its pages (from a small database built here, with a
// local page in the browser and feedback from a fake site on 127.0.0.1), the dialogs, the
// options dialog and the about box. Run by scripts/helpshots.sh under Xvfb.
//
// bidlark_helpshots <resources folder> <output folder>
#include "core/app/settings.h"
#include "core/app/versioninfo.h"
#include "core/extras/feedbackparser.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "extras/feedbackpages.h"
#include "gui/app/optionspage.h"
#include "gui/app/tdlgabout.h"
#include "gui/app/tdlgoptions.h"
#include "gui/app/tfrmmainbl2.h"
#include "gui/store/finddialog.h"
#include "support/fakesite.h"
#include "support/recordingui.h"
#include "windowfolder.h"
#include "windowparts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>

using namespace bidlark;
using namespace bidlark::gui;

namespace {

// grab() renders the widget into a pixmap, saved as PNG. Each file is reported on stderr; the
// result goes into shot's running m_ok.
bool save(QWidget *w, const QString &file)
{
    const bool ok = w->grab().save(file, "PNG");
    QTextStream(stderr) << (ok ? "wrote " : "cannot write ") << file << Qt::endl;
    return ok;
}

// Lets the window settle: layouts, delayed fills and the web view's painting.
void settle(int ms = 300)
{
    // processEvents with a 50 ms limit does not block waiting. The loop keeps handling events
    // until the full ms have passed, even when nothing is pending.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Polls done while handling events and gives up after ms (15 s by default). The result is a last
// call to done, so a condition met at the last moment still counts.
bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Runs `answer` on the next modal dialog once it shows (the command that opens it runs exec()).
void onModal(const std::function<void(QWidget *)> &answer)
{
    // The command that opens the dialog blocks in exec(), so the answer has to come from a timer
    // armed beforehand. It fires inside that nested loop every 50 ms until a visible modal widget
    // shows up. The timer has no parent and deletes itself once it has answered.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg || !dlg->isVisible())
            return;
        // Stopped before settle, whose event processing could otherwise fire the timer again and
        // answer the same dialog twice.
        poll->stop();
        poll->deleteLater();
        settle(200);
        answer(dlg);
    });
    poll->start(50);
}

// Days since 1899-12-30 00:00 UTC, with the time as a fraction: noon on 1899-12-31 UTC gives 1.5.
double dayNumber(const QDateTime &utc)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return double(epoch.msecsTo(utc)) / 86400000.0;
}

// A small collection: two categories, three products, items spread over the last year (some
// still running, one watched), a bookmark and a price alarm.
bool buildDatabase(const QString &file, bool german)
{
    // Returns false if the file can't be opened, or at the first statement that fails, after
    // printing it and the database error.
    Database db;
    if (!db.open(file))
        return false;
    Schema::create(db);
    // Picks the German or English text by the language being shot.
    const auto de = [german](const char *g, const char *e) { return QString::fromUtf8(german ? g : e); };
    QStringList sql = {
        // No update may ever reach a real site from here.
        QStringLiteral("update ebayurls set itemurl = 'http://127.0.0.1:9/itm/', "
                       "sellerurl = 'http://127.0.0.1:9/seller?id='"),
        QStringLiteral("insert into kategorie (id, name) values (1, '%1')").arg(de("Kameras", "Cameras")),
        QStringLiteral("insert into kategorie (id, name) values (2, '%1')").arg(de("Objektive", "Lenses")),
        QStringLiteral("insert into produkt (id, name, kat_id, url, alarm_on, alarm_value, alarm_type, alarm_time, "
                       "von_preis, bis_preis) values (1, 'Nikon F3', 1, "
                       "'https://www.ebay.de/sch/i.html?_nkw=nikon+f3&maxRecordsPerPage=50', 1, 20, 0, 60, 0, 0)"),
        QStringLiteral("insert into produkt (id, name, kat_id, url, alarm_on) values (2, 'Leica M6', 1, '', 0)"),
        QStringLiteral("insert into produkt (id, name, kat_id, url, alarm_on) values (3, 'Nikkor 50 mm 1.4', 2, "
                       "'https://www.ebay.de/sch/i.html?_nkw=nikkor+50+1.4', 0)"),
    };
    struct Row
    {
        int product;
        const char *title;
        double price;
        double start;
        int bids;
        int daysAgo; // of the end; negative: still running
        bool buyItNow;
        const char *seller;
        const char *region;
    };
    const Row rows[] = {
        {1, "Nikon F3 body, very good condition", 289.00, 1.00, 17, 310, false, "fotoladen_muc", "Bayern"},
        {1, "Nikon F3 HP with MD-4 motor drive", 345.50, 99.00, 12, 250, false, "kamera-kiste", "Hessen"},
        {1, "Nikon F3 black, film tested", 239.00, 150.00, 6, 190, false, "fotoladen_muc", "Bayern"},
        {1, "NIKON F3 with DE-2 finder", 265.00, 1.00, 21, 120, false, "retro_optics", "Berlin"},
        {1, "Nikon F3 body only", 219.00, 219.00, 0, 75, true, "kamera-kiste", "Hessen"},
        {1, "Nikon F3 Limited, boxed", 410.00, 250.00, 9, 40, false, "sammler_24", "Sachsen"},
        {1, "Nikon F3 for parts", 95.00, 1.00, 8, 12, false, "retro_optics", "Berlin"},
        {1, "Nikon F3 + Nikkor 50/1.8 AI-S", 199.00, 1.00, 11, -1, false, "fotoladen_muc", "Bayern"},
        {1, "Nikon F3 HP, serviced 2023", 279.00, 279.00, 0, -3, true, "sammler_24", "Sachsen"},
        {2, "Leica M6 classic black", 2150.00, 1500.00, 14, 200, false, "leitz_fan", "Hamburg"},
        {2, "Leica M6 TTL 0.72 silver", 2390.00, 2390.00, 0, 60, true, "leitz_fan", "Hamburg"},
        {3, "Nikkor 50mm f/1.4 AI-S", 119.00, 1.00, 15, 90, false, "retro_optics", "Berlin"},
        {3, "Nikon Nikkor 50 mm 1:1.4 AI", 89.00, 1.00, 7, 30, false, "kamera-kiste", "Hessen"},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 number = 2143658700;
    for (const Row &r : rows) {
        // Running items end (5 - 7 × daysAgo) hours ahead: daysAgo −1 gives 12 hours, −3 gives 26.
        // Ended ones go daysAgo days back and daysAgo % 9 hours more, to vary the times: 310 gives
        // 310 days and 4 hours back.
        const bool running = r.daysAgo < 0;
        const QDateTime end = running ? now.addSecs(3600 * (5 - 7 * r.daysAgo))
                                      : now.addDays(-r.daysAgo).addSecs(-3600 * (r.daysAgo % 9));
        // Only running auctions without buy-it-now are marked in reserved_02; among the rows that
        // is the single "Nikon F3 + Nikkor 50/1.8 AI-S" item.
        const bool watched = running && !r.buyItNow;
        // Incremented before use, so the items get 2143658701 onward in row order. The eighth row,
        // 2143658708, is the item the local browser page shows.
        ++number;
        const QDateTime begin = end.addDays(-7);
        // menge is 1 only for an ended auction with no bids and no buy-it-now. insert_date is one
        // calendar day after the start in local time. auktion_type is 2 for buy-it-now, else 0.
        // The two-argument arg fills seller and region (%15, %16) at once.
        sql << QStringLiteral("insert into item (nummer, bezeichnung, waehrung, preis, startpreis, start_menge, menge, "
                              "anz_gebote, beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, "
                              "auktion_type, seller, reserve_price, region, reserved_01, reserved_02) values "
                              "(%1, '%2', 'EUR', %3, %4, 1, %5, %6, '%7', '%8', %9, %10, %11, %12, %13, %14, '%15', "
                              "'N', '%16', 'Deutschland', %17)")
                   .arg(number)
                   .arg(QString::fromUtf8(r.title))
                   .arg(r.price, 0, 'f', 2)
                   .arg(r.start, 0, 'f', 2)
                   .arg(running || r.bids > 0 || r.buyItNow ? 0 : 1)
                   .arg(r.bids)
                   .arg(running ? QStringLiteral("N") : QStringLiteral("Y"))
                   .arg(r.buyItNow ? QStringLiteral("Y") : QStringLiteral("N"))
                   .arg(dayNumber(begin), 0, 'f', 6)
                   .arg(dayNumber(end), 0, 'f', 6)
                   .arg(r.product)
                   .arg(dayNumber(begin.toLocalTime().addDays(1).toUTC()), 0, 'f', 6)
                   .arg(dayNumber(end), 0, 'f', 6)
                   .arg(r.buyItNow ? 2 : 0)
                   .arg(QString::fromUtf8(r.seller), QString::fromUtf8(r.region))
                   .arg(watched ? QStringLiteral("'Y'") : QStringLiteral("NULL"));
    }
    // Runs in list order, so the URL update precedes the inserts; stops at the first failure.
    for (const QString &s : sql)
        if (!db.exec(s)) {
            QTextStream(stderr) << s << ": " << db.lastError() << Qt::endl;
            return false;
        }
    return true;
}

// An item page of our own for the browser pane: no real host is ever asked.
bool writeLocalPage(const QString &file, bool german)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The item number and seller match the eighth database row, so the browser shot agrees with
    // the list. Only the four labels change with the language.
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Nikon F3</title>"
                       "<style>body{font-family:sans-serif;margin:24px;color:#222}h1{font-size:22px}"
                       ".box{border:1px solid #ccc;border-radius:6px;padding:12px 18px;width:420px}"
                       ".price{font-size:24px;font-weight:bold;color:#1f4f8f}td{padding:3px 12px 3px 0}</style>"
                       "</head><body><h1>Nikon F3 + Nikkor 50/1.8 AI-S</h1><div class=\"box\">"
                       "<p class=\"price\">EUR 199,00</p><table>"
                       "<tr><td>%1</td><td>11</td></tr><tr><td>%2</td><td>2143658708</td></tr>"
                       "<tr><td>%3</td><td>fotoladen_muc</td></tr><tr><td>%4</td><td>Bayern, Deutschland</td></tr>"
                       "</table></div></body></html>")
            .arg(german ? QStringLiteral("Gebote") : QStringLiteral("Bids"),
                 german ? QStringLiteral("Artikelnummer") : QStringLiteral("Item number"),
                 german ? QStringLiteral("Verkäufer") : QStringLiteral("Seller"),
                 german ? QStringLiteral("Artikelstandort") : QStringLiteral("Item location"));
    // False if nothing could be written.
    return f.write(html.toUtf8()) > 0;
}

// Index i picks the same slot in every array. Scores run 12, 49, 86 … (12 + 37i), numbers run from
// 2143658701, and only the fifth entry, the complaint, gets the seller's reply. Six entries are
// under a full page of 50.
QList<FakeFeedback> sampleFeedback(bool german)
{
    const char *comments[][2] = {
        {"Schnelle Lieferung, Kamera wie beschrieben. Gerne wieder!", "Fast delivery, camera as described. Thanks!"},
        {"Sehr gut verpackt, alles bestens.", "Very well packed, all fine."},
        {"Objektiv hat leichte Kratzer, nicht erwähnt.", "Lens has light scratches not mentioned."},
        {"Top Verkäufer, jederzeit gerne.", "Top seller, any time again."},
        {"Versand dauerte zwei Wochen.", "Shipping took two weeks."},
        {"Alles bestens, danke.", "All perfect, thank you."},
    };
    const char *ratings[] = {"Praise", "Praise", "Neutral", "Praise", "Complaint", "Praise"};
    const char *raters[] = {"photo_max", "analog-anna", "k.weber", "filmfreund", "buyer_77", "lichtbild"};
    const char *dates[] = {"Mar-14-24 10:12:44 PST", "Feb-28-24 18:03:10 PST", "Feb-02-24 09:45:51 PST",
                           "Jan-19-24 21:30:05 PST", "Dec-11-23 14:22:17 PST", "Nov-27-23 08:59:40 PST"};
    QList<FakeFeedback> list;
    for (int i = 0; i < 6; ++i) {
        FakeFeedback e;
        e.rater = QString::fromLatin1(raters[i]);
        e.score = QString::number(12 + i * 37);
        e.date = QString::fromLatin1(dates[i]);
        e.number = QString::number(2143658701 + i);
        e.rating = QString::fromLatin1(ratings[i]);
        e.comment = QString::fromUtf8(comments[i][german ? 0 : 1]);
        if (i == 4)
            e.response = german ? QStringLiteral("Die Post hat gestreikt, sorry.")
                                : QStringLiteral("The post was on strike, sorry.");
        list << e;
    }
    return list;
}

class Shooter
{
public:
    // Files are named <out>/<language>-<name>.png; m_german is set only for "german".
    Shooter(const QString &resources, const QString &out, const QString &language)
        : m_resources(resources), m_prefix(out + QLatin1Char('/') + language + QLatin1Char('-')),
          m_language(language), m_german(language == QLatin1String("german"))
    {}

    // Every file the window reads is written before it is created. Any setup failure returns false
    // at once; otherwise the result is m_ok, which turns false on any failed shot or step.
    bool run()
    {
        const MainWindowConfig config = windowConfig(m_dir);
        QDir().mkpath(config.runtimeFolder + QStringLiteral("/language"));
        // Both language packs go into the runtime folder's language directory.
        for (const char *pack : {"german", "english"})
            QFile::copy(m_resources + QStringLiteral("/language/%1.lang").arg(QLatin1String(pack)),
                        config.runtimeFolder + QStringLiteral("/language/%1.lang").arg(QLatin1String(pack)));
        Settings settings;
        settings.language = m_language;
        settings.autoTime = 30;
        settings.updateStart = true;
        if (!settings.saveFile(config.location.iniFile) || !buildDatabase(config.location.dbFile, m_german)
            || !writeLocalPage(m_dir.filePath(QStringLiteral("item.html")), m_german))
            return false;

        // The feedback host points at this local site, which serves only page 1 for fotoladen_muc.
        FakeSite site;
        if (!site.start())
            return false;
        SetFeedbackHost(site.base());
        site.setPage(feedbackPath(QStringLiteral("fotoladen_muc"), 1), feedbackPage(sampleFeedback(m_german)));

        TFrmMainBL2 window(config, &m_ui);
        WindowParts parts(window);
        parts.Timer1->stop(); // the shown settings ask for an update at start: none runs here
        window.resize(1100, 680);
        window.show();
        settle();

        shootPages(window, parts);
        shootDialogs(window, parts);
        shootOptionsAndAbout(window);

        window.close();
        // Put back after the window is closed; the site is destroyed when run returns.
        SetFeedbackHost(QString::fromLatin1(DefaultFeedbackHost));
        return m_ok;
    }

private:
    void shot(QWidget *w, const char *name)
    {
        // save comes first in the expression, so every shot is still taken after an earlier
        // failure.
        m_ok = save(w, m_prefix + QLatin1String(name) + QStringLiteral(".png")) && m_ok;
    }

    void fail(const char *what)
    {
        QTextStream(stderr) << m_language << ": " << what << Qt::endl;
        m_ok = false;
    }

    // Switches the main page to items first, then the inner data page, and lets it fill.
    void showData(WindowParts &parts, DataPage page)
    {
        parts.pageMain->setCurrentIndex(int(MainPage::Items));
        parts.pageData->setCurrentIndex(int(page));
        settle();
    }

    void shootPages(TFrmMainBL2 &window, WindowParts &parts)
    {
        // Item list of a product, a few rows selected.
        parts.tv->expandAll();
        parts.tv->setCurrentItem(parts.tv->findProductNode(1));
        showData(parts, DataPage::List);
        // Row 1 is selected only if the list has more than one row.
        if (parts.lv->model() && parts.lv->model()->rowCount() > 1)
            parts.lv->selectRow(1);
        settle();
        shot(&window, "window-list");

        // Statistics of the category, charts of the product.
        parts.tv->setCurrentItem(parts.tv->findCategoryNode(1));
        showData(parts, DataPage::Statistics);
        shot(&window, "window-statistics");
        parts.tv->setCurrentItem(parts.tv->findProductNode(1));
        showData(parts, DataPage::Charts);
        shot(&window, "window-charts");
        showData(parts, DataPage::Alarms);
        shot(&window, "window-alarms");
        showData(parts, DataPage::Bookmarks);
        shot(&window, "window-bookmarks");

        // The watched items node.
        parts.tv->setCurrentItem(parts.tv->watchedNode());
        showData(parts, DataPage::List);
        shot(&window, "window-watched");

        // Feedback of the selected item's seller, from the fake site.
        parts.tv->setCurrentItem(parts.tv->findProductNode(1));
        showData(parts, DataPage::List);
        // Armed before the trigger, which blocks in the dialog's exec(). The answer shoots the
        // empty name dialog, fills in the seller and presses OK, which starts the reading.
        onModal([this](QWidget *dlg) {
            shot(dlg, "dialog-feedbackname");
            if (auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("dfName")))
                name->setText(QStringLiteral("fotoladen_muc"));
            if (auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("pbOk")))
                ok->click();
        });
        // The spy exists before the trigger, so a reading that finishes at once is still caught.
        QSignalSpy finished(window.page<FeedbackPage>(), &FeedbackPage::readingFinished);
        // Brings the action states in line with the current selection before the command is
        // triggered.
        window.RefreshActionStates();
        parts.mnuFeedbackName->trigger();
        // A timeout is recorded, but the feedback page is still shot.
        if (!waitFor([&] { return finished.count() > 0; }))
            fail("the feedback reading did not finish");
        showData(parts, DataPage::Feedback);
        shot(&window, "window-feedback");

        // Overview of the database (a generated local page).
        parts.pageMain->setCurrentIndex(int(MainPage::Overview));
        settle(2500);
        shot(&window, "window-overview");

        // The browser with a local item page.
        BrowserPage *browser = window.page<BrowserPage>();
        browser->showAddress(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("item.html"))).toString());
        // The wait's result is not checked; the long settle that follows lets the page paint.
        waitFor([&] { return browser->browserLocation().endsWith(QLatin1String("item.html")); });
        settle(2500);
        shot(&window, "window-browser");
    }

    void shootDialogs(TFrmMainBL2 &window, WindowParts &parts)
    {
        parts.tv->setCurrentItem(parts.tv->findProductNode(1));
        showData(parts, DataPage::List);
        // Row 2, when it exists, gives the item dialogs a selected item.
        if (parts.lv->model() && parts.lv->model()->rowCount() > 2)
            parts.lv->selectRow(2);
        settle();
        // Action states are refreshed first; a disabled action counts as a failure under the
        // shot's name and is skipped. The reject is queued, so it runs inside the dialog's exec()
        // after the shot returns, and closes it. That lets trigger() return.
        const auto modal = [&](QAction *action, const char *name) {
            window.RefreshActionStates();
            if (!action->isEnabled()) {
                fail(name);
                return;
            }
            onModal([this, name](QWidget *dlg) {
                shot(dlg, name);
                QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
            });
            action->trigger();
            settle();
        };
        modal(parts.aEditItem, "dialog-item");
        modal(parts.mnuFilterItems, "dialog-filter");
        modal(parts.mnuAlarmSet, "dialog-alarm");

        window.RefreshActionStates();
        parts.aFindItem->trigger();
        settle();
        // The find dialog is not answered through onModal. After the trigger it is looked up among
        // the window's children; findChild returns the first one.
        auto *find = window.findChild<FindDialog *>();
        if (!find) {
            fail("no find dialog");
            return;
        }
        find->setFindText(QStringLiteral("Nikon F3"));
        settle();
        shot(find, "dialog-find");
        find->close();
    }

    void shootOptionsAndAbout(TFrmMainBL2 &window)
    {
        OptionsPage *options = window.page<OptionsPage>();
        // The shots are taken inside dialogShown, connected before ShowOptions is called. Up to
        // four tabs are shot in order, one name per tab index, and reject ends the dialog.
        QObject::connect(options, &OptionsPage::dialogShown, options, [&](TDlgOptions *dlg) {
            auto *pages = dlg->findChild<QTabWidget *>(QStringLiteral("pageOptions"));
            const char *names[] = {"options-general", "options-proxy", "options-statistics", "options-columns"};
            for (int i = 0; i < pages->count() && i < 4; ++i) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                shot(dlg, names[i]);
            }
            dlg->reject();
        });
        options->ShowOptions(0);

        // The about box takes its texts from the window's language, so it matches the language
        // being shot.
        TDlgAbout about(&window, MyVersionInfo());
        about.ApplyLanguage([&window](int id) { return window.LangText(id); });
        about.show();
        QApplication::processEvents();
        shot(&about, "about");
        about.close();
    }

    QTemporaryDir m_dir;
    RecordingUi m_ui;
    QString m_resources;
    QString m_prefix;
    QString m_language;
    bool m_german;
    // Stays true only if every save succeeded and fail was never called.
    bool m_ok = true;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // Expects exactly two arguments; otherwise usage on stderr and exit code 2.
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: bidlark_helpshots RESOURCES OUTPUT" << Qt::endl;
        return 2;
    }
    bool ok = true;
    // Each language gets its own Shooter and temporary folder, so no database or ini carries over.
    // run() is evaluated before ok, so the second language is still shot after the first fails;
    // the exit code is 1 if either failed.
    for (const char *language : {"german", "english"})
        ok = Shooter(args.at(1), args.at(2), QString::fromLatin1(language)).run() && ok;
    return ok ? 0 : 1;
}
