#pragma once

#include "core/app/language.h"
#include "gui/app/commandstates.h"

#include <QLocale>
#include <QString>

class QWidget;

namespace bidlark {
class Database;
class UserInterface;
struct Settings;
struct ItemFilter;
} // namespace bidlark

namespace bidlark::gui {

class CommandRegistry;
class JobCoordinator;

// What a feature page may ask of the window that hosts it.
class PageHost
{
public:
    virtual ~PageHost() = default;

    virtual MainPage mainPage() const = 0;
    virtual void showMainPage(MainPage page) = 0;
    virtual DataPage dataPage() const = 0;
    virtual void showDataPage(DataPage page) = 0;
    virtual void setDataPageVisible(DataPage page, bool visible) = 0;
    // The status bar's text (plain text).
    virtual void showStatus(const QString &text) = 0;
    // The commands' enabled state after a change the idle check would see only later.
    virtual void refreshCommandStates() = 0;
    // The window, as the parent of dialogs.
    virtual QWidget *dialogParent() = 0;
    // Brings the window back from the task bar or the notification area, in front.
    virtual void bringToFront() = 0;
};

// The shared services of the window, handed to every feature page: the one database
// connection, the settings mirrors, the language pack, the user interface for messages and
// questions, the commands and the job coordinator.
class Services final
{
public:
    Services(Database &db, Settings &settings, ItemFilter &filter, UserInterface &ui,
             const std::unique_ptr<Language> &language, CommandRegistry &commands, JobCoordinator &jobs,
             PageHost &host)
        : m_db(db), m_settings(settings), m_filter(filter), m_ui(ui), m_language(language),
          m_commands(commands), m_jobs(jobs), m_host(host)
    {
    }

    Database &db() const { return m_db; }
    Settings &settings() const { return m_settings; }
    ItemFilter &itemFilter() const { return m_filter; }
    UserInterface &ui() const { return m_ui; }
    CommandRegistry &commands() const { return m_commands; }
    JobCoordinator &jobs() const { return m_jobs; }
    PageHost &host() const { return m_host; }

    bool hasLanguage() const { return m_language != nullptr; }
    // A text of the language pack; empty without a pack or for a missing id.
    QString text(int id) const { return LangText(m_language.get(), id); }
    std::function<QString(int)> textFunction() const
    {
        return [this](int id) { return text(id); };
    }
    // The locale the pack names (dates and numbers shown); the C locale without one.
    QLocale locale() const;

private:
    Database &m_db;
    Settings &m_settings;
    ItemFilter &m_filter;
    UserInterface &m_ui;
    const std::unique_ptr<Language> &m_language;
    CommandRegistry &m_commands;
    JobCoordinator &m_jobs;
    PageHost &m_host;
};

} // namespace bidlark::gui
