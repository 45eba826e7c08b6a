/*
 * Drives the main window's chart page end to end. Each test builds a window over a fresh temporary
 * folder holding a settings file, a German text pack and a database with one category, three
 * products and five items. It then selects a tree node, the chart page and a chart kind in that
 * order. It reads back chart titles, axis labels, bar sets and line series, and later changes of
 * node, kind or currency are expected to redraw the charts at once. Messages the window would show
 * go to a RecordingUi, so failed saves can be checked by their text and flag.
 */
#include "core/analysis/itemfilter.h"
#include "core/app/settings.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"
#include "gui/analysis/chartpage.h"
#include "gui/windowfolder.h"
#include "gui/windowparts.h"
#include "support/recordingui.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QImage>
#include <QLineSeries>
#include <QtTest>

using namespace bidlark;
using bidlark::gui::DataPage;

namespace {

// Returns, as SQL text, the day number of local noon on the given date after conversion to UTC, so
// every sale ends at 12h local time; the hour chart check relies on that.
QString utcText(int y, int mo, int d)
{
    const QDateTime utc = QDateTime(QDate(y, mo, d), QTime(12, 0), Qt::LocalTime).toUTC();
    return SqlReal(DayNumberFromDateTime(utc.date(), utc.time()));
}

// Copies a bar set's values in order, so a whole row of bars can be compared as one list.
QList<double> values(const QBarSet *set)
{
    QList<double> out;
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

// Collects only the y values; the x positions of the line are not checked.
QList<double> yValues(const QLineSeries *line)
{
    QList<double> out;
    for (const QPointF &p : line->points())
        out << p.y();
    return out;
}

} // namespace

// The chart page in the window: the chart of the tree's node and the chosen kind, the currency
// choice, the item filter, the price distribution and saving a chart as an image.
class TestChartPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingUi m_ui;

    // Inserts straight into the database the window uses. FillTree runs last so the tree is built
    // from the rows just inserted. If the database cannot be opened, the window comes back without
    // data and the later comparisons fail.
    std::unique_ptr<TFrmMainBL2> makeWindow()
    {
        // The numbered texts give the kind names, the month and weekday labels (comma lists of
        // twelve and seven), the two measure names and the message formats the tests compare
        // against.
        writeGermanPack(*m_dir, "1101=Monate\n1102=Wochentage\n1103=Zeitverlauf\n1104=Tageszeit\n1105=Kurzfristig\n"
                       "1111=Jan,Feb,Mrz,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez\n1112=Mo,Di,Mi,Do,Fr,Sa,So\n"
                       "1116=Durchschnittspreis\n1117=Verkaufte Stück\n1185=Fehler\n4350=Preisverteilung\n"
                       "4351=Median %.2f, Quartile %.2f und %.2f\n4354=Nicht gespeichert: %s\n");
        auto w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        Database db;
        if (!db.open(m_dir->filePath(QStringLiteral("bidlark.db"))))
            return w;
        // Category 1 holds products 1 to 3; product 3 gets no items, so one node of the tree is
        // empty.
        db.exec(QStringLiteral("insert into kategorie (id, name) values (1, 'Kameras')"));
        // The items below keep the seller country in reserved_01, and only item 1 is from Japan,
        // which the filter check relies on; items 3 to 5 share the March date.
        db.exec(
            QStringLiteral("insert into produkt (id, name, kat_id) values (1, 'Nikon', 1), (2, 'Canon', 1), (3, 'Leica', 1)"));
        // Nikon: EUR sales in January (10, 30) and March (20), one in US $; Canon: EUR 200 in March.
        db.exec(QStringLiteral("insert into item (nummer, produkt_id, waehrung, preis, anz_gebote, "
                               "start_menge, menge, beendet, "
                               "auktion_type, ende, reserve_price, reserved_01) values "
                               "(1, 1, 'EUR', 10, 1, 1, 0, 'Y', 0, %1, 'N', 'Japan'),"
                               "(2, 1, 'EUR', 30, 2, 1, 0, 'Y', 0, %2, 'N', 'Germany'),"
                               "(3, 1, 'EUR', 20, 1, 1, 0, 'Y', 0, %3, 'N', 'Germany'),"
                               "(4, 1, 'US $', 99, 1, 1, 0, 'Y', 0, %3, 'N', 'Germany'),"
                               "(5, 2, 'EUR', 200, 4, 1, 0, 'Y', 0, %3, 'N', 'Germany')")
                    .arg(utcText(2003, 1, 10), utcText(2004, 1, 10), utcText(2003, 3, 10)));
        // Without this refill the node lookups by id would not find the rows inserted above.
        ui(*w).tv->FillTree();
        return w;
    }

