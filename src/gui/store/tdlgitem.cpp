/*
 * A dialog that files parsed items under a product, picked in a copy of the main category tree.
 * Mode 0 inserts one item, mode 1 updates one saved item, and mode 2 moves a list of item numbers.
 * The constructor builds the widgets, clones the main tree's top-level nodes, fills either the
 * single-item page or the number list, and applies the language. Save then writes through the
 * database or the catalog, depending on m_mode. Nodes created or renamed in the copy are written
 * to the catalog at once and, when a main tree was given, mirrored into it. m_quiet masks
 * itemChanged while the code itself changes nodes.
 */
#include "gui/store/tdlgitem.h"

#include "core/app/language.h"
#include "core/app/textids.h"
#include "core/store/itemlistquery.h"
#include "gui/app/plaintext.h"

#include "core/app/userinterface.h"
#include "core/ebay/ebaydatetime.h"
#include "core/ebay/itempageparser.h"
#include "core/store/catalog.h"
#include "core/store/database.h"
#include "core/store/itemstatements.h"
#include "gui/store/categorytree.h"

#include <QAction>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bidlark::gui {

namespace {

// These numbers are appended to the default names of new nodes. They are shared by every dialog in
// the process and advance only after the catalog has accepted a node, so a failed insert's number
// is used again.
int g_categoryCounter = 1;
int g_productCounter = 1;

// Texts of the item data are SQL-ready; show them as the page had them.
QString shown(const QString &sqlReady)
{
    // A doubled single quote is the SQL escape, so "It''s" is shown as "It's".
    QString s = sqlReady;
    s.replace(QStringLiteral("''"), QStringLiteral("'"));
    return s;
}

double nowLocal()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The local wall-clock time as a day number, passed with inserts and updates as their time
    // stamp.
    return DayNumberFromDateTime(now.date(), now.time());
}

// Stands in when the database has no user interface, so the catalog always has one to report to.
SilentUserInterface g_silent;

} // namespace

int TDlgItem::categoryCounter()
{
    return g_categoryCounter;
}

int TDlgItem::productCounter()
{
    return g_productCounter;
}

TDlgItem::TDlgItem(QWidget *owner, int mode, Database &db, const QStringList &itemData, CategoryTree *mainTree,
                   std::function<QString(int)> text)
    : QDialog(owner), m_mode(mode), m_db(db), m_data(itemData), m_mainTree(mainTree), m_text(std::move(text))
{
    m_ui = db.userInterface() ? db.userInterface() : &g_silent;
    // The dialog has its own Catalog on the same database. New and renamed nodes are written at
    // once and stay even when the dialog is cancelled.
    m_catalog = std::make_unique<Catalog>(m_db, *m_ui, m_text);
    setObjectName(QStringLiteral("DlgItem"));
    buildUi();
    copyTree();
    // In mode 2, m_data is a list of item numbers. In the other modes it holds the fields of one
    // parsed item, indexed by ParsedItem.
    if (m_mode == 2) {
        fillMulti();
    } else {
        fillSingle();
        if (m_mode == 1)
            preselectProductOf(m_data.value(ParsedItem::Number));
    }
    ApplyLanguage();
    // Save stays disabled until the current node has a parent, that is, until it is a product.
    updateSaveEnabled();
    m_tv->setFocus();
}

TDlgItem::~TDlgItem() = default;

