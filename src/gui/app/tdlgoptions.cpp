/*
 * The options dialog: four tabs of controls with fixed object names, which ApplyLanguage uses to
 * find them and set the pack's captions. The caller fills it with setSiteRows() and then load(),
 * shows it, and after accept reads it back with store(), siteRows(), columnOptions() and
 * chosenLanguage(). OK first checks the edited site table against the rows it was given, and adds
 * a newly typed currency to the list. The connection test sends a GET through the dialog's own
 * WebClient with the values typed in the dialog. It disables the buttons until the answer comes,
 * and closing the dialog aborts it.
 */
#include "gui/app/tdlgoptions.h"

#include "core/app/language.h"
#include "core/app/settings.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/job.h"
#include "core/ebay/webclient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace bidlark::gui {

namespace {

// The caption is read as UTF-8 because several carry umlauts ("Währung"). The object name is what
// kCaptions looks up.
QLabel *label(QWidget *parent, const char *name, const char *caption)
{
    auto *l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A spin box of the dialog: never wraps, stops at its limits.
QSpinBox *spin(QWidget *parent, const char *name, int maximum, bool groupSeparator)
{
    // Every value from 0 to `maximum` is allowed, e.g. 0 to 1440 minutes for udMin.
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, maximum);
    s->setWrapping(false);
    s->setGroupSeparatorShown(groupSeparator);
    // Holding an arrow speeds the steps up.
    s->setAccelerated(true);
    return s;
}

// Returns the same pointer, so a widget can be created and named in one expression.
template <class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The ids the pack sets, by control. Controls not listed keep their captions in every language.
struct CaptionText
{
    // The text id whose text the pack gives for the control.
    int id;
    // The object name ApplyLanguage searches for.
    const char *control;
};
// Each name is tried as a label, then a button, then a group box, then a tab page. A name none of
// them match is skipped.
constexpr CaptionText kCaptions[] = {
    {TextId::OptionsHomeUrl, "lblHomeURL"},
    {TextId::OptionsLanguage, "lblLanguage"},
    {TextId::OptionsOk, "pbOk"},
    {TextId::ButtonCancel, "pbCancel"},
    {TextId::CurrencyLabel, "lblCurrency"},
    {TextId::OptionsAutoGroup, "gbAuto"},
    {TextId::OptionsAutoAtStart, "cbAutoUpdate"},
    {TextId::OptionsEvery, "lblUpdateMin1"},
    {TextId::OptionsMinutes, "lblUpdateMin2"},
    {TextId::OptionsPageGeneral, "tabAllgemein"},
    {TextId::OptionsPageProxy, "tabProxy"},
    {TextId::OptionsUseProxy, "cbUseProxy"},
    {TextId::OptionsProxyName, "lblProxyName"},
    {TextId::OptionsProxyPort, "lblProxyPort"},
    {TextId::OptionsTestConnection, "pbCheckConnection"},
    {TextId::OptionsTimeOut, "lblTimeOut"},
    {TextId::OptionsUpdateAll, "rbUpdateAll"},
    {TextId::OptionsUpdateAllClosed, "rbUpdateAllClosed"},
    {TextId::OptionsPageStatistics, "tabStat"},
    {TextId::OptionsReservePrice, "cbReservePrice"},
    {TextId::OptionsPageColumns, "tabLvOptions"},
    {TextId::OptionsProxyUser, "lblUser"},
    {TextId::OptionsProxyPassword, "lblPassword"},
    {TextId::OptionsProxyAuth, "cbProxyAuth"},
    {TextId::OptionsWatchGroup, "gbOWatchItem"},
    {TextId::OptionsWatchDays, "lblOWatchItem"},
    {TextId::OptionsShortTermGroup, "gbOptKurz"},
    {TextId::OptionsShortTermDays, "lblOptKurz"},
    {TextId::OptionsBuyItNowAlarms, "cbOptSofortkauf"},
    {TextId::SitesGroup, "gbSites"},
};

// The columns of the site table, in the order of SiteField after the country.
enum SiteColumn { ColCountry, ColHome, ColItem, ColSeller, SiteColumnCount };
// Header text ids by column index; a header whose pack text is empty keeps its German caption.
constexpr int kSiteHeaderIds[SiteColumnCount] = {TextId::SitesCountryColumn, TextId::SitesHomeColumn,
                                                 TextId::SitesItemColumn, TextId::SitesSellerColumn};

// The table column to focus for the field a site check failed on. Item, and any value the switch
// does not list, gives ColItem.
int siteColumn(SiteField field)
{
    switch (field) {
    case SiteField::Home:
        return ColHome;
    case SiteField::Seller:
        return ColSeller;
    case SiteField::Item:
        break;
    }
    return ColItem;
}

} // namespace

