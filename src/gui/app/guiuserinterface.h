#pragma once

#include "core/app/userinterface.h"

#include <QPointer>
#include <QWidget>

namespace bidlark::gui {

// The desktop program's answer to the core's questions and notices: modal message boxes.
class GuiUserInterface final : public UserInterface
{
public:
    explicit GuiUserInterface(QWidget *owner = nullptr) : m_owner(owner) {}

    int showMessageBox(const QString &text, const QString &caption, int flags) override;
    void showPlainMessage(const QString &text) override;

    // The caption of the plain box: the program's name.
    static QString applicationTitle();

private:
    QPointer<QWidget> m_owner;
};

} // namespace bidlark::gui
