/*
 * Runs the "feedback" command: handles the timeout option, starts a FeedbackReader on the single
 * argument and runs a local event loop until it finishes. Progress labels stream to stderr and
 * each page's entries to stdout. Afterwards it prints the counts and maps the way the reading
 * ended to the exit code.
 */
#include "cli/feedbackcommand.h"

#include "cli/clicontext.h"
#include "cli/networkoptions.h"
#include "cli/parsefeedbackcommand.h"
#include "core/extras/feedbackreader.h"

#include <QEventLoop>

namespace bidlark::cli {

int FeedbackCommand::execute(CliContext &ctx, const QStringList &arguments)
{
    // A mutable copy, so the timeout option can be taken out of the list before the remaining
    // arguments are checked.
    QStringList args = arguments;
    int timeoutMs = WebClient::DefaultTransferTimeoutMs;
    if (!takeTimeoutOption(ctx, args, &timeoutMs))
        return 2;
    if (args.size() != 1 || args.first().isEmpty() || args.first().startsWith(QLatin1String("--")))
        return ctx.usage(QStringLiteral("usage: ") + synopsis());

    FeedbackReader reader(ctx.ui());
    reader.setTextFunction([&ctx](int textId) { return ctx.text(textId); });
    reader.client().setTransferTimeout(timeoutMs);
    reader.setProxy(ProxyConfig::fromSettings(ctx.settings()));
    QEventLoop loop;
    // Progress goes to stderr, so stdout carries only entries and counts.
    QObject::connect(&reader, &FeedbackReader::progress, &reader,
                     [&ctx](int, const QString &label) { ctx.err << label << Qt::endl; });
    QObject::connect(
        &reader, &FeedbackReader::pageRead, &reader,
        [&ctx](int, const QList<FeedbackEntry> &entries) { writeFeedbackEntries(ctx, entries); });
    QObject::connect(&reader, &FeedbackReader::finished, &loop, &QEventLoop::quit);
    if (!reader.start(args.first()))
        return ctx.fail(QStringLiteral("a feedback reading is already running"));
    // The loop runs only while the reader is still running; if it already finished inside start(),
    // its finished signal has fired and exec() would never return.
    if (reader.isRunning())
        loop.exec();

    // Counts are printed for every ending, failures included.
    writeFeedbackCounts(ctx, reader.counts(), reader.lastPageFull());
    ctx.out.flush();
    // A BrokenPage note is skipped here because the failure message below already carries it.
    if (!reader.note().isEmpty() && reader.lastEnd() != FeedbackEnd::BrokenPage)
        ctx.err << reader.note() << Qt::endl;
    switch (reader.lastEnd()) {
    case FeedbackEnd::Completed:
        return 0;
    case FeedbackEnd::Cancelled:
        return ctx.fail(QStringLiteral("the reading was cancelled"));
    case FeedbackEnd::SiteUnavailable:
        return ctx.fail(QStringLiteral("the reading ended early: the site is temporarily unavailable"));
    case FeedbackEnd::Failed:
        return ctx.fail(QStringLiteral("the reading ended early"));
    case FeedbackEnd::BrokenPage:
        return ctx.fail(QStringLiteral("the reading ended early: %1").arg(reader.note()));
    }
    // Reached only for an ending not listed in the switch.
    return 1;
}

} // namespace bidlark::cli
