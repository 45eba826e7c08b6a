/*
 * Builds the price-alarm dialog in code and moves an AlarmSettings value into and out of its
 * widgets. Four kind radio buttons share one exclusive QButtonGroup, and their ids act as tags:
 * each toggle calls rbAlarmClick, which enables only the inputs of that tag. A caller fills the
 * form with setSettings, runs the dialog, and reads the result back with settings(). ApplyLanguage
 * can replace the captions at any time, and an empty text leaves the built-in caption in place.
 */
#include "gui/alerts/tdlgalarm.h"
#include "gui/app/dialogbuttons.h"

#include "core/app/textids.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bidlark::gui {

namespace {

// Creates a right-aligned spin box that starts at 0 and does not wrap. It also gives the spin
// box's inner QLineEdit its own object name, so both the box and its edit field can be found by
// name. Group separators are off, so 32767 shows as one run of digits.
QSpinBox *spin(const char *name, const char *editName, int min, int max, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setValue(0);
    s->setWrapping(false);
    s->setGroupSeparatorShown(false);
    s->setAlignment(Qt::AlignRight);
    if (QLineEdit *edit = s->findChild<QLineEdit *>())
        edit->setObjectName(QString::fromLatin1(editName));
    return s;
}

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The tag becomes the button's id in the shared group, and that id is what idToggled reports to
// rbAlarmClick. Two buttons may carry the same tag.
QRadioButton *radio(const char *name, const QString &text, int tag, QButtonGroup *group, QWidget *parent)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    group->addButton(r, tag);
    return r;
}

QFrame *framed(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// Only QLabel, QAbstractButton (check box, radio and push buttons) and QGroupBox take a text; any
// other widget type is left as it is. QGroupBox is not a QAbstractButton, so its title needs its
// own branch.
void setText(QWidget *w, const QString &text)
{
    if (text.isEmpty())
        return;
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text);
}

} // namespace

