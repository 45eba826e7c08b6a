/*
 * Installs at most one translation of Qt's own texts into the application, chosen by locale name
 * and looked up in a fixed folder. install() checks the name's form, loads "qtbase_<name>.qm",
 * installs it and only then takes the old one out. remove() also runs in the destructor, so the
 * translator is never left installed after this object is gone.
 */
#include "gui/app/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace bidlark::gui {

QtTranslation::QtTranslation() : QtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {}

QtTranslation::QtTranslation(const QString &folder) : m_folder(folder) {}

QtTranslation::~QtTranslation()
{
    remove();
}

bool QtTranslation::isLocaleName(const QString &locale)
{
    // "de", "de_AT" and "zh-Hans" pass; a single letter, a "." or a "/" fails.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})*$"));
    return form.match(locale).hasMatch();
}

bool QtTranslation::install(const QString &locale)
{
    const QString name = locale.trimmed();
    if (!isLocaleName(name)) {
        remove();
        return false;
    }
    // QTranslator drops "_..." parts from the end until a file is found, so "de_AT" finds
    // qtbase_de.qm; it does not know "-".
    const QString file =
        QStringLiteral("qtbase_") + QString(name).replace(QLatin1Char('-'), QLatin1Char('_'));
    auto next = std::make_unique<QTranslator>();
    if (!next->load(file, m_folder)) {
        remove();
        return false;
    }
    QCoreApplication::installTranslator(next.get());
    // The new translator goes in before the old one comes out. remove() clears m_locale, so the
    // locale is set only after it.
    remove();
    m_translator = std::move(next);
    m_locale = name;
    return true;
}

void QtTranslation::remove()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_locale.clear();
}

} // namespace bidlark::gui
