#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "items": the rows the item list shows for a product or a category, tab-separated.
class ItemsCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("items"); }
    QString synopsis() const override
    {
        return QStringLiteral("items (--product ID | --category ID) [--sort TAG] [--asc] [--header] [--raw]");
    }
    QString description() const override
    {
        return QStringLiteral("print the item list of a product or category, one tab-separated row per item "
                              "(--raw: dates and prices as stored)");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
