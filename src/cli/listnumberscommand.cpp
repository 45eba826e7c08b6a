#include "cli/listnumberscommand.h"

#include "cli/clicontext.h"
#include "cli/pagefile.h"
#include "core/ebay/harvester.h"

namespace bidlark::cli {

int ListNumbersCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    QByteArray bytes;
    if (!readPageFile(ctx, args.first(), &bytes))
        return 1;
    // Item numbers and the link keys are ASCII whatever the page's charset.
    for (const QString &n : CollectItemNumbers(QString::fromLatin1(bytes)))
        ctx.out << n << '\n';
    return 0;
}

} // namespace bidlark::cli
