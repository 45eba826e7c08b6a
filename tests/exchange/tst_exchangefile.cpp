/*
 * Tests ExchangeFile, which exports a category's products and items into a separate SQLite file
 * holding one produkt and one item table, and imports such a file into a new category. Exports
 * call exportCategory with the fixture database, a RecordingUi and testText. Imports either open
 * the file with OpenExchangeSource and hand that reader to ImportExchangeFile, or use FakeSource
 * to feed rows directly. RecordingUi collects shown texts in plain and messages, which the tests
 * compare to prove which errors were reported. itemsOf turns every item column into one text per
 * item, so a whole category can be compared before and after a round trip.
 */
#include "../store/storefixture.h"
#include "core/app/textids.h"
#include "core/exchange/exchangefile.h"
#include "core/exchange/exchangesource.h"
#include "support/recordingui.h"

#include <QFile>
#include <QtTest>

using namespace bidlark;

namespace {

// Rows given by the test instead of a file: the import works on the reader's rows only.
class FakeSource final : public ExchangeSource
{
public:
    QList<ExchangeProduct> productRows;
    QHash<QString, QList<QStringList>> itemRows; // by product name, 30 values each
    // Makes products() fail, so the import has to report error() instead of reading rows.
    bool productsFail = false;

    bool products(QList<ExchangeProduct> *out) override
    {
        if (productsFail)
            return false;
        *out = productRows;
        return true;
    }
    // Hands over the rows stored for name one by one and stops early once the callback returns
    // true. An unknown name gives no rows, and the call always reports success.
    bool items(const QString &name, const std::function<bool(const QStringList &)> &row) override
    {
        for (const QStringList &values : itemRows.value(name))
            if (row(values))
                break;
        return true;
    }
    // A fixed text that productsUnreadable expects to see shown.
    QString error() const override { return QStringLiteral("no such table: produkt"); }
};

// Builds a full 30-value item row of empty texts and fills positions 0, 1 and 3 with the number,
// title and price. badRows relies on this order when it checks which numbers and prices were
// stored.
QStringList itemValues(const QString &nummer, const QString &preis, const QString &title)
{
    QStringList v;
    for (int i = 0; i < 30; ++i)
        v << QString();
    v[0] = nummer;
    v[1] = title;
    v[3] = preis;
    return v;
}

} // namespace

class TestExchangeFile : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Collects the texts the code under test shows. init clears it, so each test sees only its
    // own.
    RecordingUi ui;
    qint64 m_cameras = 0;

    QString idb(const QString &name = QStringLiteral("cameras.idb")) const { return fx.dir->filePath(name); }

    ExchangeFile::ExportResult exportCategory(qint64 id, const QString &file)
    {
        return ExchangeFile::exportCategory(fx.db, ui, testText, id, file);
    }

    // When the file cannot be opened as an exchange source, logs a warning and returns a default
    // ImportResult.
    ExchangeFile::ImportResult importFile(const QString &file, const QString &name = QStringLiteral(" Import-1"))
    {
        QString error;
        auto source = OpenExchangeSource(file, &error);
        if (!source) {
            qWarning("cannot open %s: %s", qPrintable(file), qPrintable(error));
            return {};
        }
        return ExchangeFile::ImportExchangeFile(fx.db, ui, testText, *source, name);
    }

    // Every item column but the ids, ordered by number then title, one text per item.
    QStringList itemsOf(const QString &where)
    {
        // produkt_id is left out because imported items point to new product ids.
        QStringList columns = ExchangeItemColumns();
        columns.removeOne(QStringLiteral("produkt_id"));
        QStringList out;
        // For columns a and b, the join gives "a || '|' || ifnull(b". The replace adds ", '<N>')"
        // before each separator, and prepend and append complete it to "ifnull(a, '<N>') || '|' ||
        // ifnull(b, '<N>') from ...". This way NULL shows as <N> and all columns land in one text.
        fx.db.exec(QStringLiteral("select ") + columns.join(QStringLiteral(" || '|' || ifnull(")).replace(
                       QStringLiteral(" || '|' || ifnull("), QStringLiteral(", '<N>') || '|' || ifnull("))
                       .prepend(QStringLiteral("ifnull("))
                       .append(QStringLiteral(", '<N>') from item i, produkt p where i.produkt_id = p.id and "))
                       + where + QStringLiteral(" order by i.nummer, i.bezeichnung"),
                   [&](const SqlRow &r) {
                       out << r.text(0);
                       return false;
                   });
        return out;
    }

