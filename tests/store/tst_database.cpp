/*
 * Exercises the database and schema layer with Qt Test. Before each test, init() gives a fresh
 * temporary folder and file path. Each test builds a file either through Schema::openDatabase or
 * by hand with Database::open plus Schema::create and altered tables. It then reads back rows,
 * sqlite_master entries or query plans with small helpers. RecordingUi keeps the questions and
 * plain messages it receives and replies with m_ui.answer, so a test can steer a conversion to yes
 * or no and check whether errors were shown. Many tests write the file in an inner scope first, so
 * that Database is destroyed before openDatabase reopens the file.
 */
#include "core/alerts/watcheditems.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "support/recordingui.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

// Text lookup handed to openDatabase. Returning "text <id>" lets a test check which id a question
// used, so id 1202 shows up as "text 1202".
QString langText(int id)
{
    return QStringLiteral("text %1").arg(id);
}

// Runs sql and collects the first column of each delivered row. SQL NULL becomes <NULL>, so NULL
// and empty text stay apart. The callback returns false so the query keeps going. The exec result
// is not checked, so the caller sees only the rows that reached the callback.
QStringList column(Database &db, const QString &sql)
{
    QStringList out;
    db.exec(sql, [&](const SqlRow &row) {
        out << (row.isNull(0) ? QStringLiteral("<NULL>") : row.text(0));
        return false;
    });
    return out;
}

// SHA-256 of the whole file, used to prove that a refused conversion wrote nothing. A file that
// cannot be opened gives an empty array.
QByteArray fileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Item table in the older layout, without reserve_price, region and the reserved columns that the
// current schema has. openDatabase must detect it and convert it once the user agrees.
const char *const kOldItemTable =
    "create table item (id INTEGER PRIMARY KEY, nummer int, bezeichnung varchar(255), waehrung char(10), "
    "preis double, startpreis double, start_menge int, menge int, anz_gebote int, beendet char(1), "
    "kaufart char(1),beginn double, ende double, produkt_id int, insert_date double, last_update double, "
    "auktion_type int, seller char(80))";
// Product table in the older layout, without alarm_on. The conversion adds that column as NULL for
// existing rows.
const char *const kOldProductTable = "create table produkt (id INTEGER PRIMARY KEY, name char(80), kat_id int, url char(255))";

} // namespace

