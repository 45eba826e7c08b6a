/*
 * Tests the program's version resource and the about-box texts derived from it.
 * VersionResource::program() supplies the fields. VersionLine turns a file version and flag bits
 * into the shown line. AboutBoxTexts fills its texts only when a MyVersionInfo holds a block with
 * all three texts present, otherwise leaving them empty.
 */
#include "core/app/versioninfo.h"

#include <QtTest>

using namespace bidlark;

// The version information behind the about box.
class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void programBlock()
    {
        const VersionResource r = VersionResource::program();
        // The file version carries the build number, while the product version stays 2.0.0.0.
        QCOMPARE(r.fileVersion, QStringLiteral("2.1.0.147"));
        QCOMPARE(r.productName, QStringLiteral("Bidlark 2"));
        QCOMPARE(r.productVersion, QStringLiteral("2.0.0.0"));
        QCOMPARE(r.fileFlags, 0u);
        QVERIFY(r.legalCopyright.contains(QStringLiteral("Bidlark")));
        const AboutTexts t = AboutBoxTexts(MyVersionInfo());
        QVERIFY(t.filled);
        QCOMPARE(t.productName, QStringLiteral("Bidlark 2"));
        // The line is built from the file version; the product version does not appear in it.
        QCOMPARE(t.version, QStringLiteral("Version 2.1.0 (Build 147) "));
        QCOMPARE(t.copyright, r.legalCopyright);
    }

    void versionLine_data()
    {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QString>("line");
        // Even a release line ends in a blank.
        QTest::newRow("release ends with a blank") << "2.1.0.147" << 0u << "Version 2.1.0 (Build 147) ";
        // Bit 1 appends the suffix after that trailing blank, which leaves two blanks before the
        // dash.
        QTest::newRow("flag 1: pre-release")
            << "2.1.0.147" << 1u << "Version 2.1.0 (Build 147)  - PreRelease";
        // Only bit 1 is tested; other bits add nothing, as 2 and 3 show.
        QTest::newRow("flag 2 alone adds nothing") << "2.1.0.147" << 2u << "Version 2.1.0 (Build 147) ";
        QTest::newRow("flags 3") << "2.1.0.147" << 3u << "Version 2.1.0 (Build 147)  - PreRelease";
        // Without a dot the whole text is the version and the build stays empty.
        QTest::newRow("no dot: no build") << "7" << 0u << "Version 7 (Build ) ";
        QTest::newRow("split at the last dot") << "1.2" << 0u << "Version 1 (Build 2) ";
        // The pieces are inserted as plain text, so format specifiers inside them stay unexpanded.
        QTest::newRow("percent signs stay text") << "%s.%d" << 0u << "Version %s (Build %d) ";
    }
    void versionLine()
    {
        QFETCH(QString, fileVersion);
        QFETCH(quint32, flags);
        QFETCH(QString, line);
        QCOMPARE(VersionLine(fileVersion, flags), line);
    }

    // The about box keeps all its defaults when the block or one of its three texts is missing.
    void missingPieces_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<QString>("field");
        QTest::newRow("no block") << false << QString();
        QTest::newRow("no product name") << true << "productName";
        QTest::newRow("no file version") << true << "fileVersion";
        QTest::newRow("no copyright") << true << "legalCopyright";
    }
    void missingPieces()
    {
        QFETCH(bool, block);
        QFETCH(QString, field);
        VersionResource r = VersionResource::program();
        if (field == QLatin1String("productName"))
            r.productName.clear();
        else if (field == QLatin1String("fileVersion"))
            r.fileVersion.clear();
        else if (field == QLatin1String("legalCopyright"))
            r.legalCopyright.clear();
        // A null pointer stands for a missing block.
        const MyVersionInfo info(block ? &r : nullptr);
        QCOMPARE(info.hasData(), block);
        quint32 flags = 99;
        // FixedInfo reports only whether a block exists, so it stays true when a single text is
        // cleared.
        QCOMPARE(info.FixedInfo(&flags), block);
        const AboutTexts t = AboutBoxTexts(info);
        // One missing text is enough to leave every about-box text empty.
        QVERIFY(!t.filled);
        QVERIFY(t.version.isEmpty() && t.productName.isEmpty() && t.copyright.isEmpty());
    }

    void productPageIsOurs()
    {
        const QUrl page(ProductPageAddress());
        QVERIFY(page.isValid());
        // The prefix test accepts both http and https.
        QVERIFY(page.scheme().startsWith(QStringLiteral("http")));
        QCOMPARE(page.path(), QStringLiteral("/bidlark"));
    }
};

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