void TDlgItem::buildUi()
{
    auto *frame = new QGroupBox(this);
    m_pages = new QStackedWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_pages);

    auto *tabSingle = new QWidget;
    tabSingle->setObjectName(QStringLiteral("tabSingle"));
    auto *form = new QFormLayout(tabSingle);
    // The label number is also the m_lbl slot, so ApplyLanguage reaches each label by the same
    // number. No field uses slot 6.
    auto field = [&](const char *name, int label, const char *labelName, const char *caption) {
        auto *edit = new QLineEdit(tabSingle);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        // Shown as what it is: a value to read and copy, not a field to type in.
        QPalette look = edit->palette();
        look.setColor(QPalette::Base, look.color(QPalette::Window));
        edit->setPalette(look);
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 24);
        m_lbl[label] = new QLabel(QString::fromUtf8(caption), tabSingle);
        m_lbl[label]->setObjectName(QLatin1String(labelName));
        form->addRow(m_lbl[label], edit);
        return edit;
    };
    dfNummer = field("dfNummer", 1, "lbl1", "Nummer");
    dfBezeichnung = field("dfBezeichnung", 2, "lbl2", "Bezeichnung");
    // Wide enough for a typical title.
    dfBezeichnung->setMinimumWidth(dfBezeichnung->fontMetrics().averageCharWidth() * 56);
    dfPrice = field("dfPrice", 3, "lbl3", "Aktueller Preis");
    dfFirstBid = field("dfFirstBid", 4, "lbl4", "Erstes Gebot");
    dfAnzahl = field("dfAnzahl", 5, "lbl5", "Menge");
    dfAnz_Geb = field("dfAnz_Geb", 7, "lbl7", "Anzahl der Gebote");
    dfBeendet = field("dfBeendet", 8, "lbl8", "Beendet");
    dfStart = field("dfStart", 9, "lbl9", "Start");
    dfEnde = field("dfEnde", 10, "lbl10", "Ende");
    m_pages->addWidget(tabSingle);

    auto *tabMulti = new QWidget;
    tabMulti->setObjectName(QStringLiteral("tabMulti"));
    auto *multi = new QVBoxLayout(tabMulti);
    lblMultiEdit = new QLabel(QStringLiteral("Artikelnummer"), tabMulti);
    lblMultiEdit->setObjectName(QStringLiteral("lblMultiEdit"));
    cmbMultiItems = new QListWidget(tabMulti);
    cmbMultiItems->setObjectName(QStringLiteral("cmbMultiItems"));
    multi->addWidget(lblMultiEdit);
    multi->addWidget(cmbMultiItems);
    m_pages->addWidget(tabMulti);

    lblSelKat = new QLabel(QStringLiteral("Kategorie auswählen"), this);
    lblSelKat->setObjectName(QStringLiteral("lblSelKat"));
    m_tv = new QTreeWidget(this);
    m_tv->setObjectName(QStringLiteral("tv"));
    m_tv->setHeaderHidden(true);
    m_tv->setIndentation(19);
    // Nodes are renamed in place with the edit key or a click on the selected node, and
    // onItemChanged picks up the new text.
    m_tv->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The context menu consists of the two actions added below.
    m_tv->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnuNewKat = new QAction(QStringLiteral("Neue Kategorie"), this);
    mnuNewKat->setObjectName(QStringLiteral("mnuNewKat"));
    mnuNewProdukt = new QAction(QStringLiteral("Neues Produkt"), this);
    mnuNewProdukt->setObjectName(QStringLiteral("mnuNewProdukt"));
    m_tv->addAction(mnuNewKat);
    m_tv->addAction(mnuNewProdukt);
    connect(mnuNewKat, &QAction::triggered, this, [this] { newCategory(); });
    connect(mnuNewProdukt, &QAction::triggered, this, [this] { newProduct(); });
    // Every change of the current node re-evaluates whether Save is allowed.
    connect(m_tv, &QTreeWidget::currentItemChanged, this, [this] { updateSaveEnabled(); });
    connect(m_tv, &QTreeWidget::itemChanged, this, &TDlgItem::onItemChanged);

    m_aSave = new QAction(QStringLiteral("Speichern"), this);
    m_aSave->setObjectName(QStringLiteral("aSave"));
    pbSave = new QPushButton(QStringLiteral("Speichern"), this);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    pbSave->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    // The button mirrors the action's enabled state, and a click goes through the action, so the
    // button and the action share one guard.
    connect(m_aSave, &QAction::changed, this, [this] { pbSave->setEnabled(m_aSave->isEnabled()); });
    connect(pbSave, &QPushButton::clicked, m_aSave, &QAction::trigger);
    connect(m_aSave, &QAction::triggered, this, [this] {
        // Ignored while disabled, so a trigger from elsewhere cannot save without a product.
        if (!m_aSave->isEnabled())
            return;
        Save();
        accept(); // OK also when the statement failed: its error has been shown
    });
    connect(pbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *right = new QVBoxLayout;
    right->addWidget(lblSelKat);
    right->addWidget(m_tv);
    auto *columns = new QHBoxLayout;
    columns->addWidget(frame, 1);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbSave);
    buttons->addWidget(pbCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(buttons);
    resize(505, 304);
}

