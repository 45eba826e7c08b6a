/*
 * Tests the compare-list and exchange commands by building the whole main window on a temporary
 * directory and triggering its actions by name. A recording UI collects the message boxes. A
 * recording browser pane stands in for the web view, and a file-question callback stands in for
 * the file dialogs, so each test can check what was shown, where the browser went and which file
 * suffix was asked for. init seeds one category, one product and three ended items and shows that
 * product's item list. cleanup destroys the window, so every test starts on a fresh window and
 * directory.
 */
#include "../gui/windowfolder.h"
#include "../gui/windowparts.h"
#include "core/app/textids.h"
#include "core/store/database.h"
#include "gui/ebay/browserpane.h"
#include "gui/exchange/exchangepage.h"
#include "gui/extras/comparelistpage.h"
#include "gui/store/itemlistmodel.h"
#include "support/recordingui.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QtTest>

using namespace bidlark;
using namespace bidlark::gui;

namespace {

// Stands in for the web view: records the addresses it is sent to.
class RecordingPane final : public BrowserPane
{
public:
    using BrowserPane::BrowserPane;
    QStringList visits;
    QWebEngineView *browser() override { return nullptr; }
    void NavigateTo(const QString &address) override { visits << address; }
    void back() override {}
    void forward() override {}
    void reload() override {}
    // value() yields an empty string when nothing has been visited yet, because index -1 is out of
    // range.
    QString locationUrl() const override { return visits.value(visits.size() - 1); }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
};

} // namespace

