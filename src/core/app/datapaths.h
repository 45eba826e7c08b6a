#pragma once

#include <QString>

namespace bidlark {

// Where the program keeps its data files. In a build or portable folder they sit beside the
// program, named after it (bidlark.ini, bidlark.db, bidlark.htm), when that folder is writable.
// An installed program (<prefix>/bin with its files in <prefix>/share/bidlark), or one whose
// folder is not writable, keeps them in the user's data folder under the same names.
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

// The folder the program's runtime files (language/, help/) are read from: beside the program
// when a language/ folder is there (build folder, portable use), else the installed data folder
// <prefix>/share/bidlark.
QString runtimeFolder(const QString &programPath);

// True when the program runs from an installed layout: no language/ beside it, but
// ../share/bidlark/language.
bool isInstalledProgram(const QString &programPath);

} // namespace bidlark
