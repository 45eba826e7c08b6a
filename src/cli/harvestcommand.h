#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "harvest": stores the items of result lists (bookmarks) that are not stored yet.
class HarvestCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("harvest"); }
    QString synopsis() const override
    {
        return QStringLiteral("harvest (--product ID | --category ID | --url URL --product ID) [--timeout S]");
    }
    QString description() const override
    {
        return QStringLiteral("harvest bookmarked result lists into their products; prints stored=N pages=P failed=F");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
