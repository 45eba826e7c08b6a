/*
 * Runs the stats and report commands of the command-line program as a separate process against a
 * small database that init() builds in the fixture's folder, then checks the exit code, standard
 * output and standard error. run() passes the fixture's database file, an ini path in the same
 * folder and the program path to testing::runCliOn. writeIni() fills that ini before a run when a
 * data row asks for settings. stats() compares tab-separated lines per product and currency, and
 * errors() compares the exit code and a one-line message. report() checks the written PDF through
 * its extracted text.
 */
#include "support/clirun.h"
#include "pdftext.h"
#include "store/storefixture.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace bidlark;

// bidlark-cli stats and report on a small database.
class TestStatsCli : public QObject
{
    Q_OBJECT

    StoreFixture fx;
    // Ids the fixture returned in init(). The data rows pass the literal id 1, and the expected
    // lines show that id 1 is the Cameras category and the Nikon product.
    qint64 m_category = 0;
    qint64 m_nikon = 0;
    qint64 m_canon = 0;

    int run(const QStringList &args, QString *out, QString *err = nullptr)
    {
        // The ini path is always passed, even when writeIni() has not been called. Rows with an
        // empty ini column still run and produce their expected lines.
        const testing::CliRun r = testing::runCliOn(fx.db.fileName(), fx.dir->filePath(QStringLiteral("bidlark.ini")), args,
                                                    fx.dir->filePath(QStringLiteral("bidlark-cli")));
        // Either pointer may be null, and then that stream is dropped; the exit code is always
        // returned.
        if (out)
            *out = r.out;
        if (err)
            *err = r.err;
        return r.code;
    }

    // WriteOnly truncates the file, so each call replaces the whole ini. A failed QVERIFY here
    // records the failure but only leaves this helper, so the calling test goes on.
    void writeIni(const QByteArray &text)
    {
        QFile ini(fx.dir->filePath(QStringLiteral("bidlark.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }

private slots:
    void init()
    {
        QVERIFY(fx.open());
        // The product named Empty gets no items, so the category row can show that a product
        // without items yields no line.
        m_category = fx.category(QStringLiteral("Cameras"));
        m_nikon = fx.product(QStringLiteral("Nikon"), m_category);
        m_canon = fx.product(QStringLiteral("Canon"), m_category);
        fx.product(QStringLiteral("Empty"), m_category);
        // One Item is reused, and fields set for an earlier item carry over. Item 3 keeps the
        // price 50.5 and the country Germany, and item 4 is a Canon item at 50.5 in EUR with its
        // bids set to 0.
        StoreFixture::Item i;
        i.ended = QStringLiteral("Y");
        i.nummer = 1;
        i.price = 100;
        i.country = QStringLiteral("Japan");
        fx.item(m_nikon, i);
        i.nummer = 2;
        i.price = 50.5;
        i.country = QStringLiteral("Germany");
        fx.item(m_nikon, i);
        i.nummer = 3;
        i.currency = QStringLiteral("US $");
        i.ended = QStringLiteral("N");
        fx.item(m_nikon, i);
        i.nummer = 4;
        i.currency = QStringLiteral("EUR");
        i.ended = QStringLiteral("Y");
        i.bids = 0;
        fx.item(m_canon, i);
        // Item 1 (100, Japan) is marked as having a reserve price; the reserve-price rows expect
        // it to drop out of the sold figures.
        QVERIFY(fx.db.exec(QStringLiteral("update item set reserve_price = 'Y' where nummer = 1")));
    }

    void stats_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("lines");

        // Nikon's ended EUR items are 1 and 2: average (100 + 50.50) / 2 = 75.25, highest 100.00,
        // lowest 50.50, two sold, sum 150.50. The last cell is the item count, 2; the US $ line
        // counts only item 3, which has not ended, so its sold figures are "-".
        const QStringList nikonEur = {"Nikon", "75.25",  "100.00", "50.50", "EUR", "2",
                                      "1.00",  "150.50", "100.0%", "75.25", "-",   "-",
                                      "-",     "-",      "75.25",  "-",     "2"};
        const QStringList nikonUsd = {"Nikon", "-", "-", "-", "US $", "0", "1.00", "0.00", "-",
                                      "-",     "-", "-", "-", "-",    "-", "-",    "1"};
        const QStringList canon = {"Canon", "-", "-", "-", "EUR", "0", "0.00", "0.00", "0.0%",
                                   "-",     "-", "-", "-", "-",   "-", "-",    "1"};
        // Without item 1 every sold figure becomes item 2's 50.50 and the sold count becomes 1.
        // The item count at index 16 stays 2, so the reserve filter still counts the item.
        QStringList reserved = nikonEur;
        reserved[1] = reserved[2] = reserved[3] = reserved[7] = reserved[9] = reserved[14] =
            QStringLiteral("50.50");
        reserved[5] = QStringLiteral("1");
        // The country filter removes item 1 entirely, so the item count drops to 1 as well. Item 3
        // is also German, which leaves the US $ line unchanged.
        QStringList german = nikonEur;
        german[1] = german[2] = german[3] = german[7] = german[9] = german[14] = QStringLiteral("50.50");
        german[5] = german[16] = QStringLiteral("1");

        // Each product gives one line per currency, with EUR before US $. A category lists its
        // products by name, so Canon comes before Nikon.
        QTest::newRow("product") << QStringList{"--product", "1"} << QByteArray()
                                 << QStringList{nikonEur.join('\t'), nikonUsd.join('\t')};
        QTest::newRow("category: products by name, the empty one without a row")
            << QStringList{"--category", "1"} << QByteArray()
            << QStringList{canon.join('\t'), nikonEur.join('\t'), nikonUsd.join('\t')};
        QTest::newRow("--reserve-price leaves out the reserve not met")
            << QStringList{"--product", "1", "--reserve-price"} << QByteArray()
            << QStringList{reserved.join('\t'), nikonUsd.join('\t')};
        QTest::newRow("the setting does the same")
            << QStringList{"--product", "1"} << QByteArray("[PRG]\nReservePrice=1\n")
            << QStringList{reserved.join('\t'), nikonUsd.join('\t')};
        // The expected output still contains item 3, which has not ended, so the open/ended keys
        // do not filter here; only the country does.
        QTest::newRow("filter of the settings without its state part")
            << QStringList{"--product", "1"}
            << QByteArray("[PRG]\nfaktiv=1\nfalles=0\nfoffen=1\nfcountry=Germany\n")
            << QStringList{german.join('\t'), nikonUsd.join('\t')};
    }

    void stats()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, lines);
        // Because writeIni() truncates, the filter row does not keep the ReservePrice=1 written
        // for the row before it.
        if (!ini.isEmpty())
            writeIni(ini);
        QString out, err;
        QCOMPARE(run(QStringList{QStringLiteral("stats")} + args, &out, &err), 0);
        QCOMPARE(err, QString());
        // SkipEmptyParts drops the empty piece after the final newline, and the line order is
        // compared exactly.
        QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Exit code 2 marks a wrong command line and 1 marks a record that does not exist or a
        // file that cannot be written. Some rows check only a part of the message, such as
        // "either" or "--sort".
        QTest::newRow("neither") << QStringList{"stats"} << 2 << "give either --product ID or --category ID";
        QTest::newRow("both") << QStringList{"stats", "--product", "1", "--category", "1"} << 2 << "either";
        QTest::newRow("no id") << QStringList{"stats", "--product"} << 2 << "--product needs an id";
        QTest::newRow("id no number")
            << QStringList{"stats", "--category", "x"} << 2 << "--category needs an id";
        QTest::newRow("unknown argument")
            << QStringList{"stats", "--product", "1", "--sort"} << 2 << "--sort";
        QTest::newRow("unknown product")
            << QStringList{"stats", "--product", "99"} << 1 << "there is no product with the id 99";
        // --pdf is given so that parsing succeeds and the run reaches the category lookup.
        QTest::newRow("unknown category") << QStringList{"report", "--category", "7", "--pdf", "x.pdf"} << 1
                                          << "there is no category with the id 7";
        QTest::newRow("report without --pdf") << QStringList{"report", "--product", "1"} << 2 << "--pdf FILE";
        QTest::newRow("report into a missing folder")
            << QStringList{"report", "--product", "1", "--pdf", "/nonexistent/dir/r.pdf"} << 1
            << "cannot write";
    }

    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QString out, err;
        QCOMPARE(run(args, &out, &err), code);
        // The message is matched as a substring, and the whole stderr is printed on failure.
        QVERIFY2(err.contains(message), qPrintable(err));
        // Exactly one newline means the error takes a single line.
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QCOMPARE(out, QString());
    }

