/*
 * Holds an INI file as an ordered list of sections, each a list of entries, so that loading,
 * changing a few keys and saving gives back every other line as it was. parse builds the list,
 * with a nameless first section for the lines before any header, and serialize turns it back into
 * text. Lookups ignore case and never look in that first section.
 */
#include "core/app/inifile.h"

#include <QFile>
#include <QSaveFile>

namespace bidlark {

bool parseIniInteger(const QString &text, int *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // Base 10 rejects "12abc", "1.5" and numbers beyond the int range; on failure *value is left
    // unchanged.
    const int v = t.toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

bool IniFile::load(const QString &fileName)
{
    m_sections.clear();
    QFile f(fileName);
    // A missing file gives true and an empty profile, since the list has just been cleared.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    parse(f.readAll());
    return true;
}

void IniFile::parse(const QByteArray &text)
{
    m_sections.clear();
    m_sections.push_back(Section{});
    QString content = QString::fromUtf8(text);
    // Every byte order mark before the text goes: one left over would be written back at the
    // start of the file, where the next reading drops it and reads the line after it anew.
    while (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The text "a=1\n" splits into "a=1" and an empty piece; dropping that last piece keeps
        // every save from adding a blank line.
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the newline that ends the last line
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Only a trimmed line with both brackets is a header; "[main" falls through and is
            // kept as a raw line.
            m_sections.push_back(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // eq > 0 needs a key before the "="; a line starting with "=", or a ";" comment that holds
        // one, stays raw.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            const QString key = line.left(eq).trimmed();
            if (!key.isEmpty()) {
                // Values stand exactly as written: a password may begin or end with a blank.
                m_sections.back().entries.push_back(Entry{key, line.mid(eq + 1)});
                continue;
            }
        }
        m_sections.back().entries.push_back(Entry{QString(), line});
    }
}

QByteArray IniFile::serialize() const
{
    QString out;
    // The reader takes one carriage return off every line end, so a line that ends with one
    // gets another to keep it.
    const auto endLine = [&out] {
        // For a raw line "x\r" this writes "x\r\r\n", which the reader turns back into "x\r".
        if (out.endsWith(QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += QLatin1Char('\n');
    };
    for (const Section &s : m_sections) {
        // Every later section gets its header, even with an empty name; the first, nameless one is
        // written without one.
        if (!s.name.isNull() || &s != &m_sections.front())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry &e : s.entries) {
            if (e.key.isEmpty())
                out += e.value;
            else
                out += e.key + QLatin1Char('=') + e.value;
            endLine();
        }
    }
    return out.toUtf8();
}

bool IniFile::save(const QString &fileName) const
{
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file intact.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The file can hold the proxy password in plain text: only its owner may read it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(serialize());
    if (!f.commit())
        return false;
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    for (const Section &s : m_sections) {
        // Keys in the lines before any header are never found.
        if (s.name.isNull() && &s == &m_sections.front())
            continue;
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry &e : s.entries)
            if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
    }
    return nullptr;
}

IniFile::Section &IniFile::sectionFor(const QString &section)
{
    if (m_sections.empty())
        m_sections.push_back(Section{});
    // Starting at index 1 skips the nameless first section; an unknown section is appended, so its
    // keys land after all existing text.
    for (size_t i = 1; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0)
            return m_sections[i];
    m_sections.push_back(Section{section, {}});
    return m_sections.back();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = find(section, key);
    return e ? e->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = find(section, key);
    int v = def;
    if (e && parseIniInteger(e->value, &v))
        return v;
    return def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Entry *e = find(section, key);
    int v = 0;
    // Any integer other than 0 is true; text such as "yes" gives the default rather than false.
    if (e && parseIniInteger(e->value, &v))
        return v != 0;
    return def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    for (Entry &e : s.entries) {
        if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.key = key;
            e.value = value;
            return;
        }
    }
    s.entries.push_back(Entry{key, value});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::sections() const
{
    QStringList out;
    // A section header repeated in the file is listed once per occurrence.
    for (size_t i = 1; i < m_sections.size(); ++i)
        out << m_sections[i].name;
    return out;
}

} // namespace bidlark
