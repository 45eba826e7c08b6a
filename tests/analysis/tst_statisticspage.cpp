/*
 * Drives the statistics page inside the real main window. Each test writes a German text pack into
 * a fresh temporary folder and builds the window. It fills the window's SQLite file with one
 * category, three products and five items. It then acts through the tree, the list header, the
 * popup menu, the filter dialog and the overview page. Messages meant for the user land in a
 * RecordingUi so a test can check what was shown, and modal dialogs are driven by a timer queued
 * before the command that opens them.
 */
#include "core/store/database.h"
#include "gui/analysis/statisticspage.h"
#include "gui/analysis/tdlgauswfilter.h"
#include "gui/windowfolder.h"
#include "gui/windowparts.h"
#include "pdftext.h"
#include "support/recordingui.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtTest>

using namespace bidlark;
using bidlark::gui::DataPage;
using bidlark::gui::MainPage;

namespace {

// Collects column c of every top-level row in display order, so a sorted list can be compared as a
// whole.
QStringList column(QTreeWidget *list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

} // namespace

// The statistics page in the window: the list for the tree's node, sorting, the popup, the
// report as PDF, the filter dialog and the overview page.
class TestStatisticsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingUi m_ui;

    std::unique_ptr<TFrmMainBL2> makeWindow()
    {
        // These pack texts are what the filter dialog's message and the overview page are later
        // compared against.
        writeGermanPack(*m_dir, "1281=Nur Zahlen bitte\n1185=Fehler\n"
                       "3001=<p>Artikel %d, offen %d (%.2f %%), beendet %d (%.2f), A %d (%.2f), P %d (%.2f), "
                       "S %d (%.2f), seit %s, Produkte %d, Kategorien %d</p>\n");
        // The window gets the test folder through windowConfig and reports to m_ui.
        auto w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        Database db;
        // If the database cannot be opened the window comes back without data, and the caller's
        // row checks fail.
        if (!db.open(m_dir->filePath(QStringLiteral("bidlark.db"))))
            return w;
        db.exec(QStringLiteral("insert into kategorie (id, name) values (1, 'Kameras')"));
        db.exec(
            QStringLiteral("insert into produkt (id, name, kat_id) values (1, 'Nikon', 1), (2, 'Canon', 1), "
                           "(3, 'Zeiss', 1)"));
        // Nikon: two sold auctions in EUR and one running in US $; Canon: one unsold, one <b>sold</b>.
        db.exec(QStringLiteral(
            "insert into item (nummer, produkt_id, waehrung, preis, anz_gebote, start_menge, menge, beendet, "
            "auktion_type, kaufart, beginn, ende, reserve_price, reserved_01, region, insert_date) values "
            "(1, 1, 'EUR', 100, 2, 1, 0, 'Y', 0, 'N', 45000, 45007, 'N', 'Japan', 'Tokio', 44000),"
            "(2, 1, 'EUR', 50, 1, 1, 0, 'Y', 0, 'N', 45000, 45007, 'N', 'Germany', 'Bayern', 44000),"
            "(3, 1, 'US $', 10, 1, 1, 1, 'N', 0, 'N', 45000, 45007, 'N', 'Germany', 'Bayern', 44000),"
            "(4, 2, 'EUR', 20, 0, 1, 1, 'Y', 0, 'N', 45000, 45007, 'N', 'Germany', 'Hessen', 44000),"
            "(5, 2, 'EUR', 500, 3, 1, 0, 'Y', 0, 'N', 45000, 45007, 'N', 'O''Land', 'Hessen', 44000)"));
        // The tree was built before these rows existed, so it is filled again to show the
        // products.
        ui(*w).tv->FillTree();
        return w;
    }

    static QTreeWidgetItem *categoryNode(TFrmMainBL2 &w) { return ui(w).tv->findCategoryNode(1); }

    // Runs `inDialog` on the filter dialog once the command opened it, then lets it end.
    static void withFilterDialog(QAction *command, const std::function<void(gui::TDlgAuswFilter *)> &inDialog)
    {
        bool ran = false;
        // Queued before the trigger, the timer fires inside the modal dialog's own event loop; a
        // failing QVERIFY there only leaves the lambda, and the unset ran then fails the test.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<gui::TDlgAuswFilter *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            ran = true;
            inDialog(dialog);
            // Rejecting a dialog the callback left open ends the modal loop so trigger can return.
            if (dialog->isVisible())
                dialog->reject();
        });
        command->trigger();
        QVERIFY(ran);
    }

