/*
 * Turns one item page into a fixed 17-field record or a status, and converts that result to and
 * from one comma text. ParseItemPage flattens the page into lines with HtmlToLines and lets
 * ClassifyItemPage pick the page kind. Only auction and fixed-price pages reach ReadItemFields,
 * which finds the item number line and then reads each label's value a fixed number of lines below
 * it. Any failure to read becomes a ParseError result carrying a reason. ToCommaText and
 * FromCommaText give the text form behind ItemPageResult::toText and fromText, where the markers
 * stand for pages that hold no record.
 */
#include "core/ebay/itempageparser.h"

#include "core/ebay/ebaydatetime.h"
#include "core/ebay/htmltext.h"
#include "core/ebay/pagedecoding.h"
#include "core/store/database.h"

namespace bidlark {

namespace {

// The leading decimal digits of a text; no digits read as 0.
double leadingInteger(QStringView text)
{
    // Reads digits until the first non-digit, so "7 days" gives 7 and "x7" gives 0. Once the value
    // passes 1e9 it returns 1e9 at once, so a long run of digits cannot grow the number without
    // end.
    double v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + (c.unicode() - u'0');
        if (v > 1e9) // no listing runs that long: keep the date arithmetic sane
            return 1e9;
    }
    return v;
}

// Only the status and reason are set; the item keeps the constructor defaults.
ItemPageResult parseError(const QString &reason)
{
    ItemPageResult r;
    r.status = ItemPageResult::Status::ParseError;
    r.error = reason;
    return r;
}

} // namespace

ParsedItem::ParsedItem()
{
    // The single blanks count as texts, not as empty ones: ToCommaText quotes a blank, so these
    // fields are written as " " and not as nothing.
    fields[Quantity] = QStringLiteral("1");
    fields[Ended] = QStringLiteral("N");
    fields[BoughtNow] = QStringLiteral("N");
    fields[Start] = QString::fromLatin1(NoDateText);
    fields[End] = QString::fromLatin1(NoDateText);
    fields[Seller] = QStringLiteral(" ");
    fields[ReserveNotMet] = QStringLiteral("N");
    fields[Country] = QStringLiteral(" ");
    fields[Region] = QStringLiteral(" ");
    fields[AuctionType] = QStringLiteral("0");
    fields[Unused] = QStringLiteral(" ");
}

// The 19-character cap and toLongLong's ok flag reject texts too long for qint64. The digit loop
// also rejects a sign, so "-5" gives 0 even though toLongLong reads it.
qint64 ParsedItem::itemNumber() const
{
    const QString &t = fields[Number];
    if (t.isEmpty() || t.size() > 19)
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    return ok ? n : 0;
}

QStringList ParsedItem::toList() const
{
    QStringList out;
    out.reserve(FieldCount);
    for (const QString &f : fields)
        out << f;
    return out;
}

QString ParsedItem::toCommaText() const
{
    return ToCommaText(toList());
}

// Entries past the 17th are dropped, and a shorter list leaves the later fields at their defaults.
ParsedItem ParsedItem::fromFields(const QStringList &list)
{
    ParsedItem item;
    for (int i = 0; i < FieldCount && i < list.size(); ++i)
        item.fields[static_cast<size_t>(i)] = list.at(i);
    return item;
}

// Item and ParseError fall out of the switch and give an empty text.
QString ItemPageResult::marker() const
{
    switch (status) {
    case Status::InvalidItem:
        return QString::fromLatin1(MarkerInvalidItem);
    case Status::TmpUnavailable:
        return QString::fromLatin1(MarkerTmpUnavailable);
    case Status::UnknownPage:
        return QString::fromLatin1(MarkerError);
    case Status::Item:
    case Status::ParseError:
        break;
    }
    return QString();
}

QString ItemPageResult::toText() const
{
    if (status == Status::Item)
        return item.toCommaText();
    return marker();
}

// A marker is recognised only when it is the sole entry. Any other text becomes a record, so "Foo"
// gives a record titled "Foo" with every other field at its default.
ItemPageResult ItemPageResult::fromText(const QString &text)
{
    const QStringList list = FromCommaText(text);
    ItemPageResult r;
    if (list.isEmpty())
        return parseError(QStringLiteral("empty result"));
    if (list.size() == 1) {
        const QString &m = list.first();
        if (m == QLatin1StringView(MarkerInvalidItem)) {
            r.status = Status::InvalidItem;
            return r;
        }
        if (m == QLatin1StringView(MarkerTmpUnavailable)) {
            r.status = Status::TmpUnavailable;
            return r;
        }
        if (m == QLatin1StringView(MarkerError)) {
            r.status = Status::UnknownPage;
            return r;
        }
    }
    r.status = Status::Item;
    r.item = ParsedItem::fromFields(list);
    return r;
}

