/*
 * Builds the modeless find dialog and turns each click on its default button into a findNext
 * signal carrying the current text, whole-word flag and direction; the dialog searches nothing
 * itself. The search button is enabled only while the text is non-empty, and Cancel closes the
 * dialog. ApplyLanguage then replaces the German captions wherever the language pack has a text.
 */
#include "gui/store/finddialog.h"

#include "core/app/textids.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bidlark::gui {

FindDialog::FindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgFind"));
    setWindowTitle(tr("Suchen"));
    // Modeless, so the item list stays usable while the dialog is open and findNext can fire
    // repeatedly.
    setModal(false);

    auto *label = m_label = new QLabel(tr("Suchen &nach:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    // The buddy lets the label's mnemonic move focus into the text field.
    label->setBuddy(m_text);
    m_wholeWord = new QCheckBox(tr("Nur &ganzes Wort"), this);
    m_wholeWord->setObjectName(QStringLiteral("wholeWord"));
    m_matchCase = new QCheckBox(tr("&Groß-/Kleinschreibung"), this);
    // Disabled: the signal carries no case flag, so the option could not take effect.
    m_matchCase->setEnabled(false);
    auto *direction = m_direction = new QGroupBox(tr("Richtung"), this);
    m_up = new QRadioButton(tr("Nach &oben"), direction);
    m_up->setObjectName(QStringLiteral("up"));
    m_down = new QRadioButton(tr("Nach &unten"), direction);
    m_down->setObjectName(QStringLiteral("down"));
    // Downward search is the preset; up and down are exclusive because they share the group box.
    m_down->setChecked(true);
    auto *dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(m_up);
    dirLayout->addWidget(m_down);

    m_next = new QPushButton(tr("&Weitersuchen"), this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setDefault(true);
    // Starts disabled because the field starts empty; the textChanged connection below keeps it in
    // step, including when setFindText fills the field.
    m_next->setEnabled(false);
    auto *cancel = m_cancel = new QPushButton(tr("Abbrechen"), this);
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &t) { m_next->setEnabled(!t.isEmpty()); });
    connect(m_next, &QPushButton::clicked, this, [this] { emit findNext(findText(), wholeWord(), down()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto *left = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_text);
    left->addLayout(row);
    auto *options = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);
    options->addLayout(checks);
    options->addWidget(direction);
    left->addLayout(options);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_next);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(buttons);
}

void FindDialog::ApplyLanguage(const std::function<QString(int)> &text)
{
    const auto set = [&text](int id, const std::function<void(const QString &)> &apply) {
        // A missing function is treated like an empty text for every id, so all captions stay as
        // built.
        const QString t = text ? text(id) : QString();
        if (!t.isEmpty())
            apply(t);
    };
    set(TextId::FindTitle, [this](const QString &t) { setWindowTitle(t); });
    set(TextId::FindWhat, [this](const QString &t) { m_label->setText(t); });
    set(TextId::FindWholeWord, [this](const QString &t) { m_wholeWord->setText(t); });
    set(TextId::FindMatchCase, [this](const QString &t) { m_matchCase->setText(t); });
    set(TextId::FindDirection, [this](const QString &t) { m_direction->setTitle(t); });
    set(TextId::FindUp, [this](const QString &t) { m_up->setText(t); });
    set(TextId::FindDown, [this](const QString &t) { m_down->setText(t); });
    set(TextId::FindNext, [this](const QString &t) { m_next->setText(t); });
    set(TextId::FindCancel, [this](const QString &t) { m_cancel->setText(t); });
}

QString FindDialog::findText() const
{
    return m_text->text();
}

bool FindDialog::wholeWord() const
{
    return m_wholeWord->isChecked();
}

bool FindDialog::down() const
{
    return m_down->isChecked();
}

void FindDialog::setFindText(const QString &text)
{
    // A changed text raises textChanged, which enables or disables the search button.
    m_text->setText(text);
}

} // namespace bidlark::gui