TDlgOptions::TDlgOptions(QWidget *owner, UserInterface &ui, const QString &runtimeFolder)
    : QDialog(owner), m_ui(ui)
{
    setObjectName(QStringLiteral("DlgOptions"));
    setWindowTitle(QStringLiteral("Optionen"));

    m_pages = named(new QTabWidget(this), "pageOptions");
    // The order of these tabs is the order of the page indexes General, Proxy, Statistics and
    // Columns that the build calls below and setPage use.
    const QList<QPair<const char *, const char *>> tabs = {{"tabAllgemein", "Allgemein"},
                                                           {"tabProxy", "Proxy"},
                                                           {"tabStat", "Statistik"},
                                                           {"tabLvOptions", "ListView"}};
    for (const auto &[name, caption] : tabs) {
        // Created without a parent; addTab makes the tab widget its parent.
        auto *tab = named(new QWidget, name);
        m_pages->addTab(tab, QString::fromUtf8(caption));
    }
    buildGeneral(m_pages->widget(General));
    buildProxy(m_pages->widget(Proxy));
    buildStatistics(m_pages->widget(Statistics));
    buildColumns(m_pages->widget(Columns));

    // The buttons get their parent when their layout is set on the dialog below.
    m_pbOk = named(new QPushButton(QStringLiteral("OK")), "pbOk");
    m_pbOk->setDefault(true);
    m_pbCancel = named(new QPushButton(QStringLiteral("Abbrechen")), "pbCancel");
    connect(m_pbOk, &QPushButton::clicked, this, &TDlgOptions::pbOkClick);
    // Cancel goes through the overriding reject, so a running connection test is aborted.
    connect(m_pbCancel, &QPushButton::clicked, this, &TDlgOptions::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pbOk);
    buttons->addWidget(m_pbCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // A WebClient of this dialog only, used for the connection test.
    m_httpi = new WebClient(this);
    // Runs after every control exists, since it fills the language list and picks the first page.
    FormCreate(runtimeFolder);
}

TDlgOptions::~TDlgOptions() = default;

void TDlgOptions::buildGeneral(QWidget *tab)
{
    m_cmbHomeURL = named(new QComboBox(tab), "cmbHomeURL");
    m_cmbLanguage = named(new QComboBox(tab), "cmbLanguage");
    m_cmbCurrency = named(new QComboBox(tab), "cmbCurrency");
    // Typed text stays in the edit field; pbOkClick decides whether it joins the list.
    m_cmbCurrency->setEditable(true);
    // OK adds a typed currency; Enter in the field must not add it on its own.
    m_cmbCurrency->setInsertPolicy(QComboBox::NoInsert);
    // Default entries until load() replaces them from the settings.
    m_cmbCurrency->addItems({QStringLiteral("US $"), QStringLiteral("EUR")});
    auto *form = new QFormLayout;
    form->addRow(label(tab, "lblHomeURL", "HomeURL"), m_cmbHomeURL);
    form->addRow(label(tab, "lblLanguage", "Sprache"), m_cmbLanguage);
    form->addRow(label(tab, "lblCurrency", "Währung"), m_cmbCurrency);

    auto *gbAuto = named(new QGroupBox(QStringLiteral("Artikel aktuallisieren"), tab), "gbAuto");
    m_cbAutoUpdate =
        named(new QCheckBox(QStringLiteral("Automatisch beim Programmstart"), gbAuto), "cbAutoUpdate");
    m_rbUpdateAll = named(new QRadioButton(QStringLiteral("Alle Artikel"), gbAuto), "rbUpdateAll");
    m_rbUpdateAllClosed =
        named(new QRadioButton(QStringLiteral("Nur beendete Artikel"), gbAuto), "rbUpdateAllClosed");
    // The default until load() sets one of the two radio buttons.
    m_rbUpdateAllClosed->setChecked(true);
    // 0 to 1440 minutes, a full day.
    m_udMin = spin(gbAuto, "udMin", 1440, false);
    auto *every = new QHBoxLayout;
    every->addWidget(label(gbAuto, "lblUpdateMin1", "Alle"));
    every->addWidget(m_udMin);
    every->addWidget(label(gbAuto, "lblUpdateMin2", "Minuten"));
    every->addStretch();
    auto *autoLayout = new QVBoxLayout(gbAuto);
    autoLayout->addWidget(m_cbAutoUpdate);
    autoLayout->addWidget(m_rbUpdateAll);
    autoLayout->addWidget(m_rbUpdateAllClosed);
    autoLayout->addLayout(every);

    m_cbTaskbar =
        named(new QCheckBox(QStringLiteral("Programm beim Minimieren in die Taskbar"), tab), "cbTaskbar");

    auto *gbSites = named(new QGroupBox(QStringLiteral("Sites"), tab), "gbSites");
    // No rows until setSiteRows fills the table.
    m_tblSites = named(new QTableWidget(0, SiteColumnCount, gbSites), "tblSites");
    m_tblSites->setHorizontalHeaderLabels({QStringLiteral("Land"), QStringLiteral("Startadresse"),
                                           QStringLiteral("Artikeladresse"),
                                           QStringLiteral("Verkäuferadresse")});
    m_tblSites->verticalHeader()->hide();
    m_tblSites->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on a selected cell starts editing it, besides double click and the edit key.
    m_tblSites->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    m_tblSites->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tblSites->setMinimumWidth(480);
    // Fires for every cell edit; setSiteRows blocks it while it fills the table.
    connect(m_tblSites, &QTableWidget::cellChanged, this, &TDlgOptions::onSiteEdited);
    auto *sitesLayout = new QVBoxLayout(gbSites);
    sitesLayout->addWidget(m_tblSites);

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(form);
    layout->addWidget(gbAuto);
    layout->addWidget(m_cbTaskbar);
    // Stretch factor 1: the site table takes the spare height of the tab.
    layout->addWidget(gbSites, 1);
}

void TDlgOptions::buildProxy(QWidget *tab)
{
    m_cbUseProxy = named(new QCheckBox(QStringLiteral("Proxy verwenden"), tab), "cbUseProxy");
    m_dfProxyName = named(new QLineEdit(tab), "dfProxyName");
    m_dfProxyPort = named(new QLineEdit(tab), "dfProxyPort");
    m_cbProxyAuth = named(new QCheckBox(QStringLiteral("BasicAuthentication"), tab), "cbProxyAuth");
    m_dfProxyUser = named(new QLineEdit(tab), "dfProxyUser");
    m_dfProxyPassword = named(new QLineEdit(tab), "dfProxyPassword");
    m_dfProxyPassword->setEchoMode(QLineEdit::Password);
    // 0 to 300 seconds, 30 at first. load() and store() never touch it; it serves only the
    // connection test.
    m_udTimeOut = spin(tab, "udTimeOut", 300, true);
    m_udTimeOut->setValue(30);
    m_pbCheckConnection =
        named(new QPushButton(QStringLiteral("Verbindung Testen"), tab), "pbCheckConnection");
    connect(m_pbCheckConnection, &QPushButton::clicked, this, &TDlgOptions::pbCheckConnectionClick);

    auto *form = new QFormLayout;
    form->addRow(m_cbUseProxy);
    form->addRow(label(tab, "lblProxyName", "Name oder IP-Adresse"), m_dfProxyName);
    form->addRow(label(tab, "lblProxyPort", "Port"), m_dfProxyPort);
    form->addRow(m_cbProxyAuth);
    form->addRow(label(tab, "lblUser", "Benutzer"), m_dfProxyUser);
    form->addRow(label(tab, "lblPassword", "Passwort"), m_dfProxyPassword);
    form->addRow(label(tab, "lblTimeOut", "Timeout (seconds)"), m_udTimeOut);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(form);
    auto *test = new QHBoxLayout;
    test->addStretch();
    test->addWidget(m_pbCheckConnection);
    layout->addLayout(test);
    layout->addStretch();
}

void TDlgOptions::buildStatistics(QWidget *tab)
{
    auto *gbWatch = named(new QGroupBox(QStringLiteral("Beobachtete Artikel"), tab), "gbOWatchItem");
    // Alarm minutes before the end run from 0 to 1000; days shown after the end run from 0 to 100.
    m_udOWatchItemMin = spin(gbWatch, "udOWatchItemMin", 1000, true);
    m_udOWatchItem = spin(gbWatch, "udOWatchItem", 100, true);
    auto *watch = new QFormLayout(gbWatch);
    watch->addRow(label(gbWatch, "lblOWatchItemMin", "Minuten vor Ende Alarmieren"), m_udOWatchItemMin);
    watch->addRow(label(gbWatch, "lblOWatchItem", "Tage nach beenden Anzeigen"), m_udOWatchItem);

    auto *gbShort = named(new QGroupBox(QStringLiteral("Intervall für Kurzfristanalyse"), tab), "gbOptKurz");
    m_udOptKurz = spin(gbShort, "udOptKurz", 100, true);
    auto *shortTerm = new QHBoxLayout(gbShort);
    shortTerm->addWidget(m_udOptKurz);
    shortTerm->addWidget(label(gbShort, "lblOptKurz", "Tage"));
    shortTerm->addStretch();

    m_cbReservePrice =
        named(new QCheckBox(QStringLiteral("Nicht erreichten Mindestpreis als unverkauft zählen"), tab),
              "cbReservePrice");
    m_cbOptSofortkauf =
        named(new QCheckBox(QStringLiteral("Sofortkaufprodukte berücksichtigen"), tab), "cbOptSofortkauf");

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(gbWatch);
    layout->addWidget(gbShort);
    layout->addWidget(m_cbReservePrice);
    layout->addWidget(m_cbOptSofortkauf);
    layout->addStretch();
}

void TDlgOptions::buildColumns(QWidget *tab)
{
    // Single selection, so the arrow buttons always move exactly the one selected entry.
    m_lbListView = named(new QListWidget(tab), "lbListView");
    m_lbListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pbUp = named(new QToolButton(tab), "pbUp");
    m_pbUp->setArrowType(Qt::UpArrow);
    m_pbDown = named(new QToolButton(tab), "pbDown");
    m_pbDown->setArrowType(Qt::DownArrow);
    connect(m_pbUp, &QToolButton::clicked, this, &TDlgOptions::pbUpClick);
    connect(m_pbDown, &QToolButton::clicked, this, &TDlgOptions::pbDownClick);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(m_pbUp);
    arrows->addWidget(m_pbDown);
    arrows->addStretch();
    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(m_lbListView, 1);
    layout->addLayout(arrows);
}

void TDlgOptions::FormCreate(const QString &runtimeFolder)
{
    // The language names found under the runtime folder. load() selects one of them by its exact
    // text.
    m_cmbLanguage->addItems(Language::availableLanguages(runtimeFolder));
    m_pages->setCurrentIndex(General);
}

void TDlgOptions::ApplyLanguage(const std::function<QString(int)> &text)
{
    // Kept even when empty: checkSites and the connection test pass it on to build their messages.
    m_text = text;
    if (!text)
        return;
    setWindowTitle(text(TextId::OptionsTitle));
    for (const CaptionText &c : kCaptions) {
        const QString name = QLatin1String(c.control);
        const QString t = text(c.id);
        // A tab page is a plain QWidget, so it falls through to the last branch. A widget that is
        // not a tab page is left alone there. The text is set as the pack gives it.
        if (auto *l = findChild<QLabel *>(name))
            l->setText(t);
        else if (auto *b = findChild<QAbstractButton *>(name))
            b->setText(t);
        else if (auto *g = findChild<QGroupBox *>(name))
            g->setTitle(t);
        else if (auto *w = findChild<QWidget *>(name); w && m_pages->indexOf(w) >= 0)
            m_pages->setTabText(m_pages->indexOf(w), t);
    }
    // Unlike the captions above, a header changes only when the pack gives a text.
    for (int c = 0; c < SiteColumnCount; ++c) {
        if (const QString t = text(kSiteHeaderIds[c]); !t.isEmpty())
            m_tblSites->horizontalHeaderItem(c)->setText(t);
    }
    m_pbUp->setToolTip(text(TextId::OptionsMoveUp));
    m_pbDown->setToolTip(text(TextId::OptionsMoveDown));
    // Stored here because the connection test's answer arrives later and needs these texts.
    m_msgConnectionWorks = text(TextId::OptionsConnectionWorks);
    m_msgCaption = text(TextId::CaptionInformation);
}

void TDlgOptions::setPage(int page)
{
    // An index outside the tabs is ignored and the current page stays.
    if (page >= 0 && page < m_pages->count())
        m_pages->setCurrentIndex(page);
}

// Keeps `rows` as the baseline that siteRows and checkSites compare against. It fills the home
// address choice in row order, so an index in the choice is a table row, which onSiteEdited relies
// on. It clears that choice, so load() must follow it for the stored home address to be found and
// selected.
void TDlgOptions::setSiteRows(const QList<SiteRow> &rows)
{
    m_sitesBefore = rows;
    m_cmbHomeURL->clear();
    // setItem emits cellChanged; blocked, so filling the table does not run onSiteEdited.
    const QSignalBlocker quiet(m_tblSites);
    m_tblSites->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const SiteRow &row = rows.at(r);
        m_cmbHomeURL->addItem(row.homeUrl);
        const QString cells[SiteColumnCount] = {row.country, row.homeUrl, row.itemUrl, row.sellerUrl};
        for (int c = 0; c < SiteColumnCount; ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            // The country names the row in the table `ebayurls`: it stays.
            if (c == ColCountry)
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            m_tblSites->setItem(r, c, cell);
        }
    }
}

