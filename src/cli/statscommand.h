#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "stats": the rows of the statistics list of a product or category, tab-separated.
class StatsCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("stats"); }
    QString synopsis() const override
    {
        return QStringLiteral("stats (--product ID | --category ID) [--reserve-price]");
    }
    QString description() const override
    {
        return QStringLiteral(
            "print the statistics list of a product or category: 17 tab-separated columns per "
            "product and currency, as the list shows them");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

// "report": the statistics report of a product or category as a PDF file.
class ReportCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("report"); }
    QString synopsis() const override
    {
        return QStringLiteral("report (--product ID | --category ID) [--reserve-price] --pdf FILE");
    }
    QString description() const override
    {
        return QStringLiteral("write the printed statistics report of a product or category as a PDF file");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
