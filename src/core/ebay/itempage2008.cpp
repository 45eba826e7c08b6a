/*
 * Reads item pages of one page layout from their text lines. HasSigns tells whether the lines look
 * like this layout, and SaysItemRemoved whether the site reports the item gone. Read turns the
 * lines into a ParsedItem or a status. Read needs both the page text, for its h1 heading, and the
 * lines made from that same page. Almost all searching stops at the description heading, so the
 * seller's own text cannot be taken for labels. Prices count only in the top block, which ends at
 * "Listing and payment details".
 */
#include "core/ebay/itempage2008.h"

#include "core/ebay/ebaydatetime.h"
#include "core/ebay/itempagefields.h"
#include "core/ebay/itempagemarkup.h"
#include "core/store/database.h"

namespace bidlark::ItemPage2008 {

namespace {

// Auction prices; isPriceLabel tries these before the fixed-price labels, and a bid price found
// anywhere in the top block wins over a fixed one.
constexpr QLatin1StringView BidLabels[] = {QLatin1StringView("Starting bid:"), QLatin1StringView("Current bid:"),
                                           QLatin1StringView("Winning bid:")};
constexpr QLatin1StringView FixedLabels[] = {QLatin1StringView("Buy It Now price:"), QLatin1StringView("Price:"),
                                             QLatin1StringView("price:")};

bool isDescriptionHeading(const QString &line)
{
    return line == QLatin1StringView("Description") || line == QLatin1StringView("Item description");
}

// The index of the first description heading, or the line count when there is none, so the loops
// bounded by it then cover every line.
qsizetype descriptionStart(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isDescriptionHeading(lines.at(i)))
            return i;
    }
    return lines.size();
}

// Stops at the first label that LabelValue matches at line i; `bid` then tells whether it was an
// auction label or a fixed-price one.
bool isPriceLabel(const QStringList &lines, qsizetype i, QString *value, bool *bid)
{
    for (const QLatin1StringView l : BidLabels) {
        if (LabelValue(lines, i, l, value)) {
            *bid = true;
            return true;
        }
    }
    for (const QLatin1StringView l : FixedLabels) {
        if (LabelValue(lines, i, l, value)) {
            *bid = false;
            return true;
        }
    }
    return false;
}

bool saysInvalid(const QString &line)
{
    return line == QLatin1StringView("Invalid Item")
           || line.contains(QLatin1StringView("has been removed, or this item is not available"));
}

// A date text of the layout: the date before a bracketed remark ("Jul-20-08 13:00:00 PDT
// (2 days 3 hours)"), or the date inside the brackets after a time left.
QString dateBefore(const QString &value)
{
    const qsizetype bracket = value.indexOf(u'(');
    // Without a bracket, the whole trimmed value is the date.
    return TrimAll(bracket < 0 ? QStringView(value) : QStringView(value).left(bracket));
}

QString dateInBrackets(const QString &value)
{
    const qsizetype open = value.indexOf(u'(');
    // The closing bracket is looked for after the opening one. "2 days (Jul-20-08 13:00:00 PDT)"
    // gives "Jul-20-08 13:00:00 PDT", and a value lacking either bracket gives an empty text.
    const qsizetype close = value.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return QString();
    return TrimAll(QStringView(value).mid(open + 1, close - open - 1));
}

// A result carrying only a status and an optional error text, with an empty item.
ItemPageResult status(ItemPageResult::Status s, const QString &error = QString())
{
    ItemPageResult r;
    r.status = s;
    r.error = error;
    return r;
}

} // namespace

bool HasSigns(const QStringList &lines)
{
    // Only lines before the description count, so a description that quotes these labels cannot
    // make another layout's page look like this one.
    const qsizetype stop = descriptionStart(lines);
    QString value;
    for (qsizetype i = 0; i < stop; ++i) {
        const QString &line = lines.at(i);
        if (line == QLatin1StringView("Meet the seller") || line.startsWith(QLatin1StringView("Listing and payment details"))
            || line == QLatin1StringView("price:") || LabelValue(lines, i, QLatin1StringView("Item location:"), &value)
            || LabelValue(lines, i, QLatin1StringView("Starting time:"), &value)
            || LabelValue(lines, i, QLatin1StringView("Buy It Now price:"), &value))
            return true;
    }
    return false;
}

bool SaysItemRemoved(const QStringList &lines)
{
    // Unlike the other checks, this one searches the description too.
    for (const QString &line : lines) {
        if (line.contains(QLatin1StringView("has been removed, or this item is not available")))
            return true;
    }
    return false;
}