TDlgAlarm::TDlgAlarm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDlgAlarm"));
    setWindowTitle(QStringLiteral("Preisalarm"));
    auto *layout = new QVBoxLayout(this);

    m_on = new QCheckBox(QStringLiteral("Alarm eingeschaltet"), this);
    m_on->setObjectName(QStringLiteral("cbAlarmOn"));
    layout->addWidget(m_on);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    // Kinds 0 and 1 share tag 1: the same inputs belong to them.
    auto *kinds = new QButtonGroup(this);
    // The group holds three framed rows: the percentage row (tag 1), the no-bid row (tag 2) and
    // the amounts row (tag 3).
    m_valueGroup = new QGroupBox(QStringLiteral("Alarm wenn"), this);
    m_valueGroup->setObjectName(QStringLiteral("gbAlarmValue"));
    auto *groupLayout = new QVBoxLayout(m_valueGroup);

    QFrame *percentFrame = framed(m_valueGroup);
    auto *percentRow = new QHBoxLayout(percentFrame);
    m_valueLabel = label("lblAlarmValue", QStringLiteral("Preis"), percentFrame);
    // The range of -100 to 100 allows a negative percentage as well as a positive one.
    m_value = spin("udAlarmValue", "dfAlarmValue", -100, 100, percentFrame);
    m_percent = label("lblAlarmPercent", QStringLiteral("% unter"), percentFrame);
    auto *percentKinds = new QVBoxLayout;
    m_avg = radio("rbAlarmAvgPrice", QStringLiteral("Durchschnittspreis"), 1, kinds, percentFrame);
    m_min = radio("rbAlarmMinPrice", QStringLiteral("Tiefstpreis"), 1, kinds, percentFrame);
    percentKinds->addWidget(m_avg);
    percentKinds->addWidget(m_min);
    percentRow->addWidget(m_valueLabel);
    percentRow->addWidget(m_value);
    percentRow->addWidget(m_percent);
    percentRow->addLayout(percentKinds);
    percentRow->addStretch(1);
    groupLayout->addWidget(percentFrame);

    QFrame *noBidFrame = framed(m_valueGroup);
    auto *noBidRow = new QHBoxLayout(noBidFrame);
    m_noBid = radio("rbAlarmNoBid", QStringLiteral("Keine Gebote"), 2, kinds, noBidFrame);
    noBidRow->addWidget(m_noBid);
    noBidRow->addStretch(1);
    groupLayout->addWidget(noBidFrame);

    QFrame *betweenFrame = framed(m_valueGroup);
    auto *betweenRow = new QHBoxLayout(betweenFrame);
    m_between = radio("rbAlarmBetween", QStringLiteral("Aktueller Preis zwischen"), 3, kinds, betweenFrame);
    // Both amount boxes take 0 to 32767.
    m_from = spin("udAlarmVon", "dfAlarmVon", 0, 32767, betweenFrame);
    m_and = label("lblAlarmAnd", QStringLiteral("und"), betweenFrame);
    m_to = spin("udAlarmBis", "dfAlarmBis", 0, 32767, betweenFrame);
    betweenRow->addWidget(m_between);
    betweenRow->addWidget(m_from);
    betweenRow->addWidget(m_and);
    betweenRow->addWidget(m_to);
    betweenRow->addStretch(1);
    groupLayout->addWidget(betweenFrame);
    layout->addWidget(m_valueGroup);

    m_timeGroup = new QGroupBox(QStringLiteral("Zeit"), this);
    m_timeGroup->setObjectName(QStringLiteral("gbAlarmTime"));
    auto *timeRow = new QHBoxLayout(m_timeGroup);
    m_time1 = label("lblAlarmTime1", QStringLiteral("Alarm"), m_timeGroup);
    m_time = spin("udAlarmTime", "dfAlarmTime", 0, 32000, m_timeGroup);
    m_time2 = label("lblAlarmTime2", QStringLiteral("Minuten vor Ende"), m_timeGroup);
    timeRow->addWidget(m_time1);
    timeRow->addWidget(m_time);
    timeRow->addWidget(m_time2);
    timeRow->addStretch(1);
    layout->addWidget(m_timeGroup);

    const DialogButtons buttons = makeOkCancelRow(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    layout->addLayout(buttons.row);
    // Only OK is wired to accept here.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Selecting a kind, by the user or by setSettings, enables its inputs.
    connect(kinds, &QButtonGroup::idToggled, this, [this](int tag, bool checked) {
        if (checked)
            rbAlarmClick(tag);
    });
    // This is checked after the connection above, so rbAlarmClick(3) runs right away: the amount
    // inputs start enabled and the percentage inputs start disabled.
    m_between->setChecked(true);
    // The dialog keeps the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDlgAlarm::ApplyLanguage(const std::function<QString(int)> &text)
{
    // Without a text source, every caption stays as built.
    if (!text)
        return;
    const QString title = text(TextId::AlarmDialogTitle);
    if (!title.isEmpty())
        setWindowTitle(title);
    // Each widget is paired with its text id; setText skips any id whose pack text is empty.
    const std::pair<QWidget *, int> texts[] = {
        {m_on, TextId::AlarmDialogOn},          {m_valueGroup, TextId::AlarmDialogValueGroup},
        {m_valueLabel, TextId::AlarmDialogValue}, {m_percent, TextId::AlarmDialogPercent},
        {m_avg, TextId::AlarmDialogAvgPrice},   {m_min, TextId::AlarmDialogMinPrice},
        {m_noBid, TextId::AlarmDialogNoBid},    {m_timeGroup, TextId::AlarmDialogTimeGroup},
        {m_time1, TextId::AlarmDialogTime1},    {m_time2, TextId::AlarmDialogTime2},
        {m_ok, TextId::AlarmDialogOk},          {m_cancel, TextId::ButtonCancel}};
    for (const auto &[widget, id] : texts)
        setText(widget, text(id));
}

void TDlgAlarm::setSettings(const std::optional<AlarmSettings> &settings)
{
    // When there is no stored alarm, checking the average-price button fires idToggled with tag 1.
    // That enables the percentage inputs while every other field keeps its current value.
    if (!settings) {
        m_avg->setChecked(true);
        return;
    }
    m_on->setChecked(settings->on);
    m_value->setValue(settings->value);
    m_from->setValue(settings->from);
    m_to->setValue(settings->to);
    // The kind is applied after the values. Checking a button re-enables its inputs through
    // idToggled, but the values do not change.
    switch (settings->kind) {
    case AlarmBelowAverage: m_avg->setChecked(true); break;
    case AlarmBelowLowest: m_min->setChecked(true); break;
    case AlarmNoBid: m_noBid->setChecked(true); break;
    case AlarmPriceBetween: m_between->setChecked(true); break;
    default: break; // an unknown stored kind leaves the form's choice
    }
    m_time->setValue(settings->minutes);
}

AlarmSettings TDlgAlarm::settings() const
{
    AlarmSettings s;
    s.on = m_on->isChecked();
    s.value = m_value->value();
    // The first checked button decides the kind, in the order average, lowest, no bid. If none of
    // these is checked, the kind falls back to price-between.
    if (m_avg->isChecked())
        s.kind = AlarmBelowAverage;
    else if (m_min->isChecked())
        s.kind = AlarmBelowLowest;
    else if (m_noBid->isChecked())
        s.kind = AlarmNoBid;
    else
        s.kind = AlarmPriceBetween;
    // All values are read whatever the kind, so inputs that are disabled are still stored.
    s.minutes = m_time->value();
    s.from = m_from->value();
    s.to = m_to->value();
    return s;
}

void TDlgAlarm::rbAlarmClick(int tag)
{
    // Example: tag 1 enables the percentage box and its label and disables from, "and" and to. Tag
    // 2 disables both sets. The value label and the radio buttons themselves stay enabled.
    const bool percent = tag == 1;
    const bool amounts = tag == 3;
    m_value->setEnabled(percent);
    m_percent->setEnabled(percent);
    m_from->setEnabled(amounts);
    m_and->setEnabled(amounts);
    m_to->setEnabled(amounts);
}

} // namespace bidlark::gui
