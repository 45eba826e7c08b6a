#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "alarms": the running offers that raise their product's price alarm now, soonest end first.
class AlarmsCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("alarms"); }
    QString synopsis() const override { return QStringLiteral("alarms"); }
    QString description() const override
    {
        return QStringLiteral("print the offers that raise a price alarm: product, number, title, price, currency, "
                              "end (UTC day number)");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

// "watch": the watched items with their mark (Y warning due, N warned or too late).
class WatchCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("watch"); }
    QString synopsis() const override { return QStringLiteral("watch"); }
    QString description() const override
    {
        return QStringLiteral("print the watched items: number, mark (Y warning due, N done), end (UTC day number), "
                              "product, title");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