ItemPageResult Read(const QString &page, const QStringList &lines)
{
    const qsizetype count = lines.size();
    const qsizetype stop = descriptionStart(lines);
    qsizetype topEnd = stop;
    for (qsizetype i = 0; i < stop; ++i) {
        if (lines.at(i).startsWith(QLatin1StringView("Listing and payment details"))) {
            topEnd = i;
            break;
        }
    }

    // The first deciding line: a price label of the top block, or what the site says instead.
    QString value;
    bool bid = false;
    // The first deciding line wins. Once a top-block price label is met, later "Invalid Item" or
    // unavailable texts are ignored. Before it, they end the reading with their status.
    for (qsizetype i = 0; i < stop; ++i) {
        const QString &line = lines.at(i);
        if (i < topEnd && isPriceLabel(lines, i, &value, &bid))
            break;
        if (saysInvalid(line))
            return status(ItemPageResult::Status::InvalidItem);
        if (line.contains(QLatin1StringView("Our Site Is Temporarily Unavailable")))
            return status(ItemPageResult::Status::TmpUnavailable);
    }

    ParsedItem item;
    qsizetype numberLine = -1;
    // The number is searched on all lines, including the description.
    for (qsizetype i = 0; i < count; ++i) {
        if (lines.at(i).contains(QLatin1StringView("Item number:"))) {
            numberLine = i;
            break;
        }
    }
    if (numberLine < 0)
        return status(ItemPageResult::Status::ParseError, QStringLiteral("the page has no \"Item number:\" line"));
    {
        const QString &line = lines.at(numberLine);
        // The text after the colon is tried first; a line without a colon gives indexOf -1, so
        // mid(0) takes the whole line. When that text yields no number, the next line is tried.
        QString number = TrimmedItemNumber(QStringView(line).mid(line.indexOf(u':') + 1));
        if (number.isEmpty() && numberLine + 1 < count)
            number = TrimmedItemNumber(lines.at(numberLine + 1));
        item[ParsedItem::Number] = number;
    }
    const PageMarkup markup(page);
    qsizetype h1 = -1;
    // The first opening h1 tag, case-insensitive, gives the title. If its text is empty, the title
    // is the line above the number line, or question marks when the number is on the first line.
    for (size_t k = 0; k < markup.tags().size(); ++k) {
        const PageMarkup::Tag &t = markup.tags()[k];
        if (!t.closing && t.name.compare(QLatin1StringView("h1"), Qt::CaseInsensitive) == 0) {
            h1 = static_cast<qsizetype>(k);
            break;
        }
    }
    const QString heading = TrimAll(markup.elementText(h1));
    if (!heading.isEmpty())
        item[ParsedItem::Title] = heading;
    else
        item[ParsedItem::Title] = numberLine == 0 ? QStringLiteral("??????????") : lines.at(numberLine - 1);

    QString bidPrice, bidCurrency, fixedPrice, fixedCurrency, available, sold, seller;
    bool sellerFromBox = false;
    bool inSellerBox = false;
    bool haveEnd = false;
    bool haveStart = false;
    double end = 0;
    double days = 0;
    // Builds the parse error for an unreadable date, naming the value, the label line and its
    // 1-based line number.
    const auto badDate = [&](qsizetype i, const QString &text) {
        return status(ItemPageResult::Status::ParseError,
                      QStringLiteral("the date \"%1\" after the label \"%2\" (line %3) cannot be read")
                          .arg(text, lines.at(i), QString::number(i + 1)));
    };

    for (qsizetype i = 0; i < stop; ++i) {
        const QString &line = lines.at(i);
        if (i < topEnd && isPriceLabel(lines, i, &value, &bid)) {
            QString *price = bid ? &bidPrice : &fixedPrice;
            QString *currency = bid ? &bidCurrency : &fixedCurrency;
            // Only the first value of each kind is kept, so a later "Current bid:" does not
            // replace an earlier "Starting bid:".
            if (price->isEmpty())
                SplitAmount(value, currency, price);
            continue;
        }
        // "End time:" marks a running item and "Ended:" a finished one. An unreadable date after
        // either label stops the reading with a parse error.
        if (LabelValue(lines, i, QLatin1StringView("End time:"), &value)) {
            TEbayDateTime t;
            if (!t.TryParse(dateBefore(value)))
                return badDate(i, value);
            item[ParsedItem::Ended] = QStringLiteral("N");
            end = t.utc();
            haveEnd = true;
        } else if (LabelValue(lines, i, QLatin1StringView("Ended:"), &value)) {
            TEbayDateTime t;
            if (!t.TryParse(dateBefore(value)))
                return badDate(i, value);
            item[ParsedItem::Ended] = QStringLiteral("Y");
            end = t.utc();
            haveEnd = true;
        } else if (LabelValue(lines, i, QLatin1StringView("Time left:"), &value)) {
            // A time left always means the item runs. The date in its brackets is optional, and an
            // unreadable one is ignored rather than an error.
            item[ParsedItem::Ended] = QStringLiteral("N");
            TEbayDateTime t;
            if (t.TryParse(dateInBrackets(value))) {
                end = t.utc();
                haveEnd = true;
            }
        } else if (LabelValue(lines, i, QLatin1StringView("Starting time:"), &value)
                   || LabelValue(lines, i, QLatin1StringView("Start time:"), &value)) {
            TEbayDateTime t;
            if (!t.TryParse(dateBefore(value)))
                return badDate(i, value);
            item[ParsedItem::Start] = t.UtcSqlText();
            haveStart = true;
        } else if (LabelValue(lines, i, QLatin1StringView("Duration:"), &value)) {
            // The first word as a whole number: "7 days" gives 7. A word that is not a number
            // gives 0, and then no start date is derived.
            days = value.section(u' ', 0, 0).toInt();
        } else if (LabelValue(lines, i, QLatin1StringView("Quantity:"), &value)) {
            bool plain = false;
            const int q = value.toInt(&plain);
            // A plain positive count is the quantity available; any other text is handed to
            // ReadQuantities.
            if (plain && q > 0)
                available = QString::number(q);
            else
                ReadQuantities(value, &available, &sold);
        } else if (LabelValue(lines, i, QLatin1StringView("History:"), &value)) {
            const QString n = BidCount(value);
            if (!n.isEmpty())
                item[ParsedItem::Bids] = n;
            else
                ReadQuantities(value, &available, &sold);
        } else if (line == QLatin1StringView("Meet the seller")) {
            // Stays set for the rest of the lines, so every later "Seller:" counts as one inside
            // the box.
            inSellerBox = true;
        } else if (LabelValue(lines, i, QLatin1StringView("Seller:"), &value)) {
            // The first nonempty seller is kept. The first one found inside the seller box
            // replaces one found before it, and later ones are ignored. "name (123)" gives "name".
            if (!value.isEmpty() && (seller.isEmpty() || (inSellerBox && !sellerFromBox))) {
                seller = TrimAll(value.section(QLatin1StringView(" ("), 0, 0));
                sellerFromBox = inSellerBox;
            }
        } else if (line == QLatin1StringView("Seller information")) {
            if (seller.isEmpty() && i + 1 < count)
                seller = TrimAll(lines.at(i + 1));
        } else if (LabelValue(lines, i, QLatin1StringView("Item location:"), &value)) {
            SplitLocation(value, &item[ParsedItem::Country], &item[ParsedItem::Region]);
        } else {
            // Unlabelled lines may still carry a bid count or quantities.
            const QString n = BidCount(line);
            if (!n.isEmpty())
                item[ParsedItem::Bids] = n;
            else
                ReadQuantities(line, &available, &sold);
        }
        // Checked on every line before the description, labelled or not.
        if (line.contains(QLatin1StringView("Reserve not met")))
            item[ParsedItem::ReserveNotMet] = QStringLiteral("Y");
        if (line.contains(QLatin1StringView("ended early with Buy It Now")))
            item[ParsedItem::BoughtNow] = QStringLiteral("Y");
    }

    // A bid price wins over a fixed one, and only a fixed price sets AuctionType "2". With no
    // price at all the page is UnknownPage, even though its number was read.
    if (!bidPrice.isEmpty()) {
        item[ParsedItem::Currency] = bidCurrency;
        item[ParsedItem::Price] = bidPrice;
    } else if (!fixedPrice.isEmpty()) {
        item[ParsedItem::Currency] = fixedCurrency;
        item[ParsedItem::Price] = fixedPrice;
        item[ParsedItem::AuctionType] = QStringLiteral("2");
    } else {
        return status(ItemPageResult::Status::UnknownPage);
    }
    if (!seller.isEmpty())
        item[ParsedItem::Seller] = seller;
    // Available count first, then sold count, else "1".
    item[ParsedItem::Quantity] = !available.isEmpty() ? available : !sold.isEmpty() ? sold : QStringLiteral("1");
    if (haveEnd) {
        item[ParsedItem::End] = TEbayDateTime::fromUtc(end).UtcSqlText();
        // Without a start label, the start is the end minus the duration: an end of 39650.5 with
        // "7 days" gives a start of 39643.5.
        if (!haveStart && days > 0)
            item[ParsedItem::Start] = SqlReal(end - days);
    }
    // An AuctionType still "0" with more than one unit becomes "1". A quantity text that does not
    // read as a number gives 0 and keeps the "0".
    if (item[ParsedItem::AuctionType] == QLatin1StringView("0") && item[ParsedItem::Quantity].toLongLong() > 1)
        item[ParsedItem::AuctionType] = QStringLiteral("1");

    ItemPageResult r;
    r.status = ItemPageResult::Status::Item;
    r.item = std::move(item);
    return r;
}

} // namespace bidlark::ItemPage2008
