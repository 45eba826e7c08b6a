/*
 * Checks the HTML help page shipped for each language against that language's pack. Each test gets
 * a language row from addLanguages and calls load(), which reads the page and the pack into the
 * two members. The test then searches the page text with substrings and regular expressions. The
 * checks cover the document frame and balanced tags, the absence of outside resources, links
 * resolving to ids, required keys and file names, captions matching the pack and the command
 * table's source, and pictures matching the files on disk.
 */
#include "core/app/language.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace bidlark;

namespace {

// ok ends true only if the file opened and decoding then re-encoding gives back the same bytes. An
// unreadable file yields empty text and false.
QString readUtf8(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    *ok = *ok && text.toUtf8() == bytes; // no invalid UTF-8
    return text;
}

// Only these three entities are turned back; any other entity stays as written.
QString unescapeHtml(QString t)
{
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return t;
}

} // namespace

// The help pages that F1 shows in the program's help window.
class TestHelpPages : public QObject
{
    Q_OBJECT

private:
    QString m_page;
    Language m_pack;

    // Returns false when the page could not be read or was not valid UTF-8, or when the pack came
    // up empty. The pack's own load result is judged only through that emptiness.
    bool load(const QString &language)
    {
        bool ok = false;
        m_page = readUtf8(Language::helpFile(QStringLiteral(BIDLARK_RESOURCES_DIR), language), &ok);
        m_pack.load(Language::packFile(QStringLiteral(BIDLARK_RESOURCES_DIR), language));
        return ok && !m_pack.isEmpty();
    }

    void addLanguages()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("german") << QStringLiteral("german") << QStringLiteral("de");
        QTest::newRow("english") << QStringLiteral("english") << QStringLiteral("en");
    }

