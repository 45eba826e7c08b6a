#pragma once

#include "core/app/userinterface.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;

namespace bidlark::gui {

// The desktop program's answer to the core's questions and notices: modal message boxes.
class GuiUserInterface final : public UserInterface
{
public:
    explicit GuiUserInterface(QWidget *owner = nullptr) : m_owner(owner) {}

    int showMessageBox(const QString &text, const QString &caption, int flags) override;
    void showPlainMessage(const QString &text) override;

    // Takes the box on screen away as if the button of that answer had been pressed.
    void dismissOpenBox(int answer);

    // The caption of the plain box: the program's name.
    static QString applicationTitle();

private:
    QPointer<QWidget> m_owner;
    QPointer<QMessageBox> m_open;
    int m_dismissedWith = 0;
};

} // namespace bidlark::gui
