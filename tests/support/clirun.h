#pragma once

#include "cli/cli.h"

#include <QStringList>
#include <QTextStream>

namespace bidlark::testing {

// One in-process run of bidlark-cli: its exit code and what it wrote to each stream.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList &args, const QString &programPath)
{
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = cli::run(args, out, err, programPath);
    out.flush();
    err.flush();
    return r;
}

// The same on a test's own database and settings file, the way the tests point the CLI at them.
inline CliRun runCliOn(const QString &dbFile, const QString &iniFile, const QStringList &args,
                       const QString &programPath)
{
    return runCli(QStringList{QStringLiteral("--db"), dbFile, QStringLiteral("--ini"), iniFile} + args, programPath);
}

} // namespace bidlark::testing
