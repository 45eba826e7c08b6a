#include "core/store/schema.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"
#include "core/store/sqlite2migration.h"
#include "core/store/sqlite2reader.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace bidlark::Schema {

namespace {

const char *const kCreateItem =
    "create table item (id INTEGER PRIMARY KEY, nummer int, bezeichnung varchar(255), waehrung char(10), "
    "preis double, startpreis double, start_menge int, menge int, anz_gebote int, beendet char(1), "
    "kaufart char(1),beginn double, ende double, produkt_id int, insert_date double, last_update double, "
    "auktion_type int, seller char(80), reserve_price char(1),region, bodytext, bemerkung, reserved_01, "
    "reserved_02, reserved_03, reserved_04, reserved_05, reserved_06, reserved_07, reserved_08, "
    "reserved_09, reserved_10)";
const char *const kCreateKategorie = "create table kategorie (id INTEGER PRIMARY KEY, name char(80))";
const char *const kCreateProdukt =
    "create table produkt (id INTEGER PRIMARY KEY, name char(80), kat_id int, url char(255), min_preis, "
    "avg_preis, alarm_on, alarm_value, alarm_type, alarm_time, von_preis, bis_preis)";
const char *const kCreateEbayurls = "create table ebayurls (country, shortcountry, ebayurl, itemurl, sellerurl)";

// Runs the statements in order inside the transaction the first one opens; on the first
// failure shows SQLite's text, rolls back and reports failure.
bool runConversion(Database &db, UserInterface &ui, const QStringList &statements)
{
    for (const QString &sql : statements) {
        if (!db.exec(sql)) {
            ui.showPlainMessage(db.lastError());
            db.exec(QStringLiteral("rollback"));
            return false;
        }
    }
    return true;
}

bool probe(Database &db, const QString &sql)
{
    return db.exec(sql);
}

bool convertSqlite2(const QString &fileName, UserInterface &ui, const std::function<QString(int)> &text)
{
    const auto t = [&](int id) { return text ? text(id) : QString(); };
    const QString file = QDir::toNativeSeparators(fileName);
    const QString question = FormatText(
        t(TextId::Sqlite2Question), {file, QDir::toNativeSeparators(Sqlite2Migration::backupFileName(fileName))});
    if (ui.showMessageBox(question, t(TextId::CaptionQuestion), MbQuestion) != IdYes)
        return false;
    const Sqlite2Migration::Result r = Sqlite2Migration::migrateInPlace(fileName, nullptr);
    if (r.ok())
        return true;
    const QString message =
        r.status == Sqlite2Migration::Status::UnfinishedChange
            ? FormatText(t(TextId::Sqlite2Unfinished),
                         {file, QDir::toNativeSeparators(Sqlite2Migration::journalFileName(fileName))})
            : FormatText(t(TextId::Sqlite2Failed), {file, r.detail});
    ui.showMessageBox(message, t(TextId::CaptionError), MbError);
    return false;
}

} // namespace

