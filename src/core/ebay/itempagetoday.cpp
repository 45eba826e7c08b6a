/*
 * Reads one of today's item pages into a ParsedItem. HasSigns tells whether the markup looks like
 * this layout, and Read then fills each field from a chain of sources where the first non-empty
 * one wins. Read works on three views of the same page that the caller prepares: the raw text for
 * inline JSON strings such as endDate, the parsed markup for classes, ids, attributes and JSON-LD
 * scripts, and the visible lines for label/value rows. Visible lines are read only up to
 * itemBlockEnd, so the description and carousels of other items cannot supply bids, dates or
 * banners. A page without an item number never yields a record.
 */
#include "core/ebay/itempagetoday.h"

#include "core/ebay/ebaydatetime.h"
#include "core/ebay/htmltext.h"
#include "core/ebay/itempagefields.h"
#include "core/ebay/itempagemarkup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace bidlark::ItemPageToday {

namespace {

// Matched as substrings, so a banner still counts when it sits inside a longer line.
constexpr QLatin1StringView EndedBanners[] = {
    QLatin1StringView("This listing has ended"), QLatin1StringView("This listing was ended"),
    QLatin1StringView("Bidding has ended"), QLatin1StringView("This item is no longer available"),
    QLatin1StringView("Dieses Angebot wurde beendet"), QLatin1StringView("Das Angebot ist beendet")};

// A line starting with one of these makes the listing an auction even when no bid count is shown,
// for example a "Starting bid:" row on an auction that has no bids yet.
constexpr QLatin1StringView AuctionLabels[] = {QLatin1StringView("Current bid:"), QLatin1StringView("Starting bid:"),
                                               QLatin1StringView("Winning bid:"), QLatin1StringView("Place bid"),
                                               QLatin1StringView("Aktuelles Gebot:"), QLatin1StringView("Startpreis:")};

// Headings below the item's own block: what follows them (the description, carousels of
// other items with their prices and bid counts) says nothing about this item.
constexpr QLatin1StringView BlockEnds[] = {
    QLatin1StringView("About this item"), QLatin1StringView("Item specifics"),
    QLatin1StringView("Item description from the seller"), QLatin1StringView("Description"),
    QLatin1StringView("Similar sponsored items"), QLatin1StringView("Related sponsored items"),
    QLatin1StringView("Sponsored items"), QLatin1StringView("Explore related items"),
    QLatin1StringView("People who viewed this item also viewed"), QLatin1StringView("Artikelmerkmale"),
    QLatin1StringView("Artikelbeschreibung")};

// Returns the index of the first line equal to a BlockEnds entry, else lines.size() so every line
// is read. For example, the lines "Title", "Current bid:", "Description" give 2. A heading with
// more text on its line does not count, because the test is equality.
qsizetype itemBlockEnd(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QLatin1StringView e : BlockEnds) {
            if (lines.at(i) == e)
                return i;
        }
    }
    return lines.size();
}

// Returns the first element when offers is an array and the object itself when it is one. An empty
// array, or any other JSON type, gives an empty object because toObject of a non-object is empty.
QJsonObject firstOffer(const QJsonObject &product)
{
    const QJsonValue offers = product.value(QLatin1StringView("offers"));
    if (offers.isArray())
        return offers.toArray().isEmpty() ? QJsonObject() : offers.toArray().first().toObject();
    return offers.toObject();
}

// Strings come back trimmed, and numbers come back with two decimals, so a price of 12.5 becomes
// "12.50". Any other JSON type gives an empty string.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return TrimAll(v.toString());
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 2);
    return QString();
}

// The record shows dollars as the site's own pages always wrote them.
QString currencyOfCode(const QString &code)
{
    // Any other code, such as EUR, is kept as it stands, and an empty code stays empty.
    return code == QLatin1StringView("USD") ? QStringLiteral("US $") : code;
}

