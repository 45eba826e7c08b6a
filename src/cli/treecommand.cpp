/*
 * Prints the categories and their products as an indented listing with ids, item counts and
 * bookmark addresses. It reads three tables up front, builds a count of items per product and an
 * index of product rows per category, then walks the categories in name order. Items whose product
 * is not reached through a listed category are summed into a final line.
 */
#include "cli/treecommand.h"

#include "cli/clicontext.h"

#include <QHash>

namespace bidlark::cli {

namespace {

// A name on one line of the listing, in double quotes.
QString quotedName(QString name)
{
    // Tabs are replaced before OneLine so the quoted name stays on the listing's single line.
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return QLatin1Char('"') + OneLine(name) + QLatin1Char('"');
}

} // namespace

int TreeCommand::execute(CliContext &ctx, const QStringList &args)
{
    if (!args.isEmpty())
        return ctx.usage(QStringLiteral("tree takes no arguments"));
    Database *db = ctx.database();
    if (!db)
        return 1;

    SqlTable categories;
    SqlTable products;
    SqlTable counts;
    if (!db->getTable(QStringLiteral("select id, name from kategorie order by name"), &categories)
        || !db->getTable(QStringLiteral("select id, name, kat_id, url from produkt order by name"), &products)
        || !db->getTable(QStringLiteral("select produkt_id, count(*) from item group by produkt_id"), &counts))
        return ctx.fail(QStringLiteral("tree: the query failed: ") + db->lastError());

    // allItems totals every group of the count query, including items whose product id is empty or
    // matches no product.
    QHash<qint64, qint64> itemsOfProduct;
    qint64 allItems = 0;
    for (int r = 0; r < counts.rowCount(); ++r) {
        const qint64 n = counts.value(r, 1).toLongLong();
        itemsOfProduct[counts.value(r, 0).toLongLong()] += n;
        allItems += n;
    }
    // Rows are appended in the order of the products query, so each list is already sorted by
    // name; products whose category id matches no category are never printed.
    QHash<qint64, QList<int>> productRows; // by category id, in name order
    for (int r = 0; r < products.rowCount(); ++r)
        productRows[products.value(r, 2).toLongLong()] << r;

    auto items = [](qint64 n) { return CountText(n, QStringLiteral("item"), QStringLiteral("items")); };
    // shown counts only the items printed under some category, for comparison with allItems at the
    // end.
    qint64 shown = 0;
    for (int c = 0; c < categories.rowCount(); ++c) {
        const qint64 categoryId = categories.value(c, 0).toLongLong();
        // value() returns an empty list for a category without products, which then prints with
        // zero items.
        const QList<int> rows = productRows.value(categoryId);
        qint64 inCategory = 0;
        for (int r : rows)
            inCategory += itemsOfProduct.value(products.value(r, 0).toLongLong());
        shown += inCategory;
        ctx.out << "category " << categoryId << ' ' << quotedName(categories.value(c, 1)) << " (" << items(inCategory)
                << ")\n";
        for (int r : rows) {
            const qint64 productId = products.value(r, 0).toLongLong();
            ctx.out << "  product " << productId << ' ' << quotedName(products.value(r, 1)) << " ("
                    << items(itemsOfProduct.value(productId)) << ')';
            const QString url = products.value(r, 3);
            if (!url.isEmpty())
                ctx.out << " bookmark " << OneLine(url);
            ctx.out << '\n';
        }
    }
    // Items of no product, of a deleted one, or of a product without its category: `info`
    // counts them, the tree has no node for them.
    if (allItems > shown)
        ctx.out << "not in the tree: " << items(allItems - shown) << '\n';
    return 0;
}

} // namespace bidlark::cli
