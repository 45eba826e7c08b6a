#include "cli/infocommand.h"

#include "cli/clicontext.h"

namespace bidlark::cli {

int InfoCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (!args.isEmpty()) {
        ctx.err << "bidlark-cli: info takes no arguments" << Qt::endl;
        return 2;
    }
    Database *db = ctx.database();
    if (!db)
        return 1;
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
    for (const auto &c : counts) {
        const QString value = db->scalar(QString::fromLatin1(c.sql), QStringLiteral("0"));
        ctx.out << c.label << ": " << value << '\n';
    }
    return 0;
}

} // namespace bidlark::cli
