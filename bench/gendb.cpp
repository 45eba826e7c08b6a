// bidlark-gendb: writes a database with many categories, products and items, spread the way a
// long-time user's database looks (prices, currencies, every auction type, ended and open
// items, start and end times over many years). The speed measurements run on its output.

#include "core/store/database.h"
#include "core/store/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The command line's settings, with the defaults used when an option is not given.
struct Options
{
    QString out;
    long long items = 100000;
    int categories = 20;
    int products = 500;
    int bigProduct = 5000; // product 1 gets exactly this many items (0: no special product)
    long long bigCategory = 0; // category 1 gets exactly this many items (0: no special category)
    std::vector<long long> sizedProducts; // products 2, 3, ... get exactly these many items
    // The seed of the random generator; the same options and seed give the same draws on the same
    // standard library.
    unsigned seed = 42;
};

// Prints the usage text and returns 2, which main returns as the exit status for any unknown
// option or rejected value.
int usage()
{
    std::fprintf(stderr,
                 "Usage: bidlark-gendb --out FILE [--items N] [--categories N] [--products N]\n"
                 "                     [--big-product N] [--big-category N] [--sized-products N,N,...]\n"
                 "                     [--seed N]\n"
                 "Writes a new database (an existing FILE is replaced). Product 1 gets exactly\n"
                 "--big-product items (default 5000); the rest are spread over all products.\n"
                 "With --big-category, category 1 (which holds product 1) gets exactly N items.\n"
                 "With --sized-products, products 2, 3, ... get exactly the items listed (500,50000).\n");
    return 2;
}

// Words drawn for the titles, three to eight per item; the apostrophes reach the database
// unchanged because the titles are bound as parameters.
const char *const kWords[] = {
    "Nikon", "Canon", "Leica", "Olympus", "Pentax", "Minolta", "Zeiss", "Rollei", "Voigtlaender",
    "Hasselblad", "lens", "camera", "body", "mint", "boxed", "vintage", "rare", "50mm", "35mm",
    "f/1.4", "f/2.8", "zoom", "manual", "flash", "strap", "case", "film", "tested", "works",
    "O'Brien", "collector's", "with", "and", "new", "used", "black", "chrome", "kit", "set", "L"};
const char *const kCountries[] = {"United States", "Germany", "United Kingdom", "Japan", "France",
                                  "Austria", "Switzerland", "Canada", "Italy", " "};
const char *const kRegions[] = {"California", "New York", "Bayern", "Berlin", "London", "Tokyo",
                                "Wien", "Zuerich", "Ontario", "Texas", "Hessen", "Paris"};

