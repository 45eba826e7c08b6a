#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "list-numbers": the item numbers a saved result page links to.
class ListNumbersCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("list-numbers"); }
    QString synopsis() const override { return QStringLiteral("list-numbers FILE"); }
    QString description() const override
    {
        return QStringLiteral("print the item numbers a saved result list page links to, one a line");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
