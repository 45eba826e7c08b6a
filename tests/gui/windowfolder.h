#pragma once

// A main window's files in one throw-away folder: the settings file, the database, the generated
// page, and the runtime files (language packs, help) under runtime/.
#include "gui/app/tfrmmainbl2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using bidlark::gui::MainWindowConfig;

inline MainWindowConfig windowConfig(const QTemporaryDir &dir)
{
    MainWindowConfig c;
    c.location.folder = dir.path();
    c.location.iniFile = dir.filePath(QStringLiteral("bidlark.ini"));
    c.location.dbFile = dir.filePath(QStringLiteral("bidlark.db"));
    c.location.htmFile = dir.filePath(QStringLiteral("bidlark.htm"));
    c.runtimeFolder = dir.filePath(QStringLiteral("runtime"));
    return c;
}

// Writes a settings file whose [PRG] section holds these lines; false when it cannot be written.
inline bool writePrgSection(const QString &iniFile, const QString &prgLines)
{
    QFile f(iniFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write("[PRG]\n") == 6 && f.write(prgLines.toUtf8()) == prgLines.toUtf8().size();
}

// Writes the German language pack the window at dir loads (runtime/language/german.lang).
inline bool writeGermanPack(const QTemporaryDir &dir, const QByteArray &text)
{
    QDir().mkpath(dir.filePath(QStringLiteral("runtime/language")));
    QFile pack(dir.filePath(QStringLiteral("runtime/language/german.lang")));
    return pack.open(QIODevice::WriteOnly) && pack.write(text) == text.size();
}