QString usHomeUrl() { return QStringLiteral("http://www.ebay.com/"); }
QString germanHomeUrl() { return QStringLiteral("http://www.ebay.de/"); }
QString usItemUrl() { return QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item="); }
QString germanItemUrl() { return QStringLiteral("http://cgi.ebay.de/ws/eBayISAPI.dll?ViewItem&item="); }
QString sellerUrl() { return QStringLiteral("http://cgi6.ebay.com/aw-cgi/eBayISAPI.dll?ViewSellersOtherItems&userid="); }

void create(Database &db)
{
    const QStringList statements = {
        QString::fromLatin1(kCreateItem),
        QString::fromLatin1(kCreateKategorie),
        QString::fromLatin1(kCreateProdukt),
        QString::fromLatin1(kCreateEbayurls),
        QStringLiteral("create index xkat_id on produkt(kat_id)"),
        QStringLiteral("create index xprodukt_id on item (produkt_id)"),
        QStringLiteral("create index xende on item (ende)"),
        QStringLiteral("create index xnummer on item (nummer)"),
        QStringLiteral("insert into ebayurls (country, shortcountry, ebayurl, itemurl, sellerurl) values "
                       "('USA', '', '%1', '%2', '%3')")
            .arg(usHomeUrl(), usItemUrl(), sellerUrl()),
        QStringLiteral("insert into ebayurls (country, shortcountry, ebayurl, itemurl, sellerurl) values "
                       "('Deutschland', 'de', '%1', '%2', '%3')")
            .arg(germanHomeUrl(), germanItemUrl(), sellerUrl()),
    };
    for (const QString &sql : statements)
        db.exec(sql);
}

void repairUrlPrefixes(Database &db)
{
    SqlTable t;
    if (!db.getTable(QStringLiteral("select ebayurl from ebayurls where country = 'USA'"), &t) || t.rowCount() < 1)
        return;
    // A row set to an https address is whole already, like one with http.
    if (t.value(0, 0).contains(QLatin1String("://")))
        return;
    db.exec(QStringLiteral("update ebayurls set ebayurl = 'http://' || ebayurl where ebayurl not like '%://%'"));
    db.exec(QStringLiteral("update ebayurls set itemurl = 'http://' || itemurl where itemurl not like '%://%'"));
    db.exec(QStringLiteral("update ebayurls set sellerurl = 'http://' || sellerurl where sellerurl not like '%://%'"));
}

bool checkItemTable(Database &db, UserInterface &ui, const QString &question, const QString &caption)
{
    if (probe(db, QStringLiteral("select reserve_price from item where id = 1")))
        return true;
    if (ui.showMessageBox(question, caption, MbQuestion) != IdYes)
        return false;
    return runConversion(db, ui, {
        QStringLiteral("begin"),
        QStringLiteral("create table tmp (id INTEGER PRIMARY KEY, nummer int, bezeichnung varchar(255), waehrung char(10), "
                       "preis double, startpreis double, start_menge int, menge int, anz_gebote int, beendet char(1), "
                       "kaufart char(1),beginn double, ende double, produkt_id int, insert_date double, last_update double, "
                       "auktion_type int, seller char(80))"),
        QStringLiteral("insert into tmp  select * from item"),
        QStringLiteral("drop table item"),
        QStringLiteral("create table item (id INTEGER PRIMARY KEY, nummer int, bezeichnung varchar(255), waehrung char(10), "
                       "preis double, startpreis double, start_menge int, menge int, anz_gebote int, beendet char(1), "
                       "kaufart char(1), beginn double, ende double, produkt_id int, insert_date double, last_update double, "
                       "auktion_type int, seller char(80), reserve_price char(1), region, bodytext, bemerkung, reserved_01, "
                       "reserved_02, reserved_03, reserved_04, reserved_05, reserved_06, reserved_07, reserved_08, "
                       "reserved_09, reserved_10)"),
        QStringLiteral("insert into item (id , nummer, bezeichnung , waehrung, preis, startpreis, start_menge, menge, "
                       "anz_gebote, beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, auktion_type, "
                       "seller) select id , nummer, bezeichnung , waehrung, preis, startpreis, start_menge, menge, "
                       "anz_gebote, beendet, kaufart,beginn, ende, produkt_id, insert_date, last_update, auktion_type, "
                       "seller from tmp"),
        QStringLiteral("drop table tmp"),
        QStringLiteral("create index xnummer on item (nummer)"),
        QStringLiteral("create index xprodukt_id on item (produkt_id)"),
        QStringLiteral("create index xende on item (ende)"),
        QStringLiteral("commit"),
    });
}

bool checkProductTable(Database &db, UserInterface &ui, const QString &question, const QString &caption)
{
    if (probe(db, QStringLiteral("select alarm_on from produkt where id = 1")))
        return true;
    if (ui.showMessageBox(question, caption, MbQuestion) != IdYes)
        return false;
    return runConversion(db, ui, {
        QStringLiteral("begin"),
        QStringLiteral("create table tmp (id INTEGER PRIMARY KEY, name char(80), kat_id int, url char(255))"),
        QStringLiteral("insert into tmp  select * from produkt"),
        QStringLiteral("drop table produkt"),
        QString::fromLatin1(kCreateProdukt),
        QStringLiteral("insert into produkt (id, name, kat_id, url) select id, name, kat_id, url from tmp"),
        QStringLiteral("drop table tmp"),
        QStringLiteral("create index xkat_id on produkt(kat_id)"),
        QStringLiteral("commit"),
    });
}

void ensureIndexes(Database &db)
{
    // The list reads a product's items by end time: without this it sorts all of them.
    db.exec(QStringLiteral("create index if not exists xprodukt_ende on item (produkt_id, ende)"));
    // The update run selects the open items: a small index holding only those rows (in table
    // order, so the run still meets them in the order it always did) spares reading the table.
    db.exec(QStringLiteral("create index if not exists xoffen on item (id, nummer, ende) where beendet = 'N'"));
    // The price-alarm check (at start-up and once a minute) starts from the products with an
    // alarm; without this it read every item of the table first.
    db.exec(QStringLiteral("create index if not exists xalarm on produkt (alarm_on)"));
    // The end warning asks every ten seconds for the watched items about to end, and the
    // watched list for those that end after a given day; through the index of all end times
    // both read nearly every item of the table (seconds for a million items). This one holds
    // only the watched items, in the same order of their end.
    db.exec(QStringLiteral("create index if not exists xbeobachtet on item (ende) "
                           "where reserved_02 = 'Y' or reserved_02 = 'N'"));
}

OpenResult openDatabase(Database &db, const QString &fileName, UserInterface &ui,
                        const std::function<QString(int)> &text)
{
    // SQLite 3 cannot open a file of the earlier program's SQLite 2 format: it is converted
    // first, or the program ends as after a refused upgrade.
    if (Sqlite2Reader::isSqlite2File(fileName) && !convertSqlite2(fileName, ui, text))
        return OpenResult::CheckFailed;
    // A file of 0 bytes (left by a copy that failed, or made by touch) holds no database yet:
    // it gets the schema as a missing file does.
    const QFileInfo info(fileName);
    const bool isNew = !info.exists() || (info.isFile() && info.size() == 0);
    if (!db.open(fileName))
        return OpenResult::CannotOpen;
    db.setUserInterface(&ui);
    if (isNew)
        create(db);
    repairUrlPrefixes(db);
    const QString question = text ? text(TextId::DatabaseOldLayout) : QString();
    const QString caption = text ? text(TextId::CaptionQuestion) : QString();
    // Both checks run even when the first one fails, as the program always did; either failure
    // ends the program.
    const bool itemsOk = checkItemTable(db, ui, question, caption);
    const bool productsOk = checkProductTable(db, ui, question, caption);
    if (!itemsOk || !productsOk)
        return OpenResult::CheckFailed;
    ensureIndexes(db);
    return OpenResult::Ok;
}

} // namespace bidlark::Schema

namespace bidlark {

bool IsItemStored(Database &db, qint64 number)
{
    bool found = false;
    db.exec(QStringLiteral("select nummer from item where nummer = %1").arg(number), [&](const SqlRow &) {
        found = true;
        return true;
    });
    return found;
}

} // namespace bidlark
