#pragma once

#include "core/app/textids.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace bidlark {

// One language pack: the program's user-visible texts by numeric id, read from an editable
// UTF-8 text file "language/<name>.lang" beside the program.
//
// File format (see also the README):
//   # a comment line            blank lines are ignored too
//   1001=&Datei                 id, "=", the text exactly as it stands up to the line end
//   3001<<END                   a multi-line text: every line up to a line holding only the
//   <html>...                   marker (here END) belongs to the text, joined with "\n"
//   END
// A later line for the same id replaces the earlier one. Lines that are neither are skipped.
class Language final
{
public:
    // Reads the pack; false (and an empty pack) when the file cannot be read.
    bool load(const QString &fileName);
    void parse(const QString &content);

    bool isEmpty() const { return m_texts.isEmpty(); }
    bool contains(int id) const { return m_texts.contains(id); }
    QString text(int id) const { return m_texts.value(id); }
    QList<int> ids() const;
    QString fileName() const { return m_fileName; }

    // The locale the pack's TextId::Locale text names ("de", "en"), whose formats and month and
    // weekday names the dates shown follow.
    QLocale locale() const { return localeFromName(text(LocaleTextId)); }
    // The locale of a name such as "de" or "en_GB"; the system's locale when the name is empty
    // or names no language Qt knows.
    static QLocale localeFromName(const QString &name);
    static constexpr int LocaleTextId = TextId::Locale;

    // "<folder>/language/<name>.lang"
    static QString packFile(const QString &runtimeFolder, const QString &name);
    // False for a name with a folder separator or "..": a pack's file always lies in
    // "language/". (An empty name is allowed; it names no pack.)
    static bool isPackName(const QString &name);
    // The names of the packs found in "<folder>/language", sorted.
    static QStringList availableLanguages(const QString &runtimeFolder);
    // "<folder>/help/<name>.html", "english" when the name is empty.
    static QString helpFile(const QString &runtimeFolder, const QString &name);

private:
    QHash<int, QString> m_texts;
    QString m_fileName;
};

// The text with that id from the loaded pack; empty when the id is missing or no pack is loaded.
QString LangText(const Language *language, int id);

} // namespace bidlark
