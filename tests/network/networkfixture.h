#pragma once

#include "core/store/database.h"
#include "core/store/schema.h"
#include "support/fakesite.h"
#include "support/recordingui.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A fresh database whose US site row points at a fake site on 127.0.0.1.
struct NetworkFixture
{
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<bidlark::Database> db;
    std::unique_ptr<FakeSite> site;
    RecordingUi ui;

    bool setUp()
    {
        dir = std::make_unique<QTemporaryDir>();
        db = std::make_unique<bidlark::Database>();
        site = std::make_unique<FakeSite>();
        if (!dir->isValid() || !db->open(dir->filePath(QStringLiteral("bidlark.db"))) || !site->start())
            return false;
        db->setUserInterface(&ui);
        bidlark::Schema::create(*db);
        return db->exec(QStringLiteral("update ebayurls set itemurl = '%1' where country = 'USA'")
                            .arg(bidlark::SqlQuote(site->itemPrefix())));
    }

    void tearDown()
    {
        db.reset();
        site.reset();
        dir.reset();
        ui.clear();
    }

    static QString langText(int id) { return QStringLiteral("T%1").arg(id); }

    // An open item with an old price, filed under product 1.
    bool addItem(const QString &number, const QString &ended = QStringLiteral("N"), double price = 1.0,
                 qint64 product = 1)
    {
        return db->exec(QStringLiteral("insert into item (nummer, bezeichnung, preis, menge, anz_gebote, beendet, "
                                       "ende, produkt_id) values (%1, 'old', %2, 1, 0, '%3', 37000.0, %4)")
                            .arg(number, bidlark::SqlReal(price), ended)
                            .arg(product));
    }

    QString field(const QString &number, const QString &column)
    {
        return db->scalar(QStringLiteral("select %1 from item where nummer = %2").arg(column, number),
                          QStringLiteral("<none>"));
    }

    int itemCount() { return db->scalar(QStringLiteral("select count(*) from item")).toInt(); }

    // Serves an item page for number with the given price.
    FakeItem serveItem(const QString &number, const QString &price = QStringLiteral("25.50"), int bids = 3)
    {
        FakeItem item;
        item.number = number;
        item.price = price;
        item.bids = bids;
        site->setItem(item);
        return item;
    }
};

// Waits for a condition while the event loop runs; false when it does not come true in time.
template <typename F>
bool waitFor(F condition, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(1);
    }
    return true;
}
