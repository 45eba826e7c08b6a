#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace bidlark {

// A small INI (profile) file: "[section]" lines and "key=value" lines, values held exactly as
// they stand in the file (no quoting, no escapes). Section and key names match without regard
// to case. Lines the reader does not understand are kept and written back unchanged.
class IniFile final
{
public:
    IniFile() = default;

    // Reads the file; a missing or unreadable file gives an empty one. Returns false when the
    // file exists but could not be read.
    bool load(const QString &fileName);
    // Writes the file (UTF-8, LF line ends), created readable and writable by its owner only
    // because it may hold a proxy password.
    bool save(const QString &fileName) const;

    void parse(const QByteArray &text);
    QByteArray serialize() const;

    bool contains(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Sets the value; a key matched without regard to case keeps its place in the file but
    // takes the spelling given here.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    QStringList sections() const;

private:
    struct Entry
    {
        QString key;   // empty for a line that is not key=value (kept as raw)
        QString value; // for a raw line: the line itself
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
    };

    const Entry *find(const QString &section, const QString &key) const;
    Section &sectionFor(const QString &section);

    std::vector<Section> m_sections; // the first one, with an empty name, holds lines before any section
};

// Valid integer text as the profile functions take it: optional blanks, optional sign, digits.
bool parseIniInteger(const QString &text, int *value);

} // namespace bidlark
