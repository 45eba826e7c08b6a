/*
 * Prints the item number ItemNumberFromUrl finds in the single address argument; any other
 * argument count is a usage error.
 */
#include "cli/itemnumbercommand.h"

#include "cli/clicontext.h"
#include "core/ebay/itemnumber.h"

namespace bidlark::cli {

int ItemNumberCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    ctx.out << ItemNumberFromUrl(args.first()) << '\n';
    return 0;
}

} // namespace bidlark::cli
