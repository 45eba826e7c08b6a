/*
 * Parses the selection shared by the statistics commands and builds the statistics rows for it.
 * parse must run first: rows reads the product or category id that parse set, and looks up the
 * product rows it needs before handing them to FillProductStats.
 */
#include "cli/statsselection.h"

#include "cli/clicontext.h"
#include "core/analysis/itemfilter.h"
#include "core/analysis/productstats.h"
#include "core/app/userinterface.h"

namespace bidlark::cli {

int StatsSelection::parse(CliContext &ctx, const QString &command, QStringList &args)
{
    QStringList rest;
    // Options may appear in any order among the command's own arguments; unknown ones are kept, in
    // order, in rest.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool isProduct = a == QLatin1String("--product");
        if (isProduct || a == QLatin1String("--category")) {
            bool ok = false;
            // A missing value leaves ok false, so "--product" at the end is a usage error; 0 is
            // accepted, negatives are not. A repeated option keeps the last id.
            const qint64 id = i + 1 < args.size() ? args.at(i + 1).toLongLong(&ok) : 0;
            if (!ok || id < 0)
                return ctx.usage(command + QStringLiteral(": ") + a + QStringLiteral(" needs an id"));
            (isProduct ? product : category) = id;
            ++i;
        } else if (a == QLatin1String("--reserve-price")) {
            reservePrice = true;
        } else {
            rest << a;
        }
    }
    // Exactly one of the two must be set: "--product 5 --category 3" gives true == true... rather
    // false == false, and neither given gives true == true, both usage errors.
    if ((product < 0) == (category < 0))
        return ctx.usage(command + QStringLiteral(": give either --product ID or --category ID"));
    args = rest;
    return 0;
}

int StatsSelection::rows(CliContext &ctx, const QString &command, std::vector<QStringList> &out) const
{
    Database *db = ctx.database();
    if (!db)
        return 1;
    const bool isProduct = product >= 0;
    SqlTable table;
    // The id is a qint64 parsed by parse, so it enters the SQL only as a number.
    const QString sql = isProduct ? QStringLiteral("select id, name from produkt where id = %1").arg(product)
                                  : QStringLiteral("select id from kategorie where id = %1").arg(category);
    if (!db->getTable(sql, &table))
        return ctx.fail(command + QStringLiteral(": the query failed: ") + db->lastError());
    // An unknown id fails here rather than producing an empty list.
    if (table.rowCount() == 0)
        return ctx.fail(
            isProduct ? QStringLiteral("%1: there is no product with the id %2").arg(command).arg(product)
                      : QStringLiteral("%1: there is no category with the id %2").arg(command).arg(category));

    // A product selection yields a one-element list with the name just read; a category yields its
    // products ordered by name, possibly none.
    QList<StatsProduct> products;
    if (isProduct) {
        products << StatsProduct{product, table.value(0, 1)};
    } else {
        SqlTable list;
        if (!db->getTable(
                QStringLiteral("select id, name from produkt where kat_id = %1 order by name").arg(category),
                &list))
            return ctx.fail(command + QStringLiteral(": the query failed: ") + db->lastError());
        for (int r = 0; r < list.rowCount(); ++r)
            products << StatsProduct{list.value(r, 0).toLongLong(), list.value(r, 1)};
    }
    const ItemFilter filter = ItemFilter::fromSettings(ctx.settings());
    // The command's flag can only turn the reserve-price choice on; it cannot turn off the setting
    // from the settings file.
    const bool reserve = reservePrice || ctx.settings().reservePrice;
    if (!FillProductStats(*db, nullptr, products, reserve, filter, out))
        return ctx.fail(command + QStringLiteral(": the query failed: ") + db->lastError());
    return 0;
}

} // namespace bidlark::cli
