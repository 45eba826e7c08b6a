#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "lines": print the text lines the page reader sees in an HTML file, one per line.
class LinesCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("lines"); }
    QString synopsis() const override { return QStringLiteral("lines FILE"); }
    QString description() const override
    {
        return QStringLiteral("print the text lines the page reader sees in an HTML file, one per line");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

// The FILE of a command line that only asks for "lines FILE" (after global options), else
// nullptr: such a run needs no application object, settings or database.
const char *linesFileArgument(int argc, char **argv);

// Prints the lines of `file` to stdout as "lines" does; returns the exit code, or -1 when the
// file cannot be opened (then nothing was written, and the usual way reports it).
int printLinesOfFile(const char *file);

} // namespace bidlark::cli