    // The window with the chart page in front, the node and the kind selected.
    void showChart(TFrmMainBL2 &w, QTreeWidgetItem *node, ChartKind kind)
    {
        WindowParts p(w);
        p.tv->setCurrentItem(node);
        // The kind row is the ChartKind value itself, so the list must hold the kinds in enum
        // order.
        p.pageData->setCurrentIndex(int(DataPage::Charts));
        p.lvSelStat->setCurrentRow(int(kind));
    }

private slots:
    void init()
    {
        // A new folder per test keeps one test's ini, pack and database out of the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Lower-case "eur" makes the currency match ignore case, which monthChartOfAProduct
        // checks.
        QVERIFY(writePrgSection(m_dir->filePath(QStringLiteral("bidlark.ini")),
                                QStringLiteral("Currency=eur\n")));
        // Messages recorded by an earlier test would otherwise break the checks that expect none.
        m_ui.clear();
    }

    void monthChartOfAProduct()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        auto *charts = p.charts();
        showChart(*w, p.tv->findProductNode(1), ChartKind::Month);
        // The title joins the kind name (1101), the node path from the tree and the measure name,
        // 1116 above and 1117 below.
        QCOMPARE(charts->upperChart()->title(),
                 QStringLiteral("Monate : Kameras -> Nikon : Durchschnittspreis"));
        QCOMPARE(charts->lowerChart()->title(),
                 QStringLiteral("Monate : Kameras -> Nikon : Verkaufte Stück"));
        // The preferred currency "eur" is found regardless of case.
        QCOMPARE(p.cmbCur->count(), 2);
        QCOMPARE(p.cmbCur->currentText(), QStringLiteral("EUR"));
        QCOMPARE(charts->upperLabels()->categories().first(), QStringLiteral("Jan"));
        // With EUR chosen, January averages 10 and 30 to 20 and February has no sale, so it shows
        // 0. March has the one EUR sale of 20; the US $ sale of 99 stays out.
        const QList<double> prices = values(charts->priceBars());
        QCOMPARE(prices.size(), 12);
        QCOMPARE(prices[0], 20.0);
        QCOMPARE(prices[1], 0.0);
        QCOMPARE(prices[2], 20.0);
        // Units per month: two January sales, none in February, one in March.
        QCOMPARE(values(charts->unitBars()).mid(0, 3), (QList<double>{2, 0, 1}));
        // The level line is the overall EUR average at every month: (10 + 30 + 20) / 3 = 20.
        QCOMPARE(yValues(charts->levelLine()), QList<double>(12, 20.0));
        QVERIFY(charts->priceBars()->count() > 0);
        // Month is a bar kind, so the price line stays hidden.
        QVERIFY(!charts->priceLine()->isVisible());
    }

    void categoryAndLineKinds()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        auto *charts = p.charts();
        // The timeline draws a line from the first to the last sale year, 2003 and 2004, one point
        // per month: 24 points.
        showChart(*w, p.tv->findCategoryNode(1), ChartKind::Timeline);
        QCOMPARE(charts->upperChart()->title(), QStringLiteral("Zeitverlauf : Kameras : Durchschnittspreis"));
        QVERIFY(charts->priceLine()->isVisible());
        QCOMPARE(charts->upperLabels()->categories().size(), 24);
        QCOMPARE(charts->upperLabels()->categories().first(), QStringLiteral("1.2003"));
        QCOMPARE(charts->priceLine()->count(), 24);
        QCOMPARE(charts->priceLine()->at(2).y(), 110.0); // March 2003: 20 and 200
        // Back to a bar kind: the bars show, the line hides.
        p.lvSelStat->setCurrentRow(int(ChartKind::Weekday));
        QVERIFY(!charts->priceLine()->isVisible());
        // Weekday labels come from text 1112 and end with Sunday.
        QCOMPARE(charts->upperLabels()->categories().last(), QStringLiteral("So"));
    }

    void chosenCurrencyBecomesThePreferred()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        showChart(*w, p.tv->findProductNode(1), ChartKind::Hour);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // test emits it to reach the window's handler.
        p.cmbCur->setCurrentIndex(1);
        emit p.cmbCur->activated(1);
        // The chosen currency is stored in the window's settings as the preferred one.
        QCOMPARE(w->settings().currency, QStringLiteral("US $"));
        // The one US $ sale ended at 12:00 local time, so the hour chart counts it in bucket 12.
        QCOMPARE(values(p.charts()->unitBars()).at(12), 1.0);
        // After a change of kind, the combo keeps US $ and the March bar shows that sale's 99.
        p.lvSelStat->setCurrentRow(int(ChartKind::Month));
        QCOMPARE(p.cmbCur->currentText(), QStringLiteral("US $"));
        QCOMPARE(values(p.charts()->priceBars()).at(2), 99.0);
    }

    void followsTheTreeAndTheFilter()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        auto *charts = p.charts();
        showChart(*w, p.tv->findProductNode(1), ChartKind::Month);
        // A change of tree node alone redraws: title and March bar follow product 2's sale of 200.
        p.tv->setCurrentItem(p.tv->findProductNode(2));
        QCOMPARE(charts->upperChart()->title(),
                 QStringLiteral("Monate : Kameras -> Canon : Durchschnittspreis"));
        QCOMPARE(values(charts->priceBars()).at(2), 200.0);
        // The item filter narrows the statistics, never the charts.
        p.tv->setCurrentItem(p.tv->findProductNode(1));
        const QList<double> unfiltered = values(charts->unitBars());
        w->itemFilter().active = true;
        w->itemFilter().country = QStringLiteral("Japan");
        // Going to product 2 and back makes the page recompute while the filter is active. Only
        // item 1 is from Japan, yet the units stay as they were.
        p.tv->setCurrentItem(p.tv->findProductNode(2));
        p.tv->setCurrentItem(p.tv->findProductNode(1));
        QCOMPARE(values(charts->unitBars()), unfiltered);
        // The filter is switched off so the empty-node checks below do not depend on it.
        w->itemFilter().active = false;
        // A node without items: no currencies, empty series.
        p.tv->setCurrentItem(p.tv->findProductNode(3));
        // Without items the combo lists no currency and both bar sets are empty.
        QCOMPARE(p.cmbCur->count(), 0);
        QCOMPARE(charts->priceBars()->count(), 0);
        QCOMPARE(charts->unitBars()->count(), 0);
        // An empty node shows the user no message.
        QVERIFY(m_ui.plain.isEmpty());
    }

    void priceDistribution()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        auto *charts = p.charts();
        // The category's distribution uses its four EUR sales: 10, 20, 30 and 200.
        showChart(*w, p.tv->findCategoryNode(1), ChartKind::Distribution);
        // The kind list shows the distribution under text 4350.
        QCOMPARE(p.lvSelStat->item(int(ChartKind::Distribution))->text(), QStringLiteral("Preisverteilung"));
        // Sorted 10, 20, 30, 200: the median at position 1.5 is 25, Q1 at position 0.75 is 10 +
        // 0.75 × 10 = 17.5, and Q3 at position 2.25 is 30 + 0.25 × 170 = 72.5.
        QCOMPARE(charts->upperChart()->title(),
                 QStringLiteral("Preisverteilung : Kameras : Median 25.00, Quartile 17.50 und 72.50"));
        // Histogram bars: units per price range.
        double units = 0;
        for (double v : values(charts->priceBars()))
            units += v;
        // Each of the four sales is one unit, so the histogram bars add up to 4.
        QCOMPARE(units, 4.0);
        for (QLineSeries *mark : charts->quartileMarks()) {
            QVERIFY(mark->isVisible());
            QCOMPARE(mark->count(), 2);
            // Each mark is a vertical line: its two points share one x.
            QCOMPARE(mark->at(0).x(), mark->at(1).x());
        }
        // The first mark, Q1, lies left of the third, Q3.
        QVERIFY(charts->quartileMarks()[0]->at(0).x() < charts->quartileMarks()[2]->at(0).x());
        p.lvSelStat->setCurrentRow(int(ChartKind::Month));
        // The quartile marks belong to the distribution only; other kinds hide them.
        QVERIFY(!charts->quartileMarks()[1]->isVisible());
    }

    void saveAsImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("svg");
        QTest::newRow("png") << "chart.png" << false;
        QTest::newRow("svg") << "chart.svg" << true;
        // An upper-case suffix must still produce SVG, so the suffix is compared without case.
        QTest::newRow("svg, upper-case suffix") << "CHART.SVG" << true;
    }
    void saveAsImage()
    {
        QFETCH(QString, name);
        QFETCH(bool, svg);
        auto w = makeWindow();
        // Shown and exposed, the chart view has a real size to render at.
        w->resize(900, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        WindowParts p(*w);
        showChart(*w, p.tv->findProductNode(1), ChartKind::Month);
        // "tc" is the upper chart's view.
        auto *view = w->findChild<QChartView *>(QStringLiteral("tc"));
        QVERIFY(view);
        const QString file = m_dir->filePath(name);
        // A successful save returns true and shows no message.
        QVERIFY(p.charts()->saveChartImage(view, file));
        QVERIFY(m_ui.messages.isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (svg) {
            QVERIFY(bytes.contains("<svg"));
            // The SVG carries the title as text, with ">" escaped as "&gt;".
            QVERIFY(bytes.contains("Kameras -&gt; Nikon"));
        } else {
            const QImage image = QImage::fromData(bytes, "PNG");
            // The PNG is rendered at the view's own size.
            QCOMPARE(image.size(), view->size());
        }
    }

    void saveFailureIsShown()
    {
        auto w = makeWindow();
        WindowParts p(*w);
        p.pageData->setCurrentIndex(int(DataPage::Charts)); // the charts come with their page
        // "tc2" is the lower chart's view.
        auto *view = w->findChild<QChartView *>(QStringLiteral("tc2"));
        QVERIFY(view);
        // Both formats, written into a folder that does not exist, must fail.
        for (const char *name : {"no/such/folder/c.png", "no/such/folder/c.svg"}) {
            // Cleared on each pass, so each pass sees exactly its own message.
            m_ui.clear();
            const QString file = m_dir->filePath(QString::fromLatin1(name));
            QVERIFY(!p.charts()->saveChartImage(view, file));
            // The message is text 4354 with the path in native separators, shown with the error
            // flag.
            QCOMPARE(m_ui.messages,
                     QStringList{QStringLiteral("Nicht gespeichert: ") + QDir::toNativeSeparators(file)});
            QCOMPARE(m_ui.flags, QList<int>{MbError});
        }
    }

    // The charts are made when their page is first shown, with the lower one at the height the
    // settings keep; their popup offers saving.
    void chartsComeWithTheirPage()
    {
        // The prg section gives the lower chart's height that the window is to restore.
        QVERIFY(writePrgSection(m_dir->filePath(QStringLiteral("bidlark.ini")), QStringLiteral("tc2_height=120\n")));
        auto w = makeWindow();
        w->resize(900, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Before the chart page is shown, no chart view exists yet.
        QVERIFY(!w->findChild<QChartView *>(QStringLiteral("tc")));
        WindowParts p(*w);
        p.pageData->setCurrentIndex(int(DataPage::Charts));
        // The chart popup holds just the save action.
        QMenu *popup = w->findChild<QMenu *>(QStringLiteral("ppmChart"));
        QVERIFY(popup);
        QCOMPARE(popup->actions().size(), 1);
        QCOMPARE(popup->actions().first()->objectName(), QStringLiteral("mnuSaveChart"));
        for (const char *name : {"tc", "tc2"}) {
            auto *view = w->findChild<QChartView *>(QString::fromLatin1(name));
            QVERIFY(view);
            QVERIFY(view->isVisible());
            // A custom context menu policy lets the window open its own popup on a right click.
            QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
        }
        // QTRY_COMPARE polls until the height reaches 120, since the layout may settle only after
        // later events.
        QTRY_COMPARE(w->findChild<QChartView *>(QStringLiteral("tc2"))->height(), 120);
    }
};

// QTEST_MAIN creates the application object that the window's widgets need.
QTEST_MAIN(TestChartPage)
#include "tst_chartpage.moc"
