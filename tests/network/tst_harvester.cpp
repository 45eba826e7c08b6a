/*
 * Tests the Harvester against a local fake site and a test database, covering both its address and
 * page helpers and whole harvests. Each test gets a fresh fixture, web client and Harvester from
 * init. cleanup destroys them in reverse order and then tears the fixture down. A harvest runs
 * through the harvest helper, which waits for exactly one finished signal and returns the recorded
 * end. Pages are registered on the fake site before a harvest starts. Afterwards the tests inspect
 * the site's request log, the item table, the harvester's totals and the messages collected by the
 * fixture's UI.
 */
#include "core/ebay/harvester.h"
#include "core/ebay/webclient.h"
#include "networkfixture.h"

#include <QSignalSpy>

using namespace bidlark;

// Makes HarvestEnd usable inside QVariant, which QSignalSpy and QCOMPARE need when a signal or
// comparison carries that type.
Q_DECLARE_METATYPE(bidlark::HarvestEnd)

class TestHarvester : public QObject
{
    Q_OBJECT

    NetworkFixture f;
    // Recreated by init for every test. The harvester is built from *client, so cleanup resets the
    // harvester before this client.
    std::unique_ptr<WebClient> client;
    std::unique_ptr<Harvester> harvester;

    // Starts a harvest and spins the event loop until finished has fired once or the 15000 timeout
    // runs out, then returns the end the harvester recorded. The spy exists before start is
    // called, so a finished emitted during start, as with an empty list, is still counted.
    HarvestEnd harvest(const QList<HarvestBookmark> &bookmarks)
    {
        QSignalSpy finished(harvester.get(), &Harvester::finished);
        // QVERIFY and QTRY_COMPARE return from the enclosing function on failure, and that
        // function must return void. Wrapping each one in an immediately called lambda lets them
        // be used in a function that returns HarvestEnd. A failed check still fails the test, but
        // execution goes on to lastEnd.
        [&] { QVERIFY(harvester->start(bookmarks)); }();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000); }();
        return harvester->lastEnd();
    }

    // For example, query "q=bike" gives base + "/search.dll?q=bike". The request log holds only
    // the path part, which is what serveList registers.
    QString search(const QByteArray &query) const { return f.site->base() + QString::fromLatin1("/search.dll?" + query); }

    // A list page at path with the given numbers; each is also served as an item page.
    void serveList(const QByteArray &path, const QStringList &numbers, bool amp = false)
    {
        f.site->setPage(path, FakePages::resultList(numbers, amp));
        for (const QString &n : numbers)
            f.serveItem(n);
    }

    // Counts logged requests whose path contains part anywhere, so "q=d1" also matches
    // "q=d1&skip=50". A path requested twice counts twice.
    int requestsFor(const QByteArray &part) const
    {
        int n = 0;
        for (const QByteArray &p : f.site->requestedPaths())
            n += p.contains(part) ? 1 : 0;
        return n;
    }

    // Harvests pass the product as the bookmark's second value, so {search("q=bike"), 1} fills
    // product 1 and is counted here.
    int storedIn(qint64 product)
    {
        return f.db->scalar(QStringLiteral("select count(*) from item where produkt_id = %1").arg(product)).toInt();
    }

