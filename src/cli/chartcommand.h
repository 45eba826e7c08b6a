#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "chart": the buckets of one chart kind for a product or a category, as the chart page draws
// them, one tab-separated line per bucket and the overall average last.
class ChartCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("chart"); }
    QString synopsis() const override
    {
        return QStringLiteral("chart KIND (--product ID | --category ID) [--currency C] [--interval N] "
                              "[--reserve-price] [--now DAYNUMBER]");
    }
    QString description() const override
    {
        return QStringLiteral(
            "print a chart (month, weekday, timeline, hour, shortterm, distribution): label, "
            "average price and units per bucket, then average= (distribution: median=, q1=, q3=)");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