ItemPageResult ParseItemPage(QString page)
{
    QStringList lines;
    HtmlToLines(page, lines);
    ItemPageResult r;
    // Each non-record kind returns a result with only its status set. The two readable kinds fall
    // through to the field reader.
    switch (ClassifyItemPage(lines)) {
    case ItemPageKind::NoSuchItem:
        r.status = ItemPageResult::Status::InvalidItem;
        return r;
    case ItemPageKind::Unavailable:
        r.status = ItemPageResult::Status::TmpUnavailable;
        return r;
    case ItemPageKind::Unknown:
        r.status = ItemPageResult::Status::UnknownPage;
        return r;
    case ItemPageKind::Auction:
    case ItemPageKind::FixedPrice:
        break;
    }
    return ReadItemFields(lines);
}

ItemPageResult ParseItemPageBytes(const QByteArray &body, const QByteArray &contentType)
{
    return ParseItemPage(DecodePage(body, contentType));
}

// Lines are checked in page order and the first that matches any test decides the kind. A "Price:"
// line above a "Current bid:" line therefore makes the page fixed-price. Labels must equal the
// whole line, while the unavailable notice only has to appear inside a line.
ItemPageKind ClassifyItemPage(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line == QLatin1StringView("Price:"))
            return ItemPageKind::FixedPrice;
        if (line == QLatin1StringView("Starting bid:") || line == QLatin1StringView("Current bid:") || line == QLatin1StringView("Winning bid:"))
            return ItemPageKind::Auction;
        if (line == QLatin1StringView("Invalid Item"))
            return ItemPageKind::NoSuchItem;
        if (line.contains(QLatin1StringView("Our Site Is Temporarily Unavailable")))
            return ItemPageKind::Unavailable;
    }
    return ItemPageKind::Unknown;
}

ItemPageResult ReadItemFields(const QStringList &lines)
{
    ParsedItem item;
    const qsizetype count = lines.size();

    qsizetype numberLine = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (lines.at(i).contains(QLatin1StringView("Item number:"))) {
            numberLine = i;
            break;
        }
    }
    if (numberLine < 0)
        return parseError(QStringLiteral("the page has no \"Item number:\" line"));
    // The title is the line just above the item number. When the number line is the first line,
    // question marks stand in its place.
    item[ParsedItem::Title] = numberLine == 0 ? QStringLiteral("??????????") : lines.at(numberLine - 1);
    item[ParsedItem::Number] = ValueAfterColon(lines.at(numberLine));

    // The line `offset` lines after the label at i; every access is checked, and a line the
    // label needs beyond the last line ends the page with an error.
    QString missing;
    auto after = [&](qsizetype i, qsizetype offset, const QString **out) {
        if (i + offset >= count) {
            // One arg() for all values: a page text holding "%1" is never read as a placeholder.
            missing = QStringLiteral("the label \"%1\" (line %2) needs line %3, but the page has only %4 lines")
                          .arg(lines.at(i), QString::number(i + 1), QString::number(i + offset + 1),
                               QString::number(count));
            return false;
        }
        *out = &lines.at(i + offset);
        return true;
    };
    auto badDate = [&](qsizetype i, QStringView text) {
        return parseError(QStringLiteral("the date \"%1\" after the label \"%2\" (line %3) cannot be read")
                              .arg(text.toString(), lines.at(i), QString::number(i + 1)));
    };

    // Labels in the first three lines are never read. The loop ends at "Description", so text in
    // the description cannot pose as a label. When a label repeats, the later occurrence
    // overwrites the earlier value.
    for (qsizetype i = 3; i < count; ++i) {
        const QString &line = lines.at(i);
        const QString *value = nullptr;
        // This is a separate `if`, not part of the chain below. A bid line matches none of the
        // later labels, and the auction type keeps its default "0".
        if (line == QLatin1StringView("Starting bid:") || line == QLatin1StringView("Current bid:") || line == QLatin1StringView("Winning bid:")) {
            if (!after(i, 1, &value))
                return parseError(missing);
            item[ParsedItem::Currency] = ExtractCurrency(*value);
            item[ParsedItem::Price] = ExtractNumber(*value);
        }
        if (line == QLatin1StringView("Price:")) {
            if (!after(i, 1, &value))
                return parseError(missing);
            item[ParsedItem::Currency] = ExtractCurrency(*value);
            item[ParsedItem::Price] = ExtractNumber(*value);
            item[ParsedItem::AuctionType] = QStringLiteral("2");
        } else if (line == QLatin1StringView("Quantity:")) {
            if (!after(i, 1, &value))
                return parseError(missing);
            item[ParsedItem::Quantity] = ExtractNumber(*value);
        } else if (line == QLatin1StringView("History:")) {
            if (!after(i, 1, &value))
                return parseError(missing);
            item[ParsedItem::Bids] = ExtractNumber(*value);
        } else if (line == QLatin1StringView("Time left:")) {
            // The line two below the label holds the length in days and the line three below holds
            // the end date. From the end line, mid(5, 24) skips the first five characters and
            // takes up to 24.
            const QString *lengthLine = nullptr;
            const QString *endLine = nullptr;
            if (!after(i, 2, &lengthLine) || !after(i, 3, &endLine))
                return parseError(missing);
            const double days = leadingInteger(*lengthLine);
            const QStringView endText = QStringView(*endLine).mid(5, 24);
            TEbayDateTime end;
            if (!end.TryParse(endText))
                return badDate(i, endText);
            item[ParsedItem::Ended] = QStringLiteral("N");
            item[ParsedItem::BoughtNow] = QStringLiteral("N");
            // The start is derived as end minus length. With a length line "7 days" it is the
            // end's UTC day number minus 7.
            item[ParsedItem::Start] = SqlReal(end.utc() - days);
            item[ParsedItem::End] = end.UtcSqlText();
        } else if (line == QLatin1StringView("Ended:")) {
            if (!after(i, 1, &value))
                return parseError(missing);
            TEbayDateTime end;
            if (!end.TryParse(*value))
                return badDate(i, *value);
            // Only the ended flag and end date change here, so a start date read earlier stays as
            // it was.
            item[ParsedItem::Ended] = QStringLiteral("Y");
            item[ParsedItem::End] = end.UtcSqlText();
        } else if (line == QLatin1StringView("List date:")) {
            if (!after(i, 1, &value))
                return parseError(missing);
            TEbayDateTime start;
            if (!start.TryParse(*value))
                return badDate(i, *value);
            // These flags overwrite whatever earlier labels set, including a "Y" from an "Ended:"
            // line that came before this label.
            item[ParsedItem::Ended] = QStringLiteral("N");
            item[ParsedItem::BoughtNow] = QStringLiteral("N");
            item[ParsedItem::Start] = start.UtcSqlText();
        } else if (line == QLatin1StringView("Seller information")) {
            if (!after(i, 1, &value))
                return parseError(missing);
            item[ParsedItem::Seller] = *value;
        } else if (line == QLatin1StringView("Reserve not met")) {
            item[ParsedItem::ReserveNotMet] = QStringLiteral("Y");
        } else if (line == QLatin1StringView("Location:")) {
            // The location value sits two lines below its label. Text before the first slash
            // becomes the country and the rest the region, so "A/B" gives country "A" and region
            // "B". Without a slash the region keeps its blank.
            if (!after(i, 2, &value))
                return parseError(missing);
            const qsizetype slash = value->indexOf(u'/');
            if (slash >= 0) {
                item[ParsedItem::Country] = value->left(slash);
                item[ParsedItem::Region] = value->mid(slash + 1);
            } else {
                item[ParsedItem::Country] = *value;
            }
        } else if (line == QLatin1StringView("Auction ended early with Buy It Now.")) {
            item[ParsedItem::BoughtNow] = QStringLiteral("Y");
        } else if (line == QLatin1StringView("Description")) {
            break;
        }
    }

    // Several articles: a quantity above "1" in a plain text comparison ("2".."9", "10"...).
    if (item[ParsedItem::AuctionType] == QLatin1StringView("0")
        && QString::compare(item[ParsedItem::Quantity], QLatin1StringView("1")) > 0)
        item[ParsedItem::AuctionType] = QStringLiteral("1");

    ItemPageResult r;
    r.status = ItemPageResult::Status::Item;
    r.item = std::move(item);
    return r;
}

