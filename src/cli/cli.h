#pragma once

#include <QStringList>
#include <QTextStream>

namespace bidlark::cli {

// Runs bidlark-cli with its arguments (without the program name). programPath locates the
// desktop program's data files when --db / --ini are not given.
int run(const QStringList &args, QTextStream &out, QTextStream &err, const QString &programPath);

} // namespace bidlark::cli
