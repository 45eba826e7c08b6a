/*
 * Wraps a QSystemTrayIcon that is created on the first add() or notify(), parented to this object
 * and showing the parent window's icon. m_shown records that the program asked for the icon.
 * m_showingMessage records that it is up only for a message: notify raises it briefly, and a
 * single-shot timer takes it down again unless add() or remove() came in between. A double click
 * on the icon emits restoreRequested.
 */
#include "gui/app/trayicon.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace bidlark::gui {

TrayIcon::TrayIcon(QMenu *menu, QObject *parent) : QObject(parent), m_menu(menu) {}

bool TrayIcon::isAvailable() const
{
    // A test override of 1 or 0 wins over what the desktop reports; -1 means none was set.
    if (m_override >= 0)
        return m_override == 1;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::add()
{
    // The icon is now wanted for its own sake, so a message timer still pending will not hide it.
    m_showingMessage = false;
    if (!m_icon) {
        // The window's icon: the application object carries none of its own.
        const auto *window = qobject_cast<const QWidget *>(parent());
        m_icon = new QSystemTrayIcon(window ? window->windowIcon() : QApplication::windowIcon(), this);
        m_icon->setToolTip(QStringLiteral("Taskbar Test"));
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                emit restoreRequested();
        });
    }
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon->show();
    m_shown = true;
}

bool TrayIcon::notify(const QString &title, const QString &text)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return false;
    if (!m_shown) {
        add();
        // add() marked the icon as wanted; this undoes that, so it counts as raised only for this
        // message.
        m_shown = false;
        m_showingMessage = true;
    }
    constexpr int kShownMs = 10000;
    m_icon->showMessage(title, text, QSystemTrayIcon::Information, kShownMs);
    // Ten seconds after the message the icon goes again, unless add() or remove() cleared the flag
    // meanwhile.
    if (m_showingMessage)
        QTimer::singleShot(kShownMs, this, [this] {
            if (m_showingMessage && !m_shown && m_icon)
                m_icon->hide();
            m_showingMessage = false;
        });
    return true;
}

void TrayIcon::remove()
{
    m_showingMessage = false;
    if (m_icon)
        m_icon->hide();
    m_shown = false;
}

} // namespace bidlark::gui
