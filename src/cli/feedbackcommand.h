/*
 * Declares the "feedback" command: a member NAME and an optional --timeout, with execute printing
 * one tab-separated line per entry and then the counts.
 */
#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "feedback": reads a member's feedback pages from the site.
class FeedbackCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("feedback"); }
    QString synopsis() const override { return QStringLiteral("feedback NAME [--timeout S]"); }
    QString description() const override
    {
        return QStringLiteral(
            "read a member's feedback from the site: one tab-separated line per entry, then the counts");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