private slots:
    // The download prefix points item requests at the fake site. The fixture's text function
    // produces the strings the tests compare, such as "T1067".
    void init()
    {
        QVERIFY(f.setUp());
        client = std::make_unique<WebClient>();
        harvester = std::make_unique<Harvester>(*f.db, f.ui, *client);
        harvester->setTextFunction(&NetworkFixture::langText);
        harvester->setDownloadPrefix(f.site->itemPrefix());
    }

    // Reverse of init: the harvester goes before the client it was built on, and both go before
    // the fixture's database and site.
    void cleanup()
    {
        harvester.reset();
        client.reset();
        f.tearDown();
    }

    // GetRecordsPerPage gives 50 when the key is absent or zero and reads at most six digits, so
    // 1234567 gives 123456. The flag is false only when the key is present with no digits after
    // it.
    void recordsPerPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("ok");
        QTest::newRow("no key") << "http://s/search.dll?q=a" << 50 << true;
        QTest::newRow("100") << "http://s/search.dll?q=a&maxRecordsPerPage=100&x=1" << 100 << true;
        QTest::newRow("at the end") << "http://s/search.dll?q=a&maxRecordsPerPage=25" << 25 << true;
        QTest::newRow("six digits at most") << "http://s/search.dll?a&maxRecordsPerPage=1234567" << 123456 << true;
        QTest::newRow("zero counts as 50") << "http://s/search.dll?a&maxRecordsPerPage=0" << 50 << true;
        QTest::newRow("no digits") << "http://s/search.dll?a&maxRecordsPerPage=all" << 50 << false;
        QTest::newRow("empty value at the end") << "http://s/search.dll?a&maxRecordsPerPage=" << 50 << false;
    }

    void recordsPerPage()
    {
        QFETCH(QString, address);
        QFETCH(int, size);
        QFETCH(bool, ok);
        // read starts as the opposite of the expected flag, so the test proves the function writes
        // it rather than leaving it untouched.
        bool read = !ok;
        QCOMPARE(GetRecordsPerPage(address, &read), size);
        QCOMPARE(read, ok);
    }

    // SetSkip removes every skip key, including an empty one, and appends a single &skip=count at
    // the end. In the last row, taking out "&skip=1" from "&sk&skip=1ip=2" joins "&sk" and "ip=2"
    // into "&skip=2". That key must go as well, so removal repeats until none is left.
    void setSkip_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("result");
        QTest::newRow("appended") << "http://s/search.dll?q=a" << 50 << "http://s/search.dll?q=a&skip=50";
        QTest::newRow("replaced at the end") << "http://s/search.dll?q=a&skip=50" << 100
                                             << "http://s/search.dll?q=a&skip=100";
        // The old key goes from where it stood, and the new one lands after sort=2.
        QTest::newRow("replaced in the middle, moved to the end")
            << "http://s/search.dll?q=a&skip=150&sort=2" << 50 << "http://s/search.dll?q=a&sort=2&skip=50";
        QTest::newRow("key without digits") << "http://s/search.dll?q=a&skip=&x=1" << 50
                                            << "http://s/search.dll?q=a&x=1&skip=50";
        QTest::newRow("every key goes")
            << "http://s/search.dll?q=a&skip=1&x=1&skip=2" << 50 << "http://s/search.dll?q=a&x=1&skip=50";
        QTest::newRow("a key that taking out another joins")
            << "http://s/search.dll?q=a&sk&skip=1ip=2&x=1" << 50 << "http://s/search.dll?q=a&x=1&skip=50";
    }

    void setSkip()
    {
        QFETCH(QString, address);
        QFETCH(int, count);
        QFETCH(QString, result);
        SetSkip(address, count);
        QCOMPARE(address, result);
    }

    // Number text is kept as written, so "007" and "7" are different entries. Each number appears
    // once, in first-seen order. Zero, non-digits and values beyond 64 bits are dropped. "&amp;"
    // is undone at any depth, and CR LF pairs are removed before matching.
    void collectItemNumbers_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("plain links") << QString::fromLatin1(FakePages::resultList({"11", "22", "33"}))
                                     << QStringList{"11", "22", "33"};
        QTest::newRow("entity ampersands") << QString::fromLatin1(FakePages::resultList({"11", "22"}, true))
                                           << QStringList{"11", "22"};
        QTest::newRow("double entity") << "<a href=\"x?ViewItem&amp;amp;item=77\">" << QStringList{"77"};
        QTest::newRow("repeated numbers once, first order")
            << "&item=5 &item=6 &item=5 &item=7 &item=6" << QStringList{"5", "6", "7"};
        QTest::newRow("zero and no digits are dropped") << "&item=0 &item=abc &item=8" << QStringList{"8"};
        // Removing the CR LF pair joins 12 and 34 into one number.
        QTest::newRow("line break pair inside a link") << "&item=12\r\n34&x" << QStringList{"1234"};
        QTest::newRow("nothing") << "<html>no results</html>" << QStringList{};
        QTest::newRow("too long for 64 bits") << "&item=99999999999999999999 &item=9" << QStringList{"9"};
        QTest::newRow("triple entity") << "x?ViewItem&amp;amp;amp;item=78&amp;amp;amp;c=1" << QStringList{"78"};
        QTest::newRow("entity after an ampersand") << "&&amp;amp;item=9" << QStringList{"9"};
        // Entities are resolved before the pairs are removed, so "&am\r\np;" only becomes "&amp;"
        // afterwards, and the "&amp;item=5" it forms is not read.
        QTest::newRow("entity split by a line break pair stays one")
            << "&am\r\np;item=5 &item=6" << QStringList{"6"};
        QTest::newRow("entity that spells an entity") << "&amp;amp;item=3&amp;item=4" << QStringList{"3", "4"};
        QTest::newRow("leading zeros are another text") << "&item=007 &item=7 &item=007" << QStringList{"007", "7"};
        // An /itm/ number ends at ?, a quote or >, as these two links show.
        QTest::newRow("today's item addresses") << "<li class=s-item><a href=\"https://www.ebay.com/itm/266123456789?_skw=x\">"
                                                   "<li class=s-card><a href=https://www.ebay.com/itm/155512345678>"
                                                << QStringList{"266123456789", "155512345678"};
        QTest::newRow("today's addresses with a title") << "<a href=\"/itm/Nikon-F3-HP/250254578548\">"
                                                        << QStringList{"250254578548"};
        QTest::newRow("both kinds in page order, once each")
            << "&item=5 /itm/6?x /itm/5\" &item=6 /itm/7#a" << QStringList{"5", "6", "7"};
        // Only 8 counts. An empty segment, letters, or digits followed by letters give nothing,
        // and so does /itm/x/y/9, unlike the single title segment in the row above.
        QTest::newRow("no number after /itm/") << "/itm/ /itm/abc /itm/12abc /itm/x/y/9 /itm/8" << QStringList{"8"};
        // "&item=" takes 6 of the 32 characters, leaving room for 26 digits: 24 zeros and "12".
        // The value 12 is nonzero, so the digit text is kept as cut.
        QTest::newRow("digits end 32 characters after the key")
            << "&item=00000000000000000000000012345" << QStringList{"00000000000000000000000012"};
    }

    // The one-pass reading gives what the literal rules give (replace "&amp;" until none is
    // left, drop the line break pairs, cut each link at the next occurrence), on pages made of
    // the characters those rules look at.
    void collectItemNumbersMatchesTheLiteralRules()
    {
        // Reference reading for the comparison below. Repeated replacement is needed because one
        // pass over "&amp;amp;" would leave "&amp;".
        const auto literal = [](QString page) {
            while (page.contains(QLatin1String("&amp;")))
                page.replace(QLatin1String("&amp;"), QLatin1String("&"));
            page.remove(QLatin1String("\r\n"));
            QStringList numbers;
            qsizetype at = page.indexOf(QLatin1String("&item="));
            while (at >= 0) {
                const QString chunk = page.mid(at, 32);
                // chunk always starts with "&item=", so eq is 5 and the digits begin at index 6.
                const qsizetype eq = chunk.indexOf(QLatin1Char('='));
                qsizetype end = eq + 1;
                while (end < chunk.size() && chunk.at(end).isDigit())
                    ++end;
                const QString digits = chunk.mid(eq + 1, end - eq - 1);
                bool ok = false;
                // toLongLong fails on an empty string or a value outside qint64, so such keys add
                // nothing. "0" parses, but the n != 0 test drops it.
                const qint64 n = digits.toLongLong(&ok);
                if (ok && n != 0 && !numbers.contains(digits))
                    numbers << digits;
                // Cuts up to the key's "=" so the next search starts past this key.
                page = page.mid(at + 5);
                at = page.indexOf(QLatin1String("&item="));
            }
            return numbers;
        };
        // The pieces are the fragments the rules react to, so random joins often form nested
        // entities, split entities and keys broken by CR LF.
        static const QStringList pieces = {"&", "amp;", "&amp;", "item=", "&item=", "1", "2", "0", "9", "\r", "\n",
                                           "\r\n", ";", "a", "m", "p;", "x", " "};
        // A fixed seed makes every run check the same 5000 pages, so any mismatch can be
        // reproduced.
        QRandomGenerator random(2143);
        for (int i = 0; i < 5000; ++i) {
            QString page;
            // The upper bound is exclusive, so each page has 1 to 39 pieces.
            const int n = random.bounded(1, 40);
            for (int k = 0; k < n; ++k)
                page += pieces.at(random.bounded(int(pieces.size())));
            QCOMPARE(CollectItemNumbers(page), literal(page));
        }
    }

    void collectItemNumbers()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, numbers);
        QCOMPARE(CollectItemNumbers(page), numbers);
    }

    // Today's result lists are paged by their page number.
    void todaysListPagesByPageNumber()
    {
        const QString list = f.site->base() + QStringLiteral("/sch/i.html?_nkw=lamp&_pgn=1");
        // Builds a card list whose links are /itm/ addresses and serves each number as an item
        // page too.
        const auto serve = [this](const QByteArray &path, const QStringList &numbers) {
            QByteArray page = "<ul class=srp-results>";
            for (const QString &n : numbers) {
                page += "<li class=s-card><a href=\"https://www.ebay.com/itm/" + n.toLatin1() + "?_skw=lamp\">x</a></li>";
                f.serveItem(n);
            }
            f.site->setPage(path, page + "</ul>");
        };
        // The third page is empty and ends the list, so three list pages are counted and three
        // items land in product 1.
        serve("/sch/i.html?_nkw=lamp&_pgn=1", {"301", "302"});
        serve("/sch/i.html?_nkw=lamp&_pgn=2", {"303"});
        serve("/sch/i.html?_nkw=lamp&_pgn=3", {});
        QCOMPARE(harvest({HarvestBookmark{list, 1}}), HarvestEnd::Completed);
        QCOMPARE(storedIn(1), 3);
        QCOMPARE(harvester->totals().pages, 3);
    }

    // SetPageNumber overwrites the first _pgn key in place and removes later ones. It appends the
    // key, with "?" when there is no query, if none exists. In the last row, taking out "&_pgn=3"
    // joins "&_p" and "gn=5" into "&_pgn=5", which also goes.
    void pageNumberKey_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("paged");
        QTest::newRow("appended") << "https://s/sch/i.html?_nkw=a" << "https://s/sch/i.html?_nkw=a&_pgn=4";
        QTest::newRow("replaced") << "https://s/sch/i.html?_pgn=2&_nkw=a" << "https://s/sch/i.html?_pgn=4&_nkw=a";
        QTest::newRow("no query") << "https://s/sch/i.html" << "https://s/sch/i.html?_pgn=4";
        QTest::newRow("later keys go") << "https://s/sch/i.html?_pgn=2&_nkw=a&_pgn=3"
                                       << "https://s/sch/i.html?_pgn=4&_nkw=a";
        QTest::newRow("a key that taking out another joins") << "https://s/sch/i.html?_pgn=2&_p&_pgn=3gn=5&x"
                                                             << "https://s/sch/i.html?_pgn=4&x";
    }

    void pageNumberKey()
    {
        QFETCH(QString, address);
        QFETCH(QString, paged);
        QVERIFY(IsTodaySearch(address));
        SetPageNumber(address, 4);
        QCOMPARE(address, paged);
        // A "/sch/" inside the query of a search.dll address does not make it one of today's
        // searches.
        QVERIFY(!IsTodaySearch(QStringLiteral("http://s/search.dll?q=/sch/")));
    }

    // With no page-size key, paging steps by 50 and stops at the empty third page. The repeated
    // 101 on the first page is stored only once.
    void pagesInStepsOfFifty()
    {
        serveList("/search.dll?q=bike", {"101", "102", "101"});
        serveList("/search.dll?q=bike&skip=50", {"103"});
        serveList("/search.dll?q=bike&skip=100", {});
        QSignalSpy progress(harvester.get(), &Harvester::progress);
        QCOMPARE(harvest({{search("q=bike"), 1}}), HarvestEnd::Completed);
        QList<QByteArray> lists;
        for (const QByteArray &p : f.site->requestedPaths()) {
            if (p.startsWith("/search.dll"))
                lists << p;
        }
        QCOMPARE(lists, (QList<QByteArray>{"/search.dll?q=bike", "/search.dll?q=bike&skip=50",
                                           "/search.dll?q=bike&skip=100"}));
        QCOMPARE(storedIn(1), 3);
        QCOMPARE(harvester->totals().pages, 3);
        QCOMPARE(harvester->totals().stored, 3);
        QCOMPARE(progress.size(), 4); // one per item, and the 100 % of the end
        // The label comes from text id 1190, which the next test replaces with a format string.
        QCOMPARE(progress.at(0).at(1).toString(), QStringLiteral("T1190"));
        QVERIFY(!harvester->isRunning());
    }

    void progressLabelHasPagePositionAndCount()
    {
        // The three %d are filled with the page position, the items done on that page and the
        // page's item count. So "1/1/2" means page 1, one of two done. The end adds a fourth
        // label.
        harvester->setTextFunction([](int id) { return id == 1190 ? QStringLiteral("%d/%d/%d") : QString(); });
        serveList("/search.dll?q=p", {"111", "112"});
        serveList("/search.dll?q=p&skip=50", {"113"});
        serveList("/search.dll?q=p&skip=100", {});
        QSignalSpy progress(harvester.get(), &Harvester::progress);
        QCOMPARE(harvest({{search("q=p"), 1}}), HarvestEnd::Completed);
        QStringList labels;
        for (const auto &args : progress)
            labels << args.at(1).toString();
        QCOMPARE(labels, (QStringList{"1/0/2", "1/1/2", "2/0/1", "2/1/1"}));
        // The bar covers the whole harvest: the first page takes half of it, the second a
        // quarter; it only moves forward and reaches 100 at the end.
        QList<int> percents;
        // The first page spans 0 to 50 with two items, so each item adds 25. Page 2 starts at 50,
        // and the end gives 100.
        for (const auto &args : progress)
            percents << args.at(0).toInt();
        QCOMPARE(percents, (QList<int>{0, 25, 50, 100}));
    }

    // The first request keeps skip=300 as given. Later pages are counted from zero in steps of the
    // page size 20, giving skip=20 and then skip=40, where the empty page ends the list.
    void pageSizeKeyAndReplacedSkip()
    {
        serveList("/search.dll?q=a&maxRecordsPerPage=20&skip=300", {"201"});
        serveList("/search.dll?q=a&maxRecordsPerPage=20&skip=20", {"202"});
        serveList("/search.dll?q=a&maxRecordsPerPage=20&skip=40", {});
        QCOMPARE(harvest({{search("q=a&maxRecordsPerPage=20&skip=300"), 1}}), HarvestEnd::Completed);
        QCOMPARE(requestsFor("search.dll"), 3);
        QCOMPARE(storedIn(1), 2);
    }

    // A zero page size steps by 50, as the recordsPerPage rows expect, so the second request is
    // skip=50.
    void pageSizeZeroStillMovesOn()
    {
        serveList("/search.dll?q=z&maxRecordsPerPage=0", {"301"});
        serveList("/search.dll?q=z&maxRecordsPerPage=0&skip=50", {});
        QCOMPARE(harvest({{search("q=z&maxRecordsPerPage=0"), 1}}), HarvestEnd::Completed);
        QCOMPARE(requestsFor("search.dll"), 2);
    }

    // The unreadable page size stops the harvest before any request is made. It shows one message
    // with flags 16, and the harvest ends as Failed.
    void pageSizeWithoutDigitsEndsWithAMessage()
    {
        QCOMPARE(harvest({{search("q=z&maxRecordsPerPage=all"), 1}}), HarvestEnd::Failed);
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.flags, QList<int>{16});
        QCOMPARE(f.site->requestCount(), 0);
        QVERIFY(!harvester->isRunning());
    }

    // An address without search.dll is not paged. The seller list is requested once, and both
    // items go to product 2.
    void listWithoutSearchIsReadOnce()
    {
        serveList("/aw-cgi/eBayISAPI.dll?ViewSellersOtherItems&userid=bob", {"401", "402"});
        QCOMPARE(harvest({{f.site->base() + "/aw-cgi/eBayISAPI.dll?ViewSellersOtherItems&userid=bob", 2}}),
                 HarvestEnd::Completed);
        QCOMPARE(requestsFor("userid=bob"), 1);
        QCOMPARE(storedIn(2), 2);
    }

    // 501 is already stored under product 7. The harvest neither downloads it nor moves it to
    // product 1, and counts it as known.
    void storedNumberMakesNoRequest()
    {
        QVERIFY(f.addItem(QStringLiteral("501"), QStringLiteral("N"), 1.0, 7));
        serveList("/search.dll?q=s", {"501", "502"});
        serveList("/search.dll?q=s&skip=50", {});
        QCOMPARE(harvest({{search("q=s"), 1}}), HarvestEnd::Completed);
        QVERIFY(!f.site->requestedPaths().contains(f.site->itemPath(QStringLiteral("501")).toLatin1()));
        QVERIFY(f.site->requestedPaths().contains(f.site->itemPath(QStringLiteral("502")).toLatin1()));
        QCOMPARE(harvester->totals().known, 1);
        QCOMPARE(f.field(QStringLiteral("501"), QStringLiteral("produkt_id")).toInt(), 7);
    }

    // An invalid item page and one of unknown kind are counted as skipped without any message, and
    // the next item is still stored.
    void invalidAndUnknownItemsAreSkippedSilently()
    {
        f.site->setPage("/search.dll?q=i", FakePages::resultList({"601", "602", "603"}));
        f.site->setPage(f.site->itemPath(QStringLiteral("601")).toLatin1(), FakePages::invalidItem());
        f.site->setPage(f.site->itemPath(QStringLiteral("602")).toLatin1(), FakePages::unknownKind());
        f.serveItem(QStringLiteral("603"));
        f.site->setPage("/search.dll?q=i&skip=50", FakePages::resultList({}));
        QCOMPARE(harvest({{search("q=i"), 1}}), HarvestEnd::Completed);
        QCOMPARE(storedIn(1), 1);
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(harvester->totals().skipped, 2);
    }

    // The apostrophes check that the title reaches the row unchanged. The price 12.50 fills both
    // preis and startpreis, and the bookmark's 4 becomes produkt_id.
    void storedItemHasThePagesFields()
    {
        FakeItem item;
        item.number = QStringLiteral("650");
        item.title = QStringLiteral("O'Neil's guitar");
        item.price = QStringLiteral("12.50");
        item.quantity = 3;
        item.seller = QStringLiteral("gibson_fan");
        f.site->setItem(item);
        f.site->setPage("/other/list", FakePages::resultList({"650"}));
        QCOMPARE(harvest({{f.site->base() + "/other/list", 4}}), HarvestEnd::Completed);
        QCOMPARE(f.field(QStringLiteral("650"), QStringLiteral("bezeichnung")), QStringLiteral("O'Neil's guitar"));
        QCOMPARE(f.field(QStringLiteral("650"), QStringLiteral("preis")).toDouble(), 12.5);
        QCOMPARE(f.field(QStringLiteral("650"), QStringLiteral("startpreis")).toDouble(), 12.5);
        QCOMPARE(f.field(QStringLiteral("650"), QStringLiteral("start_menge")).toInt(), 3);
        QCOMPARE(f.field(QStringLiteral("650"), QStringLiteral("auktion_type")).toInt(), 1);
        QCOMPARE(f.field(QStringLiteral("650"), QStringLiteral("seller")), QStringLiteral("gibson_fan"));
        QCOMPARE(f.field(QStringLiteral("650"), QStringLiteral("produkt_id")).toInt(), 4);
    }

    // Item 702's page reports the site unavailable, which stops everything with one message. 701
    // stays stored, while neither 703 nor the second bookmark's 711 is stored.
    void unavailableItemStopsTheHarvest()
    {
        serveList("/search.dll?q=u", {"701", "702", "703"});
        f.site->setPage(f.site->itemPath(QStringLiteral("702")).toLatin1(), FakePages::unavailable());
        serveList("/search.dll?q=v", {"711"});
        QCOMPARE(harvest({{search("q=u"), 1}, {search("q=v"), 2}}), HarvestEnd::SiteUnavailable);
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T1078")});
        QCOMPARE(storedIn(1), 1);
        QCOMPARE(storedIn(2), 0);
        QVERIFY(!harvester->isRunning());
    }

    // A list page can fail by being cut off mid answer, by never answering within the transfer
    // timeout, or by a 503 status. The first two must report "T1067"; for 503 only the message
    // count is checked.
    void listPageFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("dropped") << int(FakeSite::Response::DropMidAnswer) << 200 << "T1067";
        QTest::newRow("never answers") << int(FakeSite::Response::NeverAnswer) << 200 << "T1067";
        QTest::newRow("503") << int(FakeSite::Response::Normal) << 503 << "";
    }

    void listPageFailures()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QString, message);
        // A short timeout makes the never-answering row fail well within harvest's 15000 wait.
        client->setTransferTimeout(300);
        FakeSite::Response r;
        r.mode = FakeSite::Response::Mode(mode);
        r.status = status;
        r.body = FakePages::resultList({"801"});
        f.site->setRoute("/search.dll?q=f", r);
        serveList("/search.dll?q=g", {"811"});
        QCOMPARE(harvest({{search("q=f"), 1}, {search("q=g"), 2}}), HarvestEnd::Failed);
        QCOMPARE(f.ui.messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(f.ui.messages.first(), message);
        QCOMPARE(f.site->requestCount(), 1); // no further bookmark
        QVERIFY(!harvester->isRunning());
        // A failure leaves no request open in the client.
        QVERIFY(!client->isBusy());
    }

    // A dropped item download fails the whole harvest with one message, and 902 is not stored
    // either.
    void itemDownloadFailureEndsTheHarvest()
    {
        client->setTransferTimeout(300);
        serveList("/search.dll?q=d", {"901", "902"});
        FakeSite::Response dropped;
        dropped.mode = FakeSite::Response::CloseAtOnce;
        f.site->setItemResponse(QStringLiteral("901"), dropped);
        QCOMPARE(harvest({{search("q=d"), 1}}), HarvestEnd::Failed);
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T1067")});
        QCOMPARE(storedIn(1), 0);
        QVERIFY(!harvester->isRunning());
    }

    void cancelDuringACategoryHarvest()
    {
        serveList("/search.dll?q=c1", {"1001", "1002", "1003"});
        serveList("/search.dll?q=c2", {"1011"});
        // Cancels from inside the site's request handler, so the cancel arrives while 1002 is
        // being downloaded.
        connect(f.site.get(), &FakeSite::requestReceived, this, [&](const FakeSite::Request &r) {
            if (r.path == f.site->itemPath(QStringLiteral("1002")).toLatin1())
                harvester->cancel();
        });
        QCOMPARE(harvest({{search("q=c1"), 1}, {search("q=c2"), 2}}), HarvestEnd::Cancelled);
        // The item under way is finished; nothing after it, and no further bookmark.
        QCOMPARE(storedIn(1), 2);
        QCOMPARE(storedIn(2), 0);
        QVERIFY(requestsFor("q=c2") == 0);
        QVERIFY(!f.site->requestedPaths().contains(f.site->itemPath(QStringLiteral("1003")).toLatin1()));
        QVERIFY(!harvester->isRunning());
    }

    // The user deletes the product a harvest is filling: the rest of its bookmark is left out
    // (the item under way still lands), and the next bookmark is harvested as usual.
    void productDeletedDuringItsHarvest()
    {
        // Products 1 and 2 exist as rows so that product 1 can be deleted while its bookmark runs.
        QVERIFY(f.db->exec(QStringLiteral("insert into kategorie (id, name) values (1, 'K')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id) values (1, 'a', 1)")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id) values (2, 'b', 1)")));
        serveList("/search.dll?q=d1", {"1101", "1102", "1103", "1104"});
        serveList("/search.dll?q=d1&skip=50", {"1105"});
        serveList("/search.dll?q=d2", {"1111"});
        serveList("/search.dll?q=d2&skip=50", {});
        // The deletion happens as 1102 is requested. 1101 and 1102 land, and 1103 and the skip=50
        // page are never requested.
        connect(f.site.get(), &FakeSite::requestReceived, this, [&](const FakeSite::Request &r) {
            if (r.path == f.site->itemPath(QStringLiteral("1102")).toLatin1())
                QVERIFY(f.db->exec(QStringLiteral("delete from produkt where id = 1")));
        });
        const HarvestEnd end = harvest({{search("q=d1"), 1}, {search("q=d2"), 2}});
        // On failure, prints any collected messages to show why the harvest did not end cleanly.
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.messages.join(QLatin1Char('\n'))));
        QCOMPARE(end, HarvestEnd::Completed);
        QCOMPARE(storedIn(1), 2);
        QCOMPARE(requestsFor("1103"), 0);
        QCOMPARE(requestsFor("q=d1&skip=50"), 0);
        QCOMPARE(storedIn(2), 1);
        QVERIFY(!harvester->isRunning());
    }

    // A site that answers every skip with the same page: the second page brings nothing new,
    // and the list ends there with a note instead of being paged for ever.
    void listThatRepeatsItselfEnds()
    {
        serveList("/search.dll?q=r", {"1201", "1202"});
        // Every skip page of q=r serves the first page's two numbers in reverse order, so order
        // alone does not make a page new. Any other path gets status 0.
        f.site->setHandler([](const FakeSite::Request &r) {
            FakeSite::Response resp;
            resp.status = r.path.startsWith("/search.dll?q=r&skip=") ? 200 : 0;
            resp.body = FakePages::resultList({"1202", "1201"});
            return resp;
        });
        serveList("/search.dll?q=s", {"1211"});
        serveList("/search.dll?q=s&skip=50", {"1211", "1212"}); // one new number is enough
        serveList("/search.dll?q=s&skip=100", {});
        QCOMPARE(harvest({{search("q=r"), 1}, {search("q=s"), 2}}), HarvestEnd::Completed);
        QCOMPARE(requestsFor("q=r"), 2);
        QCOMPARE(requestsFor("q=s"), 3);
        QCOMPARE(storedIn(1), 2);
        QCOMPARE(storedIn(2), 2);
        // One note for the repeating list, and no message to the user.
        QCOMPARE(harvester->totals().notes, QStringList{QStringLiteral("T4102")});
        QVERIFY(f.ui.messages.isEmpty());
    }

    // The numbers seen are those of the list at hand: a bookmark whose first page repeats an
    // earlier bookmark's items is still paged.
    void eachListPagesOnItsOwn()
    {
        serveList("/search.dll?q=a1", {"1221", "1222"});
        serveList("/search.dll?q=a1&skip=50", {});
        serveList("/search.dll?q=a2", {"1221", "1222"});
        serveList("/search.dll?q=a2&skip=50", {"1223"});
        serveList("/search.dll?q=a2&skip=100", {});
        // Both bookmarks fill product 1. 1221 and 1222 are stored once, plus 1223, which makes
        // three rows.
        QCOMPARE(harvest({{search("q=a1"), 1}, {search("q=a2"), 1}}), HarvestEnd::Completed);
        QCOMPARE(requestsFor("q=a2"), 3);
        QCOMPARE(storedIn(1), 3);
        QVERIFY(harvester->totals().notes.isEmpty());
    }

    // The page of 1302 shows item 1399: nothing is stored for either number, the harvest goes
    // on, and its end names the page once.
    void pageOfAnotherItemIsNotStored()
    {
        serveList("/other/l", {"1301", "1302", "1303"});
        FakeItem other;
        other.number = QStringLiteral("1399");
        f.site->setPage(f.site->itemPath(QStringLiteral("1302")).toLatin1(), other.page());
        QCOMPARE(harvest({{f.site->base() + "/other/l", 1}}), HarvestEnd::Completed);
        QCOMPARE(storedIn(1), 2);
        // Neither the requested number nor the one its page showed has a row.
        QCOMPARE(f.field(QStringLiteral("1399"), QStringLiteral("nummer")), QStringLiteral("<none>"));
        QCOMPARE(f.field(QStringLiteral("1302"), QStringLiteral("nummer")), QStringLiteral("<none>"));
        QCOMPARE(harvester->totals().skipped, 1);
        // The entry pairs the requested number with the number the page showed.
        QCOMPARE(harvester->totals().otherItems, QStringList{QStringLiteral("1302 (1399)")});
        QCOMPARE(f.ui.messages, QStringList{QStringLiteral("T4101")});
    }

    // An insert SQLite refuses is counted as failed, its text shown, and the harvest goes on.
    void refusedInsertCountsAsFailed()
    {
        // The trigger aborts only the insert of 1402, with the text "refused". The UI receives
        // that text as plain text, and the item counts as failed, not skipped.
        QVERIFY(f.db->exec(QStringLiteral("create trigger refuse1402 before insert on item when new.nummer = 1402 "
                                          "begin select raise(abort, 'refused'); end")));
        serveList("/other/m", {"1401", "1402", "1403"});
        QCOMPARE(harvest({{f.site->base() + "/other/m", 1}}), HarvestEnd::Completed);
        QCOMPARE(storedIn(1), 2);
        QCOMPARE(harvester->totals().failed, 1);
        QCOMPARE(harvester->totals().skipped, 0);
        QCOMPARE(f.ui.plain, QStringList{QStringLiteral("refused")});
    }

    // A fixed-price page without a bid count and a price too big to be finite are stored, with
    // NULL where the page gave no number.
    void itemsWithoutANumberAreStored()
    {
        FakeItem fixed;
        fixed.number = QStringLiteral("1501");
        fixed.fixedPrice = true;
        QByteArray page = fixed.page();
        // Removes from "<tr><td>History:" through the newline that ends its line; the length is
        // the newline's index plus one minus the start.
        const qsizetype history = page.indexOf("<tr><td>History:");
        page.remove(history, page.indexOf('\n', history) + 1 - history);
        f.site->setPage(f.site->itemPath(QStringLiteral("1501")).toLatin1(), page);
        FakeItem huge;
        huge.number = QStringLiteral("1502");
        // Four hundred nines are the price too big to be finite.
        huge.price = QString(400, QLatin1Char('9')) + QStringLiteral(".00");
        f.site->setItem(huge);
        f.site->setPage("/other/n", FakePages::resultList({"1501", "1502"}));
        QCOMPARE(harvest({{f.site->base() + "/other/n", 1}}), HarvestEnd::Completed);
        QVERIFY2(f.ui.plain.isEmpty(), qPrintable(f.ui.plain.join(QLatin1Char('\n'))));
        QCOMPARE(storedIn(1), 2);
        QCOMPARE(f.field(QStringLiteral("1501"), QStringLiteral("ifnull(anz_gebote, 'NULL')")), QStringLiteral("NULL"));
        // With no price set, the fixed item's page gives 10.
        QCOMPARE(f.field(QStringLiteral("1501"), QStringLiteral("preis")).toDouble(), 10.0);
        QCOMPARE(f.field(QStringLiteral("1502"), QStringLiteral("ifnull(preis, 'NULL')")), QStringLiteral("NULL"));
    }

    // An empty bookmark list still emits started once and completes without any request.
    void emptyListIsHarmless()
    {
        QSignalSpy started(harvester.get(), &Harvester::started);
        QCOMPARE(harvest({}), HarvestEnd::Completed);
        QCOMPARE(started.size(), 1);
        QCOMPARE(f.site->requestCount(), 0);
    }

    // ProductBookmark gives one bookmark only for a product with a non-empty url; NULL and '' give
    // none. CategoryBookmarks takes category 1's products that have a url, here 1 and 4. Their ids
    // sum to 5, so the check holds in either order.
    void bookmarkQueries()
    {
        QVERIFY(f.db->exec(QStringLiteral("insert into kategorie (id, name) values (1, 'Bikes')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into kategorie (id, name) values (2, 'Cars')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (1, 'a', 1, 'http://x/1')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (2, 'b', 1, NULL)")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (3, 'c', 1, '')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (4, 'd', 1, 'http://x/4')")));
        QVERIFY(f.db->exec(QStringLiteral("insert into produkt (id, name, kat_id, url) values (5, 'e', 2, 'http://x/5')")));
        QCOMPARE(ProductBookmark(*f.db, 1).size(), 1);
        QCOMPARE(ProductBookmark(*f.db, 1).first().url, QStringLiteral("http://x/1"));
        QVERIFY(ProductBookmark(*f.db, 2).isEmpty());
        QVERIFY(ProductBookmark(*f.db, 3).isEmpty());
        const QList<HarvestBookmark> cat = CategoryBookmarks(*f.db, 1);
        QCOMPARE(cat.size(), 2);
        QCOMPARE(cat.at(0).productId + cat.at(1).productId, 5);
    }
};

// Runs on QCoreApplication, with no GUI, which still provides the event loop the network calls and
// QTRY waits need.
QTEST_GUILESS_MAIN(TestHarvester)
#include "tst_harvester.moc"
