/*
 * Parses a saved feedback page. The bytes are decoded and ParseFeedbackPage fills in the entries
 * and counts. The entries are then printed as tab-separated lines, followed by one counts line.
 */
#include "cli/parsefeedbackcommand.h"

#include "cli/clicontext.h"
#include "cli/pagefile.h"
#include "core/ebay/pagedecoding.h"
#include "core/extras/feedbackparser.h"

namespace bidlark::cli {

void writeFeedbackEntries(CliContext &ctx, const QList<FeedbackEntry> &entries)
{
    // Tabs and line breaks become blanks so that an entry stays one line of seven fields; the date
    // is written as its UTC SQL text.
    const auto field = [](QString text) {
        return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    };
    for (const FeedbackEntry &e : entries) {
        ctx.out << QStringList{field(e.ratingWord), field(e.sellerBuyer), field(e.comment),
                               e.date.UtcSqlText(), field(e.rater),       field(e.number),
                               field(e.response)}
                       .join(u'\t')
                << '\n';
    }
}

void writeFeedbackCounts(CliContext &ctx, const FeedbackCounts &counts, bool full)
{
    // full is printed as "yes" or "no".
    ctx.out << "praise=" << counts.praise << " neutral=" << counts.neutral
            << " complaint=" << counts.complaint << " full=" << (full ? "yes" : "no") << '\n';
}

int ParseFeedbackCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return ctx.usage(QStringLiteral("usage: ") + synopsis());
    QByteArray bytes;
    if (!readPageFile(ctx, args.first(), &bytes))
        return 1;
    FeedbackCounts counts;
    const FeedbackPageResult page = ParseFeedbackPage(DecodePage(bytes), counts);
    // A site-unavailable page prints nothing and fails.
    if (page.siteUnavailable)
        return ctx.fail(
            QStringLiteral("%1: the page says the site is temporarily unavailable").arg(args.first()));
    writeFeedbackEntries(ctx, page.entries);
    writeFeedbackCounts(ctx, counts, page.full);
    // Flushed before any error message, so the entries and counts come first when stdout and
    // stderr share a terminal.
    ctx.out.flush();
    // A broken entry still prints what was parsed, then fails with the parser's problem text.
    if (page.brokenEntry)
        return ctx.fail(QStringLiteral("%1: %2").arg(args.first(), page.problem));
    // A page without the table is only a warning, and the exit code stays 0.
    if (page.noTable)
        ctx.err << "bidlark-cli: " << args.first() << ": no feedback table on the page (no \"S/B\")"
                << Qt::endl;
    return 0;
}

} // namespace bidlark::cli
