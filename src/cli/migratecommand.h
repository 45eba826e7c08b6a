#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "migrate OLD NEW": copies a database of the earlier SQLite 2 format into a new database of
// the current layout, leaving OLD as it is.
class MigrateCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("migrate"); }
    QString synopsis() const override { return QStringLiteral("migrate OLD.db NEW.db"); }
    QString description() const override
    {
        return QStringLiteral("copy a database of the earlier SQLite 2 format into a new database (OLD.db is only read)");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