// Day numbers are stored as text with six decimals, e.g. 37257.5 becomes "37257.500000".
std::string fmt(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

// Prices are stored as text with two decimals, e.g. 12.5 becomes "12.50".
std::string fmtPrice(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Returns the following argument and steps past it; after the last argument it returns an
        // empty string, which the number conversions turn into 0, so a trailing "--items" means 0
        // items and a trailing "--out" fails the check below.
        auto next = [&]() -> QString { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == QLatin1String("--out"))
            o.out = next();
        else if (a == QLatin1String("--items"))
            o.items = next().toLongLong();
        else if (a == QLatin1String("--categories"))
            o.categories = next().toInt();
        else if (a == QLatin1String("--products"))
            o.products = next().toInt();
        else if (a == QLatin1String("--big-product"))
            o.bigProduct = next().toInt();
        else if (a == QLatin1String("--big-category"))
            o.bigCategory = next().toLongLong();
        else if (a == QLatin1String("--sized-products")) {
            // Empty parts are skipped, so "500,,50000" gives two sizes.
            for (const QString &n : next().split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.sizedProducts.push_back(n.toLongLong());
        } else if (a == QLatin1String("--seed"))
            o.seed = next().toUInt();
        else
            return usage();
    }
    // Product 1 lies in category 1, so a big category must hold at least the big product's items,
    // and it needs a second category for all other items.
    if (o.out.isEmpty() || o.items < 0 || o.categories < 1 || o.products < 1 || o.bigProduct < 0
        || o.bigCategory < 0 || (o.bigCategory > 0 && (o.bigCategory < o.bigProduct || o.categories < 2)))
        return usage();
    long long sizedTotal = 0;
    for (long long n : o.sizedProducts)
        sizedTotal += n;
    // Product 1 plus the exactly sized products 2, 3, ... never receive random items.
    const int fixedProducts = 1 + static_cast<int>(o.sizedProducts.size());
    // Random items need at least one product beyond the fixed ones, and the exact counts must fit
    // in the total. With a big category, having more categories than fixed products keeps products
    // 2 to fixedProducts out of category 1, so their items do not add to its count.
    if (!o.sizedProducts.empty()
        && (*std::min_element(o.sizedProducts.begin(), o.sizedProducts.end()) < 0 || o.products <= fixedProducts
            || std::max<long long>(o.bigProduct, o.bigCategory) + sizedTotal > o.items
            || (o.bigCategory > 0 && o.categories <= fixedProducts)))
        return usage();

    const auto started = std::chrono::steady_clock::now();
    // The schema is always created in a new file.
    QFile::remove(o.out);
    bidlark::Database db;
    if (!db.open(o.out)) {
        std::fprintf(stderr, "bidlark-gendb: cannot open %s: %s\n", qPrintable(o.out), qPrintable(db.lastError()));
        return 1;
    }
    bidlark::Schema::create(db);
    sqlite3 *h = db.handle();
    // The file is written from scratch on each run, so there is no journal and no syncing; an
    // interrupted run leaves a file to throw away.
    sqlite3_exec(h, "pragma journal_mode = off", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "pragma synchronous = off", nullptr, nullptr, nullptr);
    // All rows go into one transaction, committed after the last item.
    sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);

    std::mt19937_64 rng(o.seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    // A whole number from 0 to n - 1; n must be at least 1.
    auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng)); };

    for (int c = 1; c <= o.categories; ++c) {
        const std::string sql = "insert into kategorie (id, name) values (" + std::to_string(c) + ", 'Category " +
                                std::to_string(c) + "')";
        sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Indexed by product id; slot 0 is unused.
    std::vector<double> basePrice(static_cast<size_t>(o.products) + 1);
    for (int p = 1; p <= o.products; ++p) {
        // Log-uniform between 5 and 2000, so cheap and dear products are equally common on a log
        // scale and the median base price is sqrt(5 * 2000) = 100.
        basePrice[p] = std::exp(uniform(std::log(5.0), std::log(2000.0)));
        // Products are dealt round-robin: with 20 categories, products 1 and 21 are in category 1
        // and product 20 in category 20.
        const int kat = 1 + (p - 1) % o.categories;
        const std::string url = p % 4 == 0 ? "'http://search.ebay.com/search/search.dll?query=p" + std::to_string(p) + "'"
                                           : std::string("NULL");
        const std::string sql = "insert into produkt (id, name, kat_id, url) values (" + std::to_string(p) +
                                ", 'Product " + std::to_string(p) + "', " + std::to_string(kat) + ", " + url + ")";
        sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // Prepared once and reused for every item; each row rebinds all twenty parameters.
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(h,
                       "insert into item (bezeichnung, nummer, waehrung, preis, startpreis, start_menge, menge, "
                       "anz_gebote, beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, "
                       "auktion_type, seller, reserve_price, reserved_01, region) values "
                       "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)",
                       -1, &ins, nullptr);

    // Day numbers: 2002-01-01 is 37257, 2026-12-31 is 46387; "now" is the end of that span.
    const double firstDay = 37257.0;
    const double now = 46360.5;
    const int durations[] = {1, 3, 5, 7, 10};
    // The big product cannot take more rows than there are items.
    const long long big = std::min<long long>(o.bigProduct, o.items);
    std::string title, cur, price, start, smenge, menge, bids, beginn, ende, ins_date, upd, seller;
    for (long long i = 0; i < o.items; ++i) {
        // Products of category 1 are those with (p - 1) % categories == 0.
        const auto inCategory1 = [&](int p) { return (p - 1) % o.categories == 0; };
        // Products with an exact size never get random items (product 1 once did, and
        // "5,000 items" then held about 7,000).
        const int firstRandom = o.sizedProducts.empty() && big == 0 ? 1 : fixedProducts + 1;
        auto randomProduct = [&] { return firstRandom + pick(o.products - firstRandom + 1); };
        // The exactly sized products take the last sizedTotal rows.
        const long long sizedFrom = o.items - sizedTotal;
        int product = 0;
        if (i < big) {
            product = 1;
        } else if (i >= sizedFrom) {
            // Walks the sizes in order: with sizes 500,50000, k = 600 skips the first 500 and
            // lands on product 3 with k = 100.
            long long k = i - sizedFrom;
            product = 2;
            for (size_t s = 0; s < o.sizedProducts.size() && k >= o.sizedProducts[s]; ++s, ++product)
                k -= o.sizedProducts[s];
        } else {
            product = randomProduct();
            if (o.bigCategory > 0) {
                // Draws again until the product's category fits, so rows before bigCategory are in
                // category 1 and all later random rows are not; category 1 then holds exactly
                // bigCategory items.
                while (i < o.bigCategory ? !inCategory1(product) : inCategory1(product))
                    product = randomProduct();
            }
        }
        // About 70% of the items are type 0, 10% type 1 and 20% type 2.
        const int type = [&] {
            const double r = uniform(0, 1);
            return r < 0.7 ? 0 : (r < 0.8 ? 1 : 2);
        }();
        // Ends fall between firstDay and 20 days after now; only those after now are open, a share
        // of 20 / 9123.5, about 2,190 of a million items.
        const double end = firstDay + uniform(0, now + 20 - firstDay);
        const int duration = durations[pick(5)];
        const bool hasStart = uniform(0, 1) > 0.05;
        const bool ended = end < now;
        // Only type 1 items have a quantity above one, from 2 to 10.
        int quantity = type == 1 ? 2 + pick(9) : 1;
        const int bidCount = type == 2 ? 0 : pick(40);
        // The price stays within a factor of e^0.5 (about 0.61 to 1.65) of the product's base
        // price.
        double p = basePrice[product] * std::exp(uniform(-0.5, 0.5));
        if (type == 2)
            p *= 1.1;
        // Type 2 items sell 60% of the time; the others count as sold when they have a bid.
        const bool sold = type == 2 ? uniform(0, 1) < 0.6 : bidCount > 0;
        // An ended, sold type 1 item keeps 0 to quantity - 1 pieces, any other ended, sold item
        // keeps none, and open or unsold items keep their full quantity.
        const int left = ended && sold ? (type == 1 ? pick(quantity) : 0) : quantity;

        title.clear();
        const int words = 3 + pick(6);
        for (int w = 0; w < words; ++w) {
            if (w)
                title += ' ';
            title += kWords[pick(static_cast<int>(std::size(kWords)))];
        }
        const double rc = uniform(0, 1);
        cur = rc < 0.6 ? "US $" : (rc < 0.9 ? "EUR" : "GBP");
        price = fmtPrice(p);
        start = price;
        smenge = std::to_string(quantity);
        menge = std::to_string(left);
        bids = std::to_string(bidCount);
        // About 5% of the items have no start and get this constant text instead of a day number.
        beginn = hasStart ? fmt(end - duration) : std::string("-693593.000000");
        ende = fmt(end);
        // The row is inserted somewhere within the auction's run, never after now.
        ins_date = fmt(std::min(now, end - duration + uniform(0, duration)));
        // The last update falls up to three days after the end, again never after now.
        upd = fmt(std::min(now, end + uniform(0, 3)));
        seller = "seller" + std::to_string(pick(2000));

        // Each item gets its own block of seven numbers, so the numbers are unique and rising,
        // e.g. i = 2 gives 110000000014 to 110000000020.
        const long long number = 110000000000LL + i * 7 + pick(7);
        // SQLITE_TRANSIENT makes SQLite copy the strings, because these buffers are overwritten
        // for the next row; the literals bound with SQLITE_STATIC stay valid for the whole run.
        sqlite3_bind_text(ins, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 2, number);
        sqlite3_bind_text(ins, 3, cur.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, price.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, start.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, smenge.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 7, menge.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 8, bids.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 9, ended ? "Y" : "N", -1, SQLITE_STATIC);
        // Set for about 10% of the ended, sold type 0 items.
        sqlite3_bind_text(ins, 10, ended && type == 0 && sold && uniform(0, 1) < 0.1 ? "Y" : "N", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 11, beginn.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 12, ende.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 13, product);
        sqlite3_bind_text(ins, 14, ins_date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 15, upd.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 16, type);
        sqlite3_bind_text(ins, 17, seller.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 18, uniform(0, 1) < 0.05 ? "Y" : "N", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 19, kCountries[pick(static_cast<int>(std::size(kCountries)))], -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 20, kRegions[pick(static_cast<int>(std::size(kRegions)))], -1, SQLITE_STATIC);
        // Any failed insert ends the program with status 1 and the message from SQLite.
        if (sqlite3_step(ins) != SQLITE_DONE) {
            std::fprintf(stderr, "bidlark-gendb: %s\n", sqlite3_errmsg(h));
            sqlite3_finalize(ins);
            return 1;
        }
        // Makes the statement ready to run again; the next row's binds replace the old values.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
    // The indexes the program adds when it opens a file, so the benchmarks measure what it meets.
    bidlark::Schema::ensureIndexes(db);
    db.close();

    // The time covers everything from removing the old file to closing the new one.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("wrote %s: %lld items, %d products, %d categories in %.1f s\n", qPrintable(o.out), o.items,
                o.products, o.categories, secs);
    return 0;
}
