#include "cli/command.h"

#include "cli/infocommand.h"

namespace bidlark::cli {

std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> c;
    c.push_back(std::make_unique<InfoCommand>());
    return c;
}

} // namespace bidlark::cli
