/*
 * Tests TextExport::exportItems, which writes a scope's items to a file as semicolon-separated
 * lines, each ended by CRLF. Each test starts on a StoreFixture database with a category Cameras
 * and two products, Nikon and Canon, and writes to out.csv in the fixture's folder, in English
 * unless a locale is given. csvFields reads the lines back as a spreadsheet would, so field counts
 * and contents can be checked. The tests cover which items each scope takes, number formats per
 * locale, quoting, dates, NULL values and the failure paths with the messages recorded by
 * RecordingUi.
 */
#include "../store/storefixture.h"
#include "core/app/textids.h"
#include "core/exchange/textexport.h"
#include "support/recordingui.h"

#include <QFile>
#include <QtTest>

using namespace bidlark;

namespace {

// Splits one line as a spreadsheet does: ";" between fields, double quotes around a field,
// a doubled quote inside one.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            // Inside quotes, a doubled quote adds one quote and skips the second, so "a""b" reads
            // as a"b.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u';') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is added after the loop, so an empty line gives one empty field and a line of
    // 17 fields ends with 17 entries.
    fields << field;
    return fields;
}

} // namespace

class TestTextExport : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    RecordingUi ui;
    qint64 m_cameras = 0;
    qint64 m_nikon = 0;
    qint64 m_canon = 0;

    TextExport::Result exportTo(ExportScope scope, qint64 id, const QLocale &locale = QLocale(QLocale::English))
    {
        return TextExport::exportItems(fx.db, ui, testText, scope, id, file(), locale);
    }
    QString file() const { return fx.dir->filePath(QStringLiteral("out.csv")); }
    QByteArray content() const
    {
        QFile f(file());
        // A missing file reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList lines() const
    {
        QStringList out = QString::fromUtf8(content()).split(QStringLiteral("\r\n"));
        // The CRLF after the last line leaves an empty last piece, which is dropped.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        m_cameras = fx.category(QStringLiteral("Cameras"));
        m_nikon = fx.product(QStringLiteral("Nikon"), m_cameras);
        m_canon = fx.product(QStringLiteral("Canon"), m_cameras);
    }

    void scopes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("productId");
        QTest::addColumn<QStringList>("numbers");
        // Items 1 and 2 belong to Nikon, 3 to Canon, 4 to a product in another category, and 5 to
        // no existing product.
        QTest::newRow("product") << int(ExportScope::Product) << true << QStringList{"1", "2"};
        QTest::newRow("category") << int(ExportScope::Category) << false << QStringList{"1", "2", "3"};
        QTest::newRow("database") << int(ExportScope::Database) << false << QStringList{"1", "2", "3", "4"};
    }
    // Each scope exports its items only; an item whose product is gone is never exported.
    void scopes()
    {
        QFETCH(int, scope);
        QFETCH(bool, productId);
        fx.item(m_nikon, 1);
        fx.item(m_nikon, 2);
        fx.item(m_canon, 3);
        const qint64 other = fx.category(QStringLiteral("Other"));
        fx.item(fx.product(QStringLiteral("Lens"), other), 4);
        fx.item(999, 5); // no such product
        // The product scope is given Nikon's id and the other scopes the Cameras id.
        const auto result = exportTo(ExportScope(scope), productId ? m_nikon : m_cameras);
        QVERIFY(result.ok);
        QStringList numbers;
        for (const QString &l : lines())
            numbers << csvFields(l).value(0);
        // Sorted, so only which items are exported is checked, not their order.
        numbers.sort();
        QTEST(numbers, "numbers");
        // The reported line count matches the lines in the file.
        QCOMPARE(result.lines, numbers.size());
        QVERIFY(ui.messages.isEmpty() && ui.plain.isEmpty());
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de 12.50") << "de_DE" << 12.50 << "12,5";
        QTest::newRow("en 12.50") << "en_US" << 12.50 << "12.5";
        QTest::newRow("de whole") << "de_DE" << 100.0 << "100";
        // Large prices are written without thousands separators, only the locale's decimal mark
        // changes.
        QTest::newRow("de no grouping") << "de_DE" << 1234567.25 << "1234567,25";
        QTest::newRow("en no grouping") << "en_US" << 1234567.25 << "1234567.25";
        // 0.1 + 0.2 is 0.30000000000000004 as a double; the expected 0.3 means no more than 15
        // significant digits are written.
        QTest::newRow("en 15 digits") << "en_US" << 0.1 + 0.2 << "0.3";
    }
    void numberFormats()
    {
        QFETCH(QString, locale);
        QFETCH(double, price);
        StoreFixture::Item i;
        i.nummer = 7;
        i.price = price;
        i.startPrice = 1.5;
        fx.item(m_nikon, i);
        QVERIFY(exportTo(ExportScope::Product, m_nikon, QLocale(locale)).ok);
        const QStringList f = csvFields(lines().value(0));
        QCOMPARE(f.size(), 17);
        // Field 3 is the price and field 4 the start price, 1.5 in each row.
        QTEST(f[3], "expected");
        QCOMPARE(f[4], locale.startsWith(QLatin1String("de")) ? QStringLiteral("1,5") : QStringLiteral("1.5"));
    }

    // One line, field by field: quoting, dates in local time (TZ=Europe/Berlin) and as stored.
    void lineFields()
    {
        fx.db.exec(QStringLiteral(
            "insert into item (nummer, bezeichnung, waehrung, preis, startpreis, start_menge, menge, anz_gebote, "
            "beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, auktion_type, seller) values "
            "(2143, 'Lens; 50mm \"fast\"', 'EUR', 25.5, 1, 3, 2, 7, 'Y', 'N', 45000.5, 45001.0, %1, 45002.25, "
            "45003.0, 2, 'hans')").arg(m_nikon));
        QVERIFY(exportTo(ExportScope::Product, m_nikon, QLocale(QStringLiteral("de_DE"))).ok);
        const QByteArray raw = content();
        // Even the last line ends with CRLF.
        QVERIFY(raw.endsWith("\r\n"));
        // The file holds exactly one line.
        QCOMPARE(raw.count('\n'), 1);
        const QString line = lines().value(0);
        // the title's quote is doubled, so a spreadsheet sees one field
        QVERIFY2(line.startsWith(QStringLiteral("2143;\"Lens; 50mm \"\"fast\"\"\";\"EUR\";25,5;1;3;2;7;\"Y\";\"N\";")),
                 qPrintable(line));
        const QStringList f = csvFields(line);
        QCOMPARE(f.size(), 17);
        QCOMPARE(f[1], QStringLiteral("Lens; 50mm \"fast\""));
        // Stored day numbers become local times: 45000.5 is 15 March 2023 at 12:00 UTC, shown as
        // 13:00 in Berlin.
        QCOMPARE(f[10], QStringLiteral("15.03.23 13:00:00")); // 12:00 UTC
        QCOMPARE(f[11], QStringLiteral("16.03.23 01:00:00")); // midnight UTC is one in the morning
        QCOMPARE(f[12], QStringLiteral("Nikon"));
        // Field 13 comes from insert_date and field 14 from last_update; both are written without
        // time-zone conversion.
        QCOMPARE(f[13], QStringLiteral("17.03.23 06:00:00")); // local already: unconverted
        QCOMPARE(f[14], QStringLiteral("18.03.23"));          // midnight: the date alone
        QCOMPARE(f[15], QStringLiteral("2"));
        QCOMPARE(f[16], QStringLiteral("hans"));
    }

    // NULL values add nothing; a quoted field keeps its pair of quotes and the line its 17
    // fields. A product without a name (a damaged database) gives an empty pair too.
    void nullValues()
    {
        fx.db.exec(QStringLiteral("update produkt set name = NULL where id = %1").arg(m_nikon));
        fx.db.exec(QStringLiteral("insert into item (nummer, produkt_id) values (9, %1)").arg(m_nikon));
        QVERIFY(exportTo(ExportScope::Product, m_nikon).ok);
        // Text fields give an empty quoted pair and number fields nothing at all: fields 1, 2, 8,
        // 9, 12 and 16 are "" and the other empty ones are bare.
        QCOMPARE(lines(), QStringList{QStringLiteral("9;\"\";\"\";;;;;;\"\";\"\";;;\"\";;;;\"\"")});
    }

    // A stored "number" that would break the line (text imported from a damaged file) is quoted.
    void unquotedFieldThatBreaksTheLine()
    {
        // The stored text "1;2" in the bids column would split the line in two if it went out
        // unquoted.
        fx.db.exec(QStringLiteral("insert into item (nummer, anz_gebote, produkt_id) values (9, '1;2', %1)").arg(m_nikon));
        QVERIFY(exportTo(ExportScope::Product, m_nikon).ok);
        const QStringList f = csvFields(lines().value(0));
        QCOMPARE(f.size(), 17);
        QCOMPARE(f[7], QStringLiteral("1;2"));
    }

    // A category without items: an empty file, and the export counts as done.
    void categoryWithoutItems()
    {
        QFile old(file());
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Old content that the export must overwrite.
        old.write("old content\r\n");
        old.close();
        const auto result = exportTo(ExportScope::Category, fx.category(QStringLiteral("Empty")));
        QVERIFY(result.ok);
        QCOMPARE(result.lines, 0);
        QVERIFY(QFile::exists(file()));
        // The file is truncated to nothing, not left with its old content.
        QCOMPARE(content(), QByteArray());
    }

    void fileCannotBeCreated()
    {
        fx.item(m_nikon, 1);
        // The folders do not exist, so the file cannot be created.
        const QString missing = fx.dir->filePath(QStringLiteral("no/such/folder/out.csv"));
        const auto result = TextExport::exportItems(fx.db, ui, testText, ExportScope::Database, 0, missing, QLocale());
        QVERIFY(!result.ok);
        // The failure is reported as a single error box with the cannot-create text.
        QCOMPARE(ui.messages, QStringList{testText(TextId::ExportCannotCreate)});
        QCOMPARE(ui.flags, QList<int>{MbError});
    }

    // Choosing the database itself as the export file would empty it: refused.
    void ownDatabaseRefused()
    {
        fx.item(m_nikon, 1);
        const auto result =
            TextExport::exportItems(fx.db, ui, testText, ExportScope::Database, 0, fx.db.fileName(), QLocale());
        QVERIFY(!result.ok);
        QCOMPARE(ui.messages, QStringList{testText(TextId::ExportIsDatabase)});
        // The refused export leaves the database's item untouched.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 1);
    }

    // A failing query shows SQLite's text and is no success.
    void queryError()
    {
        // Dropping kategorie makes the category query fail.
        fx.db.exec(QStringLiteral("drop table kategorie"));
        const auto result = exportTo(ExportScope::Category, m_cameras);
        QVERIFY(!result.ok);
        QCOMPARE(ui.plain.size(), 1);
        // The plain error shows SQLite's message, which names the missing table.
        QVERIFY2(ui.plain.first().contains(QStringLiteral("kategorie")), qPrintable(ui.plain.first()));
    }
};

QTEST_GUILESS_MAIN(TestTextExport)
#include "tst_textexport.moc"
