#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "parse-item": read an item page file as the update does: its 17 fields as comma text, or the
// marker; the layout the page was read as ("layout: 2003", "2007-2008", "today", "no item page")
// goes to stderr.
class ParseItemCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("parse-item"); }
    QString synopsis() const override { return QStringLiteral("parse-item FILE"); }
    QString description() const override
    {
        return QStringLiteral("read an item page file as the update does: its 17 fields as comma text, or the "
                              "marker; the layout it was read as goes to stderr");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