QList<SiteRow> TDlgOptions::siteRows() const
{
    // Starts from the baseline, so the country and every field not shown in the table keep their
    // values. Only rows present in both the baseline and the table are read.
    QList<SiteRow> rows = m_sitesBefore;
    for (int r = 0; r < rows.size() && r < m_tblSites->rowCount(); ++r) {
        const auto cell = [&](int c, const QString &before) {
            const QTableWidgetItem *item = m_tblSites->item(r, c);
            const QString t = item ? item->text() : before;
            // An unchanged cell is returned as it was, untrimmed; an edited one is trimmed. Before
            // "abc ", an unchanged cell gives "abc "; a cell edited to " xyz " gives "xyz". A
            // missing cell gives the value before.
            return t == before ? before : t.trimmed();
        };
        SiteRow &row = rows[r];
        row.homeUrl = cell(ColHome, row.homeUrl);
        row.itemUrl = cell(ColItem, row.itemUrl);
        row.sellerUrl = cell(ColSeller, row.sellerUrl);
    }
    return rows;
}

void TDlgOptions::onSiteEdited(int row, int column)
{
    // The home address choice follows its row, so a chosen site stays chosen when its home
    // address is edited.
    if (column == ColHome && row < m_cmbHomeURL->count())
        m_cmbHomeURL->setItemText(row, siteRows().value(row).homeUrl);
}