// Scans opening <a> tags in markup order and takes the id from the first href containing "/usr/".
// The id ends at the first character outside letters, digits and . _ * -, so "/usr/abc?x=1" gives
// "abc". Returns empty when no link matches.
QString memberIdFromLinks(const PageMarkup &markup)
{
    static const QRegularExpression usr(QStringLiteral("/usr/([A-Za-z0-9._*\\-]+)"));
    for (const PageMarkup::Tag &t : markup.tags()) {
        if (t.closing || t.name.compare(QLatin1StringView("a"), Qt::CaseInsensitive) != 0)
            continue;
        const QStringView href = t.attribute(QLatin1StringView("href"));
        if (href.isNull())
            continue;
        const QRegularExpressionMatch m = usr.match(href.toString());
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString();
}

// Builds a result with no item, for Read's early returns.
ItemPageResult result(ItemPageResult::Status s, const QString &error = QString())
{
    ItemPageResult r;
    r.status = s;
    r.error = error;
    return r;
}

} // namespace

QString NumberFromItemAddress(QStringView address)
{
    // One optional path segment may sit between /itm/ and the digits, and the digits must end the
    // path or be followed by /, ? or #. So "/itm/some-title/123456?x=1" gives "123456", while
    // "/itm/123abc" gives nothing.
    static const QRegularExpression itm(QStringLiteral("/itm/(?:[^/?#]*/)?(\\d+)(?:[/?#]|$)"));
    const QRegularExpressionMatch m = itm.match(address.toString());
    return m.hasMatch() ? m.captured(1) : QString();
}

bool HasSigns(const PageMarkup &markup)
{
    if (!NumberFromItemAddress(markup.attributeOf(QLatin1StringView("link"), QLatin1StringView("rel"),
                                                  QLatin1StringView("canonical"), QLatin1StringView("href")))
             .isEmpty())
        return true;
    if (!NumberFromItemAddress(markup.attributeOf(QLatin1StringView("meta"), QLatin1StringView("property"),
                                                  QLatin1StringView("og:url"), QLatin1StringView("content")))
             .isEmpty())
        return true;
    // Either class alone suffices, so a page without address tags still counts.
    if (markup.findByClass(QLatin1StringView("x-item-title__mainTitle")) >= 0
        || markup.findByClass(QLatin1StringView("x-price-primary")) >= 0)
        return true;
    return !FindJsonLdProduct(markup.scripts(QLatin1StringView("application/ld+json"))).isEmpty();
}

