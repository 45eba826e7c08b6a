/*
 * Checks the item page reader: how a page's text lines are classified, which ParsedItem fields
 * ReadItemFields fills from labels and the lines after them, which missing or bad values make it
 * fail, and how records and markers go to and from comma text. Most cases are table-driven: each
 * *_data slot lists rows of input and expected values, and the slot of the same name without the
 * suffix runs ClassifyItemPage, ReadItemFields or the comma text functions on every row. The
 * fixtures slots feed whole HTML pages from the data folder through ParseItemPageBytes and compare
 * the result with a stored expected text.
 */
#include "core/ebay/htmltext.h"
#include "core/ebay/itempageparser.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace bidlark;

namespace {

using F = ParsedItem;

// A page's lines: a title, the item number line, two more lines, then `rest`.
QStringList page(const QStringList &rest, const QString &title = "A title")
{
    return QStringList{title, "Item number: 2143", "filler 1", "filler 2"} + rest;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields empty bytes, so a missing .expected file fails the
    // non-empty check in fixtures instead of stopping the run.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString dataDir()
{
    // The macro is joined with the subfolder at compile time, so it must expand to a string
    // literal.
    return QStringLiteral(BIDLARK_TESTS_SOURCE_DIR "/ebay/data");
}

} // namespace

class TestItemPageParser : public QObject
{
    Q_OBJECT

private slots:
    void classify_data()
    {
        // kind is ClassifyItemPage's result as an int. A whole line must equal a label ("price:"
        // and "Price: " do not), the first matching line decides, and the unavailable text counts
        // anywhere inside a line while "Invalid Item" must be the whole line ("Invalid Item." in
        // the "none" row does not count).
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("kind");
        QTest::newRow("price") << QStringList{"x", "Price:"} << 2;
        QTest::newRow("starting bid") << QStringList{"Starting bid:"} << 1;
        QTest::newRow("current bid") << QStringList{"Current bid:"} << 1;
        QTest::newRow("winning bid") << QStringList{"Winning bid:"} << 1;
        QTest::newRow("invalid") << QStringList{"Invalid Item", "Price:"} << 0;
        QTest::newRow("unavailable") << QStringList{"eBay: Our Site Is Temporarily Unavailable!", "Price:"} << 3;
        QTest::newRow("bid before unavailable") << QStringList{"Current bid:", "Our Site Is Temporarily Unavailable"} << 1;
        QTest::newRow("none") << QStringList{"Hello", "price:", "Price: ", "Invalid Item."} << 4;
        QTest::newRow("empty") << QStringList{} << 4;
        // "Price: US $5" is not the label line itself, so the scan goes on and "Invalid Item"
        // decides.
        QTest::newRow("price label part of a line") << QStringList{"Price: US $5", "Invalid Item"} << 0;
    }

