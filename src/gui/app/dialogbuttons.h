#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace bidlark::gui {

// The OK / Cancel row the program's dialogs end with: right-aligned, named pbOk and pbCancel
// (the language texts and the tests find them by these names), OK the default button, Cancel
// rejecting the dialog. OK is left to the caller, since some dialogs check their input first.
struct DialogButtons
{
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;
};

DialogButtons makeOkCancelRow(QDialog *dialog);

} // namespace bidlark::gui
