#pragma once

#include <QString>

namespace bidlark {

// Where the program keeps its data files. They sit beside the program, named after it
// (bidlark.ini, bidlark.db, bidlark.htm), when that folder is writable; otherwise in the
// user's data folder under the same names.
struct DataLocation
{
    QString folder;
    QString iniFile;
    QString dbFile;
    QString htmFile;
};

// programPath: the program's own file (QCoreApplication::applicationFilePath()).
// baseName: the base of the data file names; empty means the program file's base name.
DataLocation resolveDataLocation(const QString &programPath, const QString &baseName = QString());

// The folder the program's runtime files (language/, help/) are read from: beside the program.
QString runtimeFolder(const QString &programPath);

} // namespace bidlark
