#include "cli/linescommand.h"

#include "cli/clicontext.h"
#include "cli/pagefile.h"
#include "core/ebay/htmltext.h"

namespace bidlark::cli {

int LinesCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    QByteArray bytes;
    if (!readPageFile(ctx, args.first(), &bytes))
        return 1;
    // Lines are written as they are found, from the bytes: no decoded copy of the page and no
    // list of its lines is held, so a large page costs little more memory than its bytes.
    QString shown;
    HtmlBytesToLines(bytes, QByteArray(), [&](QStringView line) {
        // A page can put a line break into a text through a numeric entity (&#10;): written as
        // a blank so that one text stays one output line (as writeOneLine does).
        shown.resize(line.size());
        QChar *d = shown.data();
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            d[i] = (c == u'\n' || c == u'\r') ? QChar(u' ') : c;
        }
        ctx.out << shown << '\n';
    });
    return 0;
}

} // namespace bidlark::cli
