/*
 * Shared helpers for the network commands: taking the --timeout option out of the arguments and
 * printing progress lines.
 */
#include "cli/networkoptions.h"

#include "cli/clicontext.h"

namespace bidlark::cli {

bool takeTimeoutOption(CliContext &ctx, QStringList &args, int *ms)
{
    const qsizetype at = args.indexOf(QStringLiteral("--timeout"));
    if (at < 0)
        return true;
    bool ok = false;
    // Only the first --timeout is taken; for example, 2.5 becomes 2500 ms. A missing value leaves
    // ok false.
    const double seconds = at + 1 < args.size() ? args.at(at + 1).toDouble(&ok) : 0;
    if (!ok || seconds <= 0 || seconds > 3600) {
        ctx.err << "bidlark-cli: --timeout needs a number of seconds (up to 3600)" << Qt::endl;
        return false;
    }
    *ms = static_cast<int>(seconds * 1000);
    // Removes the option and its value so that the command's own parsing never sees them.
    args.remove(at, 2);
    return true;
}

void printProgress(CliContext &ctx, int percent, const QString &label)
{
    // The percentage is right-aligned in three columns, for example "[ 42%] ".
    ctx.err << QStringLiteral("[%1%] ").arg(percent, 3) << label << Qt::endl;
}

} // namespace bidlark::cli
