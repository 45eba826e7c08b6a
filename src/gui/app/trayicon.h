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

signals:
    void restoreRequested(); // double click on the icon

private:
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    int m_override = -1;
    bool m_shown = false;
};

} // namespace bidlark::gui
