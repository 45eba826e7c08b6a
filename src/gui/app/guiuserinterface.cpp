/*
 * Turns the core's message-box flags into a modal QMessageBox and maps the pressed button back to
 * the core's Id codes. While a box is open, m_open points to it, so dismissOpenBox can close it
 * with a chosen answer. showMessageBox then returns that answer instead of the button that was
 * pressed.
 */
#include "gui/app/guiuserinterface.h"

#include <QApplication>
#include <QMessageBox>

namespace bidlark::gui {

int GuiUserInterface::showMessageBox(const QString &text, const QString &caption, int flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Each icon flag is tested as its full mask, in the order information, question, error, and
    // the first match wins.
    if ((flags & MbIconInformation) == MbIconInformation)
        icon = QMessageBox::Information;
    else if ((flags & MbIconQuestion) == MbIconQuestion)
        icon = QMessageBox::Question;
    else if ((flags & MbIconError) == MbIconError)
        icon = QMessageBox::Critical;

    const bool yesNo = (flags & MbYesNo) != 0;
    QWidget *owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    QMessageBox box(icon, caption, text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    owner);
    box.setTextFormat(Qt::PlainText);
    if (yesNo)
        box.setDefaultButton(QMessageBox::Yes);
    m_open = &box;
    // Reset before each box so that an earlier dismissal cannot answer this one.
    m_dismissedWith = 0;
    const int pressed = box.exec();
    m_open = nullptr;
    // A box with only OK returns IdOk, even when dismissOpenBox closed it.
    if (!yesNo)
        return IdOk;
    if (m_dismissedWith != 0)
        return m_dismissedWith;
    // For example, dismissOpenBox(IdNo) makes this return IdNo however the box was left.
    return pressed == QMessageBox::Yes ? IdYes : IdNo;
}

void GuiUserInterface::showPlainMessage(const QString &text)
{
    QWidget *owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void GuiUserInterface::dismissOpenBox(int answer)
{
    if (!m_open)
        return;
    m_dismissedWith = answer;
    // Any answer other than IdYes ends the box as No, but m_dismissedWith keeps the exact answer
    // for showMessageBox to return.
    m_open->done(answer == IdYes ? QMessageBox::Yes : QMessageBox::No);
}

// A fixed name rather than the application's display name: Qt appends a display name to every
// window title, and the main window's title must read exactly "Bidlark 2.1".
QString GuiUserInterface::applicationTitle()
{
    return QStringLiteral("Bidlark");
}

} // namespace bidlark::gui
