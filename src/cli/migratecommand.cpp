/*
 * Migrates an old database file into a new one through Sqlite2Migration and prints the copied
 * counts of items, products, categories and sites.
 */
#include "cli/migratecommand.h"

#include "cli/clicontext.h"
#include "core/store/sqlite2migration.h"

namespace bidlark::cli {

int MigrateCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (args.size() != 2)
        return ctx.usage(QStringLiteral("migrate takes the old and the new database file"));
    const Sqlite2Migration::Result r = Sqlite2Migration::migrateToFile(args.at(0), args.at(1));
    // On failure the result's detail is reported and nothing goes to stdout.
    if (!r.ok())
        return ctx.fail(QStringLiteral("%1 was not migrated: %2").arg(args.at(0), r.detail));
    ctx.out << "items=" << r.items << " products=" << r.products << " categories=" << r.categories
            << " sites=" << r.sites << '\n';
    return 0;
}

} // namespace bidlark::cli
