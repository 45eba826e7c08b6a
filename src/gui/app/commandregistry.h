#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QWidget;

namespace bidlark::gui {

// One command of the program: its object name (the name the language packs, the tests and the
// menus know it by), the caption shown before a pack names it, the pack texts of its caption and
// hint, its image and shortcut, and the tag that tells several entries of one handler apart.
struct CommandEntry
{
    const char *name;
    const char *caption; // UTF-8
    int captionId = 0;   // 0: the caption stays
    const char *icon = nullptr;
    QKeySequence shortcut = {};
    int hintId = 0;
    int tag = 0;
    bool checkable = false;
};

// A menu or popup: its object name, its title (and the pack text of it) and its items by
// name ("-" is a separator; a menu's name puts that menu in as a submenu).
struct MenuEntry
{
    const char *name;
    const char *title; // empty for popups
    int titleId;
    QStringList items;
};

// Every command and menu of the main window, created once from the tables of commandtable.cpp.
// Pages find a command by name and connect their handler to it; menus, the tool bar and the
// popups are assembled from names. The enabled state of the commands that follow the program's
// state is applied here, from EnabledCommands(), and nowhere else.
class CommandRegistry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandRegistry)

public:
    // owner: the window the actions and menus belong to (their parent).
    explicit CommandRegistry(QWidget *owner);

    QAction *add(const CommandEntry &entry);
    QMenu *addMenu(const MenuEntry &entry);
    // Creates the commands and menus of the program's tables.
    void addProgramCommands();

    // The command or menu of that name; a name that is not registered is a programming error.
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;
    bool contains(const QString &name) const { return m_actions.contains(name); }
    QList<QAction *> actions() const { return m_actions.values(); }

    // Runs the handler when the command is triggered; the handler gets the command's tag.
    void onTriggered(const QString &name, QObject *context, std::function<void()> handler);
    void onTriggered(const QString &name, QObject *context, std::function<void(int tag)> handler);
    void trigger(const QString &name);

    // A widget whose enabled state follows the program's state like a command's (the address
    // field).
    void addStateWidget(const QString &name, QWidget *widget);

    // Captions and hints from the language pack.
    void applyLanguage(const std::function<QString(int)> &text);

    // Sets every named command or state widget enabled or disabled.
    void applyEnabled(const QHash<QString, bool> &enabled);

private:
    void fillMenu(QMenu *menu, const QStringList &entries);

    QWidget *m_owner;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QPointer<QWidget>> m_stateWidgets;
    QHash<QString, CommandEntry> m_commandEntries;
    QList<MenuEntry> m_menuEntries;
};

// The tables the registry is built from.
const QList<CommandEntry> &programCommands();
const QList<MenuEntry> &programMenus();

} // namespace bidlark::gui