ItemPageResult Read(const QString &page, const PageMarkup &markup, const QStringList &lines)
{
    ParsedItem item;
    // When no Product is found, these objects are empty and every lookup in them gives empty text,
    // so each chain below falls through to its next source.
    const QJsonObject product = FindJsonLdProduct(markup.scripts(QLatin1StringView("application/ld+json")));
    const QJsonObject offer = firstOffer(product);
    QString value;

    // Item number.
    QString number = NumberFromItemAddress(markup.attributeOf(
        QLatin1StringView("link"), QLatin1StringView("rel"), QLatin1StringView("canonical"), QLatin1StringView("href")));
    if (number.isEmpty())
        number = NumberFromItemAddress(markup.attributeOf(QLatin1StringView("meta"), QLatin1StringView("property"),
                                                          QLatin1StringView("og:url"), QLatin1StringView("content")));
    if (number.isEmpty())
        number = NumberFromItemAddress(offer.value(QLatin1StringView("url")).toString());
    // The loop stops at the first line that yields a number under any of the three labels. A value
    // that TrimmedItemNumber turns into empty lets the search go on.
    for (qsizetype i = 0; number.isEmpty() && i < lines.size(); ++i) {
        if (LabelValue(lines, i, QLatin1StringView("eBay item number:"), &value)
            || LabelValue(lines, i, QLatin1StringView("Item number:"), &value)
            || LabelValue(lines, i, QLatin1StringView("eBay-Artikelnummer:"), &value))
            number = TrimmedItemNumber(value);
    }

    // Title.
    QString title = TrimAll(markup.elementText(markup.findByClass(QLatin1StringView("x-item-title__mainTitle"))));
    if (title.isEmpty())
        title = SqlReadyQuotes(TrimAll(product.value(QLatin1StringView("name")).toString()));
    if (title.isEmpty())
        title = SqlReadyQuotes(TrimAll(markup.itemprop(QLatin1StringView("name"))));
    if (title.isEmpty())
        title = SqlReadyQuotes(markup.attributeOf(QLatin1StringView("meta"), QLatin1StringView("property"),
                                                  QLatin1StringView("og:title"), QLatin1StringView("content")));
    item[ParsedItem::Title] = title;

    // Price: the visible one first.
    QString currency, price;
    const QString shown = markup.elementText(markup.findByClass(QLatin1StringView("x-price-primary")));
    // When the visible price does not split into currency and amount, both come from the offer. If
    // the offer has no price, both are replaced from microdata, so the currency always comes from
    // the same source as the amount. For example, an offer with price 12.5 and priceCurrency "USD"
    // passes "12.50" to ExtractNumber and sets the currency to "US $".
    if (!SplitAmount(shown, &currency, &price)) {
        price = ExtractNumber(jsonText(offer.value(QLatin1StringView("price"))));
        currency = currencyOfCode(jsonText(offer.value(QLatin1StringView("priceCurrency"))));
        if (price.isEmpty()) {
            price = ExtractNumber(markup.itemprop(QLatin1StringView("price")));
            currency = currencyOfCode(TrimAll(markup.itemprop(QLatin1StringView("priceCurrency"))));
        }
    }
    // With neither a number nor a price, the page is not taken for an item page at all. A price
    // without a number is an item page that cannot be keyed, hence ParseError. Either return drops
    // the title already written to the item.
    if (number.isEmpty() && price.isEmpty())
        return result(ItemPageResult::Status::UnknownPage);
    if (number.isEmpty())
        return result(ItemPageResult::Status::ParseError, QStringLiteral("the page names no item number"));
    item[ParsedItem::Number] = number;
    item[ParsedItem::Currency] = SqlReadyQuotes(currency);
    item[ParsedItem::Price] = price;

    // Quantity.
    QString available, sold;
    // The id wins over the class; when both are missing, the quantity falls back to "1" below.
    qsizetype qty = markup.findById(QLatin1StringView("qtyAvailability"));
    if (qty < 0)
        qty = markup.findByClass(QLatin1StringView("d-quantity__availability"));
    if (qty >= 0)
        ReadQuantities(markup.elementText(qty), &available, &sold);
    // The available count is preferred over the sold count, and "1" is used when the element gave
    // neither.
    item[ParsedItem::Quantity] = !available.isEmpty() ? available : !sold.isEmpty() ? sold : QStringLiteral("1");

    // Visible label/value pairs, the first of each.
    bool auction = false;
    bool ended = false;
    bool haveEnd = false;
    bool haveLocation = false;
    bool haveBids = false;
    double end = 0;
    const qsizetype stop = itemBlockEnd(lines);
    for (qsizetype i = 0; i < stop; ++i) {
        const QString &line = lines.at(i);
        // Only the first line with a bid count sets Bids, and that count alone makes the listing
        // an auction.
        if (!haveBids) {
            const QString bids = BidCount(line);
            if (!bids.isEmpty()) {
                item[ParsedItem::Bids] = bids;
                haveBids = true;
                auction = true;
            }
        }
        for (const QLatin1StringView l : AuctionLabels) {
            if (line.startsWith(l))
                auction = true;
        }
        for (const QLatin1StringView b : EndedBanners) {
            if (line.contains(b))
                ended = true;
        }
        // A date that TryParse rejects leaves haveEnd false, so a later end row can still supply
        // one.
        if (!haveEnd
            && (LabelValue(lines, i, QLatin1StringView("Ended:"), &value)
                || LabelValue(lines, i, QLatin1StringView("Ends:"), &value)
                || LabelValue(lines, i, QLatin1StringView("End time:"), &value))) {
            TEbayDateTime t;
            if (t.TryParse(ShortEbayDateText(value))) {
                end = t.utc();
                haveEnd = true;
            }
        }
        // Only the first location row is used; it is split straight into the item's Country and
        // Region fields.
        if (!haveLocation
            && (LabelValue(lines, i, QLatin1StringView("Located in:"), &value)
                || LabelValue(lines, i, QLatin1StringView("Item location:"), &value)
                || LabelValue(lines, i, QLatin1StringView("Standort:"), &value))) {
            SplitLocation(value, &item[ParsedItem::Country], &item[ParsedItem::Region]);
            haveLocation = true;
        }
        // This flag and BoughtNow are set on a substring match anywhere in the block and are never
        // written as "N"; absence means the text was not seen.
        if (line.contains(QLatin1StringView("Reserve not met")))
            item[ParsedItem::ReserveNotMet] = QStringLiteral("Y");
        if (line.contains(QLatin1StringView("ended early with Buy It Now")))
            item[ParsedItem::BoughtNow] = QStringLiteral("Y");
    }
    // The suffix test accepts any prefix before SoldOut or Discontinued. Any other value leaves
    // ended as the banners set it.
    const QString availability = offer.value(QLatin1StringView("availability")).toString();
    if (availability.endsWith(QLatin1StringView("SoldOut")) || availability.endsWith(QLatin1StringView("Discontinued")))
        ended = true;
    // Ended is always written, as either "Y" or "N", unlike the flags above.
    item[ParsedItem::Ended] = ended ? QStringLiteral("Y") : QStringLiteral("N");

    // The inline data's dates are exact; the visible end date is the fallback.
    double day = 0;
    // On success, the inline endDate replaces a visible end date, even one already parsed.
    if (IsoDateToUtcDayNumber(InlineJsonString(page, QLatin1StringView("endDate")), &day)) {
        end = day;
        haveEnd = true;
    }
    // With neither source, End stays unset.
    if (haveEnd)
        item[ParsedItem::End] = TEbayDateTime::fromUtc(end).UtcSqlText();
    // Start has no visible fallback; only the inline startDate fills it.
    if (IsoDateToUtcDayNumber(InlineJsonString(page, QLatin1StringView("startDate")), &day))
        item[ParsedItem::Start] = TEbayDateTime::fromUtc(day).UtcSqlText();

    // Seller: the member id, else the store name of the seller card.
    QString seller = InlineJsonString(page, QLatin1StringView("sellerUserName"));
    // The member id is taken from the inline data first, then from the first /usr/ link. Both go
    // through SqlReadyQuotes before the emptiness check, and the seller card is read only when
    // both gave nothing.
    if (seller.isEmpty())
        seller = memberIdFromLinks(markup);
    seller = SqlReadyQuotes(TrimAll(seller));
    if (seller.isEmpty()) {
        // The narrower card class is tried first, and only the card's first line is taken as the
        // store name.
        qsizetype card = markup.findByClass(QLatin1StringView("x-sellercard-atf__info__about-seller"));
        if (card < 0)
            card = markup.findByClass(QLatin1StringView("x-sellercard-atf"));
        const QStringList cardLines = markup.elementLines(card);
        if (!cardLines.isEmpty())
            seller = TrimAll(cardLines.first());
    }
    if (!seller.isEmpty())
        item[ParsedItem::Seller] = seller;

    // With no auction sign, the type is "2". An auction whose quantity is above 1 gets "1", and a
    // single-item auction leaves the field unset. For example, quantity "1" with a bid count
    // writes no AuctionType.
    if (!auction)
        item[ParsedItem::AuctionType] = QStringLiteral("2");
    else if (item[ParsedItem::Quantity].toLongLong() > 1)
        item[ParsedItem::AuctionType] = QStringLiteral("1");

    // This is the only path that returns a record with status Item.
    ItemPageResult r;
    r.status = ItemPageResult::Status::Item;
    r.item = std::move(item);
    return r;
}

} // namespace bidlark::ItemPageToday
