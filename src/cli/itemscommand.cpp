/*
 * Prints the item list of one product or category as tab-separated rows. The options are parsed
 * and the id is checked to name an existing row. The SQL is then built from the product or
 * category query, the filter from the settings and an order. The rows are read, formatted and
 * optionally re-sorted in memory; --header prints the column captions first and --raw keeps the
 * stored values.
 */
#include "cli/itemscommand.h"

#include "cli/clicontext.h"
#include "core/analysis/itemfilter.h"
#include "core/app/textids.h"
#include "core/store/itemlistquery.h"

#include <limits>

namespace bidlark::cli {

namespace {

// A cell as one field of a tab-separated line.
QString field(QString text)
{
    // Tabs and line breaks become blanks, so each cell stays one field on one line.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

int usage(CliContext &ctx, const QString &message)
{
    return ctx.usage(QStringLiteral("items: ") + message);
}

// Whether a row with the id exists; false with *error set when the query fails.
bool rowExists(Database &db, const QString &table, qint64 id, QString *error)
{
    // found is set only when a row comes back; on a failed query *error is filled in as well as
    // false returned, and the caller tells the two apart by the error text.
    bool found = false;
    if (!db.exec(QStringLiteral("select id from %1 where id = %2").arg(table, QString::number(id)),
                 [&](const SqlRow &) {
                     found = true;
                     return true;
                 }))
        *error = db.lastError();
    return found;
}

} // namespace

int ItemsCommand::execute(CliContext &ctx, const QStringList &args)
{
    // -1 means "not given"; an id of 0 is accepted, so the checks below test < 0 rather than 0.
    qint64 product = -1;
    qint64 category = -1;
    int sortTag = -1;
    bool ascending = false;
    bool header = false;
    bool raw = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Consumes the value after the option by advancing the loop index; a missing, non-numeric
        // or out-of-range value returns false.
        auto number = [&](qint64 *target, qint64 min, qint64 max) {
            if (i + 1 >= args.size())
                return false;
            bool ok = false;
            const qint64 v = args.at(++i).toLongLong(&ok);
            if (!ok || v < min || v > max)
                return false;
            *target = v;
            return true;
        };
        if (a == QLatin1String("--product")) {
            if (!number(&product, 0, std::numeric_limits<qint64>::max()))
                return usage(ctx, QStringLiteral("--product needs a product id"));
        } else if (a == QLatin1String("--category")) {
            if (!number(&category, 0, std::numeric_limits<qint64>::max()))
                return usage(ctx, QStringLiteral("--category needs a category id"));
        } else if (a == QLatin1String("--sort")) {
            qint64 tag = -1;
            if (!number(&tag, 0, TagCount - 1))
                return usage(ctx, QStringLiteral("--sort needs a column tag from 0 to 19"));
            // sortTag stays -1 without --sort, which leaves the row order to the query alone.
            sortTag = static_cast<int>(tag);
        } else if (a == QLatin1String("--asc")) {
            ascending = true;
        } else if (a == QLatin1String("--header")) {
            header = true;
        } else if (a == QLatin1String("--raw")) {
            raw = true;
        } else {
            return usage(ctx, QStringLiteral("unknown argument ") + a);
        }
    }
    // Both ids given and neither given are refused alike, since (product < 0) == (category < 0)
    // holds in both cases.
    if ((product < 0) == (category < 0))
        return usage(ctx, QStringLiteral("give either --product ID or --category ID"));

    Database *db = ctx.database();
    if (!db)
        return 1;
    // An id that names nothing is a mistake, not an empty list.
    QString error;
    const bool isProduct = product >= 0;
    // A missing row and a failed query both return false; a non-empty error text marks the failed
    // query.
    if (!rowExists(*db, isProduct ? QStringLiteral("produkt") : QStringLiteral("kategorie"),
                   isProduct ? product : category, &error)) {
        if (!error.isEmpty())
            return ctx.fail(QStringLiteral("items: the query failed: ") + error);
        return ctx.fail(isProduct ? QStringLiteral("items: there is no product with the id %1").arg(product)
                                  : QStringLiteral("items: there is no category with the id %1").arg(category));
    }

    // Descending unless --asc; the same direction feeds both the SQL order and the in-memory sort.
    const int direction = ascending ? 1 : -1;
    const ItemFilter filter = ItemFilter::fromSettings(ctx.settings());
    // The filter from the settings goes between the base query and the ORDER BY, so only the rows
    // the settings filter keeps are listed.
    const QString sql = (product >= 0 ? ItemListQuery::productItems(product) : ItemListQuery::categoryItems(category))
        + filter.FilterCondition(true) + ItemListQuery::ItemOrderBy(sortTag, direction);

    // Cells are formatted for the current moment with the remaining-time text and the context's
    // locale; --raw switches to the stored dates and prices.
    ItemCellFormat format = ItemCellFormat::now(ctx.text(TextId::RemainingTime), ctx.locale());
    format.storedValues = raw;
    std::vector<ItemRow> rows;
    if (!ItemListQuery::read(*db, sql, format, rows))
        return ctx.fail(QStringLiteral("items: the query failed: ") + db->lastError());
    // Re-sorted in memory only when a tag was given.
    if (sortTag >= 0)
        sortItemRows(rows, sortTag, direction);

    if (header) {
        QStringList captions;
        for (int tag = 0; tag < TagCount; ++tag) {
            // Captions come from consecutive text ids starting at ItemColumnBase; an empty caption
            // falls back to "tag N".
            const QString caption = ctx.text(TextId::ItemColumnBase + tag);
            captions << field(caption.isEmpty() ? QStringLiteral("tag %1").arg(tag) : caption);
        }
        ctx.out << captions.join(QLatin1Char('\t')) << '\n';
    }
    for (const ItemRow &r : rows) {
        QStringList cells;
        for (const QString &c : r.cells)
            cells << field(c);
        ctx.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

} // namespace bidlark::cli