void TDlgItem::copyTree()
{
    // Without a main tree, the copy starts empty. New nodes made in the dialog are then written to
    // the catalog only.
    if (!m_mainTree)
        return;
    // Masks itemChanged while clones are added and their flags change, so no rename is written.
    m_quiet = true;
    for (int i = 0; i < m_mainTree->topLevelItemCount(); ++i)
        m_tv->addTopLevelItem(m_mainTree->topLevelItem(i)->clone());
    // special nodes keep their text: they stand for no row
    for (int i = 0; i < m_tv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *n = m_tv->topLevelItem(i);
        // Id 0 marks a special node. Only top-level nodes are checked, so their children keep the
        // flags they were cloned with.
        if (CategoryTree::nodeId(n) == 0)
            n->setFlags(n->flags() & ~Qt::ItemIsEditable);
    }
    m_quiet = false;
}

void TDlgItem::fillSingle()
{
    m_pages->setCurrentIndex(0);
    // One currency is shared by both price fields.
    const QString currency = shown(m_data.value(ParsedItem::Currency));
    dfBezeichnung->setText(shown(m_data.value(ParsedItem::Title)));
    dfNummer->setText(m_data.value(ParsedItem::Number));
    dfPrice->setText(currency + QLatin1Char(' ') + PriceText(m_data.value(ParsedItem::Price)));
    // An empty first bid leaves the field blank rather than showing the currency on its own.
    const QString firstBid = m_data.value(ParsedItem::FirstBid).isEmpty() ? QString()
                                                                          : PriceText(m_data.value(ParsedItem::FirstBid));
    dfFirstBid->setText(firstBid.isEmpty() ? QString() : QString(currency + QLatin1Char(' ') + firstBid));
    dfAnzahl->setText(m_data.value(ParsedItem::Quantity));
    dfAnz_Geb->setText(m_data.value(ParsedItem::Bids));
    dfBeendet->setText(m_data.value(ParsedItem::Ended));
    const QLocale locale = Language::localeFromName(text(TextId::Locale));
    dfStart->setText(TEbayDateTime::fromStoredText(m_data.value(ParsedItem::Start)).LocalText(false, locale));
    dfEnde->setText(TEbayDateTime::fromStoredText(m_data.value(ParsedItem::End)).LocalText(false, locale));
    // The fields are narrow: show each text from its start (a line edit scrolls to its end after
    // setText), and the whole of it as a tip.
    for (QLineEdit *edit :
         {dfNummer, dfBezeichnung, dfPrice, dfFirstBid, dfAnzahl, dfAnz_Geb, dfBeendet, dfStart, dfEnde}) {
        edit->setCursorPosition(0);
        edit->setToolTip(plainToolTip(edit->text()));
    }
}

void TDlgItem::fillMulti()
{
    m_pages->setCurrentIndex(1);
    // Blank entries are dropped and the rest are trimmed. m_data is replaced, so Save moves only
    // these cleaned numbers.
    QStringList numbers;
    for (const QString &n : m_data)
        if (!n.trimmed().isEmpty())
            numbers << n.trimmed();
    m_data = numbers;
    cmbMultiItems->addItems(numbers);
    if (!numbers.isEmpty())
        preselectProductOf(numbers.first());
}

void TDlgItem::preselectProductOf(const QString &number)
{
    // Only the children of top-level nodes are searched. If none of them carries this id, the
    // current node stays as it is.
    const qint64 product = m_catalog->productOfItem(number);
    for (int i = 0; i < m_tv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *cat = m_tv->topLevelItem(i);
        for (int j = 0; j < cat->childCount(); ++j) {
            if (CategoryTree::nodeId(cat->child(j)) == product) {
                cat->setExpanded(true);
                m_tv->setCurrentItem(cat->child(j));
                return;
            }
        }
    }
}

