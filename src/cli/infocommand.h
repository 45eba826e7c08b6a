#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "info": counts of the database's items, products and categories.
class InfoCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("info"); }
    QString synopsis() const override { return QStringLiteral("info"); }
    QString description() const override
    {
        return QStringLiteral("open the database (creating and upgrading it) and print its counts");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
