/*
 * Picks the folders for the program's data and runtime files from the program file's own path. The
 * installed-layout test decides both. resolveDataLocation also needs a writable program folder to
 * keep the data beside the program, and otherwise uses the user's data folder. runtimeFolder
 * switches to share/bidlark.
 */
#include "core/app/datapaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace bidlark {

namespace {

// QFileInfo::isWritable() misreports for root and on some mounts; trying is the honest test.
bool folderIsWritable(const QString &folder)
{
    // The XXXXXX part becomes a unique suffix. The probe is removed when the QTemporaryFile goes
    // out of scope, so the test leaves no file behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".bidlark-write-probe-XXXXXX")));
    return probe.open();
}

QString installedDataFolder(const QString &programFolder)
{
    // For a program in /usr/bin this gives /usr/share/bidlark.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/bidlark"));
}

} // namespace

bool isInstalledProgram(const QString &programPath)
{
    const QString folder = QFileInfo(programPath).absolutePath();
    // A language folder beside the program wins, so a build folder that also sits next to a
    // share/bidlark tree does not count as installed.
    return !QFileInfo(folder + QStringLiteral("/language")).isDir()
        && QFileInfo(installedDataFolder(folder) + QStringLiteral("/language")).isDir();
}

DataLocation resolveDataLocation(const QString &programPath, const QString &baseName)
{
    const QFileInfo program(programPath);
    QString base = baseName.isEmpty() ? program.completeBaseName() : baseName;
    if (base.isEmpty())
        base = QStringLiteral("bidlark");

    QString folder = program.absolutePath();
    // Root may write to /usr/bin, but the data of an installed program never goes there.
    if (folder.isEmpty() || isInstalledProgram(programPath) || !folderIsWritable(folder)) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.local/share/bidlark");
        QDir().mkpath(folder);
    }

    const QDir dir(folder);
    DataLocation loc;
    loc.folder = dir.absolutePath();
    loc.iniFile = dir.filePath(base + QStringLiteral(".ini"));
    loc.dbFile = dir.filePath(base + QStringLiteral(".db"));
    loc.htmFile = dir.filePath(base + QStringLiteral(".htm"));
    return loc;
}

QString runtimeFolder(const QString &programPath)
{
    const QString folder = QFileInfo(programPath).absolutePath();
    return isInstalledProgram(programPath) ? installedDataFolder(folder) : folder;
}

} // namespace bidlark
