/*
 * Loads a language pack's texts into a hash keyed by id, and builds the file names of packs and
 * help pages under a runtime folder. load reads the file as UTF-8 and hands it to parse, which
 * understands single-line id=text entries and multi-line id<<MARKER blocks. text then answers
 * lookups, and LangText also covers the case of no pack.
 */
#include "core/app/language.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace bidlark {

bool Language::load(const QString &fileName)
{
    // Cleared before opening, so a failed load leaves an empty pack; the file name is recorded
    // even then.
    m_texts.clear();
    m_fileName = fileName;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    parse(QString::fromUtf8(f.readAll()));
    return true;
}

void Language::parse(const QString &content)
{
    m_texts.clear();
    QString text = content;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);

    auto leadingId = [](const QString &line, int *end) {
        int i = 0;
        // At most nine digits are read, so the id always fits in an int. For example,
        // "1234567890=x" reads 123456789, then fails the "=" test at the tenth digit and is
        // skipped.
        while (i < line.size() && line.at(i) >= QLatin1Char('0') && line.at(i) <= QLatin1Char('9') && i < 9)
            ++i;
        *end = i;
        return i > 0 ? line.left(i).toInt() : -1;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        int end = 0;
        const int id = leadingId(line, &end);
        if (id < 0)
            continue;
        // Anything between the id and "=", even a blank as in "1001 =x", leaves the line unmatched
        // and skipped.
        if (line.mid(end, 1) == QLatin1String("=")) {
            m_texts.insert(id, line.mid(end + 1));
        } else if (line.mid(end, 2) == QLatin1String("<<")) {
            const QString marker = line.mid(end + 2).trimmed();
            if (marker.isEmpty())
                continue;
            QStringList body;
            int j = i + 1;
            // The marker must equal a whole line after its \r was chopped; an indented END does
            // not end the block.
            while (j < lines.size() && lines.at(j) != marker)
                body << lines.at(j++);
            m_texts.insert(id, body.join(QLatin1Char('\n')));
            // The loop's ++i then steps past the marker line.
            i = j; // a missing end marker takes the rest of the file
        }
    }
}

QList<int> Language::ids() const
{
    QList<int> out = m_texts.keys();
    std::sort(out.begin(), out.end());
    return out;
}

QLocale Language::localeFromName(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QLocale();
    const QLocale locale(n);
    // QLocale gives the C locale for a name it does not know.
    if (locale.language() == QLocale::C && n != QLatin1String("C"))
        return QLocale();
    return locale;
}

bool Language::isPackName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

QString Language::packFile(const QString &runtimeFolder, const QString &name)
{
    return QDir(runtimeFolder).filePath(QStringLiteral("language/") + name + QStringLiteral(".lang"));
}

QStringList Language::availableLanguages(const QString &runtimeFolder)
{
    QDir dir(QDir(runtimeFolder).filePath(QStringLiteral("language")));
    QStringList names;
    const QStringList files = dir.entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name);
    // chopped(5) strips ".lang".
    for (const QString &f : files)
        names << f.chopped(5);
    return names;
}

QString Language::helpFile(const QString &runtimeFolder, const QString &name)
{
    const QString lang = name.isEmpty() ? QStringLiteral("english") : name;
    return QDir(runtimeFolder).filePath(QStringLiteral("help/") + lang + QStringLiteral(".html"));
}

QString LangText(const Language *language, int id)
{
    return language ? language->text(id) : QString();
}

} // namespace bidlark