// The compare list's and the exchange commands as the window runs them.
class TestExchangePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the texts and flags of every message the window shows; it is cleared in init.
    RecordingUi m_ui;
    std::unique_ptr<TFrmMainBL2> m_w;
    qint64 m_category = 0;
    qint64 m_product = 0;
    QStringList m_asked; // the file dialogs' default suffixes
    QString m_answer;    // the file the dialogs "choose"

    Database &db() { return m_w->database(); }
    WindowParts parts() { return WindowParts(*m_w); }
    QAction *command(const char *name) { return m_w->commands().action(QString::fromLatin1(name)); }

    // Selects every whole row whose item-number cell is in the list, after clearing the old
    // selection; an empty list leaves nothing selected.
    void selectRows(const QStringList &numbers)
    {
        ItemListView *lv = parts().lv;
        ItemListModel *model = lv->itemModel();
        lv->selectionModel()->clearSelection();
        for (int r = 0; r < model->rowCount(); ++r)
            if (numbers.contains(model->itemRow(r).cells[TagNumber]))
                lv->selectionModel()->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    // Installed before any window exists, so each pane the window creates is a RecordingPane and
    // the casts in the tests hold; cleanupTestCase removes the factory again.
    void initTestCase() { BrowserPane::setFactory([](QWidget *parent) { return new RecordingPane(parent); }); }
    void cleanupTestCase() { BrowserPane::setFactory({}); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui.clear();
        m_asked.clear();
        m_w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        // Stops the window's timer so nothing it drives runs between a test's steps.
        parts().Timer1->stop();
        db().exec(QStringLiteral("insert into kategorie (name) values ('Cameras')"));
        m_category = db().lastInsertRowId();
        // The doubled quote is SQL escaping, so the stored product name is Nikon's with one
        // apostrophe.
        db().exec(QStringLiteral("insert into produkt (name, kat_id) values ('Nikon''s', %1)").arg(m_category));
        m_product = db().lastInsertRowId();
        // Items 1, 2 and 3 cost 12.5, 5 and 9; their title holds & and < so the HTML output's
        // escaping can be checked.
        for (const auto &[n, price] : {std::pair{1, "12.5"}, std::pair{2, "5"}, std::pair{3, "9"}})
            db().exec(QStringLiteral("insert into item (nummer, bezeichnung, preis, beendet, ende, produkt_id) "
                                     "values (%1, 'A & <b>', %2, 'Y', 45000.5, %3)")
                          .arg(n)
                          .arg(QString::fromLatin1(price))
                          .arg(m_product));
        // Logs the suffix each dialog asks for and returns m_answer as the chosen file; an empty
        // m_answer behaves as a cancelled dialog.
        m_w->page<ExchangePage>()->setFileQuestion(
            [this](bool, const QString &, const QString &, const QString &suffix) {
                m_asked << suffix;
                return m_answer;
            });
        CategoryTree *tv = parts().tv;
        tv->FillTree();
        // With the product node current, the item list shows exactly the three seeded items.
        tv->setCurrentItem(tv->findProductNode(m_product));
        parts().pageMain->setCurrentIndex(int(MainPage::Items));
        parts().pageData->setCurrentIndex(int(DataPage::List));
    }
    void cleanup() { m_w.reset(); }

    void copyToClipboard()
    {
        selectRows({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        QGuiApplication::clipboard()->clear();
        command("mnuClCopy")->trigger();
        const QString html = QGuiApplication::clipboard()->text();
        // The clipboard holds HTML in which the items come in the order 2, 3, 1, the order of
        // their prices 5, 9 and 12.5 from lowest to highest.
        const qsizetype two = html.indexOf(QStringLiteral(">2</A>"));
        QVERIFY(two > 0);
        QVERIFY(two < html.indexOf(QStringLiteral(">3</A>")));
        QVERIFY(html.indexOf(QStringLiteral(">3</A>")) < html.indexOf(QStringLiteral(">1</A>")));
        // The title's & and <b> must arrive as entities, not as markup.
        QVERIFY(html.contains(QStringLiteral("A &amp; &lt;b&gt;")));
        QVERIFY(m_ui.plain.isEmpty() && m_ui.messages.isEmpty());
    }

    void nothingSelected()
    {
        selectRows({});
        // With no rows selected, viewing writes no HTML file and leaves the item page showing.
        command("mnuClView")->trigger();
        QVERIFY(!QFile::exists(m_w->page<CompareListPage>()->htmFile()));
        QCOMPARE(parts().pageMain->currentIndex(), int(MainPage::Items));
    }

    void view()
    {
        selectRows({QStringLiteral("2")});
        command("mnuClView")->trigger();
        const QString htm = m_w->page<CompareListPage>()->htmFile();
        QFile f(htm);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The written page contains the selected item 2.
        QVERIFY(f.readAll().contains(">2</A>"));
        QCOMPARE(parts().pageMain->currentIndex(), int(MainPage::Browser));
        auto *pane = static_cast<RecordingPane *>(parts().browser()->browserPane());
        // The pane is sent exactly once, to the file's local URL.
        QCOMPARE(pane->visits, QStringList{QUrl::fromLocalFile(htm).toString()});
    }

    // A file that cannot be written is reported and nothing is opened.
    void viewFileNotWritable()
    {
        const QString htm = m_w->page<CompareListPage>()->htmFile();
        // The directory created at the file's path makes opening that path for writing fail.
        QVERIFY(QDir().mkpath(htm)); // a folder where the file should be
        selectRows({QStringLiteral("2")});
        command("mnuClView")->trigger();
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.flags, QList<int>{MbError});
        QCOMPARE(parts().pageMain->currentIndex(), int(MainPage::Items));
        auto *pane = static_cast<RecordingPane *>(parts().browser()->browserPane());
        // The pane may not have been created yet, so either no pane or one with no visits passes.
        QVERIFY(!pane || pane->visits.isEmpty());
    }

    void exportProduct()
    {
        m_answer = m_dir->filePath(QStringLiteral("out.csv"));
        command("aExportKat")->trigger();
        // A product export asks for a file once, with the suffix csv.
        QCOMPARE(m_asked, QStringList{QStringLiteral("csv")});
        QFile f(m_answer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Three items give three CRLF-ended lines.
        QCOMPARE(f.readAll().count("\r\n"), 3);
        // Without a language the window has no text to look up, so the expected message is empty.
        QCOMPARE(m_ui.messages, QStringList{m_w->language() ? LangText(m_w->language(), TextId::ExportDone)
                                                            : QString()});
        QCOMPARE(m_ui.flags, QList<int>{MbIconQuestion});
        // The busy cursor set during the export must be restored afterwards.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void exportCancelled()
    {
        // An empty answer cancels: the dialog is asked once and no message follows.
        m_answer.clear();
        command("mnuExportDB")->trigger();
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(m_ui.messages.isEmpty());
    }

    // Export a category, import it again: the tree shows the new category, selected.
    void exportAndImport()
    {
        CategoryTree *tv = parts().tv;
        tv->setCurrentItem(tv->findCategoryNode(m_category));
        m_answer = m_dir->filePath(QStringLiteral("cameras.idb"));
        command("aExportAsDb")->trigger();
        QVERIFY(QFile::exists(m_answer));
        command("mnuImportFromDb")->trigger();
        // Export and import each ask for an idb file.
        QCOMPARE(m_asked, (QStringList{QStringLiteral("idb"), QStringLiteral("idb")}));
        // On failure, prints any plain error texts.
        QVERIFY2(m_ui.plain.isEmpty(), qPrintable(m_ui.plain.join(QLatin1Char('\n'))));
        const qint64 newId = db().scalar(QStringLiteral("select max(id) from kategorie")).toLongLong();
        // The import creates a new category instead of merging into the existing one.
        QVERIFY(newId != m_category);
        QCOMPARE(parts().store()->selectedNode(), SelectedNode::Category);
        QCOMPARE(parts().store()->selectedId(), newId);
        QVERIFY(tv->selectedNode()->text(0).startsWith(QStringLiteral(" Import-")));
        // The imported category holds the one product, and that product holds the three items.
        QCOMPARE(tv->selectedNode()->childCount(), 1);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from item i, produkt p where i.produkt_id = p.id and "
                                            "p.kat_id = %1").arg(newId)),
                 QStringLiteral("3"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void importNoDatabase()
    {
        m_answer = m_dir->filePath(QStringLiteral("text.idb"));
        QFile f(m_answer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Text that is not a database; the import must report one plain error and add no category.
        f.write("hello");
        f.close();
        const QString before = db().scalar(QStringLiteral("select count(*) from kategorie"));
        command("mnuImportFromDb")->trigger();
        QCOMPARE(m_ui.plain.size(), 1);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from kategorie")), before);
    }
};

QTEST_MAIN(TestExchangePage)
#include "tst_exchangepage.moc"
