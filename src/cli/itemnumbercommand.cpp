#include "cli/itemnumbercommand.h"

#include "cli/clicontext.h"
#include "core/ebay/itemnumber.h"

namespace bidlark::cli {

int ItemNumberCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1) {
        ctx.err << "bidlark-cli: usage: item-number URL" << Qt::endl;
        return 2;
    }
    ctx.out << ItemNumberFromUrl(args.first()) << '\n';
    return 0;
}

} // namespace bidlark::cli
