/*
 * Runs the item update from the command line: it picks which stored items to refresh from the
 * arguments, checks that the chosen product or items exist, then drives an UpdateRun with its own
 * event loop until it finishes. The totals line is always printed once the run has started, and
 * the exit code then follows how the run ended. Exit 2 marks argument errors, 1 database or run
 * failures, 0 a completed run with no failed writes.
 */
#include "cli/updatecommand.h"

#include "cli/clicontext.h"
#include "cli/networkoptions.h"
#include "core/ebay/siteurls.h"
#include "core/ebay/updaterun.h"
#include "core/ebay/webclient.h"
#include "core/store/schema.h"

#include <QDateTime>
#include <QEventLoop>
#include <QRegularExpression>

namespace bidlark::cli {

namespace {

// Accepts only positive numbers, so "0", "-3" and "abc" are all rejected.
bool readId(const QString &text, qint64 *id)
{
    bool ok = false;
    *id = text.toLongLong(&ok);
    return ok && *id > 0;
}

} // namespace

int UpdateCommand::execute(CliContext &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    int timeoutMs = WebClient::DefaultTransferTimeoutMs;
    // The timeout option is removed from args first, so the mode checks below see only the
    // remaining arguments.
    if (!takeTimeoutOption(ctx, args, &timeoutMs))
        return 2;
    const auto usage = [&ctx, this] {
        ctx.err << "bidlark-cli: usage: " << synopsis() << Qt::endl;
        return 2;
    };
    // With no arguments the mode stays All and the condition stays empty, which updates every open
    // item.
    enum { All, Closed, Product, Category, Items } mode = All;
    QString value;
    if (args.size() == 1 && args.first() == QLatin1String("--all-closed")) {
        mode = Closed;
    } else if (args.size() == 2) {
        value = args.at(1);
        if (args.first() == QLatin1String("--product"))
            mode = Product;
        else if (args.first() == QLatin1String("--category"))
            mode = Category;
        else if (args.first() == QLatin1String("--items"))
            mode = Items;
        else
            return usage();
    } else if (!args.isEmpty()) {
        return usage();
    }

    QString condition;
    qint64 id = 0;
    switch (mode) {
    case All:
        break;
    case Closed:
        condition = ClosedItemsCondition(QDateTime::currentDateTime());
        break;
    case Product:
        if (!readId(value, &id))
            return usage();
        condition = ProductItemsCondition(id);
        break;
    case Category:
        if (!readId(value, &id))
            return usage();
        break;
    case Items: {
        // One or more numbers of up to 19 digits joined by commas, with no blanks or empty parts:
        // "1,22,333" matches, "1,,2" and "1, 2" do not.
        static const QRegularExpression numbers(QStringLiteral("^\\d{1,19}(,\\d{1,19})*$"));
        if (!numbers.match(value).hasMatch()) {
            ctx.err << "bidlark-cli: --items takes item numbers separated by commas" << Qt::endl;
            return 2;
        }
        condition = SelectedItemsCondition(value.split(QLatin1Char(',')));
        if (condition.isEmpty()) {
            // An empty condition would mean every open item: never the answer to "--items 0".
            ctx.err << "bidlark-cli: --items takes item numbers separated by commas" << Qt::endl;
            return 2;
        }
        break;
    }
    }

    Database *db = ctx.database();
    if (!db)
        return 1;
    // The product id is checked against the database so a typo fails with a message instead of an
    // empty run.
    if (mode == Product && db->scalar(QStringLiteral("select count(*) from produkt where id = %1").arg(id)) == QLatin1String("0"))
        return ctx.fail(QStringLiteral("there is no product %1").arg(id));
    if (mode == Items) {
        QStringList missing;
        // Each stored number is checked; one that is missing is reported once even if listed
        // twice, and 0 is skipped here.
        for (const QString &n : value.split(QLatin1Char(','))) {
            const qint64 number = n.toLongLong();
            if (number > 0 && !IsItemStored(*db, number) && !missing.contains(QString::number(number)))
                missing << QString::number(number);
        }
        if (!missing.isEmpty())
            return ctx.fail(QStringLiteral("not stored: %1").arg(missing.join(QStringLiteral(", "))));
    }
    if (mode == Category) {
        // The category condition needs the database, which is why it is built here and not in the
        // switch above.
        condition = CategoryItemsCondition(*db, id);
        if (condition.isEmpty()) {
            // A category without products has nothing to update.
            ctx.out << "updated=0 deleted=0 skipped=0 failed=0" << Qt::endl;
            return 0;
        }
    }

    // The download prefix comes from the site rows; without it there is no address to fetch item
    // pages from.
    const SiteUrls urls = SelectSiteUrls(*db, ctx.settings().defaultURL);
    if (urls.itemDownloadPrefix.isEmpty())
        return ctx.fail(QStringLiteral("the database has no site row for \"USA\": no address to download from"));
    WebClient client;
    client.setTransferTimeout(timeoutMs);
    ApplyProxySettings(client, ctx.settings());
    UpdateRun run(*db, ctx.ui(), client);
    // The run asks for its texts through the context, so messages follow the program's language.
    run.setTextFunction([&ctx](int textId) { return ctx.text(textId); });
    run.setDownloadPrefix(urls.itemDownloadPrefix);
    QEventLoop loop;
    QObject::connect(&run, &UpdateRun::progress, &run,
                     [&ctx](int percent, const QString &label) { printProgress(ctx, percent, label); });
    // finished is connected before start, so an end signalled during start is not missed.
    QObject::connect(&run, &UpdateRun::finished, &loop, &QEventLoop::quit);
    if (!run.start(condition))
        return ctx.fail(QStringLiteral("an update is already running"));
    // start can finish the run at once; exec is skipped then, because a quit sent before exec
    // would not stop a later exec.
    if (run.isRunning())
        loop.exec();

    const UpdateTotals &t = run.totals();
    ctx.out << "updated=" << t.updated << " deleted=" << t.deleted << " skipped=" << t.skipped
            << " failed=" << t.failed << Qt::endl;
    // Only a completed run with no failed items exits 0; every other end writes its reason and
    // exits 1.
    switch (run.lastEnd()) {
    case UpdateEnd::Completed:
        if (t.failed > 0)
            return ctx.fail(QStringLiteral("%1 of the items could not be written").arg(t.failed));
        return 0;
    case UpdateEnd::Cancelled:
        return ctx.fail(QStringLiteral("the update was cancelled"));
    case UpdateEnd::SiteUnavailable:
        return ctx.fail(QStringLiteral("the run ended early: the site is temporarily unavailable"));
    case UpdateEnd::ConnectionFailed:
        return ctx.fail(QStringLiteral("the run ended early: connection failed: ") + run.lastErrorText());
    case UpdateEnd::HttpError:
        return ctx.fail(QStringLiteral("the run ended early: ") + run.lastErrorText());
    case UpdateEnd::Unreadable:
        return ctx.fail(QStringLiteral("the run ended early: an item page could not be read: ")
                        + run.lastErrorText());
    case UpdateEnd::StorageFailed:
        return ctx.fail(QStringLiteral("the run ended early: ") + run.lastErrorText());
    }
    // Reached only for an end value none of the cases handles.
    return 1;
}

} // namespace bidlark::cli
