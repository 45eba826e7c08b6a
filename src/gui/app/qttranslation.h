#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace bidlark::gui {

// The translation of Qt's own texts (message box buttons, file and print dialogs) for the locale
// a language pack names, e.g. "de". At most one is installed in the application at a time; it is
// removed again when this object goes.
class QtTranslation final
{
    Q_DISABLE_COPY_MOVE(QtTranslation)

public:
    // Looks for "qtbase_<locale>.qm" in Qt's own translations folder.
    QtTranslation();
    // Looks in `folder` instead.
    explicit QtTranslation(const QString &folder);
    ~QtTranslation();

    // Replaces the installed translation by the one for `locale` ("de", "de_AT"; a region falls
    // back to its language). An empty or malformed locale, or one without a translation file,
    // leaves none installed. True when one is installed.
    bool install(const QString &locale);
    void remove();

    // The locale of the installed translation; empty when none is installed.
    QString locale() const { return m_locale; }
    QString folder() const { return m_folder; }

    // Whether `locale` has the form of a locale name: letters, optionally a region or script
    // after "_" or "-". Nothing that could lead out of the translations folder passes.
    static bool isLocaleName(const QString &locale);

private:
    QString m_folder;
    QString m_locale;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace bidlark::gui