    void report()
    {
        // The labels come from the english pack beside the program.
        QVERIFY(QDir(fx.dir->path()).mkpath(QStringLiteral("language")));
        // QFile::copy does not overwrite an existing target, so this copy needs a folder where the
        // pack is not yet present.
        QVERIFY(QFile::copy(QStringLiteral(BIDLARK_RESOURCES_DIR "/language/english.lang"),
                            fx.dir->filePath(QStringLiteral("language/english.lang"))));
        const QString file = fx.dir->filePath(QStringLiteral("report.pdf"));
        QString out, err;
        QCOMPARE(run({QStringLiteral("report"), QStringLiteral("--category"), QStringLiteral("1"),
                      QStringLiteral("--pdf"), file},
                     &out, &err),
                 0);
        QCOMPARE(err, QString());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        bool found = false;
        const QString text = pdfText(pdf, &found);
        // The header check above still counts; only the checks on the text are skipped.
        if (!found)
            QSKIP("pdftotext (poppler-utils) is not installed");
        // The english pack's labels, the rows in list order.
        QVERIFY2(text.indexOf(QLatin1String("Canon")) < text.indexOf(QLatin1String("Nikon")),
                 qPrintable(text));
        // 150.50 is Nikon's EUR sum traced above, and "US $" comes from item 3's line.
        QVERIFY(text.contains(QLatin1String("150.50")));
        QVERIFY(text.contains(QLatin1String("US $")));
        QVERIFY2(text.contains(QLatin1String("Page:")), qPrintable(text));
        QVERIFY(text.contains(QLatin1String("Units sold")));
        QVERIFY(!text.contains(QLatin1String("Kopfzeile")));
    }
};

// Generates a main() that runs the tests with a QCoreApplication only. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStatsCli)
#include "tst_statscli.moc"