private slots:
    void init()
    {
        // A fresh folder per test, so no database, pack or overview file carries over.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui.clear();
    }

    void listFollowsTreeAndSorts()
    {
        auto w = makeWindow();
        WindowParts p = ui(*w);
        p.tv->setCurrentItem(categoryNode(*w));
        p.pageData->setCurrentIndex(int(DataPage::Statistics));
        // The category's products in tree order (by name), one row per currency; Zeiss has none.
        QCOMPARE(column(p.lvStat, 0), (QStringList{"Canon", "Nikon", "Nikon"}));
        QCOMPARE(column(p.lvStat, 4), (QStringList{"EUR", "EUR", "US $"}));
        // Canon's only sale is 500.00, Nikon's EUR sales average (100+50)/2 = 75.00, and its US $
        // item is still running.
        QCOMPARE(column(p.lvStat, 1), (QStringList{"500.00", "75.00", "-"}));
        // Number cells are right-aligned.
        QCOMPARE(p.lvStat->topLevelItem(0)->textAlignment(1) & Qt::AlignRight, int(Qt::AlignRight));

        // A header click sorts ascending, the second descending, another column ascending.
        p.lvStat->header()->sectionClicked(1);
        QCOMPARE(column(p.lvStat, 1), (QStringList{"-", "75.00", "500.00"}));
        QVERIFY(!p.lvStat->headerItem()->icon(1).isNull());
        p.lvStat->header()->sectionClicked(1);
        QCOMPARE(column(p.lvStat, 1), (QStringList{"500.00", "75.00", "-"}));
        // Column 16 holds the item counts: Canon 2, Nikon EUR 2, Nikon US $ 1.
        p.lvStat->header()->sectionClicked(16);
        QCOMPARE(column(p.lvStat, 16), (QStringList{"1", "2", "2"}));
        // The sort icon has moved off the former column.
        QVERIFY(p.lvStat->headerItem()->icon(1).isNull());

        // Another node: its rows, sorted by the column still chosen.
        p.tv->setCurrentItem(p.tv->findProductNode(1));
        // Still sorted by item count ascending: the US $ row with 1 item before the EUR row with
        // 2.
        QCOMPARE(column(p.lvStat, 4), (QStringList{"US $", "EUR"}));
        // Any wait cursor set while filling the list has been removed.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void popupAndReport()
    {
        auto w = makeWindow();
        WindowParts p = ui(*w);
        p.pageData->setCurrentIndex(int(DataPage::Statistics));
        p.tv->setCurrentItem(p.tv->findProductNode(3)); // no items
        // The menu's actions are updated when it is about to show, so the signal is emitted by
        // hand.
        emit p.ppmAuswert->aboutToShow();
        for (const char *name : {"mnuPrintAuswert", "mnuPreviewAuswert", "mnuPdfAuswert"})
            QVERIFY2(!p.find<QAction>(name)->isEnabled(), name);
        QVERIFY(p.find<QAction>("mnuAuswFilter")->isEnabled());

        p.tv->setCurrentItem(categoryNode(*w));
        emit p.ppmAuswert->aboutToShow();
        for (const char *name : {"mnuPrintAuswert", "mnuPreviewAuswert", "mnuPdfAuswert"})
            QVERIFY2(p.find<QAction>(name)->isEnabled(), name);

        // The report prints the list's order.
        p.lvStat->header()->sectionClicked(7); // turnover ascending: Nikon US $, Nikon EUR, Canon
        const QString file = m_dir->filePath(QStringLiteral("report.pdf"));
        QVERIFY(p.statistics()->saveReportPdf(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bool found = false;
        const QString text = pdfText(f.readAll(), &found);
        // Reading PDF text needs an external tool; without it the order check is skipped.
        if (!found)
            QSKIP("pdftotext (poppler-utils) is not installed");
        const qsizetype usd = text.indexOf(QLatin1String("US $"));
        const qsizetype eur150 = text.indexOf(QLatin1String("150.00"));
        const qsizetype canon = text.indexOf(QLatin1String("Canon"));
        // Nikon US $ with 0.00 turnover first, Nikon EUR with 150.00 next, Canon with 500.00 last.
        QVERIFY2(usd >= 0 && usd < eur150 && eur150 < canon, qPrintable(text));
        // No file with the .part suffix is left beside the report.
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        // A file that cannot be written is reported, not claimed.
        m_ui.clear();
        QVERIFY(!p.statistics()->saveReportPdf(m_dir->filePath(QStringLiteral("no/folder/r.pdf"))));
        QCOMPARE(m_ui.messages.size(), 1);
    }

    void filterDialog()
    {
        auto w = makeWindow();
        WindowParts p = ui(*w);
        p.tv->setCurrentItem(categoryNode(*w));
        p.pageData->setCurrentIndex(int(DataPage::Statistics));

        // Statistics mode: the state shows but is disabled; a bound that is no number keeps the
        // dialog open with the message and the focus on the field.
        withFilterDialog(p.find<QAction>("mnuAuswFilter"), [&](gui::TDlgAuswFilter *d) {
            QVERIFY(!d->findChild<QRadioButton *>(QStringLiteral("rbFSOffene"))->isEnabled());
            QVERIFY(d->findChild<QRadioButton *>(QStringLiteral("rbAlle"))->isChecked());
            auto *country = d->findChild<QComboBox *>(QStringLiteral("cmbCountry"));
            QCOMPARE(country->count(), 4); // the empty entry, Germany, Japan, O'Land
            QCOMPARE(country->itemText(3), QStringLiteral("O'Land"));
            d->findChild<QCheckBox *>(QStringLiteral("cbFilterAktiv"))->setChecked(true);
            country->setCurrentIndex(3);
            auto *from = d->findChild<QLineEdit *>(QStringLiteral("dfVon"));
            auto *to = d->findChild<QLineEdit *>(QStringLiteral("dfBis"));
            // A word as the lower bound is rejected, while the comma in the upper bound is
            // accepted.
            from->setText(QStringLiteral("zehn"));
            to->setText(QStringLiteral("600,5"));
            d->findChild<QPushButton *>(QStringLiteral("pbOk"))->click();
            QVERIFY(d->isVisible());
            QCOMPARE(m_ui.messages, QStringList{QStringLiteral("Nur Zahlen bitte")});
            QCOMPARE(d->focusWidget(), from);
            from->setText(QStringLiteral("100"));
            d->findChild<QPushButton *>(QStringLiteral("pbOk"))->click();
            QVERIFY(!d->isVisible());
        });
        const ItemFilter &filter = w->itemFilter();
        QVERIFY(filter.active);
        QCOMPARE(filter.country, QStringLiteral("O'Land"));
        QCOMPARE(filter.priceTo, QStringLiteral("600.5")); // the comma taken as a point
        // Only item 5 is in O'Land, a Canon sale of 500 inside 100 to 600.5, so one row with one
        // item remains.
        QCOMPARE(column(p.lvStat, 0), QStringList{QStringLiteral("Canon")});
        QCOMPARE(column(p.lvStat, 16), QStringList{QStringLiteral("1")});
        QVERIFY(p.aFilter->isChecked());
        QVERIFY(p.aFilter->toolTip().contains(QLatin1String("O'Land")));

        // The tool button switches it off and the list follows.
        p.aFilter->trigger();
        QVERIFY(!w->itemFilter().active);
        // With the filter off all three rows come back.
        QCOMPARE(column(p.lvStat, 0), (QStringList{"Canon", "Nikon", "Nikon"}));

        // Item-list mode: the state can be chosen; Cancel changes nothing.
        withFilterDialog(p.find<QAction>("mnuFilterItems"), [&](gui::TDlgAuswFilter *d) {
            QVERIFY(d->findChild<QRadioButton *>(QStringLiteral("rbFSOffene"))->isEnabled());
            d->findChild<QRadioButton *>(QStringLiteral("rbFSOffene"))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("pbCancel"))->click();
        });
        // Cancel left the state choice at all.
        QVERIFY(w->itemFilter().statusAll);
    }

    void overview()
    {
        auto w = makeWindow();
        WindowParts p = ui(*w);
        // Switching to the overview page writes bidlark.htm into the test folder from the pack's
        // template.
        p.pageMain->setCurrentIndex(int(MainPage::Overview));
        QFile page(m_dir->filePath(QStringLiteral("bidlark.htm")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // 5 items, 1 open (20.00 %) and 4 ended (80.00); all 5 have type 0, giving 100.00.
        QVERIFY2(html.startsWith(
                     QLatin1String("<p>Artikel 5, offen 1 (20.00 %), beendet 4 (80.00), A 5 (100.00)")),
                 qPrintable(html));
        QVERIFY(html.contains(QLatin1String("Produkte 3, Kategorien 1")));
        auto *browser = p.find<QTextBrowser>("browserUe");
        QVERIFY(browser);
        // The browser shows the same page as plain text.
        QVERIFY2(browser->toPlainText().contains(QLatin1String("Artikel 5")),
                 qPrintable(browser->toPlainText()));
    }
};

QTEST_MAIN(TestStatisticsPage)
#include "tst_statisticspage.moc"
