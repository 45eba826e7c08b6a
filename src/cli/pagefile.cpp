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

} // namespace bidlark::cli
