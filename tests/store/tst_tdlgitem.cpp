/*
 * Tests the item dialog TDlgItem against a fixture database and a category tree filled from a
 * Catalog over that database. Each test builds the dialog in one of three modes: 0 for a parsed
 * page, 1 for a stored item, or 2 for several item numbers. It then drives the selection in the
 * dialog's own tree, calls Save or the save button, and checks the item rows and the messages the
 * RecordingUi collected. init must give every test the same Cameras category with Nikon and Canon
 * products before the tree is filled.
 */
#include "core/ebay/itempageparser.h"
#include "core/store/catalog.h"
#include "gui/store/categorytree.h"
#include "gui/store/tdlgitem.h"
#include "storefixture.h"
#include "support/recordingui.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTextDocument>
#include <QtTest>

using namespace bidlark;
using namespace bidlark::gui;

namespace {

// The 17 fields of a parsed page (SQL-ready texts).
QStringList pageItem(const QString &number)
{
    // Fields use SQL-ready text, so the doubled quote in the title must come out as one quote both
    // on screen and in the row, while the seller's single quote must pass through unchanged.
    QStringList f;
    // Price "120.5" is expected on screen as "US $ 120.50": currency, a space, two decimals. The
    // empty fifth field leaves the first-bid field blank.
    f << QStringLiteral("Dave''s Nikon F3") << number << QStringLiteral("US $") << QStringLiteral("120.5")
      << QString() << QStringLiteral("1") << QStringLiteral("4") << QStringLiteral("N") << QStringLiteral("N")
      << QStringLiteral("44990.5") << QStringLiteral("45000.25") << QStringLiteral("o'neil") // a lone quote
      << QStringLiteral("N") << QStringLiteral("Germany") << QStringLiteral("Bayern") << QStringLiteral("0")
      << QString();
    return f;
}

// Exact text anywhere in the tree, first hit only; nullptr when absent, which setCurrentItem turns
// into no selection.
QTreeWidgetItem *find(QTreeWidget *tv, const QString &text)
{
    const auto found = tv->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestTDlgItem : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Collects the messages the database and dialog show; an empty plain list means no error was
    // reported.
    RecordingUi ui;
    std::unique_ptr<Catalog> catalog;
    std::unique_ptr<CategoryTree> mainTree;
    // Row ids from init, used to check which product an item ends up under.
    qint64 m_cameras = 0;
    qint64 m_nikon = 0;
    qint64 m_canon = 0;

    // The main tree is passed in so the dialog can copy it and mirror nodes it creates back into
    // it; testText supplies the window titles compared below.
    std::unique_ptr<TDlgItem> dialog(int mode, const QStringList &data)
    {
        return std::make_unique<TDlgItem>(nullptr, mode, fx.db, data, mainTree.get(), testText);
    }

private slots:
    // The user interface is set on the database before the Catalog is made, and the rows exist
    // before FillTree, so the main tree shows Cameras with both products.
    void init()
    {
        QVERIFY(fx.open());
        ui.clear();
        fx.db.setUserInterface(&ui);
        m_cameras = fx.category(QStringLiteral("Cameras"));
        m_nikon = fx.product(QStringLiteral("Nikon"), m_cameras);
        m_canon = fx.product(QStringLiteral("Canon"), m_cameras);
        catalog = std::make_unique<Catalog>(fx.db, ui, testText);
        mainTree = std::make_unique<CategoryTree>();
        mainTree->setCatalog(catalog.get());
        mainTree->setTextFunction(testText);
        mainTree->FillTree();
    }

    void cleanup()
    {
        // The tree holds a raw pointer to the catalog, so it goes first.
        mainTree.reset();
        catalog.reset();
    }

    void newItemFromPage()
    {
        auto dlg = dialog(0, pageItem(QStringLiteral("7000000000123")));
        // Mode 0 takes its title from text 1061 of testText; mode 1 below uses 1062.
        QCOMPARE(dlg->windowTitle(), QStringLiteral("text 1061"));
        // Page 0 of the stack holds the single-item fields; page 1 is the list used for several
        // items.
        QCOMPARE(dlg->findChild<QStackedWidget *>()->currentIndex(), 0);
        QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("dfBezeichnung"))->text(), QStringLiteral("Dave's Nikon F3"));
        QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("dfPrice"))->text(), QStringLiteral("US $ 120.50"));
        QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("dfFirstBid"))->text(), QString());
        QVERIFY(!dlg->findChild<QLineEdit *>(QStringLiteral("dfEnde"))->text().isEmpty());
        // the copied tree holds the special nodes and nothing is selected: save disabled
        QCOMPARE(dlg->tree()->topLevelItemCount(), 3);
        QVERIFY(!dlg->saveAction()->isEnabled());
        QVERIFY(!dlg->Save());

        dlg->SelectByName(QStringLiteral("Canon"));
        QCOMPARE(dlg->SelectedName(), QStringLiteral("Canon"));
        QVERIFY(dlg->saveAction()->isEnabled());
        QVERIFY(dlg->Save());
        // One concatenated row checks at once: the unescaped title, start price equal to the page
        // price (120.5), the Canon product id, the seller with its lone quote, and the region
        // field.
        QCOMPARE(fx.column(QStringLiteral("select bezeichnung || '|' || startpreis || '|' || preis || '|' || produkt_id "
                                          "|| '|' || seller || '|' || region from item where nummer = 7000000000123")),
                 QStringList{QStringLiteral("Dave's Nikon F3|120.5|120.5|%1|o'neil|Bayern").arg(m_canon)});
        // Only checked to be set well above zero, since the exact value depends on when the test
        // runs.
        QVERIFY(fx.db.scalar(QStringLiteral("select insert_date from item")).toDouble() > 40000);
        QVERIFY(ui.plain.isEmpty());
    }

    // The fields are narrower than a long title or a date: each must show its text from the
    // start, not its tail.
    void longTextsShowTheirStart()
    {
        QStringList data = pageItem(QStringLiteral("7000000000123"));
        data[ParsedItem::Title] =
            QStringLiteral("Nikon F3 body with MD-4 motor drive, DE-2 finder and original box");
        auto dlg = dialog(0, data);
        // A fixed size makes the fields narrower than the long title, so the check at the end is
        // meaningful.
        dlg->resize(505, 304);
        dlg->show();
        // Widths and cursor positions are only real once the window is laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const auto fields = dlg->findChild<QStackedWidget *>()->widget(0)->findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 9);
        for (QLineEdit *field : fields) {
            // Cursor at 0 means the field scrolls to its start instead of its end; the object name
            // tells which field failed.
            QVERIFY2(field->cursorPosition() == 0, qPrintable(field->objectName()));
            // The tooltip carries the whole text that the narrow field cuts off.
            QCOMPARE(field->toolTip(), field->text());
        }
        const QLineEdit *title = dlg->findChild<QLineEdit *>(QStringLiteral("dfBezeichnung"));
        // Proves the title really overflows its field; without it the loop above would pass
        // trivially.
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) > title->width());
    }

    // A title that reads as markup (numeric entities on the page) is shown as the text it is.
    void markupInATitleStaysText()
    {
        QStringList data = pageItem(QStringLiteral("7000000000123"));
        data[ParsedItem::Title] = QStringLiteral("<img src=x onerror=alert(1)><b>Nikon</b>");
        auto dlg = dialog(0, data);
        const QLineEdit *title = dlg->findChild<QLineEdit *>(QStringLiteral("dfBezeichnung"));
        // The field shows the raw markup characters, not rendered HTML.
        QCOMPARE(title->text(), data[ParsedItem::Title]);
        QTextDocument shown;
        // Parsing the tooltip as rich text must give back the literal title, so the tooltip
        // escapes markup.
        shown.setHtml(title->toolTip());
        QCOMPARE(shown.toPlainText(), data[ParsedItem::Title]);
    }

    void categorySelectedDisablesSave()
    {
        auto dlg = dialog(0, pageItem(QStringLiteral("1")));
        // A category is not a valid target; both the action and the pbSave button follow the
        // selection.
        dlg->tree()->setCurrentItem(find(dlg->tree(), QStringLiteral("Cameras")));
        QVERIFY(!dlg->saveAction()->isEnabled());
        QVERIFY(!dlg->findChild<QPushButton *>(QStringLiteral("pbSave"))->isEnabled());
        dlg->tree()->setCurrentItem(find(dlg->tree(), QStringLiteral("Nikon")));
        QVERIFY(dlg->findChild<QPushButton *>(QStringLiteral("pbSave"))->isEnabled());
    }

    void selectByNameEmptyTakesSecondNode()
    {
        auto dlg = dialog(0, pageItem(QStringLiteral("1")));
        // An empty or unknown name falls back to the second top-level node, "Watched", rather than
        // leaving nothing selected.
        dlg->SelectByName(QString());
        QCOMPARE(dlg->SelectedName(), QStringLiteral("Watched"));
        dlg->SelectByName(QStringLiteral("no such product"));
        QCOMPARE(dlg->SelectedName(), QStringLiteral("Watched"));
    }

    // Edit from the list: the stored start price shows, the product is preselected, the save
    // moves the item and sets last_update.
    void editStoredItem()
    {
        StoreFixture::Item i;
        i.nummer = 42;
        i.price = 55;
        i.startPrice = 20;
        // The stored values are chosen to differ (price 55, start price 20) so the dialog must
        // show the start price, not the price.
        fx.item(m_nikon, i);
        // A small last_update makes the later check prove that Save wrote a fresh value.
        fx.db.exec(QStringLiteral("update item set last_update = 100"));
        SqlTable t;
        // The 15 columns come in the same order as the parsed-page fields, so the stored row can
        // stand in for a page.
        QVERIFY(fx.db.getTable(QStringLiteral("select bezeichnung, nummer, waehrung, preis, startpreis, menge, anz_gebote, "
                                              "beendet, kaufart, beginn, ende, seller, reserve_price, reserved_01, region "
                                              "from item where nummer = 42"),
                               &t));
        QStringList data;
        // Each value is quoted the same way the page parser's texts are.
        for (int c = 0; c < 15; ++c)
            data << SqlQuote(t.value(0, c));
        // Completes the list with a 16th, blank field.
        data << QStringLiteral(" ");
        auto dlg = dialog(1, data);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("text 1062"));
        // Start price 20 is shown with the stored currency and two decimals.
        QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("dfFirstBid"))->text(), QStringLiteral("EUR 20.00"));
        // The product comes from the stored produkt_id, without calling SelectByName.
        QCOMPARE(dlg->SelectedName(), QStringLiteral("Nikon"));
        dlg->tree()->setCurrentItem(find(dlg->tree(), QStringLiteral("Canon")));
        QVERIFY(dlg->Save());
        QCOMPARE(fx.db.scalar(QStringLiteral("select produkt_id from item")).toLongLong(), m_canon);
        // Only the product changes on an edit; both prices stay as stored.
        QCOMPARE(fx.db.scalar(QStringLiteral("select preis from item")).toDouble(), 55.0);
        QCOMPARE(fx.db.scalar(QStringLiteral("select startpreis from item")).toDouble(), 20.0);
        QVERIFY(fx.db.scalar(QStringLiteral("select last_update from item")).toDouble() > 40000);
        QVERIFY(ui.plain.isEmpty());
    }

    void storedItemWithoutProductSelectsNothing()
    {
        // Product 999 is not in the tree.
        fx.item(999, 42);
        QStringList data = pageItem(QStringLiteral("42"));
        auto dlg = dialog(1, data);
        // Unlike SelectByName, mode 1 has no "Watched" fallback: nothing is selected and save
        // stays off.
        QCOMPARE(dlg->SelectedName(), QString());
        QVERIFY(!dlg->saveAction()->isEnabled());
    }

    void moveSeveralItems()
    {
        // Number 2 exists under both products, and numbers 1 and 3 under one each.
        fx.item(m_nikon, 1);
        fx.item(m_nikon, 2);
        fx.item(m_canon, 2);
        fx.item(m_canon, 3);
        // The trailing empty entry is not an item: the list shows only the two numbers.
        auto dlg = dialog(2, {QStringLiteral("1"), QStringLiteral("2"), QString()});
        QCOMPARE(dlg->findChild<QStackedWidget *>()->currentIndex(), 1);
        QCOMPARE(dlg->findChild<QListWidget *>(QStringLiteral("cmbMultiItems"))->count(), 2);
        // The preselection is the product of the listed items.
        QCOMPARE(dlg->SelectedName(), QStringLiteral("Nikon"));
        dlg->tree()->setCurrentItem(find(dlg->tree(), QStringLiteral("Canon")));
        QVERIFY(dlg->Save());
        // Rows 1 and 2 under Nikon move, and the Canon rows 2 and 3 were already there: 2 + 2 = 4.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where produkt_id = %1").arg(m_canon)), 4);
    }

    void failedSaveShowsTheError()
    {
        // The database refuses every new item row (an empty number is no longer such a case: it
        // is stored as NULL).
        QVERIFY(fx.db.exec(QStringLiteral("create trigger refuse before insert on item "
                                          "begin select raise(abort, 'refused'); end")));
        auto dlg = dialog(0, pageItem(QStringLiteral("5")));
        dlg->SelectByName(QStringLiteral("Nikon"));
        QVERIFY(!dlg->Save());
        // Exactly one message for the failure, and the row is not half-written.
        QCOMPARE(ui.plain.size(), 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item")), 0);
    }

    // Categories and products made in the dialog go to the main tree and stay after Cancel.
    void createdNodesAreMirroredAndKept()
    {
        // Both counters are static and keep counting across dialogs, so the expected names are
        // built from their current values.
        const int catCounter = TDlgItem::categoryCounter();
        const int prodCounter = TDlgItem::productCounter();
        {
            auto dlg = dialog(0, pageItem(QStringLiteral("1")));
            QTreeWidgetItem *cat = dlg->newCategory();
            QVERIFY(cat);
            const QString catName = QStringLiteral("Neue Kategorie%1").arg(catCounter);
            QCOMPARE(cat->text(0), catName);
            // A product needs a selected category as its parent.
            dlg->tree()->setCurrentItem(cat);
            QTreeWidgetItem *prod = dlg->newProduct();
            QVERIFY(prod);
            QCOMPARE(prod->text(0), QStringLiteral("Neues Produkt%1").arg(prodCounter));
            QCOMPARE(prod->parent(), cat);
            // renamed in the dialog: written and mirrored
            prod->setText(0, QStringLiteral("Bob's lens"));
            // Queued so that it runs inside exec; the created nodes must survive a Rejected
            // result.
            QTimer::singleShot(0, dlg.get(), &QDialog::reject);
            QCOMPARE(dlg->exec(), int(QDialog::Rejected));
        }
        // A new category is appended as the last top-level node of the main tree.
        QTreeWidgetItem *mainCat = mainTree->topLevelItem(mainTree->topLevelItemCount() - 1);
        QCOMPARE(mainCat->text(0), QStringLiteral("Neue Kategorie%1").arg(catCounter));
        QCOMPARE(mainCat->childCount(), 1);
        QCOMPARE(mainCat->child(0)->text(0), QStringLiteral("Bob's lens"));
        // The mirrored node carries the database id of the renamed row; the SQL doubles the quote.
        QCOMPARE(CategoryTree::nodeId(mainCat->child(0)),
                 fx.db.scalar(QStringLiteral("select id from produkt where name = 'Bob''s lens'")).toLongLong());
        // Cameras plus the one made in the dialog.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from kategorie")), 2);
        // the counters run on across dialogs
        QCOMPARE(TDlgItem::categoryCounter(), catCounter + 1);
        auto again = dialog(0, pageItem(QStringLiteral("1")));
        // A fresh dialog continues from the advanced counter.
        QCOMPARE(again->newCategory()->text(0), QStringLiteral("Neue Kategorie%1").arg(catCounter + 1));
    }

    void newProductNeedsACategory()
    {
        auto dlg = dialog(0, pageItem(QStringLiteral("1")));
        // No selection gives nullptr, and so does the first top-level node, which is not a
        // category; no product row is written (still Nikon and Canon).
        QVERIFY(!dlg->newProduct());
        dlg->tree()->setCurrentItem(dlg->tree()->topLevelItem(0));
        QVERIFY(!dlg->newProduct());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from produkt")), 2);
    }

    void failedInsertLeavesNoNodes()
    {
        auto dlg = dialog(0, pageItem(QStringLiteral("1")));
        // Dropping the table makes the category insert fail.
        fx.db.exec(QStringLiteral("drop table kategorie"));
        const int before = mainTree->topLevelItemCount();
        QVERIFY(!dlg->newCategory());
        // On failure neither the main tree nor the dialog's copy gains a node, and one message is
        // shown.
        QCOMPARE(mainTree->topLevelItemCount(), before);
        QCOMPARE(dlg->tree()->topLevelItemCount(), before);
        QCOMPARE(ui.plain.size(), 1);
    }

    void saveButtonClosesWithOk()
    {
        auto dlg = dialog(0, pageItem(QStringLiteral("9")));
        dlg->SelectByName(QStringLiteral("Nikon"));
        // Clicking pbSave from inside exec must save and close the dialog with Accepted.
        QTimer::singleShot(0, dlg.get(), [&] { dlg->findChild<QPushButton *>(QStringLiteral("pbSave"))->click(); });
        QCOMPARE(dlg->exec(), int(QDialog::Accepted));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from item where nummer = 9")), 1);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTDlgItem)
#include "tst_tdlgitem.moc"