    void classify()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, kind);
        // The cast lets the enum be compared with the plain numbers in the table.
        QCOMPARE(int(ClassifyItemPage(lines)), kind);
    }

    void readFields_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<QStringList>("values");
        using L = QList<int>;
        // Lists every field with the value it gets when no label sets it: quantity 1, N flags,
        // auction type 0, -693593.0 in Start and End, a single blank in Seller, Country, Region
        // and Unused, and empty FirstBid and Bids; the currency prefix is split from the amount on
        // the line after the bid label.
        QTest::newRow("defaults") << page({"Current bid:", "US $3.00"})
                                  << L{F::Title, F::Number, F::Currency, F::Price, F::FirstBid, F::Quantity, F::Bids,
                                       F::Ended, F::BoughtNow, F::Start, F::End, F::Seller, F::ReserveNotMet,
                                       F::Country, F::Region, F::AuctionType, F::Unused}
                                  << QStringList{"A title", "2143", "US $", "3.00", "", "1", "", "N", "N", "-693593.0",
                                                 "-693593.0", " ", "N", " ", " ", "0", " "};
        // "Price:" gives auction type 2, and the quantity is the line after its label.
        QTest::newRow("fixed price") << page({"Price:", "US $9.99", "Quantity:", "5"})
                                     << L{F::Currency, F::Price, F::AuctionType, F::Quantity}
                                     << QStringList{"US $", "9.99", "2", "5"};
        // With "Starting bid:", a quantity above 1 gives type 1 (3 and 10 alike), while 1, a text
        // without digits or "05" leave type 0; the decimal comma in "1,00" becomes a point.
        QTest::newRow("power auction 3") << page({"Starting bid:", "EUR 1,00", "Quantity:", "3"})
                                         << L{F::Price, F::Quantity, F::AuctionType} << QStringList{"1.00", "3", "1"};
        QTest::newRow("power auction 10") << page({"Starting bid:", "1", "Quantity:", "10"})
                                          << L{F::AuctionType} << QStringList{"1"};
        QTest::newRow("quantity 1") << page({"Starting bid:", "1", "Quantity:", "1"}) << L{F::AuctionType}
                                    << QStringList{"0"};
        QTest::newRow("quantity empty") << page({"Starting bid:", "1", "Quantity:", "none"})
                                        << L{F::Quantity, F::AuctionType} << QStringList{"", "0"};
        QTest::newRow("quantity 05 is text") << page({"Starting bid:", "1", "Quantity:", "05"}) << L{F::AuctionType}
                                             << QStringList{"0"};
        // Only the count is kept from "12 bids".
        QTest::newRow("history") << page({"Current bid:", "1", "History:", "12 bids"}) << L{F::Bids}
                                 << QStringList{"12"};
        // The third line after "Time left:" holds the end time and the second the listing length,
        // so Start here is End minus seven.
        QTest::newRow("time left")
            << page({"Current bid:", "1", "Time left:", "2 days 3 hours", "7 days listing", "Ends Jul-20-03 13:00:00 PDT"})
            << L{F::Ended, F::BoughtNow, F::Start, F::End} << QStringList{"N", "N", "37815.833333", "37822.833333"};
        // Without a number in the length line, Start equals End.
        QTest::newRow("time left without length")
            << page({"Current bid:", "1", "Time left:", "x", "listing", "Ends Jul-20-03 13:00:00 PDT"})
            << L{F::Start, F::End} << QStringList{"37822.833333", "37822.833333"};
        QTest::newRow("ended") << page({"Winning bid:", "1", "Ended:", "Dec-31-03 20:00:00 PST"})
                               << L{F::Ended, F::End} << QStringList{"Y", "37987.166667"};
        QTest::newRow("list date") << page({"Price:", "1", "List date:", "Jan-01-03 00:30:00 CET"})
                                   << L{F::Ended, F::BoughtNow, F::Start} << QStringList{"N", "N", "37621.979167"};
        // Each later label overwrites what an earlier one set: "Ended:" replaces End and sets
        // Ended, the buy-now line sets BoughtNow, and "List date:" last replaces Start and puts
        // both flags back to N, as in the "list date" row.
        QTest::newRow("last label wins")
            << page({"Current bid:", "1", "Time left:", "1", "7", "Ends Jul-20-03 13:00:00 PDT", "Ended:",
                     "Jul-21-03 13:00:00 PDT", "Auction ended early with Buy It Now.", "List date:",
                     "Jul-10-03 13:00:00 PDT"})
            << L{F::Ended, F::BoughtNow, F::End, F::Start} << QStringList{"N", "N", "37823.833333", "37812.833333"};
        QTest::newRow("bought now") << page({"Winning bid:", "1", "Auction ended early with Buy It Now."})
                                    << L{F::BoughtNow} << QStringList{"Y"};
        // The seller is the line after "Seller information" taken as written, its doubled
        // apostrophe kept, and a "Reserve not met" line sets the flag.
        QTest::newRow("seller and reserve") << page({"Current bid:", "1", "Seller information", "joe''s", "Reserve not met"})
                                            << L{F::Seller, F::ReserveNotMet} << QStringList{"joe''s", "Y"};
        // The location value is two lines after the label; it is split at the first slash into
        // country and region, neither part trimmed, and with no slash the region stays a blank.
        QTest::newRow("location with slash") << page({"Current bid:", "1", "Location:", "x", "Germany/Berlin/Mitte"})
                                             << L{F::Country, F::Region} << QStringList{"Germany", "Berlin/Mitte"};
        QTest::newRow("location without slash") << page({"Current bid:", "1", "Location:", "x", "Berlin"})
                                                << L{F::Country, F::Region} << QStringList{"Berlin", " "};
        QTest::newRow("location not trimmed") << page({"Current bid:", "1", "Location:", "x", "USA / Ohio"})
                                              << L{F::Country, F::Region} << QStringList{"USA ", " Ohio"};
        // After "Description" no label is read: type stays 0, the reserve flag stays N and the
        // price stays the one from "Current bid:".
        QTest::newRow("description stops") << page({"Current bid:", "1", "Description", "Price:", "US $5", "Reserve not met"})
                                           << L{F::AuctionType, F::ReserveNotMet, F::Price} << QStringList{"0", "N", "1"};
        QTest::newRow("labels on lines 0 to 2 ignored")
            << QStringList{"Reserve not met", "Item number: 7", "Price:", "x", "Current bid:", "2"}
            << L{F::Title, F::Number, F::ReserveNotMet, F::AuctionType, F::Price}
            << QStringList{"Reserve not met", "7", "N", "0", "2"};
        QTest::newRow("title on first line") << QStringList{"Item number: 99", "a", "b", "Current bid:", "1"}
                                             << L{F::Title, F::Number} << QStringList{"??????????", "99"};
        // Only the first "Item number:" line counts.
        QTest::newRow("first item number line") << page({"Item number: 1", "Current bid:", "1"}) << L{F::Number}
                                                << QStringList{"2143"};
        // The text after the label is kept whole, without checking that it holds only digits.
        QTest::newRow("number taken as written") << QStringList{"t", "Item number: 12 or 1=1", "a", "Price:", "1"}
                                                 << L{F::Number} << QStringList{"12 or 1=1"};
    }

    void readFields()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, fields);
        QFETCH(QStringList, values);
        const ItemPageResult r = ReadItemFields(lines);
        // The error text is printed when a row is not read as an item.
        QVERIFY2(r.isItem(), qPrintable(r.error));
        // fields and values are parallel lists, so each field index is checked against the value
        // at the same position.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(r.item[fields.at(i)], values.at(i));
    }

    void readFieldsFails_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("reason");
        // Each reason is a text the error must contain: the label whose value lines run past the
        // end of the page, or the date text that could not be read.
        QTest::newRow("no item number") << QStringList{"t", "Item #: 5", "a", "Current bid:", "1"} << "Item number:";
        QTest::newRow("bid value missing") << page({"Current bid:"}) << "Current bid:";
        QTest::newRow("price value missing") << page({"Price:"}) << "Price:";
        QTest::newRow("quantity value missing") << page({"Price:", "1", "Quantity:"}) << "Quantity:";
        QTest::newRow("history value missing") << page({"Price:", "1", "History:"}) << "History:";
        // "Time left:" needs three lines after it, so two or one are not enough.
        QTest::newRow("time left +3 missing") << page({"Price:", "1", "Time left:", "a", "7"}) << "Time left:";
        QTest::newRow("time left +2 missing") << page({"Price:", "1", "Time left:", "a"}) << "Time left:";
        QTest::newRow("ended value missing") << page({"Price:", "1", "Ended:"}) << "Ended:";
        QTest::newRow("list date missing") << page({"Price:", "1", "List date:"}) << "List date:";
        QTest::newRow("seller missing") << page({"Price:", "1", "Seller information"}) << "Seller information";
        QTest::newRow("location +2 missing") << page({"Price:", "1", "Location:", "x"}) << "Location:";
        QTest::newRow("bad end date") << page({"Price:", "1", "Ended:", "Jly-20-03 13:00:00 PDT"}) << "Jly-20-03";
        // An end line too short to hold a date fails with the label named.
        QTest::newRow("short time left line") << page({"Price:", "1", "Time left:", "a", "7", "Ends"}) << "Time left:";
        QTest::newRow("bad list date") << page({"Price:", "1", "List date:", "soon"}) << "soon";
        // The error must quote value and label as written, so a %1 inside the value is not filled
        // in when the message is built.
        QTest::newRow("date holding a placeholder") << page({"Price:", "1", "Ended:", "Jul-%1-03"})
                                                    << "\"Jul-%1-03\" after the label \"Ended:\"";
    }

    void readFieldsFails()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, reason);
        const ItemPageResult r = ReadItemFields(lines);
        QVERIFY(r.isParseError());
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        // A failed result has neither a record text nor a marker.
        QVERIFY(r.toText().isEmpty());
        QVERIFY(r.marker().isEmpty());
    }

    void commaText_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        // An entry is quoted when it has a comma, quote, blank or control character; quotes inside
        // are doubled, doubled apostrophes are kept, empty entries stay empty between commas, and
        // a no-break space alone does not cause quoting.
        QTest::newRow("plain") << QStringList{"a", "b"} << "a,b";
        QTest::newRow("comma") << QStringList{"O''Neil''s Guitar, 1965", "2"} << "\"O''Neil''s Guitar, 1965\",2";
        QTest::newRow("quote") << QStringList{"a\"b"} << "\"a\"\"b\"";
        QTest::newRow("blank") << QStringList{" ", "x y"} << "\" \",\"x y\"";
        QTest::newRow("control") << QStringList{"a\tb"} << "\"a\tb\"";
        QTest::newRow("empty entries") << QStringList{"", "a", "", ""} << ",a,,";
        QTest::newRow("nbsp not quoted") << QStringList{QString(QChar(0xA0)) + "a"} << QString(QString(QChar(0xA0)) + "a");
        QTest::newRow("single empty") << QStringList{"a", ""} << "a,";
    }

    void commaText()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QCOMPARE(ToCommaText(entries), text);
        // Each row must also read back to the same entries, so writer and reader have to agree.
        QCOMPARE(FromCommaText(text), entries);
    }

    void commaTextReader()
    {
        // Empty text gives no entries; an unterminated quote reads to the end; text after a
        // closing quote up to the next comma is dropped; a lone comma gives two empty entries.
        QCOMPARE(FromCommaText(QString()), QStringList());
        QCOMPARE(FromCommaText("ERROR"), QStringList{"ERROR"});
        QCOMPARE(FromCommaText("\"unterminated"), QStringList{"unterminated"});
        QCOMPARE(FromCommaText("\"a\"junk,b"), (QStringList{"a", "b"}));
        QCOMPARE(FromCommaText(","), (QStringList{"", ""}));
    }

    void resultText()
    {
        // The title mixes doubled apostrophes, a comma and quotes, so the record text must quote
        // it for the round trip to hold.
        QStringList lines = page({"Price:", "US $1"}, "O''Neil''s Guitar, \"1965\"");
        const ItemPageResult r = ReadItemFields(lines);
        QVERIFY(r.isItem());
        const QString text = r.toText();
        const ItemPageResult back = ItemPageResult::fromText(text);
        QVERIFY(back.isItem());
        QCOMPARE(back.item.fields, r.item.fields);
        QCOMPARE(back.item[F::Title], QString("O''Neil''s Guitar, \"1965\""));
        // The record text has one entry per field, FieldCount in all.
        QCOMPARE(FromCommaText(text).size(), ParsedItem::FieldCount);

        // Each marker text reads back as a non-item result that writes the same marker again.
        for (const char *m : {MarkerInvalidItem, MarkerTmpUnavailable, MarkerError}) {
            const ItemPageResult mr = ItemPageResult::fromText(QString::fromLatin1(m));
            QVERIFY(!mr.isItem());
            QCOMPARE(mr.toText(), QString::fromLatin1(m));
        }
        // Empty text is neither a record nor a marker.
        QVERIFY(ItemPageResult::fromText(QString()).isParseError());
        // A record whose title is a marker's word stays a record.
        ParsedItem item;
        item[F::Title] = "ERROR";
        QVERIFY(ItemPageResult::fromText(item.toCommaText()).isItem());
    }

    void itemNumber()
    {
        ParsedItem item;
        // itemNumber gives 0 for an empty number, for text that is not only digits and for a
        // negative number.
        QCOMPARE(item.itemNumber(), qint64(0));
        item[F::Number] = "2143";
        QCOMPARE(item.itemNumber(), qint64(2143));
        item[F::Number] = "12 or 1=1";
        QCOMPARE(item.itemNumber(), qint64(0));
        item[F::Number] = "-5";
        QCOMPARE(item.itemNumber(), qint64(0));
    }

    // Whole pages written for the tests, each next to its expected result.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        // Sorted by name for a stable row order; the count check stops an empty or missing folder
        // from passing with no rows.
        const QStringList files = QDir(dataDir()).entryList({"*.html"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 10);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }

    void fixtures()
    {
        QFETCH(QString, file);
        // chopped(5) removes ".html", giving the base name shared with the .expected file.
        const QString base = dataDir() + "/" + file.chopped(5);
        const QByteArray body = readFile(base + ".html");
        // Trimmed so a final newline in the expected file does not matter.
        const QString expected = QString::fromUtf8(readFile(base + ".expected")).trimmed();
        QVERIFY(!expected.isEmpty());
        const ItemPageResult r = ParseItemPageBytes(body);
        // An expected file holding "!parse error" asks for a failure with a message instead of a
        // record.
        if (expected == QLatin1String("!parse error")) {
            QVERIFY(r.isParseError());
            QVERIFY(!r.error.isEmpty());
        } else {
            QVERIFY2(!r.isParseError(), qPrintable(r.error));
            QCOMPARE(r.toText(), expected);
        }
    }

    void parseItemPageKinds()
    {
        // Tags around the text do not hide it; a price label with no value line is a parse error,
        // not an unknown page.
        QCOMPARE(ParseItemPage("<p>Invalid Item</p>").status, ItemPageResult::Status::InvalidItem);
        QCOMPARE(ParseItemPage("<p>Our Site Is Temporarily Unavailable</p>").status, ItemPageResult::Status::TmpUnavailable);
        QCOMPARE(ParseItemPage("<p>hello</p>").status, ItemPageResult::Status::UnknownPage);
        QCOMPARE(ParseItemPage("").status, ItemPageResult::Status::UnknownPage);
        QCOMPARE(ParseItemPage("<p>Price:</p>").status, ItemPageResult::Status::ParseError);
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestItemPageParser)
#include "tst_itempageparser.moc"
