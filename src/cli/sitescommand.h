#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "sites": the site rows (country, short name, home, item and seller address prefixes), one per
// line separated by tabs; with --set, changes the addresses of one row.
class SitesCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("sites"); }
    QString synopsis() const override
    {
        return QStringLiteral("sites [--set COUNTRY --item-url URL [--home URL] [--seller-url URL]]");
    }
    QString description() const override
    {
        return QStringLiteral("the site rows with their addresses; --set changes one row's addresses");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
