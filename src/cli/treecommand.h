#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "tree": the categories and products as the program's tree shows them, with the ids the other
// commands take, their item counts and bookmark addresses.
class TreeCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("tree"); }
    QString synopsis() const override { return QStringLiteral("tree"); }
    QString description() const override
    {
        return QStringLiteral("print the categories and products with their ids, item counts and bookmarks");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
