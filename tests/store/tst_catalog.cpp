/*
 * Tests Catalog against a new StoreFixture database for each test: init reopens the database,
 * resets the RecordingUi to answer Yes, and builds a fresh Catalog that uses testText for its
 * texts. Each test writes rows directly through the fixture, calls Catalog, and then checks both
 * the tables and what the UI recorded: the questions asked, the message boxes with their flags,
 * and the plain error texts. WritingUi replaces the recorder where a test must show that an error
 * appears only after its transaction has ended. The data-driven tests pair each _data table with
 * QFETCH in the test of the same name.
 */
#include "core/store/catalog.h"
#include "storefixture.h"
#include "support/recordingui.h"

#include <QtTest>

using namespace bidlark;

// Runs a write of its own whenever an error shows, as a job of the window does while a message
// box runs the event loop, and notes whether that write lasted.
class WritingUi final : public bidlark::UserInterface
{
public:
    // Must be set before any plain message arrives, because showPlainMessage uses it without a
    // check.
    bidlark::Database *db = nullptr;
    QStringList plain;
    int writes = 0;
    int insideTransaction = 0; // boxes shown while a transaction was open

    // Answers Yes to yes/no boxes and OK to the rest, so no question stops a command.
    int showMessageBox(const QString &, const QString &, int flags) override
    {
        return (flags & bidlark::MbYesNo) ? bidlark::IdYes : bidlark::IdOk;
    }
    void showPlainMessage(const QString &text) override
    {
        plain << text;
        // SQLite refuses a begin while a transaction is open, so a begin that succeeds proves none
        // was open; it is rolled back at once. A begin that fails is counted as a message shown
        // inside a transaction.
        if (db->exec(QStringLiteral("begin")))
            db->exec(QStringLiteral("rollback"));
        else
            ++insideTransaction;
        // The write a job makes while the box is open; it is counted only if it succeeds, and the
        // test also checks that the row is still there afterwards.
        if (db->exec(QStringLiteral("insert into kategorie (name) values ('written meanwhile')")))
            ++writes;
    }
};

class TestCatalog : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    RecordingUi ui;
    std::unique_ptr<Catalog> catalog;

