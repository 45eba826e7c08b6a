/*
 * Builds the shared OK/Cancel row. Both buttons are parented to the dialog, but only Cancel is
 * wired, to reject; the row layout comes without a parent, and the caller must add it to a layout.
 */
#include "gui/app/dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace bidlark::gui {

DialogButtons makeOkCancelRow(QDialog *dialog)
{
    DialogButtons b;
    b.ok = new QPushButton(QStringLiteral("OK"), dialog);
    b.ok->setObjectName(QStringLiteral("pbOk"));
    // As the default button, OK is pressed by Enter.
    b.ok->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    b.cancel->setObjectName(QStringLiteral("pbCancel"));
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent; the layout it is added to takes ownership of it.
    b.row = new QHBoxLayout;
    b.row->addStretch(1);
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    return b;
}

} // namespace bidlark::gui
