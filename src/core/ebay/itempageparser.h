#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace bidlark {

// The record read from one eBay item page: 17 texts at fixed positions. The texts are
// SQL-ready (apostrophes doubled, as HtmlToLines gives them); dates are UTC day numbers in the
// stored form.
struct ParsedItem
{
    enum Field : int {
        Title = 0,         // bezeichnung
        Number = 1,        // nummer
        Currency = 2,      // waehrung
        Price = 3,         // preis (and startpreis on first storing)
        FirstBid = 4,      // never set from a page
        Quantity = 5,      // menge (and start_menge on first storing)
        Bids = 6,          // anz_gebote
        Ended = 7,         // beendet, "Y"/"N"
        BoughtNow = 8,     // kaufart, "Y"/"N"
        Start = 9,         // beginn
        End = 10,          // ende
        Seller = 11,       // seller
        ReserveNotMet = 12,// reserve_price, "Y"/"N"
        Country = 13,      // reserved_01
        Region = 14,       // region
        AuctionType = 15,  // auktion_type: 0 auction, 1 power auction, 2 fixed price
        Unused = 16
    };
    static constexpr int FieldCount = 17;

    // Starts with the values a page gives when no label sets them.
    ParsedItem();

    QString &operator[](int i) { return fields[static_cast<size_t>(i)]; }
    const QString &operator[](int i) const { return fields[static_cast<size_t>(i)]; }

    // The item number as an integer, 0 when field 1 is not a plain decimal number.
    qint64 itemNumber() const;

    // The fields as comma text (see ToCommaText), and back. fromFields takes up to 17 texts;
    // missing positions get the defaults.
    QString toCommaText() const;
    QStringList toList() const;
    static ParsedItem fromFields(const QStringList &list);

    std::array<QString, FieldCount> fields;
};

// Page kinds of ClassifyItemPage.
enum class ItemPageKind : int { NoSuchItem = 0, Auction = 1, FixedPrice = 2, Unavailable = 3, Unknown = 4 };

// What ParseItemPage made of a page: a record, one of the three markers, or a parse error (a
// page of a known kind that does not read: no item number line, a value line missing at the
// end of the page, a date that cannot be read) with its reason.
struct ItemPageResult
{
    enum class Status { Item, InvalidItem, TmpUnavailable, UnknownPage, ParseError };

    Status status = Status::UnknownPage;
    ParsedItem item;    // when status == Item
    QString error;      // when status == ParseError: why the page did not read

    bool isItem() const { return status == Status::Item; }
    bool isParseError() const { return status == Status::ParseError; }
    // "Invalid_Item", "Tmp_Unavailable" or "ERROR"; empty for a record and a parse error.
    QString marker() const;
    // The one-text result: the record's comma text or the marker; empty for a parse error.
    QString toText() const;
    // The reverse of toText() (a comma text or a marker); an empty text gives a parse error.
    static ItemPageResult fromText(const QString &text);
};

inline constexpr char MarkerInvalidItem[] = "Invalid_Item";
inline constexpr char MarkerTmpUnavailable[] = "Tmp_Unavailable";
inline constexpr char MarkerError[] = "ERROR";

// The whole job on the page's characters: flatten, classify, read.
ItemPageResult ParseItemPage(QString page);
// The same on a downloaded body, decoded by its declared charset (see DecodePage).
ItemPageResult ParseItemPageBytes(const QByteArray &body, const QByteArray &contentType = QByteArray());

// The page kind of flattened lines: the first deciding line wins.
ItemPageKind ClassifyItemPage(const QStringList &lines);

// The record of the lines of an auction or fixed-price page, or a parse error.
ItemPageResult ReadItemFields(const QStringList &lines);

// Comma text: the entries separated by commas; an entry holding a character of code 32 or
// below, a double quote or a comma is enclosed in double quotes with inner double quotes
// doubled; an empty entry is written as nothing.
QString ToCommaText(const QStringList &entries);
// Reads comma text back into its entries (an empty text gives no entries).
QStringList FromCommaText(const QString &text);

} // namespace bidlark