private slots:
    // The fixture is opened before each test, and a category named Cameras is created as the
    // export source.
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        m_cameras = fx.category(QStringLiteral("Cameras"));
    }

    // The file holds exactly the two tables, created by their statements as they stand.
    void fileLayout()
    {
        fx.item(fx.product(QStringLiteral("Nikon"), m_cameras), 1);
        QVERIFY(exportCategory(m_cameras, idb()).ok);
        Database x;
        QVERIFY(x.open(idb()));
        // Two entries mean the two tables and no index or other object.
        QCOMPARE(x.scalar(QStringLiteral("select count(*) from sqlite_master")), QStringLiteral("2"));
        // SQLite keeps the statement's text, writing its first two words in capitals
        QCOMPARE(x.scalar(QStringLiteral("select sql from sqlite_master where name = 'item'")).toLower(),
                 ExchangeFile::createItemTable().toLower());
        QCOMPARE(x.scalar(QStringLiteral("select sql from sqlite_master where name = 'produkt'")),
                 QStringLiteral("CREATE TABLE produkt (name char(80), url char(255))"));
        // In the file, an item's produkt_id holds its product's name, not a number.
        QCOMPARE(x.scalar(QStringLiteral("select produkt_id from item")), QStringLiteral("Nikon"));
        // The export leaves no journal and no other file with the same name prefix behind.
        QVERIFY(!QFileInfo::exists(idb() + QStringLiteral("-journal")));
        QCOMPARE(QDir(fx.dir->path()).entryList({QStringLiteral("cameras.idb*")}, QDir::Files),
                 QStringList{QStringLiteral("cameras.idb")});
    }

    // Export and import carry every column: an apostrophe in a product's name, an empty
    // bookmark address, NULL texts (as empty ones), long texts.
    void roundTrip()
    {
        const qint64 nikon = fx.product(QStringLiteral("Nikon's best"), m_cameras, QStringLiteral("http://x/?a='1'"));
        const qint64 canon = fx.product(QStringLiteral("Canon"), m_cameras); // url NULL
        StoreFixture::Item i;
        // A number beyond 32 bits, to check that it survives as an integer.
        i.nummer = 4000000000123;
        i.title = QStringLiteral("Camera's \"case\" <b> ; ä");
        i.price = 12.5;
        fx.item(nikon, i);
        fx.db.exec(QStringLiteral("update item set bodytext = 'line 1\nline 2', bemerkung = 'note', reserved_10 = "
                                  "'r10' where nummer = 4000000000123"));
        i.nummer = 2;
        i.title = QStringLiteral("Plain");
        fx.item(canon, i);
        fx.db.exec(QStringLiteral("update item set bodytext = NULL where nummer = 2"));
        // An item in another category, which must not be exported, so the counts below stay at 2.
        fx.item(fx.product(QStringLiteral("Elsewhere"), fx.category(QStringLiteral("Other"))), 3);

        const auto out = exportCategory(m_cameras, idb());
        QVERIFY(out.ok);
        QCOMPARE(out.products, 2);
        QCOMPARE(out.items, 2);
        QVERIFY2(ui.plain.isEmpty(), qPrintable(ui.plain.join(QLatin1Char('\n'))));

        const auto in = importFile(idb(), QStringLiteral(" Import-today"));
        QVERIFY(in.ok);
        QCOMPARE(in.products, 2);
        QCOMPARE(in.items, 2);
        QCOMPARE(in.skipped, 0);
        QVERIFY2(ui.plain.isEmpty(), qPrintable(ui.plain.join(QLatin1Char('\n'))));
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie where id = %1").arg(in.categoryId)),
                 QStringList{QStringLiteral(" Import-today")});
        QCOMPARE(fx.column(QStringLiteral("select name || '=' || url from produkt where kat_id = %1 order by name")
                               .arg(in.categoryId)),
                 (QStringList{QStringLiteral("Canon="), QStringLiteral("Nikon's best=http://x/?a='1'")}));

        // NULL comes back as an empty text; everything else as it was
        QStringList before = itemsOf(QStringLiteral("p.kat_id = %1").arg(m_cameras));
        before.replaceInStrings(QStringLiteral("<N>"), QString());
        QCOMPARE(itemsOf(QStringLiteral("p.kat_id = %1").arg(in.categoryId)), before);
        // nummer must stay integer and preis real. Item 2's bodytext, set to NULL in the source,
        // reads back through ifnull as an empty text, hence "integerreal" with nothing after it.
        QCOMPARE(fx.column(QStringLiteral("select typeof(nummer) || typeof(preis) || ifnull(bodytext, 'NULL') "
                                          "from item i, produkt p where i.produkt_id = p.id and p.kat_id = %1 "
                                          "order by nummer")
                               .arg(in.categoryId)),
                 (QStringList{QStringLiteral("integerreal"), QStringLiteral("integerrealline 1\nline 2")}));
    }

    // Items are matched by their product's name: two products of one name each get the items
    // of both.
    void twoProductsWithOneName()
    {
        fx.item(fx.product(QStringLiteral("Lens"), m_cameras), 1);
        fx.item(fx.product(QStringLiteral("Lens"), m_cameras), 2);
        QVERIFY(exportCategory(m_cameras, idb()).ok);
        const auto in = importFile(idb());
        QVERIFY(in.ok);
        QCOMPARE(in.products, 2);
        // Each of the two imported Lens products receives the items of both, 2 × 2 = 4.
        QCOMPARE(in.items, 4);
        QCOMPARE(fx.column(QStringLiteral("select group_concat(i.nummer) from produkt p, item i where "
                                          "i.produkt_id = p.id and p.kat_id = %1 group by p.id")
                               .arg(in.categoryId)),
                 (QStringList{QStringLiteral("1,2"), QStringLiteral("1,2")}));
    }

    // Importing twice gives two categories and every item twice.
    void importTwice()
    {
        fx.item(fx.product(QStringLiteral("Nikon"), m_cameras), 1);
        QVERIFY(exportCategory(m_cameras, idb()).ok);
        const auto a = importFile(idb(), QStringLiteral(" Import-1"));
        const auto b = importFile(idb(), QStringLiteral(" Import-2"));
        QVERIFY(a.ok && b.ok);
        QVERIFY(a.categoryId != b.categoryId);
        // Three categories: Cameras plus two import categories. Item 1 exists once in the original
        // and once in each import.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie")), 3);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where nummer = 1")), 3);
    }

    // A category without products still gives a file of the two tables.
    void emptyCategory()
    {
        const auto out = exportCategory(m_cameras, idb());
        QVERIFY(out.ok);
        QCOMPARE(out.products, 0);
        const auto in = importFile(idb());
        QVERIFY(in.ok);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt where kat_id = %1").arg(in.categoryId)), 0);
        QVERIFY(ui.plain.isEmpty());
    }

    // Exporting into an existing file replaces it completely.
    void existingFileReplaced()
    {
        {
            // The scope closes this connection before the export replaces the file.
            Database old;
            QVERIFY(old.open(idb()));
            old.exec(QStringLiteral("create table other (x)"));
            old.exec(QStringLiteral("create table produkt (name, url)"));
            old.exec(QStringLiteral("insert into produkt values ('old', '')"));
        }
        fx.product(QStringLiteral("Nikon"), m_cameras);
        QVERIFY(exportCategory(m_cameras, idb()).ok);
        Database x;
        QVERIFY(x.open(idb()));
        // Only item and produkt remain, so the extra table and the old row are gone.
        QCOMPARE(x.scalar(QStringLiteral("select group_concat(name) from sqlite_master")),
                 QStringLiteral("item,produkt"));
        QCOMPARE(x.scalar(QStringLiteral("select group_concat(name) from produkt")), QStringLiteral("Nikon"));
    }

    // The program's own database is never overwritten by an export.
    void ownDatabaseRefused()
    {
        fx.item(fx.product(QStringLiteral("Nikon"), m_cameras), 1);
        // Targeting the fixture's own file is refused with the ExchangeIsDatabase message, and the
        // items stay untouched.
        QVERIFY(!exportCategory(m_cameras, fx.db.fileName()).ok);
        QCOMPARE(ui.messages, QStringList{testText(TextId::ExchangeIsDatabase)});
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 1);
    }

    // A failed export leaves an existing file as it was.
    void failedExportKeepsOldFile()
    {
        QFile old(idb());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Dropping the item table makes the export fail.
        fx.db.exec(QStringLiteral("drop table item"));
        fx.product(QStringLiteral("Nikon"), m_cameras);
        QVERIFY(!exportCategory(m_cameras, idb()).ok);
        QCOMPARE(ui.plain.size(), 1); // SQLite's text about the missing table
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // No temporary or journal file with the same prefix is left beside the old file.
        QCOMPARE(QDir(fx.dir->path()).entryList({QStringLiteral("cameras.idb*")}, QDir::Files).size(), 1);
    }

    void folderMissing()
    {
        QVERIFY(!exportCategory(m_cameras, fx.dir->filePath(QStringLiteral("no/such/x.idb"))).ok);
        // A target inside a folder that does not exist fails with the cannot-open text.
        QCOMPARE(ui.plain, QStringList{testText(TextId::DatabaseCannotOpen)});
    }

    // Files that are no exchange files: nothing opens them, or the import leaves the empty
    // category and says why. Nothing crashes on a damaged file.
    void notAnExchangeFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QTest::newRow("text") << QByteArray("just some text\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // 16 bytes: the SQLite header text including its terminating zero, with nothing after it.
        QTest::newRow("header only") << QByteArray("SQLite format 3\0", 16) << false;
        QByteArray garbage("SQLite format 3\0", 16);
        // Adds 4000 bytes of a fixed pattern, the same in every run.
        for (int i = 0; i < 4000; ++i)
            garbage += char(i * 37 % 251);
        QTest::newRow("header and garbage") << garbage << false;
    }
    void notAnExchangeFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        QFile f(idb());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString error;
        auto source = OpenExchangeSource(idb(), &error);
        // In every row the file must not open, an error must be given, and no category may be
        // created.
        QCOMPARE(source != nullptr, opens);
        QVERIFY(!error.isEmpty());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie")), 1);
    }

    void missingFileNotCreated()
    {
        QString error;
        QVERIFY(!OpenExchangeSource(idb(), &error));
        QVERIFY(!error.isEmpty());
        // Trying to open a missing file must not create it.
        QVERIFY(!QFileInfo::exists(idb()));
    }

    // A database without the exchange tables: the new category stays empty, the reason is shown.
    void databaseWithoutProducts()
    {
        {
            Database other;
            QVERIFY(other.open(idb()));
            other.exec(QStringLiteral("create table something (x)"));
        }
        const auto in = importFile(idb());
        // The import still counts as done: the category exists but stays empty, and one shown text
        // names the missing table.
        QVERIFY(in.ok);
        QVERIFY(in.categoryId > 0);
        QCOMPARE(in.products, 0);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt where kat_id = %1").arg(in.categoryId)), 0);
        QCOMPARE(ui.plain.size(), 1);
        QVERIFY2(ui.plain.first().contains(QStringLiteral("produkt")), qPrintable(ui.plain.first()));
    }

    // A file whose item pages are damaged: the error is shown, nothing crashes.
    void damagedItemPages()
    {
        const qint64 p = fx.product(QStringLiteral("Nikon"), m_cameras);
        StoreFixture::Item i;
        i.title = QString(3000, QLatin1Char('x'));
        // 200 items with 3000-character titles make the file larger than 50000 bytes, so its
        // second half holds item pages.
        for (int n = 1; n <= 200; ++n) {
            i.nummer = n;
            fx.item(p, i);
        }
        QVERIFY(exportCategory(m_cameras, idb()).ok);
        QFile f(idb());
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        QVERIFY(size > 50000);
        f.seek(size / 2);
        // Overwrites the second half of the file with 0xA5 bytes.
        f.write(QByteArray(int(size / 2), '\xA5'));
        f.close();
        const auto in = importFile(idb());
        // The result itself is not checked. An error must have been shown, and the program's own
        // database must pass its integrity check.
        Q_UNUSED(in);
        QVERIFY(!ui.plain.isEmpty());
        QCOMPARE(fx.count(QStringLiteral("pragma integrity_check")), 0); // "ok" reads as 0
        QCOMPARE(fx.db.scalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }

    // Rows from any reader: an item whose number or price is no number is skipped and named; a
    // product that cannot be inserted takes its items with it (they never land in the product
    // inserted before).
    void badRows()
    {
        // The trigger makes every insert of a product named bad fail with the text "product
        // refused".
        fx.db.exec(QStringLiteral("create trigger refuse before insert on produkt when new.name = 'bad' "
                                  "begin select raise(abort, 'product refused'); end"));
        FakeSource source;
        source.productRows = {{QStringLiteral("good"), QString()}, {QStringLiteral("bad"), QString()}};
        // Of the five rows for good, 1 and " 5 " with price 1e2 are stored. The empty number, the
        // missing price and the number followed by SQL text are skipped, giving items 2 and
        // skipped 3.
        source.itemRows[QStringLiteral("good")] = {
            itemValues(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("ok")),
            itemValues(QString(), QStringLiteral("5"), QStringLiteral("no number")),
            itemValues(QStringLiteral("3"), QString(), QStringLiteral("no price")),
            itemValues(QStringLiteral("4); delete from item; --"), QStringLiteral("5"), QStringLiteral("sneaky")),
            itemValues(QStringLiteral(" 5 "), QStringLiteral("1e2"), QStringLiteral("blanks"))};
        source.itemRows[QStringLiteral("bad")] = {itemValues(QStringLiteral("9"), QStringLiteral("5"), QString())};
        const auto in = ExchangeFile::ImportExchangeFile(fx.db, ui, testText, source, QStringLiteral(" Import-x"));
        QVERIFY(in.ok);
        QCOMPARE(in.products, 1);
        QCOMPARE(in.items, 2);
        QCOMPARE(in.skipped, 3);
        // One shown text for the refused product, and one message for each of the three skipped
        // items.
        QCOMPARE(ui.plain, QStringList{QStringLiteral("product refused")});
        QCOMPARE(ui.messages.size(), 3);
        // 1e2 is stored as 100.0, and both prices are stored as real.
        QCOMPARE(fx.column(QStringLiteral("select nummer || ':' || preis || ':' || typeof(preis) from item "
                                          "order by nummer")),
                 (QStringList{QStringLiteral("1:5.0:real"), QStringLiteral("5:100.0:real")}));
    }

    void productsUnreadable()
    {
        FakeSource source;
        source.productsFail = true;
        const auto in = ExchangeFile::ImportExchangeFile(fx.db, ui, testText, source, QStringLiteral(" Import-x"));
        QVERIFY(in.ok);
        // The import category is created even though the products cannot be read, giving Cameras
        // plus one.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie")), 2);
        QCOMPARE(ui.plain, QStringList{QStringLiteral("no such table: produkt")});
    }

    void importCategoryName_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        // The name is a leading blank, Import- and the time as dd.MM.yy HH:mm:ss under the German
        // locale. At exactly midnight the time part is left out.
        QTest::newRow("time") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << " Import-05.03.24 14:07:09";
        QTest::newRow("midnight") << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << " Import-05.03.24";
    }
    void importCategoryName()
    {
        QFETCH(QDateTime, now);
        QTEST(ExchangeFile::importCategoryName(now, QLocale(QStringLiteral("de_DE"))), "name");
    }
};

QTEST_GUILESS_MAIN(TestExchangeFile)
#include "tst_exchangefile.moc"
