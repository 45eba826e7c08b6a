#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace bidlark::cli {

class CliContext;

// What the statistics commands share: "--product ID | --category ID [--reserve-price]", and the
// statistics list's rows for it (the filter of the settings file without its state part).
struct StatsSelection
{
    qint64 product = -1;
    qint64 category = -1;
    bool reservePrice = false;

    // Takes the options it knows out of args (the rest stays for the command). Returns 0, or
    // the usage exit code after writing the message.
    int parse(CliContext &ctx, const QString &command, QStringList &args);
    // The list's rows in the order the program fills it (products of a category by name).
    // Returns 0, or 1 after writing the message (unknown id, failed query).
    int rows(CliContext &ctx, const QString &command, std::vector<QStringList> &out) const;
};

} // namespace bidlark::cli
