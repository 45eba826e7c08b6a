#include "core/store/schema.h"
#include "cli/clicontext.h"

namespace bidlark::cli {

int CliUserInterface::showMessageBox(const QString &text, const QString &caption, int flags)
{
    const bool question = (flags & MbYesNo) != 0;
    m_err << (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) << text;
    if (question)
        m_err << (m_yes ? QStringLiteral(" [answered Yes: --yes]") : QStringLiteral(" [answered No; give --yes to agree]"));
    m_err << Qt::endl;
    if (question)
        return m_yes ? IdYes : IdNo;
    return IdOk;
}

void CliUserInterface::showPlainMessage(const QString &text)
{
    m_err << text << Qt::endl;
}

CliContext::~CliContext() = default;

UserInterface &CliContext::ui()
{
    if (!m_ui)
        m_ui = std::make_unique<CliUserInterface>(err, yes);
    return *m_ui;
}

const Settings &CliContext::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<Settings>(Settings::loadFile(iniPath));
    return *m_settings;
}

QString CliContext::text(int id)
{
    if (!m_language) {
        const QString english = QStringLiteral("english");
        QString name = settings().language;
        // A pack is named, not given by path: a hand-edited name with a folder in it finds none.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            name.clear();
        m_language = std::make_unique<Language>();
        if (!name.isEmpty())
            m_language->load(Language::packFile(runtimeDir, name));
        if (name != english) {
            m_fallbackLanguage = std::make_unique<Language>();
            m_fallbackLanguage->load(Language::packFile(runtimeDir, english));
        }
    }
    if (m_language->contains(id))
        return m_language->text(id);
    return LangText(m_fallbackLanguage.get(), id);
}

Database *CliContext::database()
{
    if (m_dbTried)
        return m_db.get();
    m_dbTried = true;
    auto db = std::make_unique<Database>();
    switch (Schema::openDatabase(*db, dbPath, ui(), [this](int id) { return text(id); })) {
    case Schema::OpenResult::Ok:
        m_db = std::move(db);
        break;
    case Schema::OpenResult::CannotOpen:
        fail(QStringLiteral("cannot open the database %1: %2").arg(dbPath, db->lastError()));
        break;
    case Schema::OpenResult::CheckFailed:
        fail(QStringLiteral("the database %1 has an older layout and was not converted").arg(dbPath));
        break;
    }
    return m_db.get();
}

int CliContext::fail(const QString &message)
{
    err << QStringLiteral("bidlark-cli: ") << message << Qt::endl;
    return 1;
}

} // namespace bidlark::cli