// Each private slot is one test. QtTest runs init() before every one, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the unique_ptr deletes the previous folder with its file, so each test starts
        // with nothing at m_file.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(QStringLiteral("bidlark.db"));
        // Forgets earlier questions and messages and defaults to agreeing, so conversion questions
        // are accepted unless a test sets IdNo.
        m_ui.clear();
        m_ui.answer = IdYes;
    }

    // Opening a path where no file exists must create four tables, eight indexes and two ebayurls
    // rows, without asking or showing anything.
    void newFileHasSchemaAndSiteRows()
    {
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        QVERIFY(m_ui.questions.isEmpty());
        QVERIFY(m_ui.plain.isEmpty());
        QCOMPARE(column(db, QStringLiteral("select name from sqlite_master where type = 'table' order by name")),
                 (QStringList{QStringLiteral("ebayurls"), QStringLiteral("item"), QStringLiteral("kategorie"), QStringLiteral("produkt")}));
        QCOMPARE(
            column(db, QStringLiteral("select name from sqlite_master where type = 'index' order by name")),
            (QStringList{QStringLiteral("xalarm"), QStringLiteral("xbeobachtet"), QStringLiteral("xende"),
                         QStringLiteral("xkat_id"), QStringLiteral("xnummer"), QStringLiteral("xoffen"),
                         QStringLiteral("xprodukt_ende"), QStringLiteral("xprodukt_id")}));
        QCOMPARE(column(db, QStringLiteral("select country from ebayurls order by rowid")),
                 (QStringList{QStringLiteral("USA"), QStringLiteral("Deutschland")}));
        QCOMPARE(column(db, QStringLiteral("select count(*) from kategorie")), QStringList{QStringLiteral("0")});
        SqlTable t;
        QVERIFY(db.getTable(QStringLiteral("select country, shortcountry, ebayurl, itemurl, sellerurl from ebayurls"), &t));
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.columns().size(), 5);
        for (int r = 0; r < 2; ++r) {
            // Columns 2 to 4 are the three URL columns, and every one must be absolute.
            for (int c = 2; c < 5; ++c)
                QVERIFY(t.value(r, c).startsWith(QStringLiteral("http://")));
            QVERIFY(t.value(r, 3).endsWith(QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=")));
            QVERIFY(t.value(r, 4).endsWith(QStringLiteral("/aw-cgi/eBayISAPI.dll?ViewSellersOtherItems&userid=")));
        }
        // Row 0 (USA) has an empty shortcountry and row 1 has "de". Both rows share the same
        // sellerurl.
        QCOMPARE(t.value(0, 1), QString());
        QCOMPARE(t.value(1, 1), QStringLiteral("de"));
        QCOMPARE(t.value(0, 4), t.value(1, 4));
    }

    // An empty file is a new database, not one of an older layout to convert.
    void emptyFileIsNew()
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        QVERIFY(m_ui.questions.isEmpty());
        QVERIFY(m_ui.plain.isEmpty());
        // Four tables and two site rows show that full creation ran, exactly as for a missing
        // file.
        QCOMPARE(column(db, QStringLiteral("select count(*) from sqlite_master where type = 'table'")),
                 QStringList{QStringLiteral("4")});
        QCOMPARE(column(db, QStringLiteral("select count(*) from ebayurls")), QStringList{QStringLiteral("2")});
    }

    // Each row string packs a country and three URLs, which urlRepair splits on '|'. The expected
    // list gives the three URLs of each row after reopening.
    void urlRepair_data()
    {
        QTest::addColumn<QStringList>("rows");     // country|ebayurl|itemurl|sellerurl
        QTest::addColumn<QStringList>("expected"); // ebayurl|itemurl|sellerurl per row after the repair
        QTest::newRow("prefix missing everywhere")
            << QStringList{QStringLiteral("USA|www.ebay.com/|cgi.ebay.com/i=|cgi.ebay.com/s="), QStringLiteral("Deutschland|www.ebay.de/|cgi.ebay.de/i=|cgi.ebay.com/s=")}
            << QStringList{QStringLiteral("http://www.ebay.com/|http://cgi.ebay.com/i=|http://cgi.ebay.com/s="), QStringLiteral("http://www.ebay.de/|http://cgi.ebay.de/i=|http://cgi.ebay.com/s=")};
        QTest::newRow("us row already prefixed")
            << QStringList{QStringLiteral("USA|http://www.ebay.com/|cgi.ebay.com/i=|x"), QStringLiteral("Deutschland|www.ebay.de/|y|z")}
            << QStringList{QStringLiteral("http://www.ebay.com/|cgi.ebay.com/i=|x"), QStringLiteral("www.ebay.de/|y|z")};
        // Without a USA row, no repair happens at all.
        QTest::newRow("no USA row")
            << QStringList{QStringLiteral("Deutschland|www.ebay.de/|y|z")}
            << QStringList{QStringLiteral("www.ebay.de/|y|z")};
    }
    void urlRepair()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        {
            // The inner scope writes and closes the file, so the repair happens only when
            // openDatabase runs below.
            Database db;
            QVERIFY(db.open(m_file));
            Schema::create(db);
            // Replaces the created site rows with this case's own rows, leaving shortcountry
            // empty.
            QVERIFY(db.exec(QStringLiteral("delete from ebayurls")));
            for (const QString &r : rows) {
                const QStringList f = r.split(QLatin1Char('|'));
                QVERIFY(db.exec(QStringLiteral("insert into ebayurls values ('%1', '', '%2', '%3', '%4')").arg(f[0], f[1], f[2], f[3])));
            }
        }
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        QCOMPARE(column(db, QStringLiteral("select ebayurl || '|' || itemurl || '|' || sellerurl from ebayurls order by rowid")), expected);
    }

    void oldItemTableConverted()
    {
        // 3 * 2^32 + 17 = 12884901905. The number must come back exactly and not cut to 32 bits.
        const qint64 big = 4294967296LL * 3 + 17; // item numbers above 2^32 survive
        {
            Database db;
            QVERIFY(db.open(m_file));
            Schema::create(db);
            QVERIFY(db.exec(QStringLiteral("drop table item")));
            QVERIFY(db.exec(QString::fromLatin1(kOldItemTable)));
            // The doubled apostrophe in the literal stores one apostrophe, so column 3 must read
            // back with single ones.
            QVERIFY(db.exec(QStringLiteral("insert into item values (5, %1, 'Nikon F3 ''mint''', 'US $', 120.50, 99, 1, 1, 7, 'Y', 'N', 37820.5, 37827.5, 3, 37800.25, 37828.0, 0, 'hans')").arg(big)));
            // The second row carries a negative beginn value, which the copy must keep unchanged.
            QVERIFY(db.exec(QStringLiteral("insert into item values (9, 42, 'Leica', 'EUR', 10, 10, 2, 1, 0, 'N', 'N', -693593.0, 37900.0, 4, 37800.25, 37828.0, 1, 'anna')")));
        }
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        // Exactly one question is asked: its text comes from langText with id 1202, and flags 36
        // are passed to the ui.
        QCOMPARE(m_ui.questions, QStringList{QStringLiteral("text 1202")});
        QCOMPARE(m_ui.flags, QList<int>{36});
        SqlTable t;
        QVERIFY(db.getTable(QStringLiteral("select id, nummer, produkt_id, bezeichnung, reserve_price, region, reserved_01, reserved_10, beendet, preis, beginn from item order by id"), &t));
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.value(0, 0), QStringLiteral("5"));
        QCOMPARE(t.value(0, 1).toLongLong(), big);
        QCOMPARE(t.value(0, 2), QStringLiteral("3"));
        QCOMPARE(t.value(0, 3), QStringLiteral("Nikon F3 'mint'"));
        // Columns 4 to 7 are columns the old table lacked, and each must be NULL for converted
        // rows. A failure prints the column's name.
        for (int c = 4; c <= 7; ++c)
            QVERIFY2(t.isNull(0, c), qPrintable(t.columns().at(c)));
        QCOMPARE(t.value(0, 8), QStringLiteral("Y"));
        QCOMPARE(t.value(0, 9).toDouble(), 120.5);
        QCOMPARE(t.value(1, 10).toDouble(), -693593.0);
        QCOMPARE(t.value(1, 1), QStringLiteral("42"));
        // IsItemStored must find the converted number exactly and must not match its neighbour.
        QVERIFY(IsItemStored(db, big));
        QVERIFY(!IsItemStored(db, big + 1));
        // All six item indexes exist again after the table was rebuilt. xalarm and xkat_id are not
        // in this list because they are on other tables.
        QCOMPARE(column(db, QStringLiteral("select name from sqlite_master where type = 'index' and tbl_name "
                                           "= 'item' order by name")),
                 (QStringList{QStringLiteral("xbeobachtet"), QStringLiteral("xende"),
                              QStringLiteral("xnummer"), QStringLiteral("xoffen"),
                              QStringLiteral("xprodukt_ende"), QStringLiteral("xprodukt_id")}));
        // The conversion must leave no table named tmp behind.
        QVERIFY(column(db, QStringLiteral("select name from sqlite_master where name = 'tmp'")).isEmpty());
    }

    // A file of an earlier version gets the indexes of the list, the update run, the price-alarm
    // check and the watched items when it is opened; the queries then use them, the run still
    // meets the open items in table order and the watched items come in the order of their end.
    void missingIndexesAreAddedOnOpen()
    {
        {
            // The first open creates everything. Dropping four indexes then makes the file look
            // like one from an earlier version.
            Database db;
            QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
            for (const char *index : {"xprodukt_ende", "xoffen", "xalarm", "xbeobachtet"})
                QVERIFY(db.exec(QStringLiteral("drop index ") + QLatin1String(index)));
            // ids 1 to 6 end earlier the higher the id; 2 and 5 are watched ('Y'), 3 was ('N')
            const QStringList marks{QStringLiteral("NULL"), QStringLiteral("'Y'"), QStringLiteral("'N'"),
                                    QStringLiteral("''"),   QStringLiteral("'Y'"), QStringLiteral("'y'")};
            // Id n gets nummer 100 - n, ende 45000 - n, and beendet N only for odd ids. That makes
            // the open items 99, 97 and 95, ending at 44999, 44997 and 44995.
            for (int id = 1; id <= 6; ++id)
                QVERIFY(db.exec(
                    QStringLiteral("insert into item (id, nummer, beendet, ende, produkt_id, reserved_02) "
                                   "values (%1, %2, '%3', %4, 1, %5)")
                        .arg(id)
                        .arg(100 - id)
                        .arg(id % 2 ? QStringLiteral("N") : QStringLiteral("Y"))
                        .arg(45000 - id)
                        .arg(marks[id - 1])));
            // Product 1 lets the joined list query find rows.
            QVERIFY(db.exec(QStringLiteral("insert into produkt (id, name, kat_id) values (1, 'p', 1)")));
        }
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        QVERIFY(m_ui.plain.isEmpty());
        QCOMPARE(
            column(db, QStringLiteral("select name from sqlite_master where type = 'index' and name in "
                                      "('xprodukt_ende', 'xoffen', 'xalarm', 'xbeobachtet') order by name")),
            (QStringList{QStringLiteral("xalarm"), QStringLiteral("xbeobachtet"), QStringLiteral("xoffen"),
                         QStringLiteral("xprodukt_ende")}));
        // Joins the detail column (index 3) of each explain query plan row into one string. Checks
        // can then look for an index name, or for TEMP B-TREE, which means a sort the index did
        // not spare.
        auto plan = [&db](const QString &sql) {
            QString text;
            db.exec(QStringLiteral("explain query plan ") + sql, [&](const SqlRow &r) {
                text += r.text(3) + QLatin1Char(' ');
                return false;
            });
            return text;
        };
        const QString listPlan =
            plan(QStringLiteral("select i.nummer from item i, produkt p where i.produkt_id = p.oid "
                                "and i.produkt_id = 1 order by ende desc"));
        QVERIFY2(listPlan.contains(QLatin1String("xprodukt_ende")) && !listPlan.contains(QLatin1String("TEMP B-TREE")), qPrintable(listPlan));
        const QString openPlan = plan(QStringLiteral("select nummer, ende from item where beendet = 'N'"));
        QVERIFY2(openPlan.contains(QLatin1String("xoffen")), qPrintable(openPlan));
        QCOMPARE(column(db, QStringLiteral("select nummer from item where beendet = 'N'")),
                 (QStringList{QStringLiteral("99"), QStringLiteral("97"), QStringLiteral("95")}));

        // the end warning's query, with and without items left out, and the two watched lists
        const QStringList watchQueries{WatchedItems::dueQuery(45000),
                                       WatchedItems::dueQuery(45000, {QStringLiteral("95")}),
                                       WatchedItems::listQuery(44990), WatchedItems::watchedQuery()};
        for (const QString &sql : watchQueries) {
            const QString p = plan(sql);
            QVERIFY2(p.contains(QLatin1String("xbeobachtet")) && !p.contains(QLatin1String("TEMP B-TREE")),
                     qPrintable(sql + QLatin1String(": ") + p));
        }
        // 95 (ende 44995) and 98 (ende 44998) are marked 'Y' and end by 45000, so they come back
        // in end order. Id 6 with 'y' and id 3 with 'N' are left out.
        QCOMPARE(column(db, WatchedItems::dueQuery(45000)),
                 (QStringList{QStringLiteral("95"), QStringLiteral("98")}));
        // With 44995.5, 98 ends later than the bound, so only 95 remains.
        QCOMPARE(column(db, WatchedItems::dueQuery(44995.5)), QStringList{QStringLiteral("95")});
        // The list also takes 97, whose mark is 'N', and orders by end. With 44996, 95 drops out
        // because it ended at 44995.
        QCOMPARE(column(db, WatchedItems::listQuery(44990)),
                 (QStringList{QStringLiteral("95"), QStringLiteral("97"), QStringLiteral("98")}));
        QCOMPARE(column(db, WatchedItems::listQuery(44996)),
                 (QStringList{QStringLiteral("97"), QStringLiteral("98")}));
        // a mark set later goes into the index as well
        QVERIFY(db.exec(QStringLiteral("update item set reserved_02 = 'Y' where nummer = 99")));
        QVERIFY(db.exec(QStringLiteral("update item set reserved_02 = NULL where nummer = 95")));
        QCOMPARE(column(db, WatchedItems::dueQuery(45000)),
                 (QStringList{QStringLiteral("98"), QStringLiteral("99")}));
    }

    void oldProductTableConverted()
    {
        {
            Database db;
            QVERIFY(db.open(m_file));
            Schema::create(db);
            QVERIFY(db.exec(QStringLiteral("drop table produkt")));
            QVERIFY(db.exec(QString::fromLatin1(kOldProductTable)));
            QVERIFY(db.exec(QStringLiteral("insert into produkt values (7, 'Nikon F3', 2, 'http://search/x')")));
            QVERIFY(db.exec(QStringLiteral("insert into produkt values (8, 'Leica', 2, NULL)")));
        }
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        // One question is asked, for the product table alone.
        QCOMPARE(m_ui.questions.size(), 1);
        // Existing rows keep id, name, kat_id and url, including the NULL url. The added alarm_on
        // is NULL.
        QCOMPARE(column(db, QStringLiteral("select id || '|' || name || '|' || kat_id || '|' || ifnull(url, '-') || '|' || ifnull(alarm_on, 'null') from produkt order by id")),
                 (QStringList{QStringLiteral("7|Nikon F3|2|http://search/x|null"), QStringLiteral("8|Leica|2|-|null")}));
    }

    void refusedConversionLeavesFileUntouched_data()
    {
        QTest::addColumn<bool>("oldItems");
        QTest::newRow("old item table") << true;
        QTest::newRow("old product table") << false;
    }
    // A "no" answer must return CheckFailed, leave the file's bytes unchanged, and show no
    // message. This holds for either old table.
    void refusedConversionLeavesFileUntouched()
    {
        QFETCH(bool, oldItems);
        // The helper's Database closes on return, so the hash is taken of a closed file.
        makeOldDatabase(oldItems);
        const QByteArray before = fileHash(m_file);
        m_ui.answer = IdNo;
        {
            Database db;
            QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::CheckFailed);
        }
        QCOMPARE(fileHash(m_file), before);
        QVERIFY(m_ui.plain.isEmpty());
    }

    // An item table with a column the conversion does not expect must fail. SQLite's error is
    // shown once, no tmp table is left, and the old row with its extra value is still in place.
    void unexpectedColumnRollsBack()
    {
        {
            Database db;
            QVERIFY(db.open(m_file));
            Schema::create(db);
            QVERIFY(db.exec(QStringLiteral("drop table item")));
            QVERIFY(db.exec(QStringLiteral("create table item (id INTEGER PRIMARY KEY, nummer int, bezeichnung varchar(255), extra)")));
            QVERIFY(db.exec(QStringLiteral("insert into item values (1, 5, 'x', 'y')")));
        }
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::CheckFailed);
        QCOMPARE(m_ui.plain.size(), 1); // SQLite's text about the column count
        QVERIFY(column(db, QStringLiteral("select name from sqlite_master where name = 'tmp'")).isEmpty());
        QCOMPARE(column(db, QStringLiteral("select extra from item")), QStringList{QStringLiteral("y")});
    }

    // Checking tables that already have the current layout passes without any question, even when
    // the tables have no rows.
    void probeSucceedsOnEmptyCurrentTable()
    {
        Database db;
        QVERIFY(db.open(m_file));
        Schema::create(db);
        QVERIFY(Schema::checkItemTable(db, m_ui, QString(), QString()));
        QVERIFY(Schema::checkProductTable(db, m_ui, QString(), QString()));
        QVERIFY(m_ui.questions.isEmpty());
    }

    // A file that is no database and a path in a missing folder must both give CannotOpen.
    void cannotOpen()
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // (A file of the SQLite 2 format is converted instead: tst_sqlite2migration.)
        f.write(QByteArray("** This file contains no database **").leftJustified(4096, '\0'));
        f.close();
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::CannotOpen);
        QVERIFY(!db.isOpen());
        // The same Database is reused after the failed open.
        QCOMPARE(Schema::openDatabase(db, m_dir->filePath(QStringLiteral("no/such/folder/x.db")), m_ui, langText),
                 Schema::OpenResult::CannotOpen);
    }

    void valuesReadBackAsTheProgramExpects()
    {
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        // nummer is the largest signed 64-bit integer. preis is given as the text '12.50' and
        // auktion_type as empty text, and SqlReal formats ende.
        QVERIFY(db.exec(QStringLiteral("insert into item (nummer, bezeichnung, preis, beendet, kaufart, ende, auktion_type, produkt_id) "
                                       "values (9223372036854775807, 'x', '12.50', 'Y', 'N', %1, '', 0)").arg(SqlReal(37820.5))));
        // The first row of the empty table gets rowid 1.
        QCOMPARE(db.lastInsertRowId(), 1);
        SqlTable t;
        QVERIFY(db.getTable(QStringLiteral("select nummer, preis, beendet, kaufart, ende, auktion_type, region from item"), &t));
        QCOMPARE(t.value(0, 0), QStringLiteral("9223372036854775807"));
        QCOMPARE(t.value(0, 1).toDouble(), 12.5);
        QCOMPARE(t.value(0, 2), QStringLiteral("Y"));
        QCOMPARE(t.value(0, 3), QStringLiteral("N"));
        QCOMPARE(t.value(0, 4).toDouble(), 37820.5);
        // auktion_type reads back as empty text that is not NULL, while region, never set, is
        // NULL.
        QCOMPARE(t.value(0, 5), QString());
        QVERIFY(!t.isNull(0, 5));
        QVERIFY(t.isNull(0, 6));
        // SqlReal writes six decimals, so 37820.5 gives 37820.500000.
        QCOMPARE(SqlReal(-693593.0), QStringLiteral("-693593.000000"));
        QCOMPARE(SqlReal(37820.5), QStringLiteral("37820.500000"));
    }

    void oneStatementPerCall()
    {
        Database db;
        QCOMPARE(Schema::openDatabase(db, m_file, m_ui, langText), Schema::OpenResult::Ok);
        QVERIFY(db.exec(QStringLiteral("insert into kategorie (name) values ('a')")));
        // A text that smuggles a second statement is refused before anything runs.
        QVERIFY(!db.exec(QStringLiteral("insert into kategorie (name) values ('b');delete from kategorie;--')")));
        // A select followed by a drop is refused too. The read below shows that neither refused
        // text ran any part.
        QVERIFY(!db.exec(QStringLiteral("select 1; drop table item")));
        QCOMPARE(column(db, QStringLiteral("select name from kategorie")), QStringList{QStringLiteral("a")});
        // A trailing semicolon followed by spaces and a comment still counts as one statement and
        // runs. SqlQuote doubles the apostrophe.
        QVERIFY(db.exec(QStringLiteral("insert into kategorie (name) values ('%1');  -- done").arg(SqlQuote(QStringLiteral("O'Neil")))));
        QCOMPARE(column(db, QStringLiteral("select name from kategorie order by id")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("O'Neil")}));
    }

    // Bound values are converted by their column as literals are, and stay values whatever
    // they hold.
    void boundValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored"); // typeof:value
        QTest::newRow("real") << "preis" << "25.50" << "real|25.5";
        // Whole-number text bound into preis is stored as real 10.0, so the column's affinity
        // applies to bound text.
        QTest::newRow("whole real") << "preis" << "10" << "real|10.0";
        QTest::newRow("integer") << "menge" << "3" << "integer|3";
        QTest::newRow("text") << "bezeichnung" << "Leica M3" << "text|Leica M3";
        // Statement text inside a value is stored as given and never runs.
        QTest::newRow("statement in a value") << "bezeichnung" << "x');delete from item;--"
                                              << "text|x');delete from item;--";
        // Apostrophes in a bound value are kept as given, neither doubled nor undone.
        QTest::newRow("apostrophes") << "seller" << "o''neil's" << "text|o''neil's";
    }

    void boundValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        Database db;
        // ":memory:" gives a database with no file behind it.
        QVERIFY(db.open(QStringLiteral(":memory:")));
        Schema::create(db);
        QVERIFY(db.exec(QStringLiteral("insert into item (nummer, bezeichnung) values (1, 'a')")));
        QVERIFY(db.exec(QStringLiteral("insert into item (nummer, bezeichnung) values (2, 'b')")));
        // Only the column name is placed into the text. The new value and the nummer are bound.
        const QString sql = QStringLiteral("update item set %1 = ? where nummer = ?").arg(field);
        QVERIFY2(db.execBound(sql, {value, QStringLiteral("2")}), qPrintable(db.lastError()));
        QCOMPARE(column(db, QStringLiteral("select typeof(%1) || '|' || %1 from item where nummer = 2").arg(field)),
                 QStringList{stored});
        // Both rows remain and row 1 is unchanged, so nothing inside the value ran.
        QCOMPARE(column(db, QStringLiteral("select count(*) from item")), QStringList{QStringLiteral("2")});
        QCOMPARE(column(db, QStringLiteral("select bezeichnung from item where nummer = 1")), QStringList{QStringLiteral("a")});
    }

    // The compiled statement is kept for the same text, replaced for another, and given up
    // when the file closes, which leaves the file free for others.
    void boundStatementIsKeptAndReleased()
    {
        Database db;
        QVERIFY(db.open(m_file));
        // Errors passed with Errors::Report go to m_ui.
        db.setUserInterface(&m_ui);
        Schema::create(db);
        const QString add = QStringLiteral("insert into kategorie (name) values (?)");
        // Three runs of the same text inside one transaction.
        QVERIFY(db.begin());
        for (int i = 0; i < 3; ++i)
            QVERIFY(db.execBound(add, {QStringLiteral("k%1").arg(i)}));
        QVERIFY(db.commit());
        // A different text runs in between, and the next insert must still succeed.
        QVERIFY(db.execBound(QStringLiteral("delete from kategorie where name = ?"), {QStringLiteral("k1")}));
        QVERIFY(db.execBound(add, {QStringLiteral("k3")}));
        QCOMPARE(column(db, QStringLiteral("select name from kategorie order by id")),
                 (QStringList{QStringLiteral("k0"), QStringLiteral("k2"), QStringLiteral("k3")}));

        // Errors: the wrong number of values, a failing step, two statements; shown when asked.
        QVERIFY(!db.execBound(add, {}));
        // Too few or too many values fail, as do a missing table and two statements. None of these
        // reaches m_ui, because none asks to report.
        QVERIFY(!db.execBound(add, {QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(!db.execBound(QStringLiteral("insert into nowhere values (?)"), {QStringLiteral("x")}));
        QVERIFY(!db.execBound(QStringLiteral("insert into kategorie (name) values (?); delete from kategorie"),
                              {QStringLiteral("x")}));
        QVERIFY(m_ui.plain.isEmpty());
        // Inserting id 7 a second time breaks the primary key. With Errors::Report, the failure
        // reaches m_ui as one plain message.
        QVERIFY(db.execBound(QStringLiteral("insert into item (id) values (?)"), {QStringLiteral("7")}));
        QVERIFY(!db.execBound(QStringLiteral("insert into item (id) values (?)"), {QStringLiteral("7")},
                              Database::Errors::Report));
        QCOMPARE(m_ui.plain.size(), 1);
        // The failures leave the insert usable: the count becomes 4 (k0, k2, k3, k4).
        QVERIFY(db.execBound(add, {QStringLiteral("k4")}));
        QCOMPARE(column(db, QStringLiteral("select count(*) from kategorie")), QStringList{QStringLiteral("4")});

        // A second connection can drop the table only after this one has let go of the file.
        db.close();
        Database other;
        QVERIFY(other.open(m_file));
        QVERIFY(other.exec(QStringLiteral("drop table kategorie")));
    }

    void callbackStopsQuery()
    {
        Database db;
        QVERIFY(db.open(m_file));
        Schema::create(db);
        for (int i = 0; i < 5; ++i)
            QVERIFY(db.exec(QStringLiteral("insert into kategorie (name) values ('k%1')").arg(i)));
        int seen = 0;
        // Returning true from the callback ends the query at the third of five rows, and exec
        // still reports success.
        QVERIFY(db.exec(QStringLiteral("select name from kategorie"), [&](const SqlRow &) { return ++seen == 3; }));
        QCOMPARE(seen, 3);
    }

    void errorsReportedOnlyWhenAsked()
    {
        Database db;
        QVERIFY(db.open(m_file));
        db.setUserInterface(&m_ui);
        // Without a UI request, the failure only shows in the return value.
        QVERIFY(!db.exec(QStringLiteral("select nope from nowhere")));
        QVERIFY(m_ui.plain.isEmpty());
        // execReport shows SQLite's text, which must contain "no such".
        QVERIFY(!db.execReport(QStringLiteral("select nope from nowhere")));
        QCOMPARE(m_ui.plain.size(), 1);
        QVERIFY2(m_ui.plain.first().contains(QStringLiteral("no such")), qPrintable(m_ui.plain.first()));
    }

    // SqlQuote must double every apostrophe and leave everything else alone. Empty input gives
    // empty output.
    void sqlQuote_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("none") << QStringLiteral("Nikon") << QStringLiteral("Nikon");
        QTest::newRow("one") << QStringLiteral("O'Neil") << QStringLiteral("O''Neil");
        QTest::newRow("doubled") << QStringLiteral("''") << QStringLiteral("''''");
    }
    void sqlQuote()
    {
        QFETCH(QString, in);
        // QTEST compares the result with this row's "out" column.
        QTEST(SqlQuote(in), "out");
    }

private:
    // Writes a file with one table in the older layout and one row in it, so that openDatabase
    // asks to convert it. A failing QVERIFY here returns only from this helper.
    void makeOldDatabase(bool oldItems)
    {
        Database db;
        QVERIFY(db.open(m_file));
        Schema::create(db);
        if (oldItems) {
            QVERIFY(db.exec(QStringLiteral("drop table item")));
            QVERIFY(db.exec(QString::fromLatin1(kOldItemTable)));
            QVERIFY(db.exec(QStringLiteral("insert into item (id, nummer) values (1, 77)")));
        } else {
            QVERIFY(db.exec(QStringLiteral("drop table produkt")));
            QVERIFY(db.exec(QString::fromLatin1(kOldProductTable)));
            QVERIFY(db.exec(QStringLiteral("insert into produkt values (1, 'p', 1, NULL)")));
        }
    }

    // Owns the temporary folder, which is replaced in init().
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Records questions with their flags and plain messages; answer decides every reply.
    RecordingUi m_ui;
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