void TDlgItem::ApplyLanguage()
{
    // Keeps the built-in German caption when the language has no text for that id.
    auto set = [this](auto *widget, int id) {
        const QString t = text(id);
        if (!t.isEmpty())
            widget->setText(t);
    };
    // Mode 0 gets the save title, and modes 1 and 2 get the edit title. The title is set even when
    // its text is empty, unlike the captions below.
    const QString caption = text(m_mode == 0 ? TextId::ItemDialogSaveTitle : TextId::ItemDialogEditTitle);
    setWindowTitle(caption);
    set(m_lbl[1], TextId::ItemColumnBase + TagNumber);
    set(m_lbl[2], TextId::ItemColumnBase + TagTitle);
    set(m_lbl[3], TextId::ItemColumnBase + TagPrice);
    set(m_lbl[4], TextId::ItemColumnBase + TagStartPrice);
    set(m_lbl[5], TextId::ItemColumnBase + TagQuantity);
    set(m_lbl[7], TextId::ItemColumnBase + TagBids);
    set(m_lbl[8], TextId::ItemColumnBase + TagEnded);
    set(m_lbl[9], TextId::ItemColumnBase + TagBegin);
    set(m_lbl[10], TextId::ItemColumnBase + TagEnd);
    set(lblSelKat, TextId::ChooseProduct);
    set(pbSave, TextId::ButtonSave);
    set(pbCancel, TextId::ButtonCancel);
    set(lblMultiEdit, TextId::ItemNumbers);
}

void TDlgItem::SelectByName(const QString &name)
{
    // Walks the tree in pre-order, so each product comes right after its category or its preceding
    // sibling.
    QList<QTreeWidgetItem *> order;
    for (QTreeWidgetItemIterator it(m_tv); *it; ++it)
        order << *it;
    // An empty name selects the second node in that order and expands the first, but only when
    // there are at least two nodes.
    if (name.isEmpty()) {
        if (order.size() > 1) {
            order[0]->setExpanded(true);
            m_tv->setCurrentItem(order[1]);
        }
        return;
    }
    // Every node with that text is made current in turn, so when names repeat the last match is
    // the one left selected.
    for (int i = 0; i < order.size(); ++i) {
        if (order[i]->text(0) != name)
            continue;
        if (i > 0)
            order[i - 1]->setExpanded(true);
        if (order[i]->parent())
            order[i]->parent()->setExpanded(true);
        m_tv->setCurrentItem(order[i]);
    }
}

QString TDlgItem::SelectedName() const
{
    QTreeWidgetItem *n = m_tv->currentItem();
    return n ? n->text(0) : QString();
}

void TDlgItem::updateSaveEnabled()
{
    QTreeWidgetItem *n = m_tv->currentItem();
    // Only nodes with a parent, that is products, can take items.
    m_aSave->setEnabled(n && n->parent());
}

bool TDlgItem::Save()
{
    QTreeWidgetItem *node = m_tv->currentItem();
    if (!node || !node->parent())
        return false;
    const qint64 product = CategoryTree::nodeId(node);
    // A product whose id is still 0 is refused.
    if (product == 0)
        return false;
    switch (m_mode) {
    case 0:
        // execReport shows its own error, which is why the caller accepts the dialog whatever this
        // returns.
        return m_db.execReport(ItemStatements::insert(ParsedItem::fromFields(m_data), product, nowLocal()));
    case 1:
        return m_db.execReport(ItemStatements::updateFromDialog(ParsedItem::fromFields(m_data), product, nowLocal()));
    case 2:
        // The numbers cleaned by fillMulti are moved to the chosen product in one catalog call.
        return m_catalog->moveItems(product, m_data);
    default:
        return false;
    }
}