// For example, the entries a b, x, an empty entry and q"r are written as "a b",x,,"q""r".
QString ToCommaText(const QStringList &entries)
{
    QString out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        const QString &e = entries.at(i);
        bool quote = false;
        for (const QChar c : e) {
            if (c.unicode() <= 32 || c == u'"' || c == u',') {
                quote = true;
                break;
            }
        }
        if (!quote) {
            out += e;
            continue;
        }
        out += QLatin1Char('"');
        for (const QChar c : e) {
            if (c == u'"')
                out += QLatin1Char('"');
            out += c;
        }
        out += QLatin1Char('"');
    }
    return out;
}

QStringList FromCommaText(const QString &text)
{
    // The writer above quotes every entry with a blank, so unquoted blanks are part of the
    // entry here; text between a closing quote and the next comma is dropped.
    QStringList out;
    if (text.isEmpty())
        return out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (;;) {
        QString entry;
        // A quoted entry ends at a lone quote, and a doubled quote inside it adds one quote to the
        // entry.
        if (i < n && text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        entry += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
            // Skips to the next comma, so anything between the closing quote and that comma is
            // dropped.
            while (i < n && text[i] != u',')
                ++i;
        } else {
            // An unquoted entry runs up to the next comma, or to the end of the text when there is
            // none.
            const qsizetype comma = text.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            entry = text.mid(i, end - i);
            i = end;
        }
        out << entry;
        // Entry counts follow the commas: "a,,b" gives a, empty and b, and the input "" (two
        // quotes) gives one empty entry.
        if (i >= n)
            break;
        ++i; // the comma
        if (i >= n) {
            out << QString(); // a trailing comma ends an empty last entry
            break;
        }
    }
    return out;
}

} // namespace bidlark
