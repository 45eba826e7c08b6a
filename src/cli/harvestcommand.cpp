/*
 * Runs the harvest command. It reads the options into either a product (optionally with one
 * explicit result-list address) or a category, checks that the row exists, and collects the
 * bookmarks to harvest. It then drives a Harvester on a local event loop until the Harvester
 * signals finished. Progress goes to stderr and the totals line goes to stdout, and the way the
 * harvest ended picks the exit code.
 */
#include "cli/harvestcommand.h"

#include "cli/clicontext.h"
#include "cli/networkoptions.h"
#include "core/ebay/harvester.h"
#include "core/ebay/siteurls.h"
#include "core/ebay/webclient.h"

#include <QEventLoop>

namespace bidlark::cli {

namespace {

// Accepts only a whole number above zero: "0", negatives and text fail, so 0 in the callers can
// keep meaning "not given".
bool readId(const QString &text, qint64 *id)
{
    bool ok = false;
    *id = text.toLongLong(&ok);
    return ok && *id > 0;
}

} // namespace

int HarvestCommand::execute(CliContext &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    // Used unless --timeout is given; takeTimeoutOption removes that option and its value from
    // args, so the pair loop below never sees them.
    int timeoutMs = WebClient::DefaultTransferTimeoutMs;
    if (!takeTimeoutOption(ctx, args, &timeoutMs))
        return 2;
    QString url;
    qint64 product = 0;
    qint64 category = 0;
    // Options come as key/value pairs: a key without a value, an unknown key or a bad id ends in
    // the usage message with exit code 2. A repeated key keeps its last value.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString &key = args.at(i);
        if (i + 1 >= args.size()) {
            ctx.err << "bidlark-cli: usage: " << synopsis() << Qt::endl;
            return 2;
        }
        const QString &value = args.at(i + 1);
        bool ok = true;
        if (key == QLatin1String("--url"))
            url = value;
        else if (key == QLatin1String("--product"))
            ok = readId(value, &product);
        else if (key == QLatin1String("--category"))
            ok = readId(value, &category);
        else
            ok = false;
        if (!ok) {
            ctx.err << "bidlark-cli: usage: " << synopsis() << Qt::endl;
            return 2;
        }
    }
    // Exactly one target is accepted: a category alone, or a product with or without --url. For
    // example, --category 5 --url X is refused because url is not empty, and so are both ids or
    // neither.
    const bool valid = (category > 0 && product == 0 && url.isEmpty()) || (product > 0 && category == 0);
    if (!valid) {
        ctx.err << "bidlark-cli: usage: " << synopsis() << Qt::endl;
        return 2;
    }

    Database *db = ctx.database();
    if (!db)
        return 1;
    // Counts the rows with the id; any scalar text other than "0" counts as present.
    const auto exists = [db](const char *table, qint64 rowId) {
        return db->scalar(QStringLiteral("select count(*) from %1 where id = %2").arg(QLatin1String(table)).arg(rowId))
               != QLatin1String("0");
    };
    QList<HarvestBookmark> bookmarks;
    if (product > 0) {
        // Items harvested into a product that is not there would show nowhere.
        if (!exists("produkt", product))
            return ctx.fail(QStringLiteral("there is no product %1").arg(product));
        // An explicit --url is harvested as the product's single bookmark in place of the
        // bookmarks stored for the product.
        bookmarks = url.isEmpty() ? ProductBookmark(*db, product) : QList<HarvestBookmark>{{url, product}};
        if (bookmarks.isEmpty())
            return ctx.fail(QStringLiteral("product %1 has no bookmark").arg(product));
    } else {
        if (!exists("kategorie", category))
            return ctx.fail(QStringLiteral("there is no category %1").arg(category));
        bookmarks = CategoryBookmarks(*db, category);
        if (bookmarks.isEmpty())
            return ctx.fail(QStringLiteral("no product of category %1 has a bookmark").arg(category));
    }

    // The site addresses are chosen from the database together with the configured default
    // address; only the item download prefix is used here.
    const SiteUrls urls = SelectSiteUrls(*db, ctx.settings().defaultURL);
    WebClient client;
    client.setTransferTimeout(timeoutMs);
    ApplyProxySettings(client, ctx.settings());
    Harvester harvester(*db, ctx.ui(), client);
    // Captures ctx by reference; the harvester lives in this stack frame, so ctx outlives it.
    harvester.setTextFunction([&ctx](int textId) { return ctx.text(textId); });
    harvester.setDownloadPrefix(urls.itemDownloadPrefix);
    QEventLoop loop;
    QObject::connect(&harvester, &Harvester::progress, &harvester,
                     [&ctx](int percent, const QString &label) { printProgress(ctx, percent, label); });
    // Connected before start so that a finished signal emitted during the run ends loop.exec().
    QObject::connect(&harvester, &Harvester::finished, &loop, &QEventLoop::quit);
    if (!harvester.start(bookmarks))
        return ctx.fail(QStringLiteral("a harvest is already running"));
    // If the harvest already ended inside start, finished was emitted before the loop ran, and
    // exec would then wait forever.
    if (harvester.isRunning())
        loop.exec();

    const HarvestTotals &t = harvester.totals();
    // Notes go to stderr before the totals line, so stdout carries only the summary.
    for (const QString &note : t.notes)
        ctx.err << note << Qt::endl;
    ctx.out << "stored=" << t.stored << " pages=" << t.pages << " failed=" << t.failed << Qt::endl;
    switch (harvester.lastEnd()) {
    case HarvestEnd::Completed:
        // A completed run with failed items still fails: for example, stored=10 failed=2 reports
        // "2 of the items could not be stored".
        if (t.failed > 0)
            return ctx.fail(QStringLiteral("%1 of the items could not be stored").arg(t.failed));
        return 0;
    case HarvestEnd::Cancelled:
        return ctx.fail(QStringLiteral("the harvest was cancelled"));
    case HarvestEnd::SiteUnavailable:
        return ctx.fail(QStringLiteral("the harvest ended early: the site is temporarily unavailable"));
    case HarvestEnd::Failed:
        return ctx.fail(QStringLiteral("the harvest ended early"));
    case HarvestEnd::StorageFailed:
        return ctx.fail(QStringLiteral("the harvest ended early: the database cannot be written"));
    }
    // Reached only for an end value outside the listed cases.
    return 1;
}

} // namespace bidlark::cli
