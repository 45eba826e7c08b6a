#include "core/analysis/productstats.h"
#include "core/analysis/statisticsreport.h"
#include "pdftext.h"

#include <QRegularExpression>
#include <QtTest>

using namespace bidlark;

namespace {

// A list row whose cells name their product and column ("Prod3", "c3.1", ...).
QStringList listRow(int n)
{
    QStringList r;
    r << QStringLiteral("Prod%1").arg(n);
    for (int c = 1; c < StatColumnCount; ++c)
        r << QStringLiteral("c%1.%2").arg(n).arg(c);
    return r;
}

// The product names in the order the text shows them.
QStringList productsIn(const QString &text)
{
    QStringList names;
    static const QRegularExpression re(QStringLiteral("\\bProd\\d+\\b"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        names << it.next().captured();
    return names;
}

} // namespace

class TestStatsReport : public QObject
{
    Q_OBJECT

private slots:
    void pagination_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        const int first = TQrAuswert::rowsOnFirstPage();
        const int later = TQrAuswert::rowsOnLaterPage();
        QTest::newRow("no rows: one page all the same") << 0 << 1;
        QTest::newRow("one row") << 1 << 1;
        QTest::newRow("first page full") << first << 1;
        QTest::newRow("one more") << first + 1 << 2;
        QTest::newRow("two pages full") << first + later << 2;
        QTest::newRow("three pages") << first + later + 1 << 3;
    }

    void pagination()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        // The bands as measured: 27 rows under the title on the first page, 29 on later ones.
        QCOMPARE(TQrAuswert::rowsOnFirstPage(), 27);
        QCOMPARE(TQrAuswert::rowsOnLaterPage(), 29);
        std::vector<QStringList> list;
        for (int i = 0; i < rows; ++i)
            list.push_back(listRow(i));
        TQrAuswert report;
        report.setRowSource(&list);
        const std::vector<ReportPage> laidOut = report.run();
        QCOMPARE(int(laidOut.size()), pages);
        int details = 0;
        for (size_t p = 0; p < laidOut.size(); ++p) {
            bool title = false, head = false, number = false;
            for (const ReportCell &c : laidOut[p].cells) {
                title |= c.text == report.lblTitle;
                head |= c.text == report.lblHead;
                number |= c.text == QString::number(p + 1) && c.align == ReportCell::Right;
                details += c.text.startsWith(QLatin1String("Prod"));
                // Everything inside the margins.
                QVERIFY(c.x >= TQrAuswert::Margin - 1e-9);
                QVERIFY(c.x + c.width <= TQrAuswert::PageWidth - TQrAuswert::Margin + 1e-9);
                QVERIFY(c.y + c.height <= TQrAuswert::PageHeight - TQrAuswert::Margin + 1e-9);
            }
            QCOMPARE(title, p == 0);
            QVERIFY(head);
            QVERIFY(number);
        }
        QCOMPARE(details, rows);
    }

    // The rows in list order, all columns but the last two, and every run from the first row:
    // also a second run of the same report object (printing from a preview already drawn).
    void pdfRowsInListOrder()
    {
        std::vector<QStringList> list;
        for (int i = 0; i < 40; ++i)
            list.push_back(listRow(i));
        SortStatRows(list, StatProduct, -1); // as the list shows them after a header click
        TQrAuswert report;
        report.ApplyLanguage([](int id) {
            return id == 1241   ? QStringLiteral("Marktauswertung")
                   : id == 1244 ? QStringLiteral("Seite:")
                                : QString();
        });
        report.setRowSource(&list);
        QStringList expected;
        for (const QStringList &r : list)
            expected << r.first();

        for (int run = 0; run < 2; ++run) {
            bool found = false;
            const QString text = pdfText(report.toPdf(), &found);
            if (!found)
                QSKIP("pdftotext (poppler-utils) is not installed");
            QCOMPARE(productsIn(text), expected);
            QVERIFY(text.contains(QLatin1String("c39.14")));  // 7 days, the last column printed
            QVERIFY(!text.contains(QLatin1String("c39.15"))); // 10 days
            QVERIFY(!text.contains(QLatin1String("c39.16"))); // item count
            QCOMPARE(text.count(QLatin1String("Marktauswertung")), 2);
            QVERIFY(text.contains(QLatin1String("Titel")));
            QVERIFY(text.contains(QRegularExpression(QStringLiteral("Seite:\\s+2"))));
            QVERIFY(text.contains(QStringLiteral("Ø Preis")));
            QVERIFY(text.contains(QStringLiteral("Währung")));
        }
    }

    // A list that changed between two runs is read again (the rows are not copied).
    void listReadAtEachRun()
    {
        std::vector<QStringList> list = {listRow(1)};
        TQrAuswert report;
        report.setRowSource(&list);
        QCOMPARE(report.run().size(), size_t(1));
        list.push_back(listRow(2));
        int details = 0;
        for (const ReportPage &p : report.run())
            for (const ReportCell &c : p.cells)
                details += c.text.startsWith(QLatin1String("Prod"));
        QCOMPARE(details, 2);
    }

    // A figure wider than its cell is set smaller and stays apart from its neighbour.
    void wideFiguresStayApart()
    {
        QStringList r = listRow(1);
        r[StatAvgBids] = QStringLiteral("15.57");
        r[StatRevenue] = QStringLiteral("1687685.52");
        std::vector<QStringList> list = {r};
        TQrAuswert report;
        report.setRowSource(&list);
        bool found = false;
        const QString text = pdfText(report.toPdf(), &found);
        if (!found)
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("15\\.57\\s+1687685\\.52"))),
                 qPrintable(text));
    }

    void pdfTextsOutsideTheFont()
    {
        std::vector<QStringList> list = {
            QStringList{QStringLiteral("Objektiv (50mm) \\ f/1.4 – Ø Ä ß € 漢")}};
        TQrAuswert report;
        report.setRowSource(&list);
        bool found = false;
        const QString text = pdfText(report.toPdf(), &found);
        if (!found)
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY2(text.contains(QStringLiteral("Objektiv (50mm) \\ f/1.4 – Ø Ä ß € ?")), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestStatsReport)
#include "tst_statsreport.moc"
