#pragma once

#include "core/app/language.h"
#include "core/app/settings.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"

#include <QLocale>
#include <QString>
#include <QTextStream>

#include <memory>

namespace bidlark::cli {

// Answers the core's questions on stderr: No unless --yes was given. Every message is one line.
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
//
// The CLI speaks English whatever language the settings name: its own messages, SQLite's and
// the page reader's are English, and scripts read its output. Texts of the language packs
// (column captions, the core's questions) come from the english pack, dates follow its locale.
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
    // A text of the english pack; empty when the pack is missing or lacks the id.
    QString text(int id);
    // The locale of the english pack (its TextId::Locale text), "en" when it names none: the formats and
    // names of the dates shown.
    QLocale locale();

    // Writes "bidlark-cli: <message>" as one line to err and returns 1: the user-facing error
    // exit.
    int fail(const QString &message);
    // Writes "bidlark-cli: <message>" as one line to err and returns 2: a usage error.
    int usage(const QString &message);

private:
    std::unique_ptr<CliUserInterface> m_ui;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Database> m_db;
    bool m_dbTried = false;
    std::unique_ptr<Language> m_language;
};

// A message as one line: line breaks become blanks.
QString OneLine(QString text);

// "1 item", "2 items", "0 items".
QString CountText(qint64 count, const QString &one, const QString &many);

} // namespace bidlark::cli
