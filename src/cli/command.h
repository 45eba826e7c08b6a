#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace bidlark::cli {

class CliContext;

// One subcommand of bidlark-cli. execute() returns the exit code: 0 success, 1 a user-facing
// error (one line on stderr, see CliContext::fail), 2 a usage error.
class Command
{
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString synopsis() const = 0;    // e.g. "info"
    virtual QString description() const = 0; // one line for --help
    virtual int execute(CliContext &ctx, const QStringList &args) = 0;
};

// Every command, in the order --help lists them.
std::vector<std::unique_ptr<Command>> allCommands();

} // namespace bidlark::cli
