/*
 * Gives the store tests a throwaway database: open() makes a new temporary folder, opens a
 * database file in it and builds the schema, and every other member needs it to have been called
 * first. The category, product and item helpers insert rows with SQL built by string substitution,
 * quoting text with SqlQuote and reals with SqlReal, and return the connection's last inserted row
 * id. column and count read results back so tests can check what the code under test wrote.
 * testText stands in for the program's language texts.
 */
#pragma once

// A small database for the store tests: categories, products and items written directly, and
// look-ups to check what the code under test wrote.

#include "core/store/database.h"
#include "core/store/schema.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct StoreFixture
{
    // Held by pointer so open() can swap in a fresh folder; destroying the old QTemporaryDir
    // removes it with its files. Declared before db, so db is destroyed first and the file is
    // closed before its folder goes.
    std::unique_ptr<QTemporaryDir> dir;
    bidlark::Database db;

    // (Re)opens a new empty database in a new folder.
    bool open()
    {
        // Closing first releases the old file before replacing dir deletes the folder that holds
        // it.
        db.close();
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid() || !db.open(dir->filePath(QStringLiteral("bidlark.db"))))
            return false;
        // With synchronous off, SQLite skips syncing to disk, which a test database thrown away
        // afterwards does not need.
        db.exec(QStringLiteral("pragma synchronous = off"));
        bidlark::Schema::create(db);
        return true;
    }

    qint64 category(const QString &name)
    {
        // The exec result is not checked, so if the insert fails the returned id is whatever row
        // id the connection recorded last.
        db.exec(QStringLiteral("insert into kategorie (name) values ('%1')").arg(bidlark::SqlQuote(name)));
        return db.lastInsertRowId();
    }

    qint64 product(const QString &name, qint64 categoryId, const QString &url = QString())
    {
        // A null url becomes SQL NULL, while an empty but non-null one becomes '', a real value;
        // the bookmark test relies on that difference.
        const QString urlValue = url.isNull() ? QStringLiteral("NULL")
                                              : QLatin1Char('\'') + bidlark::SqlQuote(url) + QLatin1Char('\'');
        db.exec(QStringLiteral("insert into produkt (name, kat_id, url) values ('%1', %2, %3)")
                    .arg(bidlark::SqlQuote(name))
                    .arg(categoryId)
                    .arg(urlValue));
        return db.lastInsertRowId();
    }

    // Defaults for every column the item insert fills, so a test sets only the fields it checks.
    struct Item
    {
        qint64 nummer = 0;
        QString title = QStringLiteral("Item");
        double price = 10;
        double startPrice = 10;
        QString ended = QStringLiteral("N");
        // The insert also writes beginn as ende minus seven, so the default 45000 gives beginn
        // 44993.
        double ende = 45000; // day number, UTC
        int auctionType = 0;
        QString seller = QStringLiteral("hans");
        QString region = QStringLiteral("Bayern");
        QString country = QStringLiteral("Germany");
        int bids = 1;
        int quantity = 1;
        QString currency = QStringLiteral("EUR");
    };

    qint64 item(qint64 productId, const Item &i)
    {
        // One quantity fills both start_menge and menge; kaufart and reserve_price are fixed 'N';
        // insert_date and last_update are fixed day numbers; country goes into reserved_01 and
        // region into region.
        db.exec(QStringLiteral(
                    "insert into item (nummer, bezeichnung, waehrung, preis, startpreis, start_menge, menge, "
                    "anz_gebote, beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, "
                    "auktion_type, seller, reserve_price, reserved_01, region) values (%1, '%2', '%3', %4, %5, "
                    "%6, %7, %8, '%9', 'N', %10, %11, %12, 44000.5, 44001.25, %13, '%14', 'N', '%15', '%16')")
                    .arg(i.nummer)
                    .arg(bidlark::SqlQuote(i.title), bidlark::SqlQuote(i.currency))
                    .arg(bidlark::SqlReal(i.price), bidlark::SqlReal(i.startPrice))
                    .arg(i.quantity)
                    .arg(i.quantity)
                    .arg(i.bids)
                    .arg(i.ended)
                    .arg(bidlark::SqlReal(i.ende - 7), bidlark::SqlReal(i.ende))
                    .arg(productId)
                    .arg(i.auctionType)
                    .arg(bidlark::SqlQuote(i.seller), bidlark::SqlQuote(i.country), bidlark::SqlQuote(i.region)));
        return db.lastInsertRowId();
    }

    qint64 item(qint64 productId, qint64 nummer)
    {
        Item i;
        i.nummer = nummer;
        return item(productId, i);
    }

    // Collects the first column of every row as text, with NULL written as "<NULL>" so it cannot
    // be mistaken for an empty string.
    QStringList column(const QString &sql)
    {
        QStringList out;
        db.exec(sql, [&](const bidlark::SqlRow &row) {
            out << (row.isNull(0) ? QStringLiteral("<NULL>") : row.text(0));
            return false;
        });
        return out;
    }

    // "-1" is passed to scalar as the default value, which no row count can equal.
    qint64 count(const QString &sql) { return db.scalar(sql, QStringLiteral("-1")).toLongLong(); }
};

// Language texts for tests: formats where the code fills them, the id elsewhere.
inline QString testText(int id)
{
    // Ids the code fills in get printf-style formats, so a test can compare the finished sentence:
    // 1054 with "Nikon" and 3 gives "Delete product Nikon with 3 items?". Any other id gives "text
    // <id>", such as "text 4150" for the empty-name error.
    switch (id) {
    case 1054:
        return QStringLiteral("Delete product %s with %d items?");
    case 1055:
        return QStringLiteral("Delete category %s with %d items?");
    case 1056:
        return QStringLiteral("Item %s not found");
    case 1057:
        return QStringLiteral("Delete item %s?");
    case 1133:
        return QStringLiteral("Delete %d items?");
    case 1120:
        return QStringLiteral(" not found");
    case 1221:
        return QStringLiteral("%d d %d h %d m");
    case 1220:
        return QStringLiteral("Alarms");
    case 1269:
        return QStringLiteral("Watched");
    default:
        return QStringLiteral("text %1").arg(id);
    }
}