bool TDlgOptions::checkSites()
{
    const QList<SiteRow> rows = siteRows();
    // Compares the edited rows with the baseline; check.row and check.field name the first cell
    // that failed.
    const SiteRowCheck check = CheckSiteRows(m_sitesBefore, rows);
    if (check.ok())
        return true;
    m_ui.showMessageBox(SiteRowCheckMessage(rows, check, m_text), text(TextId::CaptionError), MbError);
    // Switches to the General tab and puts the cursor on the cell that failed, so it can be
    // corrected at once.
    m_pages->setCurrentIndex(General);
    m_tblSites->setCurrentCell(check.row, siteColumn(check.field));
    m_tblSites->setFocus();
    return false;
}

void TDlgOptions::load(const Settings &s, const QList<ColumnOption> &columns)
{
    // Exact, case-sensitive match. A stored value not in the list gives index -1, no selection,
    // which chosenLanguage() and store() read back as empty.
    m_cmbLanguage->setCurrentIndex(
        m_cmbLanguage->findText(s.language, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    m_cmbHomeURL->setCurrentIndex(
        m_cmbHomeURL->findText(s.defaultURL, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    m_cmbCurrency->clear();
    m_cmbCurrency->addItems(splitCommaText(s.listcurr));
    // The combo box is editable, so a currency missing from the list still shows as the typed
    // text.
    m_cmbCurrency->setCurrentText(s.currency);

    m_udMin->setValue(s.autoTime);
    m_cbAutoUpdate->setChecked(s.updateStart);
    m_cbUseProxy->setChecked(s.useProxy);
    m_dfProxyName->setText(s.proxyName);
    m_dfProxyPort->setText(QString::number(s.proxyPort));
    m_cbReservePrice->setChecked(s.reservePrice);
    // The connection test fetches the stored home address, not the one currently chosen in the
    // dialog.
    m_testAddress = s.defaultURL;
    if (s.optUpdateAll)
        m_rbUpdateAll->setChecked(true);
    else
        m_rbUpdateAllClosed->setChecked(true);
    m_cbProxyAuth->setChecked(s.proxyAuth);
    m_dfProxyUser->setText(s.proxyUser);
    m_dfProxyPassword->setText(s.proxyPassword);
    m_udOWatchItem->setValue(s.watchItemsDays);
    m_udOWatchItemMin->setValue(s.watchItemsMin);
    m_cbTaskbar->setChecked(s.taskbar);
    m_udOptKurz->setValue(s.userStatIntervall);
    m_cbOptSofortkauf->setChecked(s.alarmSofortBauf);

    m_lbListView->clear();
    for (const ColumnOption &c : columns) {
        auto *entry = new QListWidgetItem(c.caption, m_lbListView);
        // The column's tag rides along in the entry, so columnOptions() can return it after the
        // user has moved the entries.
        entry->setData(Qt::UserRole, c.tag);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Entries are checkable but not editable; the check box shows whether the column is shown.
        entry->setCheckState(c.shown ? Qt::Checked : Qt::Unchecked);
    }
}

QString TDlgOptions::chosenLanguage() const
{
    // An empty string while nothing is selected.
    return m_cmbLanguage->currentIndex() < 0 ? QString() : m_cmbLanguage->currentText();
}

void TDlgOptions::store(Settings &s) const
{
    // No selection stores an empty home address.
    s.defaultURL = m_cmbHomeURL->currentIndex() < 0 ? QString() : m_cmbHomeURL->currentText();
    s.currency = m_cmbCurrency->currentText();
    QStringList items;
    // Every entry is stored, including one pbOkClick has just added.
    for (int i = 0; i < m_cmbCurrency->count(); ++i)
        items << m_cmbCurrency->itemText(i);
    s.listcurr = joinCommaText(items);
    s.autoTime = m_udMin->value();
    s.updateStart = m_cbAutoUpdate->isChecked();
    s.useProxy = m_cbUseProxy->isChecked();
    s.proxyName = m_dfProxyName->text();
    s.proxyPort = ProxyPortFromText(m_dfProxyPort->text());
    s.optUpdateAll = m_rbUpdateAll->isChecked();
    s.reservePrice = m_cbReservePrice->isChecked();
    s.proxyAuth = m_cbProxyAuth->isChecked();
    s.proxyUser = m_dfProxyUser->text();
    s.proxyPassword = m_dfProxyPassword->text();
    s.watchItemsDays = m_udOWatchItem->value();
    s.watchItemsMin = m_udOWatchItemMin->value();
    s.taskbar = m_cbTaskbar->isChecked();
    s.userStatIntervall = m_udOptKurz->value();
    s.alarmSofortBauf = m_cbOptSofortkauf->isChecked();
}

QList<ColumnOption> TDlgOptions::columnOptions() const
{
    // In the list's current order, so moves with the arrow buttons decide the column order. A
    // column counts as shown only when its box is checked.
    QList<ColumnOption> list;
    for (int i = 0; i < m_lbListView->count(); ++i) {
        const QListWidgetItem *entry = m_lbListView->item(i);
        list << ColumnOption{entry->data(Qt::UserRole).toInt(), entry->text(),
                             entry->checkState() == Qt::Checked};
    }
    return list;
}

void TDlgOptions::pbOkClick()
{
    // Nothing happens while the test runs. A failed site check keeps the dialog open at the cell
    // that failed.
    if (m_testing || !checkSites())
        return;
    const QString typed = m_cmbCurrency->currentText();
    QStringList items;
    for (int i = 0; i < m_cmbCurrency->count(); ++i)
        items << m_cmbCurrency->itemText(i);
    const QStringList withTyped = CurrencyListWith(items, typed);
    // When the list returned for the typed text has another size than the current items, the typed
    // text is new. It is added and stays the current text, so store() saves it in the list.
    if (withTyped.size() != items.size()) {
        m_cmbCurrency->addItem(typed);
        m_cmbCurrency->setCurrentText(typed);
    }
    accept();
}

void TDlgOptions::reject()
{
    // Closing while the test runs ends the test: its answer is of no use any more.
    if (m_testing)
        m_httpi->abort();
    QDialog::reject();
}

void TDlgOptions::pbCheckConnectionClick()
{
    if (m_testing)
        return;
    // OK and Cancel stay disabled until the answer, so only Escape or the close button can end the
    // dialog during the test.
    for (QPushButton *b : {m_pbCheckConnection, m_pbOk, m_pbCancel})
        b->setEnabled(false);
    // The values in the dialog, not the stored ones: the test is there to try them.
    m_httpi->setTransferTimeout(m_udTimeOut->value() * 1000);
    ProxyConfig proxy;
    proxy.use = m_cbUseProxy->isChecked();
    // The host, port and login are taken only when the proxy is used, and the user and password
    // only with basic authentication. Otherwise they keep ProxyConfig's defaults.
    if (proxy.use) {
        proxy.host = m_dfProxyName->text();
        proxy.port = ProxyPortFromText(m_dfProxyPort->text());
        proxy.basicAuth = m_cbProxyAuth->isChecked();
        if (proxy.basicAuth) {
            proxy.user = m_dfProxyUser->text();
            proxy.password = m_dfProxyPassword->text();
        }
    }
    m_httpi->setProxy(proxy);
    m_testing = true;
    // A false return means no request started: the flag and the buttons go back at once.
    if (!m_httpi->get(m_testAddress, this, [this](const FetchResult &r) { onConnectionTested(r); })) {
        m_testing = false;
        for (QPushButton *b : {m_pbCheckConnection, m_pbOk, m_pbCancel})
            b->setEnabled(true);
    }
}

void TDlgOptions::onConnectionTested(const FetchResult &result)
{
    // Cleared for every result, including an aborted one.
    m_testing = false;
    // The dialog is closing: nobody waits for the answer.
    if (result.error == FetchError::Aborted)
        return;
    // After an abort the buttons stay disabled, because the dialog is closing.
    for (QPushButton *b : {m_pbCheckConnection, m_pbOk, m_pbCancel})
        b->setEnabled(true);
    if (result.ok()) {
        // The pack's text, or Qt's own translation of the English text without a pack.
        m_ui.showMessageBox(m_msgConnectionWorks.isEmpty() ? tr("The connection works.")
                                                           : m_msgConnectionWorks,
                            m_msgCaption, MbInformation);
        emit connectionTested(true);
        return;
    }
    // The pack's message, and the network library's own reason (which names, for example, a
    // proxy that refused the login).
    QString message = FetchErrorMessage(result, m_text);
    // The network library's reason is added only when the message does not already contain it,
    // after a blank line.
    if (!result.errorText.isEmpty() && !message.contains(result.errorText))
        message += QStringLiteral("\n\n") + result.errorText;
    m_ui.showMessageBox(message, text(TextId::CaptionError), MbError);
    emit connectionTested(false);
}

void TDlgOptions::pbUpClick()
{
    moveSelected(-1);
}

void TDlgOptions::pbDownClick()
{
    moveSelected(1);
}

void TDlgOptions::moveSelected(int step)
{
    // At most one entry, given the list's single selection; with none nothing moves.
    const QList<QListWidgetItem *> selected = m_lbListView->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_lbListView->row(selected.first());
    const int to = row + step;
    // Moving the top entry up or the bottom entry down does nothing. From row 2 a step of -1 gives
    // row 1.
    if (to < 0 || to >= m_lbListView->count())
        return;
    // The entry is moved whole, with its tag and check state. It is selected again because taking
    // it out of the list drops the selection.
    QListWidgetItem *entry = m_lbListView->takeItem(row);
    m_lbListView->insertItem(to, entry);
    m_lbListView->setCurrentItem(entry);
    entry->setSelected(true);
}

} // namespace bidlark::gui
