/*
 * Checks the reader for the legacy SQLite 2 exchange file against a tab-separated dump of the same
 * data, then imports that file into a fresh store, and makes sure a truncated copy is refused.
 * dumpRows turns the dump into expected rows. A table line selects the table, a columns line names
 * its columns, and row lines carry values in which \N marks NULL and backslash escapes stand for
 * tabs, newlines and carriage returns. The reader's products and the items of each product are
 * compared to these rows value by value, including whether each value is NULL.
 */
#include "../store/legacydump.h"
#include "../store/storefixture.h"
#include "core/exchange/exchangefile.h"
#include "core/exchange/exchangesource.h"
#include "core/store/sqlite2migration.h"
#include "support/recordingui.h"

#include <QtTest>

using namespace bidlark;

namespace {

// The dump's rows of a table, decoded as the earlier program wrote them (Windows-1252).
QList<QStringList> dumpRows(const QByteArray &table, QStringList *columns)
{
    QList<QStringList> rows;
    bool inTable = false;
    // Each line starts with a tag; for "columns" and "row" lines the values begin at the third
    // field.
    for (const QByteArray &line : readLegacyFile(QStringLiteral("exchange.dump.tsv")).split('\n')) {
        const QByteArrayList f = line.split('\t');
        // Lines after a table line for another table are skipped until the wanted table's name
        // appears.
        if (f.at(0) == "table")
            inTable = f.value(1) == table;
        if (!inTable)
            continue;
        if (f.at(0) == "columns") {
            columns->clear();
            for (const QByteArray &c : f.mid(2))
                *columns << QString::fromLatin1(c);
        } else if (f.at(0) == "row") {
            QStringList values;
            for (const QByteArray &v : f.mid(2)) {
                // NULL becomes a null QString, kept apart from an empty text.
                if (v == "\\N") {
                    values << QString();
                    continue;
                }
                QByteArray raw = v;
                raw.replace("\\t", "\t").replace("\\n", "\n").replace("\\r", "\r").replace("\\\\", "\\");
                // An empty value becomes a non-null empty string, so isNull tells it apart from
                // \N.
                values << (raw.isEmpty() ? QStringLiteral("") : Sqlite2TextCodec::fromWindows1252(raw));
            }
            rows << values;
        }
    }
    return rows;
}

} // namespace

class TestSqlite2Exchange : public QObject
{
    Q_OBJECT

private slots:
    // The reader gives every value of the file's rows, NULL and empty texts kept apart.
    void readsEveryRow()
    {
        QString error;
        // On failure the source is null and error holds the reason.
        auto source = OpenExchangeSource(legacyFile(QStringLiteral("exchange.idb")), &error);
        QVERIFY2(source, qPrintable(error));

        QStringList columns;
        const QList<QStringList> products = dumpRows("produkt", &columns);
        // The dump's produkt table has just the columns name and url.
        QCOMPARE(columns, (QStringList{QStringLiteral("name"), QStringLiteral("url")}));
        QList<ExchangeProduct> got;
        QVERIFY(source->products(&got));
        QCOMPARE(got.size(), products.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).name, products.at(i).at(0));
            // QString equality treats null and empty as equal, so nullness is compared separately.
            QCOMPARE(got.at(i).url.isNull(), products.at(i).at(1).isNull());
            QCOMPARE(got.at(i).url, products.at(i).at(1));
        }

        const QList<QStringList> items = dumpRows("item", &columns);
        QCOMPARE(columns, ExchangeItemColumns());
        // In the dump, an item's produkt_id column holds its product's name; that is how the rows
        // below are grouped by product.
        const int productColumn = columns.indexOf(QStringLiteral("produkt_id"));
        int seen = 0;
        for (const ExchangeProduct &p : got) {
            QList<QStringList> expected;
            for (QStringList row : items) {
                if (row.at(productColumn) == p.name) {
                    // The reader's item rows lack the product column, so it is removed before
                    // comparing.
                    row.removeAt(productColumn);
                    expected << row;
                }
            }
            QList<QStringList> rows;
            // The callback returns false for every row, and the comparison below expects all of
            // the product's rows.
            QVERIFY(source->items(p.name, [&](const QStringList &values) {
                rows << values;
                return false;
            }));
            QCOMPARE(rows, expected);
            // Same null-versus-empty check as for products, cell by cell.
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows.at(r).size(); ++c)
                    QCOMPARE(rows.at(r).at(c).isNull(), expected.at(r).at(c).isNull());
            seen += int(rows.size());
        }
        // All 40 items of the file fall under one of its products.
        QCOMPARE(seen, 40);
    }

    void importsLikeAnSqlite3File()
    {
        StoreFixture fx;
        QVERIFY(fx.open());
        RecordingUi ui;
        QString error;
        auto source = OpenExchangeSource(legacyFile(QStringLiteral("exchange.idb")), &error);
        QVERIFY2(source, qPrintable(error));
        // The import counts 3 products, 40 items and nothing skipped, and shows no message.
        const auto r = ExchangeFile::ImportExchangeFile(fx.db, ui, testText, *source, QStringLiteral(" Import-1"));
        QVERIFY(r.ok);
        QCOMPARE(r.products, 3);
        QCOMPARE(r.items, 40);
        QCOMPARE(r.skipped, 0);
        QVERIFY(ui.messages.isEmpty() && ui.plain.isEmpty());
        QCOMPARE(fx.db.scalar(QStringLiteral("select count(*) from item i, produkt p where i.produkt_id = p.id and "
                                             "p.name = 'Levi''s 501'")),
                 QStringLiteral("13"));
        // The url survives the import as text that is not empty.
        QCOMPARE(fx.db.scalar(QStringLiteral("select url from produkt where name = 'ThinkPad T40'")).isEmpty(), false);
    }

    void damagedFileIsRefused()
    {
        QByteArray data = readLegacyFile(QStringLiteral("exchange.idb"));
        // Keeping only the first 10 KiB cuts the file mid-database.
        data.truncate(10 * 1024);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cut.idb"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        QString error;
        QVERIFY(!OpenExchangeSource(file, &error));
        // A truncated file is refused with an error beginning "damaged file: ".
        QVERIFY2(error.startsWith(QLatin1String("damaged file: ")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSqlite2Exchange)
#include "tst_sqlite2exchange.moc"
