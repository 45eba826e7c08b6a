#include "cli/cli.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

// The entry of the commands module: bidlark-cli hands its command line over when the command
// is not one it runs itself.
extern "C" __attribute__((visibility("default"))) int bidlark_cli_main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bidlark"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return bidlark::cli::run(args, out, err, QCoreApplication::applicationFilePath());
}
