/*
 * Implements the context every command shares: the settings, the english language pack, the UI and
 * the database are each built on first use and then reused, and the one-line error helpers. The UI
 * copies the --yes flag when it is created, so global options must be parsed before anything calls
 * ui() or database().
 */
#include "cli/clicontext.h"

#include "core/store/schema.h"

namespace bidlark::cli {

QString OneLine(QString text)
{
    // "\r\n" is replaced first, so a Windows line break becomes one blank, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString CountText(qint64 count, const QString &one, const QString &many)
{
    // Only a count of exactly 1 takes the singular; 0 and every other count use the plural.
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

int CliUserInterface::showMessageBox(const QString &text, const QString &caption, int flags)
{
    const bool question = (flags & MbYesNo) != 0;
    QString line = (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) + text;
    if (question)
        line += m_yes ? QStringLiteral(" [answered Yes: --yes]") : QStringLiteral(" [answered No; give --yes to agree]");
    m_err << OneLine(line) << Qt::endl;
    // Yes/No questions are answered from --yes; every other box counts as acknowledged with OK.
    if (question)
        return m_yes ? IdYes : IdNo;
    return IdOk;
}

void CliUserInterface::showPlainMessage(const QString &text)
{
    m_err << OneLine(text) << Qt::endl;
}

CliContext::~CliContext() = default;

UserInterface &CliContext::ui()
{
    // yes is copied at creation; a later change to ctx.yes no longer reaches the UI.
    if (!m_ui)
        m_ui = std::make_unique<CliUserInterface>(err, yes);
    return *m_ui;
}

const Settings &CliContext::settings()
{
    // Loaded once from iniPath, so iniPath must be final before the first call.
    if (!m_settings)
        m_settings = std::make_unique<Settings>(Settings::loadFile(iniPath));
    return *m_settings;
}

QString CliContext::text(int id)
{
    if (!m_language) {
        m_language = std::make_unique<Language>();
        // Always the english pack, whatever language the settings name.
        m_language->load(Language::packFile(runtimeDir, QStringLiteral("english")));
    }
    return m_language->text(id);
}

QLocale CliContext::locale()
{
    const QString name = text(Language::LocaleTextId).trimmed();
    return Language::localeFromName(name.isEmpty() ? QStringLiteral("en") : name);
}

Database *CliContext::database()
{
    // A failed open is not retried: later calls return nullptr without writing the reason again.
    if (m_dbTried)
        return m_db.get();
    m_dbTried = true;
    auto db = std::make_unique<Database>();
    switch (Schema::openDatabase(*db, dbPath, ui(), [this](int id) { return text(id); })) {
    case Schema::OpenResult::Ok:
        m_db = std::move(db);
        break;
    case Schema::OpenResult::CannotOpen:
        // db is still owned here, so its lastError() can be read before it is destroyed.
        fail(QStringLiteral("cannot open the database %1: %2").arg(dbPath, db->lastError()));
        break;
    case Schema::OpenResult::CheckFailed:
        // With --yes, CheckFailed means the conversion was tried and failed; without it, the
        // question was answered No.
        fail(yes ? QStringLiteral("the database %1 has an older layout and could not be converted").arg(dbPath)
                 : QStringLiteral("the database %1 has an older layout and was not converted; give --yes to "
                                  "convert it")
                       .arg(dbPath));
        break;
    }
    return m_db.get();
}

int CliContext::fail(const QString &message)
{
    err << OneLine(QStringLiteral("bidlark-cli: ") + message) << Qt::endl;
    return 1;
}

int CliContext::usage(const QString &message)
{
    err << OneLine(QStringLiteral("bidlark-cli: ") + message) << Qt::endl;
    return 2;
}

} // namespace bidlark::cli
