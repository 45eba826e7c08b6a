/*
 * Drives bidlark-cli: reads the global options, fills in the default file paths, dispatches to the
 * matching Command and prints the help text. Options are recognised only before the command word;
 * everything after it goes to the command unchanged. Errors found here exit with 2 through
 * ctx.usage().
 */
#include "cli/cli.h"

#include "cli/clicontext.h"
#include "cli/command.h"
#include "core/app/datapaths.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace bidlark::cli {

namespace {

void printUsage(QTextStream &out, const std::vector<std::unique_ptr<Command>> &commands)
{
    const std::pair<QString, QString> options[] = {
        {QStringLiteral("--db PATH"), QStringLiteral("the database file (default: the desktop program's)")},
        {QStringLiteral("--ini PATH"), QStringLiteral("the settings file (default: the desktop program's)")},
        {QStringLiteral("--yes"),
         QStringLiteral("answer Yes to questions (for example the conversion of an old database)")},
        {QStringLiteral("--help"), QStringLiteral("this text")},
    };
    // One column for the names, so every description starts at the same place; a command's
    // arguments follow on a line of their own in the description's column.
    qsizetype width = 0;
    // The widest option or command name sets the column, so every description starts at the same
    // offset.
    for (const auto &o : options)
        width = std::max(width, o.first.size());
    for (const auto &c : commands)
        width = std::max(width, c->name().size());
    // Two leading blanks plus the name width plus two separator blanks: the synopsis line lines up
    // under the description.
    const QString indent(width + 4, QLatin1Char(' '));

    out << "Usage: bidlark-cli [--db PATH] [--ini PATH] [--yes] COMMAND [ARGS...]\n\n"
           "The headless companion of Bidlark: works on the same database and settings file.\n\n"
           "Options:\n";
    for (const auto &o : options)
        out << "  " << o.first.leftJustified(width) << "  " << o.second << '\n';
    out << "\nCommands:\n";
    for (const auto &c : commands) {
        out << "  " << c->name().leftJustified(width) << "  " << c->description() << '\n';
        // A synopsis is printed only when it adds arguments; for "alarms" it equals the name and
        // is skipped.
        if (c->synopsis() != c->name())
            out << indent << c->synopsis() << '\n';
    }
    out.flush();
}

} // namespace

int run(const QStringList &args, QTextStream &out, QTextStream &err, const QString &programPath)
{
    const auto commands = allCommands();
    CliContext ctx(out, err);
    int i = 0;
    for (; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Help before the command word wins at once, even after other options; after the command
        // word it is an argument of that command.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printUsage(out, commands);
            return 0;
        }
        if (a == QLatin1String("--yes")) {
            ctx.yes = true;
        } else if (a == QLatin1String("--db") || a == QLatin1String("--ini")) {
            if (i + 1 >= args.size())
                return ctx.usage(a + QStringLiteral(" needs a path"));
            (a == QLatin1String("--db") ? ctx.dbPath : ctx.iniPath) = args.at(++i);
        } else if (a.startsWith(QLatin1String("--"))) {
            return ctx.usage(QStringLiteral("unknown option ") + a + QStringLiteral("; see --help"));
        } else {
            // The first word without "--" is the command; i is left pointing at it.
            break;
        }
    }
    if (i >= args.size())
        return ctx.usage(QStringLiteral("no command given; see --help"));

    // The CLI works on the desktop program's files, which are named after "bidlark".
    const DataLocation loc = resolveDataLocation(programPath, QStringLiteral("bidlark"));
    // Defaults apply only after parsing, so an explicit --db or --ini always wins.
    if (ctx.dbPath.isEmpty())
        ctx.dbPath = loc.dbFile;
    if (ctx.iniPath.isEmpty())
        ctx.iniPath = loc.iniFile;
    ctx.runtimeDir = runtimeFolder(programPath);

    const QString name = args.at(i);
    for (const auto &c : commands) {
        if (c->name() == name) {
            // Only the words after the command name are passed on; both streams are flushed before
            // the exit code is returned.
            const int rc = c->execute(ctx, args.mid(i + 1));
            out.flush();
            err.flush();
            return rc;
        }
    }
    return ctx.usage(QStringLiteral("unknown command ") + name + QStringLiteral("; see --help"));
}

} // namespace bidlark::cli
