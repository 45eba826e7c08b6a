/*
 * Prints the program's version line, or with --check fetches the product page's update file and
 * reports whether it announces a newer version. The timeout option is taken out of the arguments
 * first, and a blocking event loop waits for the check's finished signal.
 */
#include "cli/versioncommand.h"

#include "cli/clicontext.h"
#include "cli/networkoptions.h"
#include "core/app/versioncheck.h"
#include "core/app/versioninfo.h"

#include <QEventLoop>

namespace bidlark::cli {

int VersionCommand::execute(CliContext &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    int timeoutMs = VersionCheck::DefaultTimeoutMs;
    // takeTimeoutOption shortens args when it finds the option; the loop below sees only what is
    // left.
    if (!takeTimeoutOption(ctx, args, &timeoutMs))
        return 2;
    bool check = false;
    bool urlGiven = false;
    // The default page is replaced only by a non-empty --url value.
    QString page = ProductPageAddress();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--check")) {
            check = true;
        } else if (a == QLatin1String("--url") && i + 1 < args.size() && !args.at(i + 1).isEmpty()) {
            page = args.at(++i);
            urlGiven = true;
        } else {
            return ctx.usage(QStringLiteral("usage: ") + synopsis());
        }
    }
    if (!check) {
        // args is shorter than arguments only when a timeout option was taken out, so "--timeout
        // S" without --check is refused here like --url.
        if (urlGiven || args.size() != arguments.size())
            return ctx.usage(QStringLiteral("--url and --timeout go with --check"));
        ctx.out << AboutBoxTexts(MyVersionInfo()).version << Qt::endl;
        return 0;
    }

    VersionCheck versionCheck;
    versionCheck.setTimeout(timeoutMs);
    versionCheck.setProxy(ProxyConfig::fromSettings(ctx.settings()));
    VersionCheckResult result;
    QEventLoop loop;
    // The lambda copies the result out before quitting, because the loop returns to this function
    // only after quit.
    QObject::connect(&versionCheck, &VersionCheck::finished, &loop, [&](const VersionCheckResult &r) {
        result = r;
        loop.quit();
    });
    // The update file address is derived from the page address, the default one or the one given.
    if (!versionCheck.start(UpdateFileAddress(page)))
        return ctx.fail(QStringLiteral("the version check could not start"));
    loop.exec();

    // Both successful outcomes exit 0; a failed fetch falls through to the error text below.
    switch (result.outcome) {
    case VersionCheckResult::Outcome::NewVersion:
        ctx.out << "new version: " << OneLine(result.announced) << Qt::endl;
        return 0;
    case VersionCheckResult::Outcome::UpToDate:
        ctx.out << "up to date" << Qt::endl;
        return 0;
    case VersionCheckResult::Outcome::Failed:
        break;
    }
    return ctx.fail(QStringLiteral("the version check failed: ") + OneLine(result.fetch.errorText));
}

} // namespace bidlark::cli
