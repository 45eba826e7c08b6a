#pragma once

#include "core/app/language.h"
#include "core/app/settings.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"

#include <QString>
#include <QTextStream>

#include <memory>

namespace bidlark::cli {

// Answers the core's questions on stderr: No unless --yes was given.
class CliUserInterface final : public UserInterface
{
public:
    CliUserInterface(QTextStream &err, bool yes) : m_err(err), m_yes(yes) {}
    int showMessageBox(const QString &text, const QString &caption, int flags) override;
    void showPlainMessage(const QString &text) override;

private:
    QTextStream &m_err;
    bool m_yes;
};

// What every command gets: its streams, the global options and, opened on first use, the
// database and the settings the desktop program uses.
class CliContext
{
public:
    CliContext(QTextStream &out, QTextStream &err) : out(out), err(err) {}
    ~CliContext();

    QTextStream &out;
    QTextStream &err;
    QString dbPath;  // --db, or the desktop program's file
    QString iniPath; // --ini, or the desktop program's file
    QString runtimeDir; // where language/ lies
    bool yes = false;

    UserInterface &ui();
    const Settings &settings();
    // Opens the database as the desktop program does (creating it, repairing, checking). On
    // failure writes the reason to err and returns nullptr.
    Database *database();
    // A language text of the pack named in the settings; the english pack's text when that
    // pack is missing or lacks the id; empty when neither has it.
    QString text(int id);

    // Writes "bidlark-cli: <message>" to err and returns 1: the user-facing error exit.
    int fail(const QString &message);

private:
    std::unique_ptr<CliUserInterface> m_ui;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Database> m_db;
    bool m_dbTried = false;
    std::unique_ptr<Language> m_language;
    std::unique_ptr<Language> m_fallbackLanguage;
};

} // namespace bidlark::cli
