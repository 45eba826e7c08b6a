// The settings file from any bytes: IniFile reads it, and what it writes back is read the same
// (every section and key of the file gives the same value, and a second writing gives the same
// bytes). The program's own settings read from it, written into it as at shutdown and read
// again are the settings read at first; the whole numbers and switches read as their text says.
#include "core/app/inifile.h"
#include "core/app/settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace bidlark;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every setting, as the program writes them into an empty file.
QByteArray settingsText(const Settings &s)
{
    IniFile ini;
    s.write(ini);
    return ini.serialize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    IniFile ini;
    ini.parse(bytes);
    const QByteArray written = ini.serialize();
    IniFile back;
    back.parse(written);
    check(back.serialize() == written);
    check(back.sections() == ini.sections());

    // The section and key names the file spells (and a few it may not), read from both.
    QStringList sections = ini.sections();
    sections << QStringLiteral("PRG") << QStringLiteral("browser");
    QStringList keys{QStringLiteral("Language"), QStringLiteral("lvsequence"),
                     QStringLiteral("ProxyPassword")};
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && keys.size() < 64)
            keys << line.left(eq).trimmed();
    }
    for (const QString &section : sections) {
        for (const QString &key : keys) {
            const bool present = ini.contains(section, key);
            const QString value = ini.readString(section, key, QString());
            check(back.contains(section, key) == present &&
                  back.readString(section, key, QString()) == value);
            if (!present)
                check(ini.readString(section, key, QStringLiteral("none")) == QLatin1String("none"));
            int number = 0;
            if (parseIniInteger(value, &number)) {
                check(ini.readInteger(section, key, -1) == number &&
                      ini.readInteger(section, key, 1) == number);
                check(ini.readBool(section, key, number == 0) == (number != 0));
            } else {
                check(ini.readInteger(section, key, 7) == 7 && ini.readBool(section, key, true));
            }
        }
    }

    // Start-up reads the settings, shutdown writes them into the same file.
    Settings settings;
    settings.read(ini);
    IniFile saved = ini;
    settings.write(saved);
    IniFile reread;
    reread.parse(saved.serialize());
    Settings again;
    again.read(reread);
    check(settingsText(again) == settingsText(settings));
    return 0;
}
