#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "version": the version line of the about box; with --check, whether the product page
// announces a newer version.
class VersionCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("version"); }
    QString synopsis() const override
    {
        return QStringLiteral("version [--check [--url PAGE] [--timeout S]]");
    }
    QString description() const override
    {
        return QStringLiteral(
            "print the version; --check asks the product page: prints \"new version: TEXT\" or "
            "\"up to date\"");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
