/*
 * Checks the page commands of the command-line front end (lines, parse-item, ebay-date,
 * item-number and --help) in two ways. runCli calls cli::run in the test's own process and
 * collects stdout and stderr through text streams over CliRun's strings, while runProgram starts
 * the built bidlark-cli executable with the same arguments. The table-driven commands test
 * compares the exit code and stdout exactly, and stderr either as empty or by a fragment it must
 * contain. programRunsLinesItself treats the in-process run as the expected result and requires
 * the separate program to match it in exit code, stderr and the UTF-8 bytes on stdout.
 */
#include "cli/cli.h"
#include "testconfig.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct CliRun
{
    // Stays -1 when runProgram gives up on a process that did not finish or did not exit normally,
    // so such a run fails every code comparison.
    int code = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &args)
{
    CliRun r;
    // Both streams write into the strings of r, which are returned once the command has run.
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The page commands never touch the program's files; point them at a temporary folder
    // anyway so that nothing could.
    static QTemporaryDir dir;
    // The database and ini options come before the command's own arguments. The static folder is
    // made once and shared by every call, and the third argument also names a file in it.
    r.code =
        bidlark::cli::run(QStringList{"--db", dir.filePath("x.db"), "--ini", dir.filePath("x.ini")} + args,
                          out, err, dir.filePath("bidlark"));
    // Without these flushes, text still buffered in the streams would be missing from the returned
    // strings.
    out.flush();
    err.flush();
    return r;
}

// The same command line run by the program itself.
CliRun runProgram(const QStringList &args)
{
    // A folder of its own, separate from runCli's, also made once and kept until the test program
    // ends.
    static QTemporaryDir dir;
    QProcess p;
    // BIDLARK_RUNTIME_DIR is a string macro joined to the literal at compile time, giving the path
    // of the built executable.
    p.start(QStringLiteral(BIDLARK_RUNTIME_DIR "/bidlark-cli"),
            QStringList{"--db", dir.filePath("x.db"), "--ini", dir.filePath("x.ini")} + args);
    CliRun r;
    // Waits at most 60000 ms, one minute. A hung or crashed program returns r untouched, with code
    // -1 and empty output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    // Both channels are decoded from UTF-8 so they can be compared with the in-process strings.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString data(const char *name)
{
    // Test pages live in the source tree under ebay/data. The name is taken as Latin-1, which is
    // enough for the ASCII names used here.
    return QStringLiteral(BIDLARK_TESTS_SOURCE_DIR "/ebay/data/") + QString::fromLatin1(name);
}

} // namespace

