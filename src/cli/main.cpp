#include "cli/cli.h"
#include "cli/linescommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // "lines FILE" only reads a file: it starts nothing it does not need (no application
    // object, no text streams), so that the process holds little more than the page's piece.
    if (const char *file = bidlark::cli::linesFileArgument(argc, argv)) {
        const int rc = bidlark::cli::printLinesOfFile(file);
        if (rc >= 0)
            return rc;
    }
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
