/*
 * Prints the database's counts of items by state and by auction type, and of products and
 * categories, one "label: value" line each.
 */
#include "cli/infocommand.h"

#include "cli/clicontext.h"

#include <utility>

namespace bidlark::cli {

int InfoCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (!args.isEmpty())
        return ctx.usage(QStringLiteral("info takes no arguments"));
    Database *db = ctx.database();
    if (!db)
        return 1;
    // Each label pairs with a fixed query whose first column is read as text. "open" treats a null
    // beendet as open, so open plus ended covers every item.
    const struct
    {
        const char *label;
        const char *sql;
    } counts[] = {
        {"items", "select count(*) from item"},
        {"open", "select count(*) from item where beendet <> 'Y' or beendet is null"},
        {"ended", "select count(*) from item where beendet = 'Y'"},
        {"auctions", "select count(*) from item where auktion_type = 0 or auktion_type is null or auktion_type = ''"},
        {"power auctions", "select count(*) from item where auktion_type = 1"},
        {"buy-it-now", "select count(*) from item where auktion_type = 2"},
        {"products", "select count(*) from produkt"},
        {"categories", "select count(*) from kategorie"},
    };
    // Every count first: a table that cannot be read is an error, never a count of 0.
    QList<std::pair<QString, QString>> lines;
    for (const auto &c : counts) {
        QString value;
        if (!db->exec(QString::fromLatin1(c.sql), [&](const SqlRow &row) {
                value = row.text(0);
                return true;
            }))
            return ctx.fail(QStringLiteral("cannot count \"%1\": %2").arg(QLatin1String(c.label), db->lastError()));
        lines.append({QLatin1String(c.label), value});
    }
    // Printed only after every query succeeded, so a failure leaves stdout empty.
    for (const auto &[label, value] : lines)
        ctx.out << label << ": " << value << '\n';
    return 0;
}

} // namespace bidlark::cli
