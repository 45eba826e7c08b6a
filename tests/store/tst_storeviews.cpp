/*
 * Drives the category tree, the item list and the store controller together against a fixture
 * database. A recording user interface takes the place of dialogs and messages. Each test starts
 * in init with a fresh fixture and new widgets, fills the tree and picks a node with
 * setCurrentItem. The connection made in init refills the list on every change of the current
 * node, and the test then reads the list back. Database writes are checked through the fixture's
 * queries, and questions and errors through the recording interface. Some tests drop tables or add
 * a trigger to show which steps never reach the database or how refusals are handled. Several
 * tests grab the shown list's pixels to check the selection highlight, grid lines and grey text.
 */
#include "core/analysis/itemfilter.h"
#include "core/app/settings.h"
#include "core/store/catalog.h"
#include "gui/store/categorytree.h"
#include "gui/store/finddialog.h"
#include "gui/store/itemlistmodel.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storecontroller.h"
#include "storefixture.h"
#include "support/recordingui.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

using namespace bidlark;
using namespace bidlark::gui;
using Kind = CategoryTree::NodeKind;

class TestStoreViews : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Records questions, messages, flags and plain errors, and answer is the reply it gives to
    // every question.
    RecordingUi ui;
    // Handed to the controller by pointer, so it must outlive the controller; init resets it for
    // each test.
    ItemFilter filter;
    // The three widgets are rebuilt in init and destroyed in cleanup in the order kept there.
    std::unique_ptr<CategoryTree> tree;
    std::unique_ptr<ItemListView> list;
    std::unique_ptr<StoreController> store;

    // Finds a node anywhere in the tree by its exact text. The first match wins, and no match
    // gives nullptr.
    QTreeWidgetItem *node(const QString &text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Returns the model row whose number cell equals number, found by a linear scan, or -1 when no
    // row has it. Several tests check for -1 to show that a row left the list.
    int rowOf(const QString &number)
    {
        for (int r = 0; r < list->itemModel()->rowCount(); ++r)
            if (list->itemModel()->itemRow(r).cells[TagNumber] == number)
                return r;
        return -1;
    }

    // Gives the number cells in model row order, which after sorting is also the shown order.
    QStringList listNumbers()
    {
        QStringList out;
        for (int r = 0; r < list->itemModel()->rowCount(); ++r)
            out << list->itemModel()->itemRow(r).cells[TagNumber];
        return out;
    }

    // The selection is cleared first, so exactly the given rows end up selected. Each is selected
    // as a whole row through its column 0 index.
    void selectRows(const QList<int> &rows)
    {
        list->clearSelection();
        for (int r : rows)
            list->selectionModel()->select(list->itemModel()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    // Each test gets a fresh database and fresh widgets. The reply IdYes lets every question pass
    // unless the test changes it.
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        ui.answer = IdYes;
        fx.db.setUserInterface(&ui);
        filter = ItemFilter();
        tree = std::make_unique<CategoryTree>();
        list = std::make_unique<ItemListView>();
        // The controller receives raw pointers to the tree and list, the fixture database, the
        // interface and the filter.
        store = std::make_unique<StoreController>(tree.get(), list.get(), fx.db, ui, testText, &filter);
        // the window's selection change: reload the list
        connect(tree.get(), &QTreeWidget::currentItemChanged, store.get(), [this] { store->FillItemList(); });
    }

    void cleanup()
    {
        // The controller is destroyed first because it holds pointers to the list and the tree.
        store.reset();
        list.reset();
        tree.reset();
    }

    void emptyDatabaseShowsTwoNodes()
    {
        // On an empty database only the alarm and watched nodes appear, and the alarm node is made
        // current. Filling the list for that node returns AlarmNode instead of item rows.
        tree->FillTree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Alarms"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Watched"));
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QCOMPARE(tree->selectedKind(), Kind::Alarm);
        QCOMPARE(store->FillItemList(), StoreController::FillResult::AlarmNode);
    }

    void treeOrderAndKinds()
    {
        // B cat is created before A cat, and z before y. The checks below therefore show that
        // names, not insertion order, decide the place, after the two fixed nodes at 0 and 1.
        const qint64 b = fx.category(QStringLiteral("B cat"));
        const qint64 a = fx.category(QStringLiteral("A cat"));
        fx.product(QStringLiteral("z"), a);
        fx.product(QStringLiteral("y"), a);
        fx.product(QStringLiteral("x"), b);
        tree->FillTree();
        QCOMPARE(tree->topLevelItemCount(), 4);
        QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("A cat"));
        QCOMPARE(tree->topLevelItem(2)->child(0)->text(0), QStringLiteral("y"));
        QCOMPARE(tree->kind(tree->topLevelItem(1)), Kind::Watched);
        QCOMPARE(tree->kind(tree->topLevelItem(2)), Kind::Category);
        QCOMPARE(tree->kind(tree->topLevelItem(2)->child(0)), Kind::Product);
        QCOMPARE(CategoryTree::nodeId(tree->topLevelItem(2)), a);
    }

    void specialNodesAreNotEditableDeletableOrTargets()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        fx.product(QStringLiteral("P"), k);
        tree->FillTree();
        // Both fixed nodes refuse editing, drops, deletion and new products. The count of 3
        // afterwards shows that nothing was added or removed.
        for (int i : {0, 1}) {
            QTreeWidgetItem *special = tree->topLevelItem(i);
            QVERIFY(!(special->flags() & Qt::ItemIsEditable));
            QVERIFY(!CategoryTree::isDropTarget(special));
            tree->setCurrentItem(special);
            QVERIFY(!tree->deleteSelected());
            QVERIFY(!tree->newProduct());
        }
        QCOMPARE(tree->topLevelItemCount(), 3);
        // Items may be dropped on a product but not on a category.
        QVERIFY(!CategoryTree::isDropTarget(node(QStringLiteral("K"))));
        QVERIFY(CategoryTree::isDropTarget(node(QStringLiteral("P"))));
        QVERIFY(node(QStringLiteral("K"))->flags() & Qt::ItemIsEditable);
    }

    void newCategoriesAreNumbered()
    {
        tree->FillTree();
        // The number after the default name counts per tree: the first call gives 1 and the second
        // 2, and both rows reach the database in that order.
        QTreeWidgetItem *first = tree->newCategory();
        QTreeWidgetItem *second = tree->newCategory();
        QVERIFY(first && second);
        QCOMPARE(first->text(0), QStringLiteral("Neue Kategorie1"));
        QCOMPARE(second->text(0), QStringLiteral("Neue Kategorie2"));
        QCOMPARE(fx.column(QStringLiteral("select name from kategorie order by id")),
                 (QStringList{QStringLiteral("Neue Kategorie1"), QStringLiteral("Neue Kategorie2")}));
        // The node carries the database id of the row it created.
        QCOMPARE(CategoryTree::nodeId(second), fx.db.scalar(QStringLiteral("select max(id) from kategorie")).toLongLong());
        tree->setCurrentItem(second);
        // A new product goes under the current category and stores that category's id.
        QTreeWidgetItem *product = tree->newProduct();
        QVERIFY(product);
        QCOMPARE(product->parent(), second);
        QCOMPARE(product->text(0), QStringLiteral("Neues Produkt1"));
        QCOMPARE(fx.db.scalar(QStringLiteral("select kat_id from produkt")).toLongLong(), CategoryTree::nodeId(second));
        // a new window starts counting at 1 again
        CategoryTree other;
        Catalog catalog(fx.db, ui, testText);
        other.setCatalog(&catalog);
        other.FillTree();
        QCOMPARE(other.newCategory()->text(0), QStringLiteral("Neue Kategorie1"));
    }

    void failedInsertRemovesTheNode()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        tree->FillTree();
        // With both tables gone, every insert fails.
        fx.db.exec(QStringLiteral("drop table produkt"));
        fx.db.exec(QStringLiteral("drop table kategorie"));
        // The failed insert returns no node and takes back the node it had put up, leaving three
        // top-level nodes, and one plain error is shown.
        QVERIFY(!tree->newCategory());
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(ui.plain.size(), 1);
        tree->setCurrentItem(node(QStringLiteral("K")));
        // A failed product insert likewise leaves the category without children and adds a second
        // plain error.
        QVERIFY(!tree->newProduct());
        QCOMPARE(node(QStringLiteral("K"))->childCount(), 0);
        QCOMPARE(ui.plain.size(), 2);
        // k is kept only so that the category exists; the test finds the node by name.
        Q_UNUSED(k);
    }

    void renameInPlaceWithApostrophe()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("P"), k);
        tree->FillTree();
        node(QStringLiteral("P"))->setText(0, QStringLiteral("Dave's lens")); // what an accepted edit does
        node(QStringLiteral("K"))->setText(0, QStringLiteral("O'Brien"));
        // Setting the text alone writes both new names. The apostrophes reach the database
        // unchanged, and no error is shown.
        QCOMPARE(fx.db.scalar(QStringLiteral("select name from produkt where id = %1").arg(p)), QStringLiteral("Dave's lens"));
        QCOMPARE(fx.db.scalar(QStringLiteral("select name from kategorie where id = %1").arg(k)), QStringLiteral("O'Brien"));
        QVERIFY(ui.plain.isEmpty());
        // the apostrophe name is found again after a fill
        tree->FillTree();
        QVERIFY(node(QStringLiteral("Dave's lens")));
    }

    // A name edited to nothing is refused: the database and the tree keep the old one.
    void emptyRenameKeepsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void emptyRenameKeepsTheName()
    {
        QFETCH(QString, name);
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("P"), k);
        tree->FillTree();
        // Both edits are refused and the node texts are put back, so the old names still find
        // their nodes.
        node(QStringLiteral("P"))->setText(0, name);
        node(QStringLiteral("K"))->setText(0, name);
        QCOMPARE(fx.db.scalar(QStringLiteral("select name from produkt where id = %1").arg(p)), QStringLiteral("P"));
        QCOMPARE(fx.db.scalar(QStringLiteral("select name from kategorie where id = %1").arg(k)), QStringLiteral("K"));
        QVERIFY(node(QStringLiteral("P")));
        QVERIFY(node(QStringLiteral("K")));
        // the edit after the refused one is compared with the name kept, and goes through
        node(QStringLiteral("P"))->setText(0, QStringLiteral("Q"));
        QCOMPARE(fx.db.scalar(QStringLiteral("select name from produkt where id = %1").arg(p)), QStringLiteral("Q"));
    }

    void deleteProductAsksOnce()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("Nikon"), k);
        for (int n = 1; n <= 3; ++n)
            fx.item(p, n);
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("Nikon")));
        // With IdNo the delete is refused after one question that names the product and its item
        // count, and nothing is removed.
        ui.answer = IdNo;
        QVERIFY(!tree->deleteSelected());
        QCOMPARE(ui.questions, QStringList{QStringLiteral("Delete product Nikon with 3 items?")});
        QVERIFY(node(QStringLiteral("Nikon")));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 3);
        ui.answer = IdYes;
        // Deleting the category with IdYes takes its product and all three items with it.
        tree->setCurrentItem(node(QStringLiteral("K")));
        QVERIFY(tree->deleteSelected());
        QVERIFY(!node(QStringLiteral("K")));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 0);
    }

    void listShowsProductAndCategory()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 a = fx.product(QStringLiteral("A"), k);
        const qint64 b = fx.product(QStringLiteral("B"), k);
        fx.item(a, 1);
        fx.item(b, 2);
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("A")));
        // A product node lists only its own items, while a category node lists those of all its
        // products.
        QCOMPARE(listNumbers(), QStringList{QStringLiteral("1")});
        tree->setCurrentItem(node(QStringLiteral("K")));
        QCOMPARE(listNumbers().size(), 2);
        // The tester checks the model's signals and structure while a header click sorts the rows
        // and a refill replaces them.
        QAbstractItemModelTester tester(list->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list->columnClicked(3);
        store->FillItemList();
    }

    // Moving from a product with long titles to one with short ones keeps the columns as wide:
    // they do not jump between fills.
    void columnsDoNotJumpBetweenFills()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 wide = fx.product(QStringLiteral("Wide"), k);
        const qint64 narrow = fx.product(QStringLiteral("Narrow"), k);
        StoreFixture::Item i;
        i.nummer = 1;
        i.title = QStringLiteral("A very long title of an item that needs a wide column to be read");
        fx.item(wide, i);
        i.nummer = 2;
        i.title = QStringLiteral("Short");
        fx.item(narrow, i);
        tree->FillTree();
        // The width taken for the long title is kept when the next fill has only short titles.
        tree->setCurrentItem(node(QStringLiteral("Wide")));
        const int column = list->itemModel()->columnOfTag(TagTitle);
        const int width = list->columnWidth(column);
        // The column is wider than the first words of the title, which proves it was sized to its
        // content at all.
        QVERIFY(width > list->fontMetrics().horizontalAdvance(QStringLiteral("A very long title")));
        tree->setCurrentItem(node(QStringLiteral("Narrow")));
        QCOMPARE(listNumbers(), QStringList{QStringLiteral("2")});
        QCOMPARE(list->columnWidth(column), width);
    }

    // The list sizes its columns from the widest cells only; the widths must be those of the
    // delegate over every cell and the header.
    void columnsFitTheirWidestCell()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("P"), k);
        const QStringList titles = {QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiii"), QStringLiteral("WWWWWWWWWWWWWW"),
                                    QStringLiteral("Mixed Title 123"), QStringLiteral("\u00c4rger \u00fcber \u20ac"),
                                    QStringLiteral("x")};
        StoreFixture::Item i;
        for (int n = 0; n < 60; ++n) {
            // The numbers run from 1000 to 468221, so the number column holds values of unequal
            // width. Titles gain zero to two extra letters, and sellers, prices and end values
            // vary too.
            i.nummer = 1000 + n * 7919;
            i.title = titles[n % titles.size()] + QString(n % 3, u'm');
            i.seller = n % 2 ? QStringLiteral("lllllllllll") : QStringLiteral("MMMMMM");
            i.price = n * 13.25;
            i.ende = 45000 + n * 0.37;
            i.auctionType = n % 3;
            fx.item(p, i);
        }
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("P")));
        QCOMPARE(list->itemModel()->rowCount(), 60);
        for (int c = 0; c < list->itemModel()->columnCount(); ++c) {
            // sizeHintForColumn is called through the QAbstractItemView base, where it is public,
            // and the call still reaches the list's own override. The expected width is the larger
            // of that cell hint and the header's hint.
            const int full = qMax(static_cast<QAbstractItemView *>(list.get())->sizeHintForColumn(c),
                                  list->header()->sectionSizeHint(c));
            QCOMPARE(list->fittingWidth(c), full);
        }
    }

    void categoryWith1500ItemsShows1000()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("P"), k);
        // One transaction around the 1500 inserts keeps them from being committed one by one.
        fx.db.exec(QStringLiteral("begin"));
        StoreFixture::Item i;
        for (int n = 1; n <= 1500; ++n) {
            i.nummer = n;
            i.ende = 40000 + n;
            fx.item(p, i);
        }
        fx.db.exec(QStringLiteral("commit"));
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("K")));
        // The list stops at 1000 rows. The first is 1500 and the last 501, so the 500 lowest
        // numbers, which also have the lowest end values, are left out.
        QCOMPARE(list->itemModel()->rowCount(), 1000);
        QCOMPARE(listNumbers().first(), QStringLiteral("1500"));
        QCOMPARE(listNumbers().last(), QStringLiteral("501"));
    }

    void headerClicksSortWithoutQuery()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 p = fx.product(QStringLiteral("P"), k);
        StoreFixture::Item i;
        const struct { qint64 n; double price; const char *title; } items[] = {
            {1, 10, "banana"}, {2, 9.5, "Apple"}, {3, 100, "cherry"}};
        for (const auto &it : items) {
            i.nummer = it.n;
            i.price = it.price;
            i.title = QString::fromLatin1(it.title);
            fx.item(p, i);
        }
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("P")));
        QAbstractItemModelTester tester(list->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // sorting must not go back to the database
        fx.db.exec(QStringLiteral("drop table item"));

        const int priceColumn = list->itemModel()->columnOfTag(TagPrice);
        const int titleColumn = list->itemModel()->columnOfTag(TagTitle);
        // The first click on a column sorts ascending, so prices 9.5, 10 and 100 give items 2, 1,
        // 3. A second click on the same column reverses the order, and a click on another column
        // starts ascending again.
        list->columnClicked(priceColumn);
        QCOMPARE(listNumbers(), (QStringList{"2", "1", "3"}));
        QCOMPARE(list->header()->sortIndicatorSection(), priceColumn);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        list->columnClicked(priceColumn);
        QCOMPARE(listNumbers(), (QStringList{"3", "1", "2"}));
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The titles Apple, banana and cherry give 2, 1, 3, and sortTag then reports the title's
        // tag.
        list->columnClicked(titleColumn);
        QCOMPARE(listNumbers(), (QStringList{"2", "1", "3"}));
        QCOMPARE(list->header()->sortIndicatorSection(), titleColumn);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(list->sortTag(), int(TagTitle));
    }

    void selectionFollowsSortedRows()
    {
        const qint64 p = fx.product(QStringLiteral("P"), fx.category(QStringLiteral("K")));
        StoreFixture::Item i;
        for (int n = 1; n <= 5; ++n) {
            i.nummer = n;
            // Prices fall as numbers rise, so item 4 costs 6 and lands in row 1 of the ascending
            // sort. The selection must move with it.
            i.price = 10 - n;
            fx.item(p, i);
        }
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("P")));
        list->selectRow(rowOf(QStringLiteral("4")));
        list->columnClicked(list->itemModel()->columnOfTag(TagPrice));
        QCOMPARE(list->selectedNumbers(), QStringList{QStringLiteral("4")});
    }

    // Selected rows must stay readable, with and without the focus: the grid lines of the list
    // once made the style draw selected rows without their highlight, in white text on white.
    void selectedRowsAreDrawnReadable_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("ended");
        QTest::newRow("focused") << true << false;
        QTest::newRow("without focus") << false << false;
        QTest::newRow("ended item, without focus") << false << true;
    }

    void selectedRowsAreDrawnReadable()
    {
        QFETCH(bool, focused);
        QFETCH(bool, ended);
        const qint64 p = fx.product(QStringLiteral("P"), fx.category(QStringLiteral("K")));
        StoreFixture::Item i;
        i.title = QStringLiteral("WWWWWWWW");
        i.ended = ended ? QStringLiteral("Y") : QStringLiteral("N");
        for (int n = 1; n <= 2; ++n) {
            i.nummer = n;
            fx.item(p, i);
        }
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("P")));
        QCOMPARE(list->itemModel()->rowCount(), 2);
        // The list must be shown and exposed before grab returns real pixels.
        list->resize(600, 200);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        list->selectRow(0);
        if (focused)
            list->setFocus();
        else
            list->clearFocus();

        const int titleColumn = list->itemModel()->columnOfTag(TagTitle);
        // Counts the colours inside one row's title cell. The cell is inset by 2 pixels so that
        // the grid lines along its edges are not counted.
        const auto cellColors = [this, titleColumn](int row) {
            const QRect cell =
                list->visualRect(list->itemModel()->index(row, titleColumn)).adjusted(2, 2, -2, -2);
            const QImage image = list->viewport()->grab(cell).toImage();
            QHash<QRgb, int> counts;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ++counts[image.pixel(x, y)];
            return counts;
        };
        // Returns the most frequent colour, taken as the cell's background. On a tie, whichever
        // the hash yields first wins.
        const auto dominant = [](const QHash<QRgb, int> &counts) {
            QRgb best = 0;
            int most = -1;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > most) {
                    most = it.value();
                    best = it.key();
                }
            return best;
        };
        const QHash<QRgb, int> selected = cellColors(0);
        const QHash<QRgb, int> plain = cellColors(1);
        // More than one colour means text stands out on the selected row, and a different main
        // colour means the highlight was drawn.
        QVERIFY2(selected.size() > 1, "the selected row's text cannot be seen");
        QVERIFY2(dominant(selected) != dominant(plain), "the selected row looks like an unselected one");
    }

    // Every cell has a 1-pixel line in the palette's midlight colour along its right and bottom
    // edge, and only there (selected rows are drawn over by the style's highlight); an ended
    // item's text is grey, an open one's is not.
    void cellsHaveGridLines()
    {
        const qint64 p = fx.product(QStringLiteral("P"), fx.category(QStringLiteral("K")));
        StoreFixture::Item i;
        i.title = QStringLiteral("WWWWWWWW");
        for (int n = 1; n <= 2; ++n) {
            i.nummer = n;
            i.ended = n == 1 ? QStringLiteral("N") : QStringLiteral("Y");
            // The larger end value puts the open item in row 0, as the row check below confirms.
            i.ende = n == 1 ? 45001 : 45000; // the open item first
            fx.item(p, i);
        }
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("P")));
        list->resize(600, 200);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // Nothing is selected, so no highlight covers the lines being checked.
        list->selectionModel()->clear();
        const QImage image = list->viewport()->grab().toImage();
        const QRgb line = list->palette().color(QPalette::Midlight).rgb();
        for (int row = 0; row < 2; ++row) {
            for (const int tag : {TagNumber, TagTitle, TagPrice}) {
                const QRect cell =
                    list->visualRect(list->itemModel()->index(row, list->itemModel()->columnOfTag(tag)));
                QVERIFY(!cell.isEmpty());
                // The right column and bottom row of each cell must be the midlight colour, and
                // the pixels just inside them must not be.
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    QCOMPARE(image.pixel(cell.right(), y), line);
                for (int x = cell.left(); x <= cell.right(); ++x)
                    QCOMPARE(image.pixel(x, cell.bottom()), line);
                QVERIFY(image.pixel(cell.right() - 1, cell.top() + 1) != line);
                QVERIFY(image.pixel(cell.left() + 1, cell.bottom() - 1) != line);
            }
            const QRect title =
                list->visualRect(list->itemModel()->index(row, list->itemModel()->columnOfTag(TagTitle)));
            // The loops stop short of the right and bottom edges so that the grid line is not
            // counted. The open row's text must be dark, below 60 in grey, and the ended row's
            // text light, above 100.
            int darkest = 255;
            for (int y = title.top(); y < title.bottom(); ++y)
                for (int x = title.left(); x < title.right(); ++x)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
            QCOMPARE(list->itemModel()->itemRow(row).ended, row == 1);
            if (row == 0)
                QVERIFY2(darkest < 60, qPrintable(QString::number(darkest)));
            else
                QVERIFY2(darkest > 100, qPrintable(QString::number(darkest)));
        }
    }

    void columnSequenceAndHiddenColumns()
    {
        const qint64 p = fx.product(QStringLiteral("P"), fx.category(QStringLiteral("K")));
        StoreFixture::Item i;
        i.nummer = 1;
        i.ended = QStringLiteral("Y");
        i.seller = QStringLiteral("hans");
        fx.item(p, i);
        tree->FillTree();
        // Entry i of the sequence and visibility lists sets view column i + 1, as the checks below
        // show: index 0 is column 1 and index 9 is column 10. Column 0 is not in the lists and
        // stays visible.
        QStringList sequence = Settings::defaultColumnSequence();
        sequence.swapItemsAt(0, 15); // column 1 shows the seller, column 16 the title
        QStringList visible = Settings::defaultColumnVisible();
        visible[9] = QStringLiteral("0");  // column 10: "Beendet" hidden
        visible[0] = QStringLiteral("0");  // column 1: the seller hidden
        store->applyColumnLanguage(sequence);
        list->applyColumnVisibility(visible);
        tree->setCurrentItem(node(QStringLiteral("P")));
        ItemListModel *m = list->itemModel();
        QCOMPARE(m->tagOfColumn(1), int(TagSeller));
        // Header and tip labels come from testText, which gives the text followed by a number.
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("text 1039"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("hans"));
        QCOMPARE(list->header()->sectionSize(1), 0);
        QCOMPARE(list->header()->sectionSize(10), 0);
        QVERIFY(list->header()->sectionSize(0) > 0);
        // the tip lists the hidden cells too
        const QString tip = m->data(m->index(0, 3), Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QStringLiteral("text 1039: hans")));
        QVERIFY(tip.contains(QStringLiteral("text 1033: Y")));
        // The tip has 20 lines separated by 19 line breaks, with none after the last line.
        QCOMPARE(tip.count(QLatin1Char('\n')), 19);
        QVERIFY(!tip.endsWith(QLatin1Char('\n')));
        // an ended row is grey with the column hidden
        QCOMPARE(m->data(m->index(0, 2), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
        // The view reports back exactly the visibility list it was given.
        QCOMPARE(list->columnVisibility(), visible);
        // changing the order through the options refills
        QVERIFY(store->ApplyColumnOptions(Settings::defaultColumnSequence(), Settings::defaultColumnVisible()));
        QCOMPARE(m->tagOfColumn(1), int(TagTitle));
        QVERIFY(list->header()->sectionSize(1) > 0);
    }

    void dragCarriesNumbersAndDropMoves()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 a = fx.product(QStringLiteral("A"), k);
        const qint64 b = fx.product(QStringLiteral("B"), k);
        fx.item(a, 1);
        fx.item(a, 2);
        fx.item(b, 3);
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("K")));
        QCOMPARE(list->itemModel()->rowCount(), 3);

        // The two indexes lie in different rows and columns, and the data must carry the model's
        // own MIME type.
        std::unique_ptr<QMimeData> mime(list->itemModel()->mimeData(
            {list->itemModel()->index(rowOf("2"), 0), list->itemModel()->index(rowOf("1"), 3)}));
        QVERIFY(mime->hasFormat(QString::fromLatin1(ItemListModel::MimeType)));

        // one row dropped on the product it already belongs to stays
        selectRows({rowOf(QStringLiteral("3"))});
        store->dropOnProduct(b);
        QCOMPARE(list->itemModel()->rowCount(), 3);
        QCOMPARE(fx.db.scalar(QStringLiteral("select produkt_id from item where nummer = 3")).toLongLong(), b);

        // several rows: those of another product leave the list
        selectRows({rowOf(QStringLiteral("1")), rowOf(QStringLiteral("3"))});
        // Item 1 moves to B and leaves the list, although the category shown still holds B. Item 3
        // was already in B and stays, leaving two rows.
        store->dropOnProduct(b);
        QCOMPARE(list->itemModel()->rowCount(), 2);
        QCOMPARE(rowOf(QStringLiteral("1")), -1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(b)), 2);

        // the tree's drop signal reaches the controller
        selectRows({rowOf(QStringLiteral("2"))});
        // Emitting the tree's signal by hand triggers the same move as a real drop, so the
        // selected item 2 also goes to B.
        emit tree->itemsDropped(b);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(b)), 3);
    }

    // A move the database refuses (read-only file, lock) shows its error and keeps the rows.
    void refusedDropKeepsTheRows_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("one row") << QStringList{QStringLiteral("1")};
        QTest::newRow("two rows") << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    }

    void refusedDropKeepsTheRows()
    {
        QFETCH(QStringList, numbers);
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 a = fx.product(QStringLiteral("A"), k);
        const qint64 b = fx.product(QStringLiteral("B"), k);
        fx.item(a, 1);
        fx.item(a, 2);
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("A")));
        QCOMPARE(list->itemModel()->rowCount(), 2);
        // The trigger aborts every update of item with the message locked, which the interface
        // receives as a plain error.
        QVERIFY(fx.db.exec(
            QStringLiteral("create trigger stop before update on item begin select raise(abort, 'locked'); end")));
        QList<int> rows;
        for (const QString &n : numbers)
            rows << rowOf(n);
        selectRows(rows);
        store->dropOnProduct(b);
        // Only one message is shown even when two rows are moved, and both rows stay in the list
        // and with product A.
        QCOMPARE(ui.plain, QStringList{QStringLiteral("locked")});
        QCOMPARE(listNumbers().size(), 2);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(a)), 2);
    }

    void deleteTwoRowsAsksOnce()
    {
        const qint64 p = fx.product(QStringLiteral("P"), fx.category(QStringLiteral("K")));
        const qint64 other = fx.product(QStringLiteral("Q"), fx.category(QStringLiteral("L")));
        fx.item(p, 1);
        fx.item(p, 2);
        fx.item(p, 3);
        fx.item(other, 2); // the same number elsewhere goes too
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("P")));
        selectRows({rowOf(QStringLiteral("1")), rowOf(QStringLiteral("2"))});
        // One question covers both rows. Deleting by number also removes item 2 under product Q,
        // so one item is left in the database.
        store->deleteItems();
        QCOMPARE(ui.questions, QStringList{QStringLiteral("Delete 2 items?")});
        QCOMPARE(listNumbers(), QStringList{QStringLiteral("3")});
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 1);
    }

    void automoveRefreshesTheCategory()
    {
        const qint64 k = fx.category(QStringLiteral("Cameras"));
        const qint64 nikon = fx.product(QStringLiteral("Nikon"), k);
        fx.item(nikon, 1);
        fx.item(nikon, 2);
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("Nikon")));
        selectRows({0, 1});
        // Moving by seller adds a product named after the old one and the seller, under the same
        // category. It then makes the category current and lists both moved rows under the new
        // product.
        store->automove(AutomoveBy::Seller);
        QTreeWidgetItem *cat = node(QStringLiteral("Cameras"));
        QCOMPARE(tree->currentItem(), cat);
        QCOMPARE(cat->childCount(), 2);
        QVERIFY(node(QStringLiteral("Nikon (hans)")));
        QCOMPARE(list->itemModel()->rowCount(), 2);
        QCOMPARE(list->itemModel()->itemRow(0).cells[TagProduct], QStringLiteral("Nikon (hans)"));
    }

    void searchStepsAndBeeps()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        const qint64 a = fx.product(QStringLiteral("A"), k);
        const qint64 b = fx.product(QStringLiteral("B"), k);
        StoreFixture::Item i;
        i.nummer = 1;
        i.title = QStringLiteral("Old Nikon F3");
        fx.item(a, i);
        i.nummer = 2;
        i.title = QStringLiteral("Mint Nikon FM2 body");
        fx.item(b, i);
        i.nummer = 3;
        i.title = QStringLiteral("Nikonos V");
        fx.item(b, i);
        tree->FillTree();
        // Counts the beep signals, which come when a search finds no further hit.
        QSignalSpy beeps(store.get(), &StoreController::beep);
        store->showFindDialog(nullptr);

        // Each forward search steps to the next hit across products, making that product current
        // and selecting the item. Item 3's title holds the searched text inside a longer word and
        // is not a hit with these options, so the third search beeps and keeps item 2 selected.
        store->findNext(QStringLiteral("Nikon"), true, true);
        QCOMPARE(tree->currentItem(), node(QStringLiteral("A")));
        QCOMPARE(list->selectedNumbers(), QStringList{QStringLiteral("1")});
        store->findNext(QStringLiteral("Nikon"), true, true);
        QCOMPARE(tree->currentItem(), node(QStringLiteral("B")));
        QCOMPARE(list->selectedNumbers(), QStringList{QStringLiteral("2")});
        QCOMPARE(beeps.count(), 0);
        // past the last hit: a beep, the hit stays
        store->findNext(QStringLiteral("Nikon"), true, true);
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(list->selectedNumbers(), QStringList{QStringLiteral("2")});
        // With false as the last argument the search runs upward, back to item 1.
        store->findNext(QStringLiteral("Nikon"), true, false);
        QCOMPARE(list->selectedNumbers(), QStringList{QStringLiteral("1")});

        // no hit: the text and 1120
        store->findNext(QStringLiteral("Leica's"), false, true);
        // The message names the searched text as typed, apostrophe included, and no plain error is
        // shown.
        QCOMPARE(ui.messages, QStringList{QStringLiteral("Leica's not found")});
        QVERIFY(ui.plain.isEmpty());

        // upward before the first hit ends with the beep
        store->showFindDialog(nullptr);
        store->findNext(QStringLiteral("Nikon"), false, false);
        // The upward search from there finds no hit and beeps once more.
        QCOMPARE(beeps.count(), 2);
        store->closeFindDialog();
    }

    void editOneItemNotFound()
    {
        const qint64 p = fx.product(QStringLiteral("P"), fx.category(QStringLiteral("K")));
        fx.item(p, 5);
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("P")));
        selectRows({0});
        // The row is still listed, but its item is gone from the database, so editing it reports
        // the number as not found.
        fx.db.exec(QStringLiteral("delete from item"));
        store->editItems(nullptr);
        QCOMPARE(ui.messages, QStringList{QStringLiteral("Item 5 not found")});
        QCOMPARE(ui.flags, QList<int>{16});
    }

    void bookmarks()
    {
        const qint64 k = fx.category(QStringLiteral("K"));
        fx.product(QStringLiteral("P"), k);
        fx.product(QStringLiteral("Q"), fx.category(QStringLiteral("L")), QStringLiteral("http://127.0.0.1/list"));
        tree->FillTree();
        tree->setCurrentItem(node(QStringLiteral("K")));
        // A category whose products have no bookmark reports none. A product with a bookmark
        // reports one, and so does the category holding it.
        QVERIFY(!store->selectedHasBookmarks());
        tree->setCurrentItem(node(QStringLiteral("Q")));
        QVERIFY(store->selectedHasBookmarks());
        tree->setCurrentItem(node(QStringLiteral("L")));
        QVERIFY(store->selectedHasBookmarks());
    }
};

QTEST_MAIN(TestStoreViews)
#include "tst_storeviews.moc"
