/*
 * Tests CompareList, which turns selected item numbers into an HTML table of stored items and
 * writes such HTML to a file. init opens the StoreFixture and adds one product under a category
 * before every test. Each build test then adds items under that product and calls build with a
 * fixed opening tag, link prefix and German locale. RecordingUi collects any message the build
 * shows. rowNumbers pulls the linked numbers out of the rows, so the row order can be compared
 * without the other cells. writeFile is tested on its own.
 */
#include "../store/storefixture.h"
#include "core/extras/comparelist.h"
#include "support/recordingui.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace bidlark;

class TestCompareList : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    RecordingUi ui;
    // Set again in init before every test; addItem files every item under this product.
    qint64 m_product = 0;
    // The prefix holds a raw "&", which rowCells expects to see escaped as "&amp;" inside the
    // link.
    const QString m_prefix = QStringLiteral("http://site/itm?a=1&n=");
    const QString m_opening = QStringLiteral("<TABLE>");

    // Only number, price and title are set; every other column keeps the default of
    // StoreFixture::Item.
    void addItem(qint64 nummer, double price, const QString &title = QStringLiteral("Item"))
    {
        StoreFixture::Item i;
        i.nummer = nummer;
        i.price = price;
        i.title = title;
        fx.item(m_product, i);
    }

    QString build(const QStringList &numbers, bool *ok = nullptr)
    {
        // The German locale matters for the end-time cell: rowCells expects the day.month.year
        // form "15.03.23 13:00:00".
        return CompareList::build(fx.db, ui, numbers, m_opening, m_prefix, QLocale(QStringLiteral("de_DE")), ok);
    }

    // The item numbers of the rows, in table order.
    static QStringList rowNumbers(const QString &html)
    {
        QStringList out;
        // Matches only a row start followed by a link whose text is all digits, so the opening and
        // closing rows never count; static, so it is compiled once.
        static const QRegularExpression link(QStringLiteral("<TR><TD><A href=\"[^\"]*\">(\\d+)</A>"));
        for (auto it = link.globalMatch(html); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        m_product = fx.product(QStringLiteral("Nikon"), fx.category(QStringLiteral("Cameras")));
    }

    void query()
    {
        // The numbers are put into the SQL as given, without quotes, and the rows are ordered by
        // the price column.
        QCOMPARE(CompareList::query({QStringLiteral("42")}),
                 QStringLiteral("select nummer, ende, waehrung, preis, bezeichnung from item where nummer in (42) "
                                "order by preis"));
        // Two numbers are joined by a comma with no blank.
        QVERIFY(CompareList::query({QStringLiteral("1"), QStringLiteral("2")}).contains(QStringLiteral("in (1,2) ")));
    }

    // Rows come by price as a number (5, 9, 12.5), not in the selection's order or as texts.
    void orderByPrice_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("rows");
        // Prices 5, 12.5 and 9 give the order 1, 3, 2; sorting them as texts would put "12.5"
        // before "5" and "9".
        QTest::newRow("three") << QStringList{"1", "2", "3"} << QStringList{"1", "3", "2"};
        QTest::newRow("selection order ignored") << QStringList{"3", "2", "1"} << QStringList{"1", "3", "2"};
        QTest::newRow("one") << QStringList{"2"} << QStringList{"2"};
        // A number that is not stored gives no rows, but the build still counts as ok.
        QTest::newRow("not stored") << QStringList{"77"} << QStringList{};
    }
    void orderByPrice()
    {
        QFETCH(QStringList, selected);
        addItem(1, 5);
        addItem(2, 12.5);
        addItem(3, 9);
        bool ok = false;
        const QString html = build(selected, &ok);
        QVERIFY(ok);
        QTEST(rowNumbers(html), "rows");
        // Even an empty result keeps the opening and the closing row.
        QVERIFY(html.startsWith(m_opening));
        QVERIFY(html.endsWith(CompareList::closingRow()));
        QVERIFY(ui.plain.isEmpty());
    }

    // One row as a whole: link, end time in local time (TZ=Europe/Berlin), currency and price as
    // stored, title.
    void rowCells()
    {
        StoreFixture::Item i;
        i.nummer = 2143;
        i.price = 12.5;
        // The .5 is half a day, so 12:00 UTC; rowCells expects 13:00, the Berlin time in March
        // (UTC+1).
        i.ende = 45000.5; // 12:00 UTC
        i.title = QStringLiteral("Lens");
        fx.item(m_product, i);
        const QString html = build({QStringLiteral("2143")});
        // The price cell holds a blank, the currency, a blank and the price, right-aligned.
        QCOMPARE(html,
                 m_opening
                     + QStringLiteral("<TR><TD><A href=\"http://site/itm?a=1&amp;n=2143\">2143</A></TD>"
                                      "<TD>15.03.23 13:00:00</TD><TD align=\"right\"> EUR 12.5</TD><TD>Lens</TD></TR>")
                     + CompareList::closingRow());
    }

    // Stored texts cannot bring markup into the page: "<", "&" and quotes are escaped.
    void storedTextsEscaped()
    {
        addItem(1, 5, QStringLiteral("<script>alert(1)</script> Tom & Jerry \"x\""));
        // Plain SQL puts markup into the currency, so the currency cell is checked for escaping as
        // well as the title.
        fx.db.exec(QStringLiteral("update item set waehrung = '<b>' where nummer = 1"));
        const QString html = build({QStringLiteral("1")});
        QVERIFY(!html.contains(QStringLiteral("<script>")));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(html.contains(QStringLiteral("<TD>&lt;script&gt;alert(1)&lt;/script&gt; Tom &amp; Jerry &quot;x&quot;</TD>")));
        QVERIFY(html.contains(QStringLiteral("> &lt;b&gt; 5.0</TD>")));
    }

    void nullValuesEmpty()
    {
        // Only number, price and product are inserted; end time, currency and title stay null and
        // must show as empty cells.
        fx.db.exec(QStringLiteral("insert into item (nummer, preis, produkt_id) values (5, 1, %1)").arg(m_product));
        QVERIFY(build({QStringLiteral("5")}).contains(
            QStringLiteral(">5</A></TD><TD></TD><TD align=\"right\">  1.0</TD><TD></TD></TR>")));
    }

    // A failing query: SQLite's text is shown and the list holds only its opening and closing.
    void queryError()
    {
        addItem(1, 5);
        // Without the item table the query fails, which is the case under test.
        fx.db.exec(QStringLiteral("drop table item"));
        // ok starts true, so the check below sees that build really set it to false.
        bool ok = true;
        const QString html = build({QStringLiteral("1")}, &ok);
        QVERIFY(!ok);
        // Exactly one message: the SQLite error text.
        QCOMPARE(ui.plain.size(), 1);
        QCOMPARE(html, m_opening + CompareList::closingRow());
    }

    // The file holds the HTML and one line break; writing again replaces it.
    void writeFile()
    {
        const QString file = fx.dir->filePath(QStringLiteral("bidlark.htm"));
        QString error;
        // The first text is longer than the second, so the later byte check also shows that the
        // file was truncated and not just overwritten in place.
        QVERIFY(CompareList::writeFile(file, QStringLiteral("<p>first, longer</p>"), &error));
        QVERIFY(CompareList::writeFile(file, QStringLiteral("<p>zweite ä</p>"), &error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A UTF-8 byte order mark, then the text in UTF-8 ("ä" as C3 A4), then one "\n".
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF<p>zweite \xC3\xA4</p>\n"));
    }

    void fileNotWritable()
    {
        QString error;
        // The folders in the path do not exist, so writing fails and an error text must be filled
        // in.
        QVERIFY(!CompareList::writeFile(fx.dir->filePath(QStringLiteral("no/folder/bidlark.htm")),
                                        QStringLiteral("x"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCompareList)
#include "tst_comparelist.moc"
