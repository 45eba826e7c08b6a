/*
 * Implements the "chart" command. It reads a chart kind and options, checks that the named product
 * or category exists, and fills ChartOptions from the arguments, falling back to the settings. It
 * then computes the chart over the database and prints one tab-separated line per bucket. All
 * parsing finishes before the database is opened, so a bad argument exits with 2 through usage()
 * without touching any file. Month and weekday names come from the english pack, or from the C
 * locale when the pack lacks them.
 */
#include "cli/chartcommand.h"

#include "cli/clicontext.h"
#include "core/analysis/chartstats.h"
#include "core/app/textids.h"
#include "core/ebay/itemdownload.h"

#include <cmath>
#include <limits>

namespace bidlark::cli {

namespace {

// Prefixes the command name, so every usage error reads "chart: ..." and the exit code is 2.
int usage(CliContext &ctx, const QString &message)
{
    return ctx.usage(QStringLiteral("chart: ") + message);
}

bool kindFromName(const QString &name, ChartKind *kind)
{
    // The array order must match the ChartKind enumerators, because the index is cast straight to
    // the enum: "hour" at index 3 gives ChartKind(3).
    static const char *const names[ChartKindCount] = {"month", "weekday",   "timeline",
                                                      "hour",  "shortterm", "distribution"};
    for (int i = 0; i < ChartKindCount; ++i) {
        if (name == QLatin1String(names[i])) {
            *kind = ChartKind(i);
            return true;
        }
    }
    // On no match *kind keeps its previous value and the caller reports the unknown kind.
    return false;
}

// A comma list of the english pack, or the C locale's names when the pack has too few.
QStringList names(CliContext &ctx, int id, int count, const std::function<QString(int)> &fallback)
{
    // When the pack is missing, text() is empty and split yields one element, so for count 12 the
    // fallback names are used.
    QStringList list = ctx.text(id).split(QLatin1Char(','));
    // A pack with more entries than count is returned as it stands, extra entries included.
    if (list.size() >= count)
        return list;
    list.clear();
    for (int i = 0; i < count; ++i)
        list << fallback(i);
    return list;
}

QString number(double value)
{
    // Fixed two decimals: 12.5 prints as 12.50.
    return QString::asprintf("%.2f", value);
}

// Tabs and line breaks become blanks so a label can neither add a column nor break the
// one-line-per-bucket output.
QString field(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

int ChartCommand::execute(CliContext &ctx, const QStringList &args)
{
    ChartKind kind = ChartKind::Month;
    bool kindGiven = false;
    qint64 product = -1;
    qint64 category = -1;
    QString currency;
    bool currencyGiven = false;
    int interval = -1;
    bool reservePrice = false;
    // NaN means "no --now given" and is checked with isnan later, because every valid day number,
    // 0 included, is a real value.
    double now = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Consumes the following argument by advancing the loop index; at the end of the list it
        // returns false, so the option reports a usage error.
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--product") || a == QLatin1String("--category")) {
            bool ok = false;
            // A missing value leaves ok false and a negative id is refused. A repeated --product
            // overwrites the earlier one.
            const qint64 id = value(&v) ? v.toLongLong(&ok) : -1;
            if (!ok || id < 0)
                return usage(ctx, a + QStringLiteral(" needs an id"));
            (a == QLatin1String("--product") ? product : category) = id;
        } else if (a == QLatin1String("--currency")) {
            if (!value(&currency))
                return usage(ctx, QStringLiteral("--currency needs a currency"));
            currencyGiven = true;
        } else if (a == QLatin1String("--interval")) {
            bool ok = false;
            interval = value(&v) ? v.toInt(&ok) : -1;
            // Accepts 0 to 100000 inclusive; 0 is a real value, distinct from -1, which means "not
            // given".
            if (!ok || interval < 0 || interval > 100000)
                return usage(ctx, QStringLiteral("--interval needs a number of days"));
        } else if (a == QLatin1String("--reserve-price")) {
            reservePrice = true;
        } else if (a == QLatin1String("--now")) {
            bool ok = false;
            now = value(&v) ? v.toDouble(&ok) : 0;
            // A missing value sets now to 0 with ok false, so it still fails; the accepted range
            // is 0 to 2958465 inclusive.
            if (!ok || !std::isfinite(now) || now < 0 || now > 2958465)
                return usage(ctx,
                             QStringLiteral("--now needs a day number (days since 1899-12-30, local time)"));
        } else if (!kindGiven && !a.startsWith(QLatin1String("--"))) {
            if (!kindFromName(a, &kind))
                return usage(
                    ctx, QStringLiteral("unknown chart kind ") + a +
                             QStringLiteral(" (month, weekday, timeline, hour, shortterm, distribution)"));
            kindGiven = true;
        } else {
            return usage(ctx, QStringLiteral("unknown argument ") + a);
        }
    }
    if (!kindGiven)
        return usage(
            ctx,
            QStringLiteral("give the chart kind: month, weekday, timeline, hour, shortterm or distribution"));
    // Exactly one of the two must be given: both set or both absent give the same usage error.
    if ((product < 0) == (category < 0))
        return usage(ctx, QStringLiteral("give either --product ID or --category ID"));