class TestPageCli : public QObject
{
    Q_OBJECT

private slots:
    // Exit codes in these rows are 0 for success, 1 when a file cannot be read or a page or date
    // cannot be parsed, and 2 when the command line is wrong and stderr holds a usage text.
    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // a part of stderr
        QTest::newRow("lines")
            << QStringList{"lines", data("power_auction.html")} << 0
            << "Item number: 9876543210\nDutch auction of ten identical lamps\nMultiple item auction\n"
               "Starting bid:\nGBP 12.00\nQuantity:\n10\nHistory:\n0 bids\nDescription\n"
            << "";
        QTest::newRow("lines of a missing file") << QStringList{"lines", data("missing.html")} << 1 << ""
                                                 << "missing.html";
        // parse-item prints one comma-separated line of item fields on stdout and names the page
        // layout it recognised on stderr, even when it succeeds.
        QTest::newRow("parse-item")
            << QStringList{"parse-item", data("fixed_price.html")} << 0
            << "\"Blank CD-R 50 pack\",3350012,\"US $\",9.99,,5,,N,N,37621.979167,-693593.0,"
               "\" \",N,Berlin,\" \",2,\" \"\n"
            << "layout: 2003\n";
        // A page that is recognised but yields no item gives a single marker word instead of the
        // field line, still with exit code 0.
        QTest::newRow("parse-item marker")
            << QStringList{"parse-item", data("invalid_item.html")} << 0 << "Invalid_Item\n"
            << "layout: 2003\n";
        QTest::newRow("parse-item today")
            << QStringList{"parse-item", data("layouts/today_auction_ended_de.html")} << 0
            << QString::fromUtf8("\"Märklin H0 3047 Dampflok BR 44 – OVP\",315098765432,EUR,164.00,,1,12,Y,N,"
                                 "45710.750000,45717.750000,modellbahn-kiste,N,Deutschland,Köln,0,\" \"\n")
            << "layout: today\n";
        QTest::newRow("parse-item 2008")
            << QStringList{"parse-item", data("layouts/listing2008_removed.html")} << 0 << "Invalid_Item\n"
            << "layout: 2007-2008\n";
        QTest::newRow("parse-item no item page")
            << QStringList{"parse-item", data("layouts/today_bot_check.html")} << 0 << "Tmp_Unavailable\n"
            << "layout: no item page (a bot check)\n";
        QTest::newRow("parse-item unreadable")
            << QStringList{"parse-item", data("no_item_number.html")} << 1 << ""
            << "Item number:";
        QTest::newRow("parse-item bad date") << QStringList{"parse-item", data("bad_date.html")} << 1 << ""
                                             << "Jly-20-03";
        QTest::newRow("ebay-date") << QStringList{"ebay-date", "Jul-20-03 13:00:00 PDT"} << 0
                                   << "37822.833333\n"
                                   << "";
        // The date, time and zone may come as separate arguments and give the same kind of result
        // as the single-text form above.
        QTest::newRow("ebay-date words")
            << QStringList{"ebay-date", "Dec-31-03", "20:00:00", "PST"} << 0 << "37987.166667\n"
            << "";
        QTest::newRow("ebay-date bad") << QStringList{"ebay-date", "Jly-20-03 13:00:00 PDT"} << 1 << ""
                                       << "not an eBay date";
        QTest::newRow("ebay-date nothing") << QStringList{"ebay-date"} << 2 << ""
                                           << "usage";
        QTest::newRow("item-number") << QStringList{"item-number",
                                                    "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=2143"}
                                     << 0 << "2143\n"
                                     << "";
        QTest::newRow("item-number today")
            << QStringList{"item-number", "https://www.ebay.com/itm/Guitar/123456789012?x=1"} << 0
            << "123456789012\n"
            << "";
        // A URL without an item number is not an error: the command prints 0 and exits with 0.
        QTest::newRow("item-number none") << QStringList{"item-number", "http://www.ebay.com/"} << 0 << "0\n"
                                          << "";
        QTest::newRow("item-number two") << QStringList{"item-number", "a", "b"} << 2 << ""
                                         << "usage";
        QTest::newRow("lines nothing") << QStringList{"lines"} << 2 << ""
                                       << "usage";
        QTest::newRow("parse-item nothing") << QStringList{"parse-item"} << 2 << ""
                                            << "usage";
    }

    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const CliRun r = runCli(args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
        // An empty expected fragment demands an empty stderr, so a succeeding command must print
        // nothing there. Otherwise stderr only has to contain the fragment, and it is shown when
        // it does not.
        if (err.isEmpty())
            QCOMPARE(r.err, QString());
        else
            QVERIFY2(r.err.contains(err), qPrintable(r.err));
    }

    // A line break a page writes as an entity is shown as a blank: one text, one output line.
    void breaksByEntityStayOnOneLine()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("page.html");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // &#10; and &#13; are the numeric entities for line feed and carriage return inside one
        // paragraph. The expected output shows the text as "Two lines" on a single line, and the
        // empty last paragraph gives no line at all.
        f.write("<p>x</p><p>Two&#10;lines&#13;</p><p>Item number: "
                "5</p><p>a</p><p>b</p><p>Price:</p><p>$1</p><p>");
        f.close();
        CliRun r = runCli({"lines", file});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("x\nTwo lines\nItem number: 5\na\nb\nPrice:\n$1\n"));
        // parse-item reads the same page and takes "Two lines" as its first field, so the joined
        // text also reaches the parser as one value.
        r = runCli({"parse-item", file});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out,
                 QString("\"Two lines\",5,$,1,,1,,N,N,-693593.0,-693593.0,\" \",N,\" \",\" \",2,\" \"\n"));
    }

    // The program prints the lines of a page file itself, without loading its other commands:
    // the same output and exit code as the command, for pages in each charset, a page larger
    // than the pieces it reads, a missing file and a wrong command line; and the other
    // commands still run.
    void programRunsLinesItself_data()
    {
        QTest::addColumn<QStringList>("args");
        // Static because QtTest runs the data function before the rows. A local folder would be
        // deleted, together with the files written below, before programRunsLinesItself reads
        // them.
        static QTemporaryDir dir;
        QByteArray all;
        for (const char *name :
             {"power_auction.html", "utf8_page.html", "cp1252_page.html", "auction_running.html",
              "hostile_title.html", "layouts/today_auction_ended_de.html"}) {
            QTest::newRow(name) << QStringList{"lines", data(name)};
            QFile f(data(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            all += f.readAll();
        }
        QFile big(dir.filePath("big.html"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Repeats the six pages until the file reaches at least 300 KiB (307200 bytes), larger
        // than the pieces the program reads.
        while (big.size() < 300 * 1024)
            big.write(all);
        big.close();
        QTest::newRow("a page of many pieces") << QStringList{"lines", big.fileName()};
        // A UTF-16 page with lone surrogates, one at the end of a line: read whole, and written
        // as the text stream writes them.
        QFile utf16(dir.filePath("utf16.html"));
        QVERIFY(utf16.open(QIODevice::WriteOnly));
        // \xD83D\xDE00 is a proper surrogate pair, placed beside the lone ones.
        const char16_t text[] = u"<p>a\xD800</p><p>b\xDC00"
                                u"c</p><p>\xD83D\xDE00</p><p>";
        // FF FE marks the file as little-endian UTF-16.
        utf16.write("\xff\xfe", 2);
        // Leaves out the terminating zero that the string literal adds.
        utf16.write(reinterpret_cast<const char *>(text), sizeof(text) - sizeof(char16_t));
        utf16.close();
        QTest::newRow("utf-16, lone surrogates") << QStringList{"lines", utf16.fileName()};
        // The command may follow a global option such as --yes.
        QTest::newRow("after --yes") << QStringList{"--yes", "lines", data("power_auction.html")};
        QTest::newRow("missing file") << QStringList{"lines", data("missing.html")};
        // A folder instead of a file, and two files where one is expected, are failures whose code
        // and stderr must also match the in-process command.
        QTest::newRow("a folder") << QStringList{"lines", data("layouts")};
        QTest::newRow("two files") << QStringList{"lines", data("power_auction.html"),
                                                  data("utf8_page.html")};
        // Other commands run through the program must give the in-process results as well.
        QTest::newRow("ebay-date") << QStringList{"ebay-date", "Jul-20-03 13:00:00 PDT"};
        QTest::newRow("parse-item") << QStringList{"parse-item", data("fixed_price.html")};
    }

    void programRunsLinesItself()
    {
        QFETCH(QStringList, args);
        // The in-process command defines the expected result for each row.
        const CliRun expected = runCli(args);
        const CliRun actual = runProgram(args);
        QCOMPARE(actual.code, expected.code);
        QCOMPARE(actual.err, expected.err);
        // What the command writes, as the text stream on stdout puts it into UTF-8.
        QStringEncoder toUtf8(QStringConverter::Utf8);
        // The expected text is encoded the way stdout's stream would encode it and then decoded
        // like the program's output, so lone surrogates are treated the same way on both sides.
        const QByteArray written = toUtf8(expected.out);
        QCOMPARE(actual.out, QString::fromUtf8(written));
    }

    void helpListsCommands()
    {
        const CliRun r = runCli({"--help"});
        // Each command must appear with its argument name in the help text, and the full text is
        // shown on failure.
        for (const char *c : {"lines FILE", "parse-item FILE", "ebay-date TEXT", "item-number URL"})
            QVERIFY2(r.out.contains(QLatin1String(c)), qPrintable(r.out));
    }
};

// Provides main with a QCoreApplication. The moc include is needed because the Q_OBJECT class
// lives in this .cpp file.
QTEST_GUILESS_MAIN(TestPageCli)
#include "tst_pagecli.moc"
