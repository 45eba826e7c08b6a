#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

namespace bidlark::gui {

// The notification-area icon shown while the program is minimised with the setting "Taskbar" on.
// Where the desktop has no notification area, the program minimises normally.
class TrayIcon final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    explicit TrayIcon(QMenu *menu, QObject *parent = nullptr);

    bool isAvailable() const;
    // Tests pretend there is a notification area.
    void setAvailableOverride(bool available) { m_override = available ? 1 : 0; }

    void add();    // shows the icon with its tip and menu
    void remove(); // deletes it
    bool isShown() const { return m_shown; }
    QSystemTrayIcon *systemIcon() const { return m_icon; } // null until first shown
    // A short message of the desktop's notifications, where it offers them; the icon shows for
    // as long as the message when the program is not in the notification area. False when the
    // desktop has none.
    bool notify(const QString &title, const QString &text);

signals:
    void restoreRequested(); // double click on the icon

private:
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    int m_override = -1;
    bool m_shown = false;
    bool m_showingMessage = false; // the icon is up only for a message
};

} // namespace bidlark::gui
