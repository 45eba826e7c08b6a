/*
 * Builds the dialog that asks for an eBay member name: a framed label and line edit above the
 * shared OK/Cancel row. OK accepts the dialog, and the caller then reads memberName().
 * ApplyLanguage later swaps in language-pack captions and keeps the built-in German caption for
 * any text id that yields an empty string.
 */
#include "gui/extras/tdlgfeedbname.h"
#include "gui/app/dialogbuttons.h"

#include "core/app/textids.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bidlark::gui {

TDlgFeedbName::TDlgFeedbName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDlgFeedbName"));
    setWindowTitle(QStringLiteral("Bewertungen einlesen"));
    auto *layout = new QVBoxLayout(this);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *inner = new QVBoxLayout(frame);
    m_label = new QLabel(QStringLiteral("eBay-Mitgliedsname:"), frame);
    m_label->setObjectName(QStringLiteral("lblName"));
    m_name = new QLineEdit(frame);
    m_name->setObjectName(QStringLiteral("dfName"));
    m_label->setBuddy(m_name);
    inner->addWidget(m_label);
    inner->addWidget(m_name);
    layout->addWidget(frame);

    // makeOkCancelRow supplies both buttons and their layout row; only OK is wired here, to
    // accept(), and both buttons are kept so ApplyLanguage can relabel them.
    const DialogButtons buttons = makeOkCancelRow(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_name->setFocus();
    setMinimumWidth(300);
}

void TDlgFeedbName::ApplyLanguage(const std::function<QString(int)> &text)
{
    // A missing text function leaves every caption as built.
    if (!text)
        return;
    const auto apply = [&](int id, const std::function<void(const QString &)> &set) {
        const QString t = text(id);
        if (!t.isEmpty())
            set(t);
    };
    apply(TextId::FeedbackNameTitle, [this](const QString &t) { setWindowTitle(t); });
    apply(TextId::FeedbackNameLabel, [this](const QString &t) { m_label->setText(t); });
    apply(TextId::FeedbackNameOk, [this](const QString &t) { m_ok->setText(t); });
    apply(TextId::ButtonCancel, [this](const QString &t) { m_cancel->setText(t); });
}

QString TDlgFeedbName::memberName() const
{
    return m_name->text();
}

} // namespace bidlark::gui