    Database *db = ctx.database();
    // database() has already written the reason to err, so only the exit code is returned here.
    if (!db)
        return 1;
    const bool isProduct = product >= 0;
    const qint64 id = isProduct ? product : category;
    bool found = false;
    // The id is a parsed non-negative integer, so it can go into the SQL text; the row callback
    // only records that a row exists.
    if (!db->exec(QStringLiteral("select id from %1 where id = %2")
                      .arg(isProduct ? QStringLiteral("produkt") : QStringLiteral("kategorie"))
                      .arg(id),
                  [&](const SqlRow &) {
                      found = true;
                      return true;
                  }))
        return ctx.fail(QStringLiteral("chart: the query failed: ") + db->lastError());
    if (!found)
        return ctx.fail(QStringLiteral("chart: there is no %1 with the id %2")
                            .arg(isProduct ? QStringLiteral("product") : QStringLiteral("category"))
                            .arg(id));

    const Settings &settings = ctx.settings();
    ChartOptions o;
    o.kind = kind;
    // The flag can only switch reserve prices on; a true setting cannot be turned off from the
    // command line.
    o.reservePrice = reservePrice || settings.reservePrice;
    o.interval = interval >= 0 ? interval : settings.userStatIntervall;
    o.nowLocal = std::isnan(now) ? CurrentLocalDayNumber() : now;
    o.preferredCurrency = currencyGiven ? currency : settings.currency;
    const QLocale c = QLocale::c();
    // QLocale month and day numbers are 1-based, hence i + 1 for the zero-based list index.
    o.monthNames =
        names(ctx, TextId::MonthNames, 12, [&](int i) { return c.monthName(i + 1, QLocale::LongFormat); });
    o.weekdayNames =
        names(ctx, TextId::WeekdayNames, 7, [&](int i) { return c.dayName(i + 1, QLocale::LongFormat); });
    o.locale = ctx.locale();

    // As in the window, the item filter does not narrow the charts.
    const QString sql = ChartQuery(!isProduct, id);
    // ChartQuery's first argument is true for a category, which is why the product flag is
    // inverted.
    const ChartResult r = ComputeChart(*db, sql, o);
    if (!r.ok)
        return ctx.fail(QStringLiteral("chart: the query failed: ") + r.error);
    for (const ChartPoint &p : r.points)
        ctx.out << field(p.label) << '\t' << number(p.average) << '\t' << p.units << '\n';
    ctx.out << "average=" << number(r.average) << '\n';
    if (kind == ChartKind::Distribution) {
        const PriceDistribution &d = r.distribution;
        // With no units in the distribution, median and quartiles print "-" instead of numbers.
        const auto figure = [&](double v) { return d.units > 0 ? number(v) : QStringLiteral("-"); };
        ctx.out << "median=" << figure(d.median) << '\n'
                << "q1=" << figure(d.q1) << '\n'
                << "q3=" << figure(d.q3) << '\n';
    }
    return 0;
}

} // namespace bidlark::cli
