#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "item-number": the item number an address names (0 when none).
class ItemNumberCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("item-number"); }
    QString synopsis() const override { return QStringLiteral("item-number URL"); }
    QString description() const override
    {
        return QStringLiteral("the item number an address names (0 when none)");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
