#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bidlark::gui {

// Asks for the member whose feedback is read: the label `lblName`, the edit `dfName` (empty and
// focused each time), `pbOk` and `pbCancel`.
class TDlgFeedbName final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDlgFeedbName)

public:
    explicit TDlgFeedbName(QWidget *parent = nullptr);

    // Texts from the language pack; an empty text keeps the form's caption.
    void ApplyLanguage(const std::function<QString(int)> &text);

    // The name as typed, blanks and all.
    QString memberName() const;

private:
    QLabel *m_label;
    QLineEdit *m_name;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace bidlark::gui
