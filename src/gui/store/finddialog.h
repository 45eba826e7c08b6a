#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bidlark::gui {

// The find dialog of the item list ("DlgFind"): stays open beside the window; searches
// downwards by default; the match-case option is shown but disabled.
class FindDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindDialog)

public:
    explicit FindDialog(QWidget *parent = nullptr);

    QString findText() const;
    bool wholeWord() const;
    bool down() const;
    void setFindText(const QString &text);
    // Captions from the language pack; an empty text keeps the caption shown.
    void ApplyLanguage(const std::function<QString(int)> &text);

signals:
    void findNext(const QString &text, bool wholeWord, bool down);

private:
    QLineEdit *m_text;
    QCheckBox *m_wholeWord;
    QCheckBox *m_matchCase;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QLabel *m_label;
    QGroupBox *m_direction;
};

} // namespace bidlark::gui
