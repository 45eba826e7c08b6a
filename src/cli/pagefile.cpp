/*
 * Reads a whole page file into memory, and writes a text as one output line, for the page
 * commands.
 */
#include "cli/pagefile.h"

#include "cli/clicontext.h"

#include <QFile>

namespace bidlark::cli {

bool readPageFile(CliContext &ctx, const QString &path, QByteArray *bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ctx.fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
        return false;
    }
    *bytes = f.readAll();
    return true;
}

void writeOneLine(CliContext &ctx, const QString &text)
{
    QString shown = text;
    // Both break characters become blanks: "a\nb" prints as "a b".
    shown.replace(u'\n', u' ').replace(u'\r', u' ');
    ctx.out << shown << '\n';
}

} // namespace bidlark::cli
