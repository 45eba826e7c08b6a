/*
 * Builds the main window's QActions and QMenus from CommandEntry and MenuEntry tables and keeps
 * them in hashes by object name. The entries are kept too, so that applyLanguage can later set
 * texts by their ids. addMenu resolves its item names at once, so commands must be added before
 * menus, and a submenu before any menu that names it. Pages then connect handlers by name with
 * onTriggered, and the window pushes enabled states through applyEnabled.
 */
#include "gui/app/commandregistry.h"

#include "gui/app/imagelists.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace bidlark::gui {

namespace {

// For example, "tv:14" gives image 14 of the tree's image list; any other name goes to actionIcon.
QIcon iconByName(const char *icon)
{
    const QString name = QString::fromLatin1(icon);
    // "tv:<n>" names an image of the tree's image list.
    if (name.startsWith(QLatin1String("tv:")))
        return ilTvIcon(name.mid(3).toInt());
    return actionIcon(name);
}

} // namespace

CommandRegistry::CommandRegistry(QWidget *owner) : QObject(owner), m_owner(owner) {}

QAction *CommandRegistry::add(const CommandEntry &entry)
{
    const QString name = QString::fromLatin1(entry.name);
    // Duplicate names are caught only by the assertion in debug builds.
    Q_ASSERT_X(!m_actions.contains(name), "CommandRegistry::add", entry.name);
    auto *a = new QAction(QString::fromUtf8(entry.caption), m_owner);
    a->setObjectName(name);
    if (entry.icon)
        a->setIcon(iconByName(entry.icon));
    if (!entry.shortcut.isEmpty())
        a->setShortcut(entry.shortcut);
    // With tag 0 the data stays unset, and the tagged onTriggered reads it as 0; mnuAutomoveRegion
    // with tag 1 passes 1 to its handler.
    if (entry.tag != 0)
        a->setData(entry.tag);
    a->setCheckable(entry.checkable);
    m_actions.insert(name, a);
    m_commandEntries.insert(name, entry);
    return a;
}

QMenu *CommandRegistry::addMenu(const MenuEntry &entry)
{
    const QString name = QString::fromLatin1(entry.name);
    Q_ASSERT_X(!m_menus.contains(name), "CommandRegistry::addMenu", entry.name);
    const QString title = QString::fromUtf8(entry.title);
    auto *m = new QMenu(title, m_owner);
    m->setObjectName(name);
    // Popups are opened by code, never through an entry, so only menus that sit in the menu bar
    // or in another menu name their entry.
    if (!title.isEmpty())
        m->menuAction()->setObjectName(name + QStringLiteral("Item"));
    m_menus.insert(name, m);
    m_menuEntries << entry;
    // Items are resolved now, so each named command or submenu must already be registered.
    fillMenu(m, entry.items);
    return m;
}

void CommandRegistry::addProgramCommands()
{
    for (const CommandEntry &entry : programCommands())
        add(entry);
    for (const MenuEntry &entry : programMenus())
        addMenu(entry);
}

void CommandRegistry::fillMenu(QMenu *menu, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // A name is tried as a menu before it is tried as an action, so a name used for both would
        // be added as the submenu.
        if (entry == QLatin1String("-"))
            menu->addSeparator();
        else if (QMenu *sub = m_menus.value(entry))
            menu->addMenu(sub);
        else
            menu->addAction(action(entry));
    }
}

QAction *CommandRegistry::action(const QString &name) const
{
    QAction *a = m_actions.value(name);
    // In release builds an unknown name returns null instead of stopping.
    Q_ASSERT_X(a, "CommandRegistry::action", qPrintable(name));
    return a;
}

QMenu *CommandRegistry::menu(const QString &name) const
{
    QMenu *m = m_menus.value(name);
    Q_ASSERT_X(m, "CommandRegistry::menu", qPrintable(name));
    return m;
}

void CommandRegistry::onTriggered(const QString &name, QObject *context, std::function<void()> handler)
{
    // The context object ends the connection when it is destroyed.
    connect(action(name), &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
}

void CommandRegistry::onTriggered(const QString &name, QObject *context, std::function<void(int)> handler)
{
    QAction *a = action(name);
    // The tag is read from the action's data each time it fires, not when the handler is
    // connected.
    connect(a, &QAction::triggered, context,
            [a, handler = std::move(handler)] { handler(a->data().toInt()); });
}

void CommandRegistry::trigger(const QString &name)
{
    action(name)->trigger();
}

void CommandRegistry::addStateWidget(const QString &name, QWidget *widget)
{
    m_stateWidgets.insert(name, widget);
}

void CommandRegistry::applyLanguage(const std::function<QString(int)> &text)
{
    for (auto it = m_commandEntries.cbegin(); it != m_commandEntries.cend(); ++it) {
        QAction *a = m_actions.value(it.key());
        // A captionId of 0 keeps the table caption; mnuImportFromDb, for example, keeps
        // "Import...".
        if (it->captionId != 0)
            a->setText(text(it->captionId));
        if (it->hintId != 0)
            a->setToolTip(text(it->hintId));
    }
    for (const MenuEntry &entry : std::as_const(m_menuEntries)) {
        // Popups have titleId 0 and keep their empty title.
        if (entry.titleId == 0)
            continue;
        m_menus.value(QString::fromLatin1(entry.name))->setTitle(text(entry.titleId));
    }
}

void CommandRegistry::applyEnabled(const QHash<QString, bool> &enabled)
{
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        // A name is looked up first among the actions, then among the state widgets. A destroyed
        // widget reads null through its QPointer and is skipped, as is any name that is registered
        // nowhere.
        if (QAction *a = m_actions.value(it.key()))
            a->setEnabled(it.value());
        else if (QWidget *w = m_stateWidgets.value(it.key()))
            w->setEnabled(it.value());
    }
}

} // namespace bidlark::gui
