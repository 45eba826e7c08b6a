/*
 * Reads one saved item page file with whichever item page reader accepts it, writes the layout
 * that took it to stderr (adding the reader's error when no layout matched), then prints the
 * item's text as one line. A parse error ends the command through ctx.fail instead.
 */
#include "cli/parseitemcommand.h"

#include "cli/clicontext.h"
#include "cli/pagefile.h"
#include "core/ebay/itempagelayouts.h"

namespace bidlark::cli {

int ParseItemCommand::execute(CliContext &ctx, const QStringList &args)
{
    // Exactly one argument, the file; no arguments or extra ones give the usage exit.
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    QByteArray bytes;
    if (!readPageFile(ctx, args.first(), &bytes))
        return 1;
    const ItemPageReading reading = ReadItemPageAnyLayoutBytes(bytes);
    const ItemPageResult &result = reading.result;
    // Which reader took the page: the first thing to know when a saved page reads wrongly.
    if (reading.layout == ItemPageLayout::NoItemPage)
        ctx.err << "layout: " << ItemPageLayoutName(reading.layout) << " (" << result.error << ")\n";
    else
        ctx.err << "layout: " << ItemPageLayoutName(reading.layout) << '\n';
    if (result.isParseError())
        return ctx.fail(QStringLiteral("%1: the item page cannot be read: %2").arg(args.first(), result.error));
    writeOneLine(ctx, result.toText());
    return 0;
}

} // namespace bidlark::cli
