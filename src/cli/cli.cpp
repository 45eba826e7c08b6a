#include "cli/cli.h"

#include "cli/clicontext.h"
#include "cli/command.h"
#include "core/app/datapaths.h"

#include <QFileInfo>

namespace bidlark::cli {

namespace {

void printUsage(QTextStream &out, const std::vector<std::unique_ptr<Command>> &commands)
{
    out << "Usage: bidlark-cli [--db PATH] [--ini PATH] [--yes] COMMAND [ARGS...]\n\n"
           "The headless companion of Bidlark: works on the same database and settings file.\n\n"
           "Options:\n"
           "  --db PATH    the database file (default: the desktop program's)\n"
           "  --ini PATH   the settings file (default: the desktop program's)\n"
           "  --yes        answer Yes to questions (for example the conversion of an old database)\n"
           "  --help       this text\n\n"
           "Commands:\n";
    for (const auto &c : commands)
        out << "  " << c->synopsis().leftJustified(44) << ' ' << c->description() << '\n';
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
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printUsage(out, commands);
            return 0;
        }
        if (a == QLatin1String("--yes")) {
            ctx.yes = true;
        } else if (a == QLatin1String("--db") || a == QLatin1String("--ini")) {
            if (i + 1 >= args.size()) {
                err << "bidlark-cli: " << a << " needs a path" << Qt::endl;
                return 2;
            }
            (a == QLatin1String("--db") ? ctx.dbPath : ctx.iniPath) = args.at(++i);
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "bidlark-cli: unknown option " << a << "; see --help" << Qt::endl;
            return 2;
        } else {
            break;
        }
    }
    if (i >= args.size()) {
        printUsage(err, commands);
        return 2;
    }

    // The CLI works on the desktop program's files, which are named after "bidlark".
    const DataLocation loc = resolveDataLocation(programPath, QStringLiteral("bidlark"));
    if (ctx.dbPath.isEmpty())
        ctx.dbPath = loc.dbFile;
    if (ctx.iniPath.isEmpty())
        ctx.iniPath = loc.iniFile;
    ctx.runtimeDir = runtimeFolder(programPath);

    const QString name = args.at(i);
    for (const auto &c : commands) {
        if (c->name() == name) {
            const int rc = c->execute(ctx, args.mid(i + 1));
            out.flush();
            err.flush();
            return rc;
        }
    }
    err << "bidlark-cli: unknown command " << name << "; see --help" << Qt::endl;
    return 2;
}

} // namespace bidlark::cli
