// ParseItemPage on any bytes, and its record through the insert statement into an in-memory
// database: a record adds exactly one row, stores the title as text, and changes nothing else;
// a record the statement refuses changes nothing at all. The update run's refresh of the same
// record changes no row of another item number, and its bound form gives the same rows. The
// reader of the layouts gives the same reading of the lines as far as the record needs as of
// all lines.
#include "core/ebay/itempagelayouts.h"
#include "core/ebay/itempageparser.h"
#include "core/store/database.h"
#include "core/store/itemstatements.h"
#include "core/store/schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace bidlark;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

Database &database()
{
    static Database *db = [] {
        auto *d = new Database;
        check(d->open(QStringLiteral(":memory:")));
        Schema::create(*d);
        check(d->exec(QStringLiteral("insert into kategorie (name) values ('Music')")));
        check(d->exec(QStringLiteral("insert into produkt (name, kat_id) values ('Guitars', 1)")));
        check(d->exec(QStringLiteral("insert into item (nummer, bezeichnung, preis) values (2143, 'Old', 1.5)")));
        return d;
    }();
    return *db;
}

QString snapshotWhere(Database &db, const QString &itemCondition)
{
    QString all;
    const QString queries[] = {
        QStringLiteral("select * from item where %1 order by id").arg(itemCondition),
        QStringLiteral("select * from produkt order by id"),
        QStringLiteral("select * from kategorie order by id"),
        QStringLiteral("select * from ebayurls order by rowid"),
        QStringLiteral("select type, name, sql from sqlite_master order by name"),
    };
    for (const QString &q : queries) {
        check(db.exec(q, [&](const SqlRow &row) {
            for (int i = 0; i < row.count; ++i)
                all += (row.isNull(i) ? QStringLiteral("<NULL>") : row.text(i)) + QLatin1Char('|');
            all += QLatin1Char('\n');
            return false;
        }));
    }
    return all;
}

QString snapshot(Database &db, qint64 exceptId)
{
    return snapshotWhere(db, QStringLiteral("id <> %1").arg(exceptId));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ItemPageReading asNeeded = ReadItemPageAnyLayoutBytes(bytes);
    const ItemPageReading whole = ReadItemPageAnyLayoutBytes(bytes, QByteArray(), QUrl(), LinesToRead::All);
    check(asNeeded.layout == whole.layout && asNeeded.result.status == whole.result.status &&
          asNeeded.result.toText() == whole.result.toText() && asNeeded.result.error == whole.result.error);

    const ItemPageResult r = ParseItemPageBytes(bytes);
    if (r.isParseError()) {
        check(!r.error.isEmpty());
        return 0;
    }
    const QString text = r.toText();
    const ItemPageResult back = ItemPageResult::fromText(text);
    check(back.status == r.status);
    if (!r.isItem())
        return 0;
    check(back.item.fields == r.item.fields);

    // Each input works inside a transaction that is rolled back, so every input meets the
    // same database.
    Database &db = database();
    const QString before = snapshot(db, -1);
    const int count = db.scalar(QStringLiteral("select count(*) from item")).toInt();
    check(db.begin());
    if (!db.exec(ItemStatements::insert(r.item, 1, 37900.0))) {
        check(snapshot(db, -1) == before);
        check(db.rollback());
        return 0;
    }
    const qint64 id = db.lastInsertRowId();
    check(db.scalar(QStringLiteral("select count(*) from item")).toInt() == count + 1);
    check(snapshot(db, id) == before);
    QString title = ItemStatements::sqlReadyText(r.item[ParsedItem::Title]);
    title.replace(QStringLiteral("''"), QStringLiteral("'"));
    check(db.scalar(QStringLiteral("select bezeichnung from item where id = %1").arg(id)) == title);

    // The update run's statement for the same record touches the rows of its item number alone.
    const QString otherNumbers = QStringLiteral("nummer is not (select nummer from item where id = %1)").arg(id);
    const QString others = snapshotWhere(db, otherNumbers);
    check(db.exec(QStringLiteral("savepoint refresh")));
    const bool refreshed = db.exec(ItemStatements::refresh(r.item, 37901.0));
    if (refreshed)
        check(db.changes() >= 1);
    check(db.scalar(QStringLiteral("select count(*) from item")).toInt() == count + 1);
    check(snapshotWhere(db, otherNumbers) == others);

    // The run's bound form of the same refresh leaves the very same rows.
    QStringList values;
    if (ItemStatements::refreshValues(r.item, 37901.0, &values)) {
        const QString afterText = snapshot(db, -1);
        check(db.exec(QStringLiteral("rollback to refresh")));
        check(db.execBound(ItemStatements::refreshBoundSql(), values) == refreshed);
        check(snapshot(db, -1) == afterText);
    }

    check(db.rollback());
    check(snapshot(db, -1) == before);
    return 0;
}
