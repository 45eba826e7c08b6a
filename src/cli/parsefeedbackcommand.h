#pragma once

#include "cli/command.h"

#include <QList>

namespace bidlark {
struct FeedbackEntry;
struct FeedbackCounts;
} // namespace bidlark

namespace bidlark::cli {

class CliContext;

// "parse-feedback": reads a saved feedback page as the feedback reader does.
class ParseFeedbackCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("parse-feedback"); }
    QString synopsis() const override { return QStringLiteral("parse-feedback FILE"); }
    QString description() const override
    {
        return QStringLiteral("read a feedback page file: one tab-separated line per entry, then the counts");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

// One line per entry: rating word, S/B, comment, date (UTC day number), rater, number,
// response, separated by tabs (tabs and line breaks inside a text become blanks).
void writeFeedbackEntries(CliContext &ctx, const QList<FeedbackEntry> &entries);
// "praise=P neutral=N complaint=C full=yes|no"
void writeFeedbackCounts(CliContext &ctx, const FeedbackCounts &counts, bool full);

} // namespace bidlark::cli
