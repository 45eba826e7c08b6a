#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bidlark {
class Catalog;
class Database;
class UserInterface;
} // namespace bidlark

namespace bidlark::gui {

class CategoryTree;

// The item save dialog: shows an item's values (or the numbers of several items) and a copy of
// the category tree in which the user picks the product to file them under.
//
// Mode 0 stores a new item read from its page, mode 1 updates a stored item (from its page or
// edited in the item list), mode 2 moves several stored items. The item data of modes 0 and 1
// are the 17 texts of a parsed item page, SQL-ready (apostrophes doubled); in mode 2 the item
// numbers. Categories and products created or renamed here are written at once and mirrored
// into the main window's tree; they stay when the dialog is cancelled.
class TDlgItem final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDlgItem)

public:
    TDlgItem(QWidget *owner, int mode, bidlark::Database &db, const QStringList &itemData,
             CategoryTree *mainTree, std::function<QString(int)> text);
    ~TDlgItem() override;

    void ApplyLanguage();
    // Selects the nodes whose text equals `name` (the last one stays selected); an empty name
    // selects the second node.
    void SelectByName(const QString &name);
    // The text of the selected node, empty when none.
    QString SelectedName() const;
    // Writes as the mode says. False when no product is selected or the statement failed (its
    // error has been shown). Callable without showing the dialog (quick save).
    bool Save();

    int mode() const { return m_mode; }
    QTreeWidget *tree() const { return m_tv; }
    QAction *saveAction() const { return m_aSave; }

    // The next names of categories and products created in the dialog ("Neue Kategorie" 1, 2 ...);
    // shared by all dialogs of one run.
    static int categoryCounter();
    static int productCounter();

    // New category / new product from the tree's popup (mnuNewKat, mnuNewProdukt).
    QTreeWidgetItem *newCategory();
    QTreeWidgetItem *newProduct();
    // Gives a node just added (and its twin in the main tree) the id of its new row and opens it
    // for renaming; with id 0 (the insert failed) removes both and returns false.
    bool finishNewNode(QTreeWidgetItem *node, QTreeWidgetItem *mainNode, qint64 id, int image);

private:
    void buildUi();
    void copyTree();
    void fillSingle();
    void fillMulti();
    void preselectProductOf(const QString &number);
    void updateSaveEnabled();
    void onItemChanged(QTreeWidgetItem *node, int column);
    QString text(int id) const { return m_text ? m_text(id) : QString(); }

    int m_mode;
    bidlark::Database &m_db;
    QStringList m_data;
    CategoryTree *m_mainTree;
    std::function<QString(int)> m_text;
    bidlark::UserInterface *m_ui;
    std::unique_ptr<bidlark::Catalog> m_catalog;
    bool m_quiet = false;

    QStackedWidget *m_pages = nullptr;
    QLabel *m_lbl[11] = {};
    QLineEdit *dfNummer = nullptr;
    QLineEdit *dfBezeichnung = nullptr;
    QLineEdit *dfPrice = nullptr;
    QLineEdit *dfFirstBid = nullptr;
    QLineEdit *dfAnzahl = nullptr;
    QLineEdit *dfAnz_Geb = nullptr;
    QLineEdit *dfBeendet = nullptr;
    QLineEdit *dfStart = nullptr;
    QLineEdit *dfEnde = nullptr;
    QLabel *lblMultiEdit = nullptr;
    QListWidget *cmbMultiItems = nullptr;
    QLabel *lblSelKat = nullptr;
    QTreeWidget *m_tv = nullptr;
    QPushButton *pbSave = nullptr;
    QPushButton *pbCancel = nullptr;
    QAction *m_aSave = nullptr;
    QAction *mnuNewKat = nullptr;
    QAction *mnuNewProdukt = nullptr;
};

} // namespace bidlark::gui
