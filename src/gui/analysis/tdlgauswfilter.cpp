/*
 * Builds the item filter dialog in code, with German default captions that ApplyLanguage replaces
 * wherever a translation exists. StatisticsPage uses it in this order: construct, ApplyLanguage,
 * setMode, setChoices, setFilter, exec, then filter(). setFilter and filter map the ItemFilter
 * flags and strings to and from the radio buttons, combo boxes and line edits. Only the OK button
 * runs pbOkClick, which trims and checks both price bounds, rewrites them in the form they are
 * stored in, and accepts only when both are usable or empty.
 */
#include "gui/analysis/tdlgauswfilter.h"
#include "gui/app/dialogbuttons.h"

#include "core/app/textids.h"
#include "core/app/userinterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bidlark::gui {

namespace {

// The widget is created without a parent, and adding it to a layout gives it one. Its object name
// is set from the Latin-1 name.
template <class W, class... Args> W *named(const char *name, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void setText(QWidget *w, const QString &text)
{
    // An empty translation keeps the default caption.
    if (text.isEmpty())
        return;
    // Buttons and labels take the text as their caption and group boxes as their title; other
    // widget kinds are left unchanged.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text);
}

// Shows the text in the box's list when it is there, else as typed text.
void showChoice(QComboBox *box, const QString &text)
{
    // An exact match selects that entry. Otherwise the editable box shows the text as typed, for
    // example a country that is no longer in the list.
    const int i = box->findText(text, Qt::MatchExactly);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(text);
}

} // namespace

TDlgAuswFilter::TDlgAuswFilter(std::function<QString(int)> text, UserInterface &ui, QWidget *parent)
    : QDialog(parent), m_text(std::move(text)), m_ui(ui)
{
    setObjectName(QStringLiteral("DlgAuswFilter"));
    auto *layout = new QVBoxLayout(this);

    m_active = named<QCheckBox>("cbFilterAktiv", QStringLiteral("Filter aktiv"));
    layout->addWidget(m_active);

    m_typeGroup = named<QGroupBox>("gbFType", QStringLiteral("Auktions Typ"));
    auto *typeLayout = new QVBoxLayout(m_typeGroup);
    m_typeAll = named<QRadioButton>("rbAlle", QStringLiteral("Alle"));
    m_typeAuctions = named<QRadioButton>("rbAuktion", QStringLiteral("nur Auktionen"));
    m_typePower = named<QRadioButton>("rbPower", QStringLiteral("nur Powerauktionen"));
    m_typeBuyItNow = named<QRadioButton>("rbSofortkauf", QStringLiteral("nur Sofort-Kaufen-Artikel"));
    // Radio buttons sharing a group box exclude each other, so exactly one type and one state can
    // be checked at a time.
    for (QRadioButton *b : {m_typeAll, m_typeAuctions, m_typePower, m_typeBuyItNow})
        typeLayout->addWidget(b);
    layout->addWidget(m_typeGroup);

    m_statusGroup = named<QGroupBox>("gbFStatus", QStringLiteral("Auktions Status"));
    auto *statusLayout = new QVBoxLayout(m_statusGroup);
    m_statusAll = named<QRadioButton>("rbFSAlle", QStringLiteral("Alle"));
    m_statusOpen = named<QRadioButton>("rbFSOffene", QStringLiteral("Offene Auktionen"));
    m_statusEnded = named<QRadioButton>("rbFSBeendete", QStringLiteral("Beendete Auktionen"));
    m_statusSold = named<QRadioButton>("rbFSVerkaufte", QStringLiteral("Verkaufte Auktionen"));
    m_statusNotSold = named<QRadioButton>("rbFSNichtVerkaufte", QStringLiteral("Nicht Verkaufte Auktionen"));
    for (QRadioButton *b : {m_statusAll, m_statusOpen, m_statusEnded, m_statusSold, m_statusNotSold})
        statusLayout->addWidget(b);
    layout->addWidget(m_statusGroup);

    auto *places = new QGridLayout;
    m_countryLabel = named<QLabel>("lblCountry", QStringLiteral("Land"));
    m_regionLabel = named<QLabel>("lblRegion", QStringLiteral("Region"));
    m_country = named<QComboBox>("cmbCountry");
    m_region = named<QComboBox>("cmbRegion");
    for (QComboBox *box : {m_country, m_region}) {
        // Typed text is not added to the list but is still returned by currentText, which filter()
        // reads.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(150);
    }
    // With a buddy, the label's mnemonic moves the focus to its field.
    m_countryLabel->setBuddy(m_country);
    m_regionLabel->setBuddy(m_region);
    places->addWidget(m_countryLabel, 0, 0);
    places->addWidget(m_regionLabel, 0, 1);
    places->addWidget(m_country, 1, 0);
    places->addWidget(m_region, 1, 1);
    layout->addLayout(places);

    m_priceGroup = named<QGroupBox>("gbPreis", QStringLiteral("Preisbereich"));
    auto *priceLayout = new QHBoxLayout(m_priceGroup);
    m_fromLabel = named<QLabel>("lblVon", QStringLiteral("von"));
    m_toLabel = named<QLabel>("lblBis", QStringLiteral("bis"));
    m_from = named<QLineEdit>("dfVon");
    m_to = named<QLineEdit>("dfBis");
    m_fromLabel->setBuddy(m_from);
    m_toLabel->setBuddy(m_to);
    priceLayout->addWidget(m_fromLabel);
    priceLayout->addWidget(m_from);
    priceLayout->addWidget(m_toLabel);
    priceLayout->addWidget(m_to);
    layout->addWidget(m_priceGroup);

    const DialogButtons buttons = makeOkCancelRow(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(m_ok, &QPushButton::clicked, this, &TDlgAuswFilter::pbOkClick);

    // Before setFilter runs, the dialog shows "all" for both type and state.
    m_typeAll->setChecked(true);
    m_statusAll->setChecked(true);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDlgAuswFilter::ApplyLanguage()
{
    const QString caption = m_text(1279);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    const std::pair<QWidget *, int> texts[] = {{m_active, 1321},
                                               {m_typeGroup, 1314},
                                               {m_typeAll, 1282},
                                               {m_typeAuctions, 1270},
                                               {m_typePower, 1271},
                                               {m_typeBuyItNow, 1272},
                                               {m_statusGroup, 1315},
                                               {m_statusAll, 1316},
                                               {m_statusOpen, 1317},
                                               {m_statusEnded, 1318},
                                               {m_statusSold, 1319},
                                               {m_statusNotSold, 1320},
                                               {m_countryLabel, 1273},
                                               {m_regionLabel, 1274},
                                               {m_priceGroup, 1275},
                                               {m_fromLabel, 1276},
                                               {m_toLabel, 1277},
                                               {m_ok, 1070},
                                               {m_cancel, TextId::ButtonCancel}};
    // Each widget gets the text for its id; setText ignores empty texts.
    for (const auto &[widget, id] : texts)
        setText(widget, m_text(id));
}

void TDlgAuswFilter::setMode(Mode mode)
{
    // The state buttons can be changed only in item list mode; in statistics mode they still show
    // the stored choice.
    for (QRadioButton *b : {m_statusAll, m_statusOpen, m_statusEnded, m_statusSold, m_statusNotSold})
        b->setEnabled(mode == ItemListMode);
}

void TDlgAuswFilter::setChoices(const QStringList &countries, const QStringList &regions)
{
    m_country->clear();
    // A blank entry heads each list, so the empty value can be picked again.
    m_country->addItem(QString());
    m_country->addItems(countries);
    m_region->clear();
    m_region->addItem(QString());
    m_region->addItems(regions);
}

void TDlgAuswFilter::setFilter(const ItemFilter &f)
{
    m_active->setChecked(f.active);
    // The first set flag counts, as in the condition; none set shows "all".
    (f.typeAuctions   ? m_typeAuctions
     : f.typePower    ? m_typePower
     : f.typeBuyItNow ? m_typeBuyItNow
                      : m_typeAll)
        ->setChecked(true);
    (f.statusOpen      ? m_statusOpen
     : f.statusEnded   ? m_statusEnded
     : f.statusSold    ? m_statusSold
     : f.statusNotSold ? m_statusNotSold
                       : m_statusAll)
        ->setChecked(true);
    showChoice(m_country, f.country);
    showChoice(m_region, f.region);
    m_from->setText(f.priceFrom);
    m_to->setText(f.priceTo);
}

ItemFilter TDlgAuswFilter::filter() const
{
    ItemFilter f;
    // Each flag is read from its own button; because the buttons exclude each other, exactly one
    // flag per group comes out true.
    f.active = m_active->isChecked();
    f.typeAll = m_typeAll->isChecked();
    f.typeAuctions = m_typeAuctions->isChecked();
    f.typePower = m_typePower->isChecked();
    f.typeBuyItNow = m_typeBuyItNow->isChecked();
    f.statusAll = m_statusAll->isChecked();
    f.statusOpen = m_statusOpen->isChecked();
    f.statusEnded = m_statusEnded->isChecked();
    f.statusSold = m_statusSold->isChecked();
    f.statusNotSold = m_statusNotSold->isChecked();
    f.country = m_country->currentText();
    f.region = m_region->currentText();
    f.priceFrom = m_from->text();
    f.priceTo = m_to->text();
    return f;
}

void TDlgAuswFilter::pbOkClick()
{
    QLineEdit *failed = nullptr;
    // The bounds are checked upper first, then lower. When both fail, failed ends on the lower
    // bound, which gets the focus.
    for (QLineEdit *field : {m_to, m_from}) {
        const QString typed = field->text().trimmed();
        // A bound made only of spaces is stored empty.
        if (typed.isEmpty()) {
            field->setText(typed);
            continue;
        }
        // A bound that sqlPriceBound turns into empty text counts as invalid.
        if (ItemFilter::sqlPriceBound(typed).isEmpty()) {
            failed = field;
            continue;
        }
        // "12,50" is kept as the database reads it.
        QString point = typed;
        // Only a single comma with no point is replaced: "12,50" becomes "12.50", while "1.200,50"
        // and "1,2,3" stay as typed.
        if (!point.contains(QLatin1Char('.')) && point.count(QLatin1Char(',')) == 1)
            point.replace(QLatin1Char(','), QLatin1Char('.'));
        // The trimmed text is written back, so "  5 " is stored as "5".
        field->setText(point);
    }
    // The dialog stays open; a valid bound checked in the loop keeps its rewritten form.
    if (failed) {
        m_ui.showMessageBox(m_text(1281), m_text(TextId::CaptionError), MbError);
        failed->setFocus();
        failed->selectAll();
        return;
    }
    accept();
}

} // namespace bidlark::gui
