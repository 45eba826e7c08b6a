#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "lines": print the text lines the page reader sees in an HTML file, one per line.
class LinesCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("lines"); }
    QString synopsis() const override { return QStringLiteral("lines FILE"); }
    QString description() const override
    {
        return QStringLiteral("print the text lines the page reader sees in an HTML file, one per line");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
