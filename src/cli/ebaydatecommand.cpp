#include "cli/ebaydatecommand.h"

#include "cli/clicontext.h"
#include "core/ebay/ebaydatetime.h"

namespace bidlark::cli {

int EbayDateCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.isEmpty())
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    // The text has blanks; accept it quoted or as separate words.
    const QString text = args.join(QLatin1Char(' '));
    TEbayDateTime date;
    if (!date.TryParse(text))
        return ctx.fail(QStringLiteral("not an eBay date: %1").arg(text));
    ctx.out << date.UtcSqlText() << '\n';
    return 0;
}

} // namespace bidlark::cli
