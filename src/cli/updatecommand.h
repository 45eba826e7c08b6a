#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "update": the item update run of the desktop program, without a display.
class UpdateCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("update"); }
    QString synopsis() const override
    {
        return QStringLiteral("update [--all-closed | --product ID | --category ID | --items N,N,...] [--timeout S]");
    }
    QString description() const override
    {
        return QStringLiteral("refresh stored items from the site; prints updated=U deleted=D skipped=S failed=F");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
