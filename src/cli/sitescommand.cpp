/*
 * Lists the site rows from the database as tab-separated lines and can first change one row's
 * addresses. Arguments are checked completely before the database is opened, so a usage error
 * never touches it. The optional change runs before the listing, so the printed rows already show
 * it.
 */
#include "cli/sitescommand.h"

#include "cli/clicontext.h"
#include "core/ebay/siteurls.h"

#include <QHash>

namespace bidlark::cli {

namespace {

// Tabs are the column separator of the listing, so a tab inside a value becomes a blank to keep
// every line at five columns.
QString cell(const QString &text)
{
    QString t = OneLine(text);
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

} // namespace

int SitesCommand::execute(CliContext &ctx, const QStringList &args)
{
    QHash<QString, QString> options;
    static const QStringList known = {QStringLiteral("--set"), QStringLiteral("--item-url"), QStringLiteral("--home"),
                                      QStringLiteral("--seller-url")};
    // Every argument must be a known option followed by a non-empty value; the value is taken as
    // it stands, so in "--set --home" the text "--home" becomes the country.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!known.contains(a))
            return ctx.usage(QStringLiteral("sites: unknown argument %1; usage: %2").arg(a, synopsis()));
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
            return ctx.usage(QStringLiteral("sites: %1 needs a value").arg(a));
        if (options.contains(a))
            return ctx.usage(QStringLiteral("sites: %1 given twice").arg(a));
        options.insert(a, args.at(++i));
    }
    // Any option needs both --set and --item-url: for example "--home URL" alone is a usage error,
    // not a partial change.
    if (!options.isEmpty() && (!options.contains(QStringLiteral("--set")) || !options.contains(QStringLiteral("--item-url"))))
        return ctx.usage(QStringLiteral("sites: --set COUNTRY and --item-url URL go together; usage: ") + synopsis());

    Database *db = ctx.database();
    if (!db)
        return 1;
    if (!options.isEmpty()) {
        QString error;
        if (!SetSiteRow(*db, options.value(QStringLiteral("--set")), options.value(QStringLiteral("--item-url")),
                        options.value(QStringLiteral("--home")), options.value(QStringLiteral("--seller-url")), &error))
            return ctx.fail(QStringLiteral("sites: ") + error);
    }
    QList<SiteRow> rows;
    QString error;
    if (!ListSiteRows(*db, &rows, &error))
        return ctx.fail(QStringLiteral("sites: the query failed: ") + error);
    // std::as_const keeps the range loop from detaching the list.
    for (const SiteRow &r : std::as_const(rows)) {
        ctx.out << cell(r.country) << '\t' << cell(r.shortCountry) << '\t' << cell(r.homeUrl) << '\t'
                << cell(r.itemUrl) << '\t' << cell(r.sellerUrl) << '\n';
    }
    return 0;
}

} // namespace bidlark::cli
