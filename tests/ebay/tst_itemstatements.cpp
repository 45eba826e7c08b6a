/*
 * Checks the SQL texts that ItemStatements builds from a ParsedItem and runs them on a fresh
 * in-memory database holding items 2143 and 2144. Tests compare statement texts, read rows back
 * through dump, and use snapshot to show that a statement changes only its target row and leaves
 * other rows, tables and the schema as they were. The insert, refresh and updateFromDialog texts
 * are checked against the bound refresh built from refreshValues and refreshBoundSql, and against
 * titles, numbers and missing values that must not leave their literals. isPlainNumber,
 * isMissingNumber and sqlReadyText are tested directly.
 */
#include "core/ebay/itempageparser.h"
#include "core/store/database.h"
#include "core/store/itemstatements.h"
#include "core/store/schema.h"

#include <QtTest>

using namespace bidlark;

namespace {

using F = ParsedItem;

QStringList dump(Database &db, const QString &sql)
{
    QStringList rows;
    db.exec(sql, [&](const SqlRow &row) {
        QStringList cells;
        for (int i = 0; i < row.count; ++i)
            cells << (row.isNull(i) ? QStringLiteral("<NULL>") : row.text(i));
        rows << cells.join(QLatin1Char('|'));
        return false;
    });
    return rows;
}

// Everything but the item table, and the item rows other than `exceptId`.
QStringList snapshot(Database &db, qint64 exceptId = -1)
{
    // The sqlite_master rows make a dropped or added table change the snapshot too; the default -1
    // matches no id, keeping every item row.
    return dump(db, QStringLiteral("select * from item where id <> %1 order by id").arg(exceptId))
        + dump(db, QStringLiteral("select * from produkt order by id")) + dump(db, QStringLiteral("select * from kategorie order by id"))
        + dump(db, QStringLiteral("select * from ebayurls order by rowid"))
        + dump(db, QStringLiteral("select type, name, sql from sqlite_master order by name"));
}

QString itemPage(const QString &titleHtml, const QString &tail = QString())
{
    // Builds a page the reader accepts: the title in h1, number 31337, a bid with a value, a
    // history and a seller; `tail` comes after "Description", where no labels are read, so only
    // the title carries the test text.
    return QStringLiteral("<html><body><table><tr><td>home</td><td>pay</td></tr></table>\n<h1>") + titleHtml
        + QStringLiteral("</h1>\n<p>Item number: 31337</p>\n<table><tr><td>Current bid:</td><td>US $1.00</td></tr>"
                         "<tr><td>History:</td><td>0 bids</td></tr>"
                         "<tr><td>Seller information</td></tr><tr><td>seller</td></tr></table><p>Description</p>")
        + tail;
}

} // namespace

class TestItemStatements : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test function by init and dropped by cleanup, so each starts from the same
    // two rows.
    std::unique_ptr<Database> m_db;

