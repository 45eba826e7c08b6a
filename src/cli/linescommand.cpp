#include "cli/linescommand.h"

#include "cli/clicontext.h"
#include "cli/pagefile.h"
#include "core/ebay/htmltext.h"
#include "core/ebay/pagedecoding.h"

namespace bidlark::cli {

int LinesCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    QByteArray bytes;
    if (!readPageFile(ctx, args.first(), &bytes))
        return 1;
    QString page = DecodePage(bytes);
    QStringList lines;
    HtmlToLines(page, lines);
    for (const QString &line : lines)
        writeOneLine(ctx, line);
    return 0;
}

} // namespace bidlark::cli