private slots:
    // The fixture is reopened before the Catalog is built, so every test starts with an empty
    // database, a cleared recorder that answers Yes, and a Catalog on the new connection.
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        ui.answer = IdYes;
        fx.db.setUserInterface(&ui);
        catalog = std::make_unique<Catalog>(fx.db, ui, testText);
    }

    // Drops the Catalog before the next init reopens the database it was built on.
    void cleanup() { catalog.reset(); }

    // Cameras is inserted before Audio, and Zeiss before Leica, so the id order is the reverse of
    // the name order; getting Audio first with id a, and Leica before Zeiss, shows that the reads
    // sort by name.
    void treeIsReadOrderedByName()
    {
        QVERIFY(catalog->categories().isEmpty());
        const qint64 b = fx.category(QStringLiteral("Cameras"));
        const qint64 a = fx.category(QStringLiteral("Audio"));
        fx.product(QStringLiteral("Zeiss"), b);
        fx.product(QStringLiteral("Leica"), b);
        fx.product(QStringLiteral("Other"), a);
        const auto cats = catalog->categories();
        QCOMPARE(cats.size(), 2);
        QCOMPARE(cats[0].name, QStringLiteral("Audio"));
        QCOMPARE(cats[0].id, a);
        const auto prods = catalog->products(b);
        QCOMPARE(prods.size(), 2);
        QCOMPARE(prods[0].name, QStringLiteral("Leica"));
        QCOMPARE(prods[1].name, QStringLiteral("Zeiss"));
    }

    // Quotes in names have to survive insert, rename and lookup; an empty plain list means no
    // statement failed along the way.
    void namesWithApostrophesWork()
    {
        const QString name = QStringLiteral("Collector's 'best'");
        const qint64 k = catalog->newCategory(name);
        QVERIFY(k > 0);
        const qint64 p = catalog->newProduct(name, k);
        QVERIFY(p > 0);
        QVERIFY(catalog->renameCategory(k, QStringLiteral("O'Brien")));
        QVERIFY(catalog->renameProduct(p, QStringLiteral("Dave's lens")));
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie")), QStringList{QStringLiteral("O'Brien")});
        QCOMPARE(fx.column(QStringLiteral("select name from produkt")), QStringList{QStringLiteral("Dave's lens")});
        QCOMPARE(catalog->FindOrCreateProduct(k, QStringLiteral("Dave's lens")), p);
        QVERIFY(ui.plain.isEmpty());
    }

    // A name holding what arg() would take for a placeholder goes in as typed, through every
    // operation that writes or finds a name.
    void namesAreNeverPlaceholders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("%2 in the name") << QStringLiteral("100%2 cotton");
        QTest::newRow("%1 in the name") << QStringLiteral("50%1 off");
        QTest::newRow("localised placeholder") << QStringLiteral("%L1 lens");
        QTest::newRow("double percent") << QStringLiteral("100%% wool");
        QTest::newRow("placeholders only") << QStringLiteral("%1%2%3%99");
        QTest::newRow("printf conversions") << QStringLiteral("%s %d");
        QTest::newRow("apostrophes") << QStringLiteral("O'Neil's '%1'");
        QTest::newRow("backslashes") << QStringLiteral("C:\\lenses\\%1\\");
    }

    // The renamed text adds " %2", so it also holds a placeholder. "Other" is created first, with
    // a lower id than k, and must keep its name through the renames and lookups below.
    void namesAreNeverPlaceholders()
    {
        QFETCH(QString, name);
        const QString renamed = name + QStringLiteral(" %2");
        const qint64 other = fx.category(QStringLiteral("Other"));
        const qint64 k = catalog->newCategory(name);
        QVERIFY(k > 0);
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie where id = %1").arg(k)), QStringList{name});
        const qint64 p = catalog->newProduct(name, k);
        QVERIFY(p > 0);
        QCOMPARE(fx.column(QStringLiteral("select name from produkt where id = %1").arg(p)), QStringList{name});
        QCOMPARE(fx.count(QStringLiteral("select kat_id from produkt where id = %1").arg(p)), k);

        QVERIFY(catalog->renameCategory(k, renamed));
        QVERIFY(catalog->renameProduct(p, renamed));
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie where id = %1").arg(k)), QStringList{renamed});
        QCOMPARE(fx.column(QStringLiteral("select name from produkt where id = %1").arg(p)), QStringList{renamed});
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie where id = %1").arg(other)),
                 QStringList{QStringLiteral("Other")});

        // The lookup works per category: the renamed name finds p in k, while the original name in
        // Other creates one product, and a second call finds that product again.
        QCOMPARE(catalog->FindOrCreateProduct(k, renamed), p);
        const qint64 created = catalog->FindOrCreateProduct(other, name);
        QVERIFY(created > 0 && created != p);
        QCOMPARE(catalog->FindOrCreateProduct(other, name), created);
        QCOMPARE(fx.column(QStringLiteral("select name from produkt where id = %1").arg(created)), QStringList{name});

        // the automatic move names the new product after the old one
        StoreFixture::Item i;
        i.nummer = 1;
        i.seller = name;
        fx.item(p, i);
        // Seller automove on item 1 moves it to a new product named "<product> (<seller>)". For
        // the row "%s %d", p is "%s %d %2" and the target is "%s %d %2 (%s %d)".
        QCOMPARE(catalog->automove(AutomoveBy::Seller, {QStringLiteral("1")}), 1);
        const QString moved = renamed + QStringLiteral(" (") + name + QLatin1Char(')');
        QCOMPARE(fx.column(QStringLiteral("select p.name from item i, produkt p where i.produkt_id = p.id")),
                 QStringList{moved});

        // and the questions quote it as it is
        const qint64 target = catalog->FindOrCreateProduct(k, moved);
        QVERIFY(catalog->deleteProduct(target, moved));
        QCOMPARE(ui.questions.last(), QStringLiteral("Delete product %1 with 1 items?").arg(moved));
        // Only item 2 is left in k once the target has gone, so the category question says 1 item,
        // and afterwards only Other remains.
        fx.item(p, 2);
        QVERIFY(catalog->deleteCategory(k, renamed));
        QCOMPARE(ui.questions.last(), QStringLiteral("Delete category %1 with 1 items?").arg(renamed));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie")), 1);
        QVERIFY2(ui.plain.isEmpty(), qPrintable(ui.plain.join(QLatin1Char('\n'))));
    }

    // A category or product without a name would be a nameless node: refused, with a word why.
    void emptyNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral(" ");
        QTest::newRow("white space") << QStringLiteral("\t \n");
    }

    // All four calls are refused without touching the tables, and each one shows one error box
    // with text 4150 and MbError; none of them writes a plain message.
    void emptyNamesAreRefused()
    {
        QFETCH(QString, name);
        const qint64 k = fx.category(QStringLiteral("Cameras"));
        const qint64 p = fx.product(QStringLiteral("Nikon"), k);
        QCOMPARE(catalog->newCategory(name), qint64(0));
        QCOMPARE(catalog->newProduct(name, k), qint64(0));
        QVERIFY(!catalog->renameCategory(k, name));
        QVERIFY(!catalog->renameProduct(p, name));
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie")), QStringList{QStringLiteral("Cameras")});
        QCOMPARE(fx.column(QStringLiteral("select name from produkt")), QStringList{QStringLiteral("Nikon")});
        QCOMPARE(ui.messages, QStringList(4, QStringLiteral("text 4150")));
        QCOMPARE(ui.flags, QList<int>(4, int(MbError)));
        QVERIFY(ui.plain.isEmpty());
        // a name with blanks around it is a name
        QVERIFY(catalog->renameProduct(p, QStringLiteral(" Nikon F ")));
        QCOMPARE(fx.column(QStringLiteral("select name from produkt")), QStringList{QStringLiteral(" Nikon F ")});
    }

    // The category insert leaves row id 1 on the connection. With produkt dropped, newProduct has
    // to report 0 rather than that stale id, and show one plain error naming the table.
    void failedInsertGivesNoId()
    {
        // an earlier insert leaves its row id on the connection
        fx.category(QStringLiteral("Existing"));
        fx.db.exec(QStringLiteral("drop table produkt"));
        QCOMPARE(catalog->newProduct(QStringLiteral("P"), 1), qint64(0));
        QCOMPARE(ui.plain.size(), 1);
        QVERIFY(ui.plain.first().contains(QStringLiteral("produkt")));
    }

    // With zero items no question is asked, so even the answer No deletes the product.
    void deleteProduct_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("questions");
        QTest::newRow("3 items, Yes") << 3 << int(IdYes) << true << 1;
        QTest::newRow("3 items, No deletes nothing") << 3 << int(IdNo) << false << 1;
        QTest::newRow("empty product: no question") << 0 << int(IdNo) << true << 0;
    }

    // Canon with item 999 must always survive. For 3 items and Yes, 1 product and 1 item remain;
    // for No, 2 products and 4 items.
    void deleteProduct()
    {
        QFETCH(int, items);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        QFETCH(int, questions);
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("Nikon"), k);
        const qint64 other = fx.product(QStringLiteral("Canon"), k);
        for (int i = 0; i < items; ++i)
            fx.item(p, 100 + i);
        fx.item(other, 999);
        ui.answer = answer;
        QCOMPARE(catalog->deleteProduct(p, QStringLiteral("Nikon")), deleted);
        QCOMPARE(ui.questions.size(), questions);
        if (questions)
            QCOMPARE(ui.questions.first(), QStringLiteral("Delete product Nikon with 3 items?"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt")), deleted ? 1 : 2);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), deleted ? 1 : items + 1);
    }

    // The question counts items over every product of the category: 1 in A plus 2 in B gives 3,
    // and item 4 under Keep is neither counted nor deleted.
    void deleteCategoryRemovesItemsProductsAndCategory()
    {
        const qint64 k = fx.category(QStringLiteral("Cameras"));
        const qint64 keep = fx.category(QStringLiteral("Keep"));
        const qint64 p1 = fx.product(QStringLiteral("A"), k);
        const qint64 p2 = fx.product(QStringLiteral("B"), k);
        const qint64 p3 = fx.product(QStringLiteral("C"), keep);
        fx.item(p1, 1);
        fx.item(p2, 2);
        fx.item(p2, 3);
        fx.item(p3, 4);
        QVERIFY(catalog->deleteCategory(k, QStringLiteral("Cameras")));
        QCOMPARE(ui.questions, QStringList{QStringLiteral("Delete category Cameras with 3 items?")});
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie")), QStringList{QStringLiteral("Keep")});
        QCOMPARE(fx.column(QStringLiteral("select name from produkt")), QStringList{QStringLiteral("C")});
        QCOMPARE(fx.column(QStringLiteral("select nummer from item")), QStringList{QStringLiteral("4")});
    }

    // A statement failing half-way leaves everything as it was.
    void deleteIsAllOrNothing()
    {
        const qint64 k = fx.category(QStringLiteral("Cameras"));
        const qint64 p = fx.product(QStringLiteral("A"), k);
        fx.item(p, 1);
        // the last statement (delete from produkt) fails
        fx.db.exec(QStringLiteral("create trigger stop before delete on produkt begin select raise(abort, 'locked'); end"));
        // The plain message is exactly the text of the trigger's raise, and the item count of 1
        // shows that the deletes before the failing one were undone too.
        QVERIFY(!catalog->deleteCategory(k, QStringLiteral("Cameras")));
        QCOMPARE(ui.plain, QStringList{QStringLiteral("locked")});
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie")), 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 1);
        QVERIFY(!catalog->deleteProduct(p, QStringLiteral("A")));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 1);
        // and the connection is usable again: no transaction left open
        QVERIFY(fx.db.exec(QStringLiteral("begin")));
        QVERIFY(fx.db.exec(QStringLiteral("rollback")));
    }

    // An error inside a transaction shows only once the transaction has ended, so a write made
    // while its box is open (an update run's answer) is neither rolled back nor left hanging.
    void errorsShowAfterTheTransaction_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("command");
        QTest::newRow("delete product") << QStringLiteral("before delete on item") << QStringLiteral("product");
        QTest::newRow("delete category") << QStringLiteral("before delete on produkt")
                                         << QStringLiteral("category");
        QTest::newRow("automove") << QStringLiteral("before update on item") << QStringLiteral("automove");
    }

    // Each row puts the aborting trigger on the table its command writes. Both the database and
    // the local Catalog get the WritingUi, whose message then makes a write of its own.
    void errorsShowAfterTheTransaction()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, command);
        const qint64 k = fx.category(QStringLiteral("Cameras"));
        const qint64 p = fx.product(QStringLiteral("Nikon"), k);
        fx.item(p, 1);
        QVERIFY(fx.db.exec(QStringLiteral("create trigger stop %1 begin select raise(abort, 'locked'); end").arg(trigger)));
        WritingUi writing;
        writing.db = &fx.db;
        fx.db.setUserInterface(&writing);
        Catalog c(fx.db, writing, testText);
        if (command == QLatin1String("product"))
            QVERIFY(!c.deleteProduct(p, QStringLiteral("Nikon")));
        else if (command == QLatin1String("category"))
            QVERIFY(!c.deleteCategory(k, QStringLiteral("Cameras")));
        else
            QCOMPARE(c.automove(AutomoveBy::Seller, {QStringLiteral("1")}), 0);
        // Restores the recorder before the local WritingUi is destroyed at the end of the test.
        fx.db.setUserInterface(&ui);
        QCOMPARE(writing.plain, QStringList{QStringLiteral("locked")});
        // Zero boxes inside a transaction, one successful write that is still in the table, and
        // the item still on p together show that the error was shown after the rollback and that
        // the failed command changed nothing.
        QCOMPARE(writing.insideTransaction, 0);
        QCOMPARE(writing.writes, 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie where name = 'written meanwhile'")), 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(p)), 1);
        QVERIFY(fx.db.exec(QStringLiteral("begin")));
        QVERIFY(fx.db.exec(QStringLiteral("rollback")));
    }

    // A commit that fails undoes the moves: the count says so.
    void automoveWhoseCommitFailsMovesNothing()
    {
        const qint64 k = fx.category(QStringLiteral("Cameras"));
        const qint64 nikon = fx.product(QStringLiteral("Nikon"), k);
        fx.item(nikon, 1);
        // a deferred foreign key that a moved item breaks: the commit refuses
        QVERIFY(fx.db.exec(QStringLiteral("pragma foreign_keys = on")));
        QVERIFY(fx.db.exec(QStringLiteral(
            "create table moved (k references kategorie(id) deferrable initially deferred)")));
        QVERIFY(fx.db.exec(QStringLiteral("create trigger note after update on item begin "
                                          "insert into moved values (999); end")));
        // The default seller is hans, so automove creates "Nikon (hans)" and moves item 1 before
        // the commit fails. The product count of 1 shows that the new product was undone as well
        // as the move.
        QCOMPARE(catalog->automove(AutomoveBy::Seller, {QStringLiteral("1")}), 0);
        QCOMPARE(ui.plain.size(), 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(nikon)), 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt")), 1);
        QVERIFY(fx.db.exec(QStringLiteral("begin")));
        QVERIFY(fx.db.exec(QStringLiteral("rollback")));
    }

    // The same name in k2 creates a second product, and a repeat call finds it, so two products
    // remain; with the table dropped, the lookup returns 0.
    void findOrCreateProduct()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 k2 = fx.category(QStringLiteral("K2"));
        const qint64 existing = fx.product(QStringLiteral("Nikon"), k);
        QCOMPARE(catalog->FindOrCreateProduct(k, QStringLiteral("Nikon")), existing);
        const qint64 created = catalog->FindOrCreateProduct(k2, QStringLiteral("Nikon"));
        QVERIFY(created > 0 && created != existing);
        QCOMPARE(catalog->FindOrCreateProduct(k2, QStringLiteral("Nikon")), created);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt")), 2);
        fx.db.exec(QStringLiteral("drop table produkt"));
        QCOMPARE(catalog->FindOrCreateProduct(k, QStringLiteral("X")), qint64(0));
    }

    // A product has a bookmark when its url is not NULL, even if it is empty; a category has
    // bookmarks when any of its products has one.
    void bookmarks()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 plain = fx.product(QStringLiteral("A"), k);
        QVERIFY(!catalog->productHasBookmark(plain));
        QVERIFY(!catalog->categoryHasBookmarks(k));
        const qint64 marked = fx.product(QStringLiteral("B"), k, QStringLiteral("")); // empty, not NULL
        QVERIFY(catalog->productHasBookmark(marked));
        QVERIFY(catalog->categoryHasBookmarks(k));
    }

    void moveAndDeleteItems()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 a = fx.product(QStringLiteral("A"), k);
        const qint64 b = fx.product(QStringLiteral("B"), k);
        fx.item(a, 11);
        fx.item(a, 12);
        fx.item(b, 12); // the same number stored twice: both rows move
        // Moving 11 to b and then 11 and 12 to a gathers every row with those numbers, both 12s
        // included, in a: 3 rows.
        QVERIFY(catalog->moveItems(b, {QStringLiteral("11")}));
        QVERIFY(catalog->moveItems(a, {QStringLiteral("11"), QStringLiteral("12")}));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(a)), 3);

        ui.answer = IdNo;
        // The question counts the numbers given, 2, not the 3 rows they match. A single number
        // uses the one-item text with the number in parentheses, "(12)", and deletes both of its
        // rows, leaving 11.
        QVERIFY(!catalog->deleteItems({QStringLiteral("11"), QStringLiteral("12")}));
        QCOMPARE(ui.questions, QStringList{QStringLiteral("Delete 2 items?")});
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 3);
        ui.answer = IdYes;
        QVERIFY(catalog->deleteItems({QStringLiteral("12")}));
        QCOMPARE(ui.questions.last(), QStringLiteral("Delete item (12)?"));
        QCOMPARE(fx.column(QStringLiteral("select nummer from item")), QStringList{QStringLiteral("11")});
        // a number that is not one cannot change the statement
        QVERIFY(catalog->deleteItems({QStringLiteral("1) or (1=1")}));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 1);
    }

    // One question (text 1327) covers the whole run. The new products stay in Cameras, and sorting
    // by name puts "Nikon (O'Neil)" before "Nikon (hans)" because capital O sorts before lowercase
    // h.
    void automoveBySeller()
    {
        const qint64 k = fx.category(QStringLiteral("Cameras"));
        const qint64 nikon = fx.product(QStringLiteral("Nikon"), k);
        StoreFixture::Item i;
        for (qint64 n : {1, 2, 3}) {
            i.nummer = n;
            i.seller = n == 3 ? QStringLiteral("O'Neil") : QStringLiteral("hans");
            fx.item(nikon, i);
        }
        QCOMPARE(catalog->automove(AutomoveBy::Seller, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}), 3);
        QCOMPARE(ui.questions, QStringList{QStringLiteral("text 1327")});
        QCOMPARE(fx.column(QStringLiteral("select name from produkt order by name")),
                 (QStringList{QStringLiteral("Nikon"), QStringLiteral("Nikon (O'Neil)"), QStringLiteral("Nikon (hans)")}));
        const qint64 hans = fx.db.scalar(QStringLiteral("select id from produkt where name = 'Nikon (hans)'")).toLongLong();
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(hans)), 2);
        QCOMPARE(fx.db.scalar(QStringLiteral("select kat_id from produkt where id = %1").arg(hans)).toLongLong(), k);

        // a second run from the original product finds "Nikon (hans)" again
        i.nummer = 4;
        i.seller = QStringLiteral("hans");
        fx.item(nikon, i);
        QCOMPARE(catalog->automove(AutomoveBy::Seller, {QStringLiteral("4")}), 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt where name = 'Nikon (hans)'")), 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(hans)), 3);
        QVERIFY(ui.plain.isEmpty());
    }

    // A blank country and a NULL region move nothing and create no product. The title "Item" is
    // not blank, so only the answer No stops the Title run, which returns -1.
    void automoveSkipsBlankValuesAndNo()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("P"), k);
        StoreFixture::Item i;
        i.nummer = 1;
        i.country = QStringLiteral(" ");
        fx.item(p, i);
        fx.db.exec(QStringLiteral("update item set region = NULL"));
        QCOMPARE(catalog->automove(AutomoveBy::Country, {QStringLiteral("1")}), 0);
        QCOMPARE(catalog->automove(AutomoveBy::Region, {QStringLiteral("1")}), 0);
        ui.answer = IdNo;
        QCOMPARE(catalog->automove(AutomoveBy::Title, {QStringLiteral("1")}), -1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt")), 1);
    }
};

// Builds main with a non-GUI application object and runs every private slot, with init and cleanup
// around each one.
QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