private slots:
    void init()
    {
        // In memory: these tests are about statement texts, not files.
        m_db = std::make_unique<Database>();
        QVERIFY(m_db->open(":memory:"));
        // The item rows refer to produkt 1, which is inserted after its category.
        Schema::create(*m_db);
        QVERIFY(m_db->exec("insert into kategorie (name) values ('Music')"));
        QVERIFY(m_db->exec("insert into produkt (name, kat_id) values ('Guitars', 1)"));
        // Item 2143 starts with price 10.0, quantity 1 and 2 bids; the refresh tests compare
        // against these numbers.
        QVERIFY(m_db->exec("insert into item (nummer, bezeichnung, preis, menge, anz_gebote, beendet, kaufart, produkt_id, "
                           "reserve_price) values (2143, 'Old guitar', 10.0, 1, 2, 'N', 'N', 1, 'N')"));
        QVERIFY(m_db->exec("insert into item (nummer, bezeichnung, preis, menge, anz_gebote, beendet, kaufart, produkt_id, "
                           "reserve_price) values (2144, 'Other guitar', 20.0, 1, 3, 'N', 'N', 1, 'N')"));
    }

    void cleanup()
    {
        m_db.reset();
    }

    void insertText()
    {
        ParsedItem item;
        item[F::Title] = "O''Neil''s Guitar";
        item[F::Number] = "2143";
        item[F::Currency] = "US $";
        item[F::Price] = "1234.56";
        item[F::Bids] = "12";
        item[F::Start] = "37815.833333";
        item[F::End] = "37822.833333";
        item[F::Seller] = "joe";
        item[F::Country] = "Germany";
        item[F::Region] = "Berlin";
        // The insert writes the price to both preis and startpreis and the quantity to both
        // quantity columns, 1 here since none is set; country goes to reserved_01, the already
        // doubled title is written as it is, and the time gets six decimals.
        QCOMPARE(ItemStatements::insert(item, 7, 37900.25),
                 QString("insert into item (bezeichnung, nummer, waehrung, preis, startpreis, start_menge, menge, "
                         "anz_gebote, beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, "
                         "auktion_type, seller, reserve_price, reserved_01, region) values ('O''Neil''s Guitar', 2143, "
                         "'US $', 1234.56, 1234.56, 1, 1, 12, 'N', 'N', 37815.833333, 37822.833333, 7, 37900.250000, "
                         "37900.250000, 0, 'joe', 'N', 'Germany', 'Berlin')"));
        // The refresh finds the row by nummer and writes only price, quantity, bids, flags and
        // last_update, leaving product, title and dates alone.
        QCOMPARE(ItemStatements::refresh(item, 37900.25),
                 QString("update item set preis = 1234.56, menge = 1, anz_gebote = 12, beendet = 'N', kaufart = 'N', "
                         "last_update = 37900.250000, reserve_price = 'N' where nummer = 2143"));
        // updateFromDialog is the refresh with produkt_id added before last_update.
        QCOMPARE(ItemStatements::updateFromDialog(item, 7, 37900.25),
                 QString("update item set preis = 1234.56, menge = 1, anz_gebote = 12, beendet = 'N', kaufart = 'N', "
                         "produkt_id = 7, last_update = 37900.250000, reserve_price = 'N' where nummer = 2143"));
    }

    void statementsRun()
    {
        ParsedItem item;
        item[F::Title] = "New ''one''";
        item[F::Number] = "2145";
        item[F::Currency] = "EUR";
        item[F::Price] = "5.5";
        item[F::Quantity] = "3";
        item[F::Bids] = "4";
        // lastError is shown so a failing statement names its cause.
        QVERIFY2(m_db->exec(ItemStatements::insert(item, 1, 37900.5)), qPrintable(m_db->lastError()));
        QCOMPARE(dump(*m_db, "select bezeichnung, nummer, waehrung, preis, startpreis, start_menge, menge, anz_gebote, "
                             "produkt_id, insert_date, auktion_type, seller, reserved_01, region from item where nummer = 2145"),
                 QStringList{"New 'one'|2145|EUR|5.5|5.5|3|3|4|1|37900.5|0| | | "});

        const QStringList other = dump(*m_db, "select * from item where nummer <> 2143");
        item[F::Number] = "2143";
        item[F::Price] = "11";
        item[F::Ended] = "Y";
        QVERIFY(m_db->exec(ItemStatements::refresh(item, 37901.0)));
        // preis reads back as 11.0 from "11", and produkt_id stays 1 because refresh does not
        // write it.
        QCOMPARE(dump(*m_db, "select preis, menge, anz_gebote, beendet, last_update, produkt_id from item where nummer = 2143"),
                 QStringList{"11.0|3|4|Y|37901.0|1"});
        QCOMPARE(dump(*m_db, "select * from item where nummer <> 2143"), other);
        QVERIFY(m_db->exec(ItemStatements::updateFromDialog(item, 9, 37902.0)));
        QCOMPARE(dump(*m_db, "select produkt_id, last_update from item where nummer = 2143"), QStringList{"9|37902.0"});
        QCOMPARE(dump(*m_db, "select * from item where nummer <> 2143"), other);
    }

    // The refresh with bound values writes what the refresh statement writes; values that are
    // no plain numbers leave it to the statement, which fails as before.
    void boundRefresh_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("ended");
        QTest::addColumn<bool>("bound");
        QTest::newRow("auction") << "1234.56" << "1" << "N" << true;
        QTest::newRow("whole price, ended") << "11" << "3" << "Y" << true;
        QTest::newRow("apostrophe in a flag") << "5.5" << "2" << "''" << true;
        QTest::newRow("price with text") << "1,5" << "1" << "N" << false;
        QTest::newRow("quantity with a statement") << "1" << "1;delete from item" << "N" << false;
    }

    void boundRefresh()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, ended);
        QFETCH(bool, bound);
        ParsedItem item;
        item[F::Number] = "2143";
        item[F::Price] = price;
        item[F::Quantity] = quantity;
        item[F::Bids] = "7";
        item[F::Ended] = ended;
        item[F::ReserveNotMet] = "Y";
        QStringList values;
        // The rows show that refreshValues fills the list only when price and quantity are plain
        // numbers; otherwise it returns false and leaves the list empty.
        QCOMPARE(ItemStatements::refreshValues(item, 37901.5, &values), bound);
        const QString row = "select typeof(preis), preis, menge, anz_gebote, beendet, kaufart, last_update, "
                            "reserve_price from item where nummer = 2143";
        const QStringList others = dump(*m_db, "select * from item where nummer <> 2143");
        if (!bound) {
            QVERIFY(values.isEmpty());
            QVERIFY(!m_db->exec(ItemStatements::refresh(item, 37901.5)));
            // The failed text statement leaves 2143 as init wrote it, last_update still NULL.
            QCOMPARE(dump(*m_db, row), QStringList{"real|10.0|1|2|N|N|<NULL>|N"});
            return;
        }
        QVERIFY2(m_db->execBound(ItemStatements::refreshBoundSql(), values), qPrintable(m_db->lastError()));
        const QStringList viaValues = dump(*m_db, row);
        // The row is reset before the text refresh, so the comparison shows what that statement
        // wrote and not what the bound run left behind.
        QVERIFY(m_db->exec("update item set preis = 0, menge = 0, anz_gebote = 0, beendet = '', last_update = 0 "
                           "where nummer = 2143"));
        QVERIFY(m_db->exec(ItemStatements::refresh(item, 37901.5)));
        QCOMPARE(viaValues, dump(*m_db, row));
        QCOMPARE(dump(*m_db, "select * from item where nummer <> 2143"), others);
        // Section 4 is beendet; a flag of "''" must be stored as one apostrophe, as the text
        // literal stores it.
        QCOMPARE(viaValues.first().section(QLatin1Char('|'), 4, 4), ended == "''" ? QString("'") : ended);
    }

    // A page written to attack the statements: its title is stored as text, and nothing else
    // changes.
    void hostileTitle_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("stored");
        // Nineteen ",0" pieces after a closing apostrophe match the nineteen insert columns that
        // follow the title, so the title must not be able to end its literal early.
        const QString zeros = QString(",0").repeated(19);
        QTest::newRow("closing the literal early")
            << itemPage("&'" + zeros + ");delete from item;--") << QString("&'" + zeros + ");delete from item;--");
        QTest::newRow("apostrophe inside the raw ten")
            << itemPage("&ab'cd',0,0);delete from item;--") << "&ab'cd',0,0);delete from item;--";
        QTest::newRow("apostrophe ending the raw ten")
            << itemPage("&abcdefgh',0);delete from item;--") << "&abcdefgh',0);delete from item;--";
        // The reader is expected to turn this entity into one apostrophe, which the insert must
        // still keep inside the title literal.
        QTest::newRow("apostrophe by a negative number")
            << itemPage("&#-217;,0);delete from item;--") << "',0);delete from item;--";
        QTest::newRow("bare ampersand before a tag") << itemPage("it's &") << "it's &";
        // The & in `tail` lies after "Description", so it must not reach the title.
        QTest::newRow("bare ampersand at the page end") << itemPage("x'", "&") << "x'";
        QTest::newRow("ampersand apostrophe at the page end") << itemPage("y", "<p>&'") << "y";
        QTest::newRow("comment trick") << itemPage("a'/*") << "a'/*";
    }

    void hostileTitle()
    {
        QFETCH(QString, page);
        QFETCH(QString, stored);
        const ItemPageResult r = ParseItemPage(page);
        QVERIFY2(r.isItem(), qPrintable(r.error));
        const QStringList before = snapshot(*m_db);
        const QString count = m_db->scalar("select count(*) from item");
        // The count before and after shows that exactly one row was added.
        QVERIFY2(m_db->exec(ItemStatements::insert(r.item, 1, 37900.0)), qPrintable(m_db->lastError()));
        const qint64 id = m_db->lastInsertRowId();
        QCOMPARE(m_db->scalar("select count(*) from item").toInt(), count.toInt() + 1);
        QCOMPARE(m_db->scalar(QString("select bezeichnung from item where id = %1").arg(id)), stored);
        QCOMPARE(m_db->scalar(QString("select nummer from item where id = %1").arg(id)), QString("31337"));
        // snapshot skips the new row, so every other row, table and schema entry must match the
        // copy taken before the insert.
        QCOMPARE(snapshot(*m_db, id), before);

        // The update run's statement on the same record touches that row alone.
        QVERIFY(m_db->exec(ItemStatements::refresh(r.item, 37901.0)));
        QCOMPARE(snapshot(*m_db, id), before);
    }

    // Values written without quotes must be numbers: anything else makes the statement fail
    // (as an empty number does) instead of becoming SQL.
    void unquotedValuesAreNumbers_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        // Each value puts text into a slot the statements write without quotes; the whole
        // statement must then fail.
        QTest::newRow("number with a condition") << int(F::Number) << "2143 or 1=1";
        QTest::newRow("number with a second value") << int(F::Number) << "1, 2";
        QTest::newRow("empty number") << int(F::Number) << "";
        QTest::newRow("two points") << int(F::Price) << "1.2.3";
        QTest::newRow("quantity text") << int(F::Quantity) << "(select 1)";
        QTest::newRow("bids text") << int(F::Bids) << "1 --";
        QTest::newRow("end text") << int(F::End) << "0) --";
        QTest::newRow("type text") << int(F::AuctionType) << "0 + 1";
    }

    void unquotedValuesAreNumbers()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        ParsedItem item;
        item[F::Number] = "2143";
        item[F::Price] = "1";
        item[F::Bids] = "1";
        // Number, price and bids are set first so only the field under test is bad.
        item[field] = value;
        const QStringList before = snapshot(*m_db);
        // Failing is the expected outcome, and the snapshot shows the failed statement changed
        // nothing.
        QVERIFY(!m_db->exec(ItemStatements::insert(item, 1, 37900.0)));
        QCOMPARE(snapshot(*m_db), before);
        if (field == F::End || field == F::AuctionType)
            return; // the updates do not write these
        QVERIFY(!m_db->exec(ItemStatements::refresh(item, 37900.0)));
        QVERIFY(!m_db->exec(ItemStatements::updateFromDialog(item, 1, 37900.0)));
        QCOMPARE(snapshot(*m_db), before);
    }

    // A page without a usable number for price, quantity or bids (a value line without digits,
    // a fixed-price page without "History:", a number too big to be finite) is still stored: a
    // new row holds NULL there, and a refresh keeps what the row had.
    void missingNumbers_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("columns"); // the columns the field writes
        // 400 nines lie beyond the largest finite double, so the value must count as missing like
        // an empty one.
        const QString huge = QString(400, QLatin1Char('9')) + QStringLiteral(".00");
        QTest::newRow("empty price") << int(F::Price) << "" << "preis, startpreis";
        QTest::newRow("price beyond a double") << int(F::Price) << huge << "preis, startpreis";
        QTest::newRow("empty quantity") << int(F::Quantity) << "" << "menge, start_menge";
        QTest::newRow("empty bids") << int(F::Bids) << "" << "anz_gebote";
        QTest::newRow("bids beyond a double") << int(F::Bids) << huge << "anz_gebote";
    }

    void missingNumbers()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, columns);
        ParsedItem item;
        item[F::Number] = "2145";
        item[F::Price] = "5.5";
        item[F::Quantity] = "3";
        item[F::Bids] = "4";
        item[field] = value;
        // The value must count as missing, or the NULL checks below would test nothing.
        QVERIFY(ItemStatements::isMissingNumber(value));
        QVERIFY2(m_db->exec(ItemStatements::insert(item, 1, 37900.0)), qPrintable(m_db->lastError()));
        // One <NULL> cell per column named in `columns`, joined the way dump joins them.
        const QString nulls = QStringList(columns.split(QStringLiteral(", ")).size(), QStringLiteral("<NULL>"))
                                  .join(QLatin1Char('|'));
        QCOMPARE(dump(*m_db, "select " + columns + " from item where nummer = 2145"), QStringList{nulls});

        // Refreshes of the stored item 2143 (price 10, quantity 1, bids 2) keep that column.
        item[F::Number] = "2143";
        item[F::Ended] = "Y";
        const QString row = "select preis, menge, anz_gebote, beendet, produkt_id from item where nummer = 2143";
        const QStringList others = dump(*m_db, "select * from item where nummer <> 2143");
        // Builds the expected 2143 row: the new values, except that the missing field's column
        // keeps the stored 10.0, 1 or 2, plus the product the statement under test leaves or sets.
        const auto expected = [&](const QString &product) {
            QStringList cells{"5.5", "3", "4", "Y", product};
            const QStringList stored{"10.0", "1", "2"};
            const int at = field == F::Price ? 0 : field == F::Quantity ? 1 : 2;
            cells[at] = stored[at];
            return QStringList{cells.join(QLatin1Char('|'))};
        };
        QVERIFY2(m_db->exec(ItemStatements::refresh(item, 37901.0)), qPrintable(m_db->lastError()));
        QCOMPARE(dump(*m_db, row), expected("1"));
        // The row is put back between runs so each of the three paths starts from the stored
        // numbers and "N".
        QVERIFY(m_db->exec("update item set preis = 10.0, menge = 1, anz_gebote = 2, beendet = 'N' where nummer = 2143"));
        QStringList values;
        QVERIFY(ItemStatements::refreshValues(item, 37901.0, &values));
        QVERIFY2(m_db->execBound(ItemStatements::refreshBoundSql(), values), qPrintable(m_db->lastError()));
        QCOMPARE(dump(*m_db, row), expected("1"));
        QVERIFY(m_db->exec("update item set preis = 10.0, menge = 1, anz_gebote = 2, beendet = 'N' where nummer = 2143"));
        QVERIFY2(m_db->exec(ItemStatements::updateFromDialog(item, 9, 37902.0)), qPrintable(m_db->lastError()));
        QCOMPARE(dump(*m_db, row), expected("9"));
        QCOMPARE(dump(*m_db, "select * from item where nummer <> 2143"), others);
    }

    void plainNumber_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("plain");
        // A plain number is digits with at most one point, at least one digit and an optional
        // leading minus; blanks, exponents and a plus sign make it fail.
        QTest::newRow("integer") << "2143" << true;
        QTest::newRow("decimal") << "12.50" << true;
        QTest::newRow("point first") << ".5" << true;
        QTest::newRow("point last") << "5." << true;
        QTest::newRow("no date") << "-693593.0" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("point") << "." << false;
        QTest::newRow("minus") << "-" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("blank") << "1 " << false;
        QTest::newRow("exponent") << "1e5" << false;
        QTest::newRow("plus") << "+1" << false;
    }

    void plainNumber()
    {
        QFETCH(QString, value);
        QFETCH(bool, plain);
        QCOMPARE(ItemStatements::isPlainNumber(value), plain);
    }

    void sqlReadyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ready");
        // Runs of apostrophes of even length are taken as already doubled and kept; if any run is
        // odd, every apostrophe is doubled, so "a''b'''c" becomes "a''''b''''''c".
        QTest::newRow("no quotes") << "abc" << "abc";
        QTest::newRow("doubled") << "O''Neil" << "O''Neil";
        QTest::newRow("two pairs") << "''''" << "''''";
        QTest::newRow("single") << "O'Neil" << "O''Neil";
        QTest::newRow("odd run quotes everything") << "a''b'''c" << "a''''b''''''c";
        // The NUL is dropped and, as with an odd run, all apostrophes are doubled.
        QTest::newRow("NUL") << QString("a''b" + QString(QChar(0)) + "c") << "a''''bc";
    }

    void sqlReadyText()
    {
        QFETCH(QString, text);
        QFETCH(QString, ready);
        QCOMPARE(ItemStatements::sqlReadyText(text), ready);
    }

    // A record that did not come through the page reader (texts not doubled) still cannot break
    // out of its literals.
    void rawTextsStayInTheirLiterals()
    {
        ParsedItem item;
        // The title holds a lone apostrophe followed by text shaped like the remaining values, and
        // the seller is one apostrophe; the insert must store both exactly as set.
        item[F::Title] = "x', 1, 'a', 1, 1, 1, 1, 1, 'N', 'N', 0, 0, 0, 0, 0, 0, 's', 'N', 'c', 'r') --";
        item[F::Number] = "2146";
        item[F::Price] = "1";
        item[F::Bids] = "0";
        item[F::Seller] = "'";
        QVERIFY2(m_db->exec(ItemStatements::insert(item, 1, 37900.0)), qPrintable(m_db->lastError()));
        QCOMPARE(m_db->scalar("select bezeichnung from item where nummer = 2146"), item[F::Title]);
        QCOMPARE(m_db->scalar("select seller from item where nummer = 2146"), QString("'"));
    }
};

QTEST_GUILESS_MAIN(TestItemStatements)
#include "tst_itemstatements.moc"
