#include "cli/linescommand.h"

#include "cli/clicontext.h"
#include "core/ebay/htmltext.h"

#include <QFile>

namespace bidlark::cli {

namespace {

QString readError(const QString &path, const QFile &f)
{
    return QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
}

} // namespace

int LinesCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    QFile f(args.first());
    if (!f.open(QIODevice::ReadOnly))
        return ctx.fail(readError(args.first(), f));
    // Lines are written as they are found, and the page is read a piece at a time: no copy of
    // the page and no list of its lines is held.
    QString shown;
    const bool read = HtmlFileToLines(f, QByteArray(), [&](QStringView line) {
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
    if (!read)
        return ctx.fail(readError(args.first(), f));
    return 0;
}

} // namespace bidlark::cli