private slots:
    void wellFormedPage_data() { addLanguages(); }
    void wellFormedPage()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QVERIFY(load(language));
        QVERIFY(m_page.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(m_page.contains(QStringLiteral("<html lang=\"%1\">").arg(code)));
        QVERIFY(m_page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(m_page.trimmed().endsWith(QStringLiteral("</html>")));
        // Opening tags are matched with a space or '>' after the name, so "<pre>" is not counted
        // as a "<p". For "<p>a</p><pre>b</pre>", p counts 1 opening and 1 closing tag, and pre
        // also counts 1 and 1.
        for (const char *tag : {"section", "table", "ul", "ol", "pre", "p"}) {
            const QString open = QStringLiteral("<%1[ >]").arg(QLatin1String(tag));
            const QString close = QStringLiteral("</%1>").arg(QLatin1String(tag));
            QCOMPARE(m_page.count(QRegularExpression(open)), m_page.count(close));
        }
    }

    // Opened from disk without a network: nothing may be fetched from elsewhere.
    void selfContained_data() { addLanguages(); }
    void selfContained()
    {
        QFETCH(QString, language);
        QVERIFY(load(language));
        QVERIFY(!m_page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QVERIFY(!m_page.contains(QStringLiteral("<link"), Qt::CaseInsensitive));
        QVERIFY(!m_page.contains(QStringLiteral("@import"), Qt::CaseInsensitive));
        QVERIFY(!m_page.contains(QStringLiteral("url("), Qt::CaseInsensitive));
        // Each src must be a name without a colon, which rules out any scheme or drive prefix. It
        // must also exist as a file in the resources' help folder.
        static const QRegularExpression src(QStringLiteral("src=\"([^\"]*)\""));
        for (auto it = src.globalMatch(m_page); it.hasNext();) {
            const QString file = it.next().captured(1);
            QVERIFY2(!file.contains(QLatin1Char(':')) && QFile::exists(QStringLiteral(BIDLARK_RESOURCES_DIR "/help/") + file),
                     qPrintable(file));
        }
    }

    void anchorsResolve_data() { addLanguages(); }
    void anchorsResolve()
    {
        QFETCH(QString, language);
        QVERIFY(load(language));
        // Every id attribute is collected, and a repeated id fails at once. Each href must then be
        // "#" followed by a collected id, so any link leaving the page fails.
        QSet<QString> ids;
        static const QRegularExpression idRe(QStringLiteral("id=\"([^\"]+)\""));
        for (auto it = idRe.globalMatch(m_page); it.hasNext();) {
            const QString id = it.next().captured(1);
            QVERIFY2(!ids.contains(id), qPrintable(QStringLiteral("duplicate id ") + id));
            ids.insert(id);
        }
        static const QRegularExpression hrefRe(QStringLiteral("href=\"([^\"]*)\""));
        int links = 0;
        for (auto it = hrefRe.globalMatch(m_page); it.hasNext(); ++links) {
            const QString href = it.next().captured(1);
            QVERIFY2(href.startsWith(QLatin1Char('#')) && ids.contains(href.mid(1)), qPrintable(href));
        }
        QVERIFY(links >= 19); // the contents list at least
    }

    // The page explains what the brief for the help asks: keys, files and the headless tool.
    void coversTheEssentials_data() { addLanguages(); }
    void coversTheEssentials()
    {
        QFETCH(QString, language);
        QVERIFY(load(language));
        // The german page writes the control key as "Strg", so the expected shortcuts are built
        // per language.
        const QString ctrl = language == QLatin1String("german") ? QStringLiteral("Strg") : QStringLiteral("Ctrl");
        const QStringList needed = {
            QStringLiteral("<kbd>F1</kbd>"), QStringLiteral("<kbd>F2</kbd>"),
            QStringLiteral("<kbd>%1</kbd>+<kbd>F2</kbd>").arg(ctrl), QStringLiteral("<kbd>%1</kbd>+<kbd>F</kbd>").arg(ctrl),
            QStringLiteral("bidlark.ini"), QStringLiteral("bidlark.db"), QStringLiteral("bidlark-cli"),
            QStringLiteral("--db"), QStringLiteral("--yes"), QStringLiteral("~/.local/share/bidlark/"),
            QStringLiteral(".idb"), QStringLiteral("language")};
        for (const QString &n : needed)
            QVERIFY2(m_page.contains(n), qPrintable(n));
    }

    // The help names commands by the captions the same language pack gives them.
    void usesThePackCaptions_data() { addLanguages(); }
    void usesThePackCaptions()
    {
        QFETCH(QString, language);
        QVERIFY(load(language));
        // Entities are undone first, so a caption containing "&" can match its "&amp;" form on the
        // page.
        const QString text = unescapeHtml(m_page);
        const QList<int> ids = {1011, 1199, 1020, 1173, 1118, 1119, 1135, 1160, 1192, 1206, 1161, 1338, 1205,
                                1328, 1329, 1330, 1331, 1332, 1339, 1340, 1341, 1268, 1284, 1308, 1136, 1278,
                                1014, 1015, 1016, 1017, 1018, 1019, 1172, 1178, 1179, 1201, 1262, 1263, 1113,
                                1134, 1220, 1269, 1101, 1102, 1103, 1104, 1105, 1222, 1223, 1066, 1076,
                                // the item list's columns, named in running text
                                1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035,
                                1036, 1037, 1038, 1039, 1040, 1041, 1042};
        QStringList absent;
        for (int id : ids) {
            // The access-key '&' is stripped, so "&Datei" is searched as "Datei". An empty caption
            // counts as absent, so a text missing from the pack fails too.
            const QString caption = m_pack.text(id).remove(QLatin1Char('&'));
            if (caption.isEmpty() || !text.contains(caption, Qt::CaseInsensitive))
                absent << QStringLiteral("%1 \"%2\"").arg(id).arg(caption);
        }
        QVERIFY2(absent.isEmpty(), qPrintable(absent.join(QStringLiteral(", "))));
    }

    // Every command and menu of the window's command table is named on the page by the caption
    // the pack gives it (both captions of the filter switch), so that no command goes unexplained.
    void namesEveryCommand_data() { addLanguages(); }
    void namesEveryCommand()
    {
        QFETCH(QString, language);
        QVERIFY(load(language));
        // Reads the GUI's command table source beside the tests. The regex below takes each
        // entry's name, its literal caption and its id.
        QFile table(QStringLiteral(BIDLARK_TESTS_SOURCE_DIR "/../src/gui/app/commandtable.cpp"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(table.readAll());
        // {"name", "German caption", id, ...
        static const QRegularExpression entry(QStringLiteral("\\{\"(\\w+)\",\\s*\"([^\"]*)\",\\s*(\\d+)"));
        const QString text = unescapeHtml(m_page);
        QStringList absent;
        int entries = 0;
        for (auto it = entry.globalMatch(source); it.hasNext(); ++entries) {
            const QRegularExpressionMatch m = it.next();
            const int id = m.captured(3).toInt();
            // A nonzero id takes the caption from the pack, while id 0 uses the caption written in
            // the source. aFilter is checked under both its caption and pack text 1325. Unlike
            // usesThePackCaptions, an empty caption is skipped here.
            QStringList captions = {id ? m_pack.text(id) : m.captured(2)};
            if (m.captured(1) == QLatin1String("aFilter"))
                captions << m_pack.text(1325);
            for (QString caption : captions) {
                caption.remove(QLatin1Char('&'));
                if (!caption.isEmpty() && !text.contains(caption, Qt::CaseInsensitive))
                    absent << QStringLiteral("%1 \"%2\"").arg(m.captured(1), caption);
            }
        }
        // At least 70 matches show the regex really found the table's entries.
        QVERIFY(entries >= 70); // the table was read
        QVERIFY2(absent.isEmpty(), qPrintable(absent.join(QStringLiteral(", "))));
    }

    // The page shows its own language's pictures, and every picture taken for it is shown.
    void showsItsPictures_data() { addLanguages(); }
    void showsItsPictures()
    {
        QFETCH(QString, language);
        QVERIFY(load(language));
        // Every picture must be a png whose name starts with the language and a hyphen. The regex
        // needs alt right after src, so comparing the distinct matches with the count of "<img "
        // catches pictures the regex missed and files shown twice.
        static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\" alt=\"([^\"]+)\""));
        QSet<QString> shown;
        for (auto it = img.globalMatch(m_page); it.hasNext();) {
            const QString file = it.next().captured(1);
            QVERIFY2(file.startsWith(language + QLatin1Char('-')) && file.endsWith(QLatin1String(".png")),
                     qPrintable(file));
            shown.insert(file);
        }
        QCOMPARE(shown.size(), m_page.count(QStringLiteral("<img ")));
        // Every file in the help folder named "<language>-*.png", at least 19 of them, must be
        // shown on the page.
        const QStringList taken = QDir(QStringLiteral(BIDLARK_RESOURCES_DIR "/help"))
                                      .entryList({language + QStringLiteral("-*.png")}, QDir::Files);
        QVERIFY(taken.size() >= 19);
        for (const QString &file : taken)
            QVERIFY2(shown.contains(file), qPrintable(file + QStringLiteral(" is not shown")));
    }
};

QTEST_GUILESS_MAIN(TestHelpPages)
#include "tst_helppages.moc"
