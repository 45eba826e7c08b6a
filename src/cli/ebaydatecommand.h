#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "ebay-date": convert an eBay date text (Jul-20-03 13:00:00 PDT) to the stored UTC day number.
class EbayDateCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("ebay-date"); }
    QString synopsis() const override { return QStringLiteral("ebay-date TEXT"); }
    QString description() const override
    {
        return QStringLiteral("convert an eBay date text (Jul-20-03 13:00:00 PDT) to the stored UTC day number");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
