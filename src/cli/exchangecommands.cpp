/*
 * Implements compare, export-csv, export-db and import-db. Shared helpers read the
 * --product/--category scope plus one file name and check that a given id names an existing row.
 * Each command parses its arguments first (usage, exit 2), then opens the database, then calls a
 * core routine. That routine reports its own failures through ctx.ui() or SQLite's text on stderr,
 * so on failure the command returns 1 without a message of its own.
 */
#include "cli/exchangecommands.h"

#include "cli/clicontext.h"
#include "core/app/textids.h"
#include "core/ebay/siteurls.h"
#include "core/exchange/exchangefile.h"
#include "core/exchange/exchangesource.h"
#include "core/exchange/textexport.h"
#include "core/extras/comparelist.h"

#include <QDateTime>
#include <QRegularExpression>

namespace bidlark::cli {

namespace {

// Whether the table has a row with the id; false with *error set when the query failed.
bool rowExists(Database &db, const QString &table, qint64 id, QString *error)
{
    // count(*) always yields exactly one row, which value(0, 0) reads.
    SqlTable t;
    if (!db.getTable(QStringLiteral("select count(*) from %1 where id = %2").arg(table).arg(id), &t)) {
        *error = db.lastError();
        // False means either "no row" or "query failed"; callers tell the two apart by whether
        // *error was set, so it must start empty.
        return false;
    }
    return t.value(0, 0).toLongLong() > 0;
}

// Reads "--product ID" / "--category ID" and one file name.
struct ScopeArgs
{
    qint64 product = -1;
    qint64 category = -1;
    QString file;
};

// Returns an empty string on success, or the problem text. Giving neither id is allowed; giving
// both is refused after the loop.
QString parseScope(const QStringList &args, ScopeArgs *out)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--product") || a == QLatin1String("--category")) {
            bool ok = false;
            // A missing value leaves ok false, so the option fails just as a non-number would.
            const qint64 v = i + 1 < args.size() ? args.at(i + 1).toLongLong(&ok) : 0;
            if (!ok || v < 0)
                return a + QStringLiteral(" needs an id");
            (a == QLatin1String("--product") ? out->product : out->category) = v;
            ++i;
        } else if (a.startsWith(QLatin1String("--")) || !out->file.isEmpty()) {
            return QStringLiteral("unknown argument ") + a;
        } else {
            out->file = a;
        }
    }
    if (out->file.isEmpty())
        return QStringLiteral("the file is missing");
    if (out->product >= 0 && out->category >= 0)
        return QStringLiteral("give either --product ID or --category ID");
    return QString();
}

// Fails unless the id names a row of the table.
int checkRow(CliContext &ctx, Database &db, const QString &command, bool product, qint64 id)
{
    QString error;
    if (rowExists(db, product ? QStringLiteral("produkt") : QStringLiteral("kategorie"), id, &error))
        return 0;
    // A set error means the query itself failed, as opposed to the row being absent.
    if (!error.isEmpty())
        return ctx.fail(command + QStringLiteral(": the query failed: ") + error);
    return ctx.fail(QStringLiteral("%1: there is no %2 with the id %3")
                        .arg(command, product ? QStringLiteral("product") : QStringLiteral("category"))
                        .arg(id));
}

} // namespace

int CompareCommand::execute(CliContext &ctx, const QStringList &args)
{
    // Digits separated by single commas: "123,456" matches, "123,", ",123" and "123, 456" do not
    // (the last also arrives as two arguments).
    static const QRegularExpression numberList(QStringLiteral("^\\d+(,\\d+)*$"));
    if (args.size() != 1 || !numberList.match(args.first()).hasMatch())
        return ctx.usage(QStringLiteral("compare needs item numbers separated by commas"));
    Database *db = ctx.database();
    if (!db)
        return 1;
    bool ok = false;
    // Item links use the view prefix of the site chosen by the defaultURL setting.
    const QString html = CompareList::build(*db, ctx.ui(), args.first().split(QLatin1Char(',')),
                                            ctx.text(TextId::CompareListOpening),
                                            SelectSiteUrls(*db, ctx.settings().defaultURL).itemViewPrefix,
                                            ctx.locale(), &ok);
    if (!ok)
        return 1; // SQLite's text is on stderr
    ctx.out << html << '\n';
    return 0;
}

int ExportCsvCommand::execute(CliContext &ctx, const QStringList &args)
{
    ScopeArgs a;
    const QString problem = parseScope(args, &a);
    if (!problem.isEmpty())
        return ctx.usage(QStringLiteral("export-csv: ") + problem);
    Database *db = ctx.database();
    if (!db)
        return 1;
    ExportScope scope = ExportScope::Database;
    qint64 id = 0;
    // Without an id the whole database is exported, with id left at 0.
    if (a.product >= 0 || a.category >= 0) {
        const bool product = a.product >= 0;
        scope = product ? ExportScope::Product : ExportScope::Category;
        id = product ? a.product : a.category;
        // checkRow returns 0 when the row exists, so any other value is already the exit code
        // after its message.
        if (const int rc = checkRow(ctx, *db, QStringLiteral("export-csv"), product, id))
            return rc;
    }
    const auto result = TextExport::exportItems(*db, ctx.ui(), [&ctx](int i) { return ctx.text(i); }, scope, id,
                                                a.file, ctx.locale());
    if (!result.ok)
        return 1; // the reason is on stderr
    ctx.out << "exported=" << result.lines << '\n';
    return 0;
}

int ExportDbCommand::execute(CliContext &ctx, const QStringList &args)
{
    ScopeArgs a;
    QString problem = parseScope(args, &a);
    // export-db needs a category: "--product 5 FILE" passes parseScope but fails here because
    // category stays -1.
    if (problem.isEmpty() && a.category < 0)
        problem = QStringLiteral("--category ID is needed");
    if (!problem.isEmpty())
        return ctx.usage(QStringLiteral("export-db: ") + problem);
    Database *db = ctx.database();
    if (!db)
        return 1;
    if (const int rc = checkRow(ctx, *db, QStringLiteral("export-db"), false, a.category))
        return rc;
    const auto result =
        ExchangeFile::exportCategory(*db, ctx.ui(), [&ctx](int i) { return ctx.text(i); }, a.category, a.file);
    if (!result.ok)
        return 1;
    ctx.out << "products=" << result.products << " items=" << result.items << '\n';
    return 0;
}

int ImportDbCommand::execute(CliContext &ctx, const QStringList &args)
{
    // Exactly one argument, the file, which must not look like an option.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return ctx.usage(QStringLiteral("import-db needs the exchange file"));
    Database *db = ctx.database();
    if (!db)
        return 1;
    QString error;
    const auto source = OpenExchangeSource(args.first(), &error);
    // The core's text for a failed open is followed by the source's own error.
    if (!source)
        return ctx.fail(QStringLiteral("import-db: ") + ctx.text(TextId::DatabaseCannotOpen) + QLatin1Char(' ')
                        + error);
    // The new category is named from the current local time, formatted with the english pack's
    // locale.
    const QString name = ExchangeFile::importCategoryName(QDateTime::currentDateTime(), ctx.locale());
    const auto result = ExchangeFile::ImportExchangeFile(*db, ctx.ui(), [&ctx](int i) { return ctx.text(i); },
                                                         *source, name);
    if (!result.ok)
        return 1;
    // Example: "category=12 products=3 items=40 skipped=2".
    ctx.out << "category=" << result.categoryId << " products=" << result.products << " items=" << result.items
            << " skipped=" << result.skipped << '\n';
    return 0;
}

} // namespace bidlark::cli