QTreeWidgetItem *TDlgItem::newCategory()
{
    // For example, with the counter at 3 the name is "Neue Kategorie3", with no space before the
    // number.
    const QString name = QStringLiteral("Neue Kategorie") + QString::number(g_categoryCounter);
    m_quiet = true;
    auto *node = new QTreeWidgetItem(QStringList{name});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    m_tv->addTopLevelItem(node);
    // The main tree's node is created with id 0. finishNewNode gives it the real id, or deletes it
    // on failure.
    QTreeWidgetItem *mainNode = m_mainTree ? m_mainTree->appendCategoryNode(name, 0) : nullptr;
    m_quiet = false;
    // newCategory returns 0 when the insert fails.
    if (!finishNewNode(node, mainNode, m_catalog->newCategory(name), 0))
        return nullptr;
    // The counter advances only on success.
    ++g_categoryCounter;
    return node;
}

QTreeWidgetItem *TDlgItem::newProduct()
{
    QTreeWidgetItem *selected = m_tv->currentItem();
    if (!selected || CategoryTree::nodeId(selected) == 0)
        return nullptr; // nothing or a special node selected
    // With a product selected, the new product goes into that product's category. With a category
    // selected, it goes into that category, which is expanded so the new node shows.
    QTreeWidgetItem *category = selected->parent() ? selected->parent() : selected;
    const qint64 categoryId = CategoryTree::nodeId(category);
    const QString name = QStringLiteral("Neues Produkt") + QString::number(g_productCounter);
    m_quiet = true;
    auto *node = new QTreeWidgetItem(QStringList{name});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    category->addChild(node);
    if (!selected->parent())
        category->setExpanded(true);
    QTreeWidgetItem *mainNode = nullptr;
    if (m_mainTree)
        mainNode = m_mainTree->appendProductNode(m_mainTree->findCategoryNode(categoryId), name, 0);
    m_quiet = false;
    if (!finishNewNode(node, mainNode, m_catalog->newProduct(name, categoryId), 1))
        return nullptr;
    ++g_productCounter;
    return node;
}

bool TDlgItem::finishNewNode(QTreeWidgetItem *node, QTreeWidgetItem *mainNode, qint64 id, int image)
{
    if (id == 0) {
        // The insert failed and its message has been shown: the nodes never borrow another id.
        delete node;
        delete mainNode;
        return false;
    }
    m_quiet = true;
    // NameRole keeps the last name written, so onItemChanged can tell a real rename from other
    // changes.
    node->setData(0, CategoryTree::IdRole, id);
    node->setData(0, CategoryTree::NameRole, node->text(0));
    CategoryTree::setNodeImage(node, image);
    if (mainNode) {
        mainNode->setData(0, CategoryTree::IdRole, id);
        CategoryTree::setNodeImage(mainNode, image);
    }
    m_quiet = false;
    m_tv->setCurrentItem(node);
    // Opens the editor at once. Committing the typed name runs onItemChanged, which stores it in
    // the catalog.
    m_tv->editItem(node, 0);
    return true;
}

void TDlgItem::onItemChanged(QTreeWidgetItem *node, int column)
{
    // Ignores the code's own changes and any change outside column 0.
    if (m_quiet || column != 0 || !node)
        return;
    const QString name = node->text(0);
    // itemChanged also fires for data and flag changes. Comparing with NameRole filters those out.
    if (name == node->data(0, CategoryTree::NameRole).toString())
        return;
    m_quiet = true;
    // Masked, since this setData fires itemChanged again.
    node->setData(0, CategoryTree::NameRole, name);
    m_quiet = false;
    const qint64 id = CategoryTree::nodeId(node);
    // The names of special nodes are never written anywhere.
    if (id == 0)
        return;
    // A node with a parent is a product, and a top-level node is a category.
    const bool product = node->parent() != nullptr;
    if (product)
        m_catalog->renameProduct(id, name);
    else
        m_catalog->renameCategory(id, name);
    if (m_mainTree)
        m_mainTree->setNodeName(product ? m_mainTree->findProductNode(id) : m_mainTree->findCategoryNode(id), name);
}

} // namespace bidlark::gui
