#include "core/app/language.h"
#include "core/app/textformat.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <map>

using namespace bidlark;

namespace {

// Every id the program reads, by where it is used.
QList<int> range(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids << id;
    return ids;
}

QList<int> mainWindowIds()
{
    return {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015,
            1016, 1017, 1018, 1019, 1020, 1021, 1022, 1051, 1052, 1066, 1076, 1077, 1113, 1114, 1118,
            1119, 1121, 1134, 1135, 1136, 1144, 1158, 1159, 1160, 1161, 1172, 1173, 1178, 1179, 1192,
            1199, 1201, 1205, 1206, 1222, 1223, 1224, 1262, 1263, 1268, 1278, 1284, 1308, 1309, 1328,
            1329, 1330, 1331, 1332, 1338, 1339, 1340, 1341, 4001, 4002};
}

QList<int> listIds()
{
    return range(1023, 1042)      // item list columns: 1023 + tag
           + range(1079, 1095)    // statistics columns
           + range(1101, 1105)    // chart kinds
           + QList<int>{1111, 1112} // month and weekday names
           + range(1225, 1228)    // alarm overview columns
           + range(1236, 1238)    // bookmark overview columns
           + range(1290, 1296);   // feedback columns
}

QList<int> localeIds()
{
    return {4000}; // the locale of Qt's own dialog texts
}

QList<int> hintIds()
{
    return {2008, 2009, 2010, 2011, 2013, 2020, 2021, 2205};
}

QList<int> dialogIds()
{
    return QList<int>{1061, 1062, 1058, 1059, 1060, 1126} // item save dialog (with columns 1023-1036)
           + QList<int>{1065}                            // about box
           + QList<int>{1071, 1068, 1069, 1070, 1122, 1123, 1124, 1125, 1167, 1168, 1169, 1170, 1171,
                        1174, 1175, 1177, 1188, 1194, 1195, 1203, 1204, 1264, 1265, 1266, 1267, 1300,
                        1301, 1310, 1311, 1312}          // options
           + range(1207, 1217)                           // price alarm
           + range(1270, 1277) + QList<int>{1279, 1282} + range(1314, 1321) // filter
           + QList<int>{1336, 1337}                      // feedback member name
           + range(1241, 1259);                          // printed report
}

QList<int> messageIds()
{
    return QList<int>{1053, 1054, 1055, 1056, 1057, 1133, 1067, 1072, 1075, 1193, 1303, 1078, 1115,
                      1116, 1117, 1120, 1145, 1146, 1166, 1185, 1186, 1188, 1190, 1200, 1202, 1218,
                      1219, 1220, 1269, 1221, 1281, 1283, 1313, 1327, 3001, 3002}
           + range(1147, 1155) + range(1322, 1326) + range(1180, 1183) + QList<int>{1189, 1191}
           + range(1285, 1289) + range(1304, 1307) + range(1346, 1350)
           + QList<int>{4150} // a category or product without a name
           + range(4100, 4108)  // update and harvest: other item, paging stopped, download limits, storage
           + range(4200, 4209)  // the window's status messages, the browser's start text, help
           + range(4210, 4216)  // the find dialog
           + range(4217, 4218)  // a page that cannot be read, a page size that is no number
           + range(4400, 4404)  // notifications of price alarms and watched items
           + range(4500, 4507)  // compare list, text export, exchange files
           + range(4350, 4354)  // charts: price distribution, saving a chart as an image
           + range(4300, 4303)  // statistics: the report as a PDF file, the overview file
           + range(4550, 4551)  // options: tips of the column list's arrows
           + range(4600, 4603)  // a page of the site that is no item page
           + range(4620, 4629)  // options: the site rows; a save that met no item page
           + range(4650, 4652); // databases of the SQLite 2 format
}

QList<int> allIds()
{
    QList<int> ids = mainWindowIds() + listIds() + hintIds() + dialogIds() + messageIds() + localeIds();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The conversions each format's caller fills, in order. Every other text is shown as it stands
// and must hold none.
const std::map<int, QString> &expectedConversions()
{
    static const std::map<int, QString> table = {
        {1054, QStringLiteral("%s %d")},    // product name, item count
        {1055, QStringLiteral("%s %d")},    // category name, item count
        {1056, QStringLiteral("%s")},       // item number
        {1057, QStringLiteral("%s")},       // number list "(123)"
        {1133, QStringLiteral("%d")},       // count of selected items
        {1072, QStringLiteral("%d %d")},    // update progress: item, count
        {1190, QStringLiteral("%d %d %d")}, // harvest progress: page, item, items on the page
        {1221, QStringLiteral("%d %d %d")}, // time left: days, hours, minutes
        {1283, QStringLiteral("%s %s")},    // watched item: number, title
        {1285, QStringLiteral("%s")},       // feedback: member name
        {1304, QStringLiteral("%d")},       // praise counter
        {1305, QStringLiteral("%d")},       // neutral counter
        {1306, QStringLiteral("%d")},       // complaint counter
        {1307, QStringLiteral("%d %d")},    // feedback progress: first and last entry
        {1324, QStringLiteral("%s %s")},    // filter price range: from, to
        {1346, QStringLiteral("%s")},       // alarm below average: percentage
        {1347, QStringLiteral("%s")},       // alarm below lowest: percentage
        {1348, QString()},                  // alarm on no bids: used as a format without arguments
        {1349, QStringLiteral("%s %s")},    // alarm price range: lower, upper
        {1350, QStringLiteral("%s")},       // alarm time: minutes
        {3001, QStringLiteral("%d %d %f %d %f %d %f %d %f %d %f %s %d %d")}, // overview page
        {4100, QStringLiteral("%s %s")},    // item page of another item: number asked for, number shown
        {4101, QStringLiteral("%s")},       // list of such pages
        {4102, QStringLiteral("%d")},       // paging stopped, no new item: page
        {4103, QStringLiteral("%d")},       // paging stopped at the page limit: page
        {4104, QStringLiteral("%s %s")},    // page too large: address, limit
        {4105, QStringLiteral("%s %d")},    // page too slow: address, seconds
        {4106, QStringLiteral("%s")},       // answer not usable: reason
        {4107, QStringLiteral("%s")},       // database takes no writes: SQLite's text
        {4108, QStringLiteral("%d %s %s")}, // HTTP error: status, reason, address
        {4200, QStringLiteral("%s")},          // browser start text: home address
        {4201, QStringLiteral("%d %d %d %d")}, // update summary: updated, deleted, skipped, failed
        {4203, QStringLiteral("%d %d %d %d")}, // harvest summary: stored, pages, skipped, failed
        {4205, QStringLiteral("%s")},          // bookmark saved: product
        {4206, QStringLiteral("%s")},          // item stored: number
        {4207, QStringLiteral("%s")},          // help page missing: file
        {4217, QStringLiteral("%s %s")},       // unreadable item page: number, reason
        {4218, QStringLiteral("%s")},          // page size no number: address
        {4600, QStringLiteral("%s %s")},       // no item page: number, what the page is
        {4620, QStringLiteral("%s %s")},       // no item page, nothing saved: number, what the page is
        {4626, QStringLiteral("%s %s")},       // site address empty: country, column
        {4627, QStringLiteral("%s %s %s")},    // site address invalid: country, column, address
        {4628, QStringLiteral("%s %s %s")},    // home address taken: country, column, other country
        {4629, QStringLiteral("%s")},          // site rows not stored: reason
        {4650, QStringLiteral("%s %s")},       // SQLite 2 database: file, name of the original
        {4651, QStringLiteral("%s %s")},       // SQLite 2 conversion failed: file, reason
        {4652, QStringLiteral("%s %s")},       // SQLite 2 unfinished change: file, journal
        {4401, QStringLiteral("%s %s %s %s")}, // alarm notification: product, title, price, currency
        {4402, QStringLiteral("%d")},          // alarm notification: new offers
        {4404, QStringLiteral("%s %s")},       // watched item notification: number, title
        {4351, QStringLiteral("%f %f %f")},    // distribution title: median, first and third quartile
        {4354, QStringLiteral("%s")},          // chart image not saved: file
        {4303, QStringLiteral("%s %s")},       // report or overview file not written: file, reason
        {4500, QStringLiteral("%s %s")},       // export file not written: file, reason
        {4501, QStringLiteral("%s %s")},       // compare list not written: file, reason
        {4502, QStringLiteral("%s %s")},       // imported item skipped: number, product
        {4504, QStringLiteral("%d %d %s")},    // exchange export: products, items, file
        {4505, QStringLiteral("%d %d %s")},    // import: products, items, category
        {4506, QStringLiteral("%s %s")},       // exchange file not written: file, reason
    };
    return table;
}

// Texts a caller copes with when empty (it then uses its own).
const QSet<int> &mayBeEmpty()
{
    static const QSet<int> ids = {1072};
    return ids;
}

const QStringList &packNames()
{
    static const QStringList names = {QStringLiteral("german"), QStringLiteral("english")};
    return names;
}

Language loadPack(const QString &name)
{
    Language pack;
    const QString file = Language::packFile(QStringLiteral(BIDLARK_RESOURCES_DIR), name);
    if (!pack.load(file))
        qWarning("cannot read %s", qPrintable(file));
    return pack;
}

QString idList(const QList<int> &ids)
{
    QStringList out;
    for (int id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestLanguagePacks : public QObject
{
    Q_OBJECT

private:
    void addPackRows()
    {
        QTest::addColumn<QString>("pack");
        for (const QString &name : packNames())
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    void everyIdPresent_data() { addPackRows(); }
    void everyIdPresent()
    {
        QFETCH(QString, pack);
        const Language lang = loadPack(pack);
        QVERIFY(!lang.isEmpty());
        QList<int> missing, empty;
        for (int id : allIds()) {
            if (!lang.contains(id))
                missing << id;
            else if (lang.text(id).trimmed().isEmpty() && !mayBeEmpty().contains(id))
                empty << id;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + idList(missing)));
        QVERIFY2(empty.isEmpty(), qPrintable(QStringLiteral("empty: ") + idList(empty)));
    }

    // An id nobody reads is a typing error for one that somebody does.
    void noUnknownIds_data() { addPackRows(); }
    void noUnknownIds()
    {
        QFETCH(QString, pack);
        const QList<int> known = allIds();
        QList<int> unknown;
        for (int id : loadPack(pack).ids())
            if (!known.contains(id))
                unknown << id;
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("unknown: ") + idList(unknown)));
    }

    void formatsMatchTheirCallers_data() { addPackRows(); }
    void formatsMatchTheirCallers()
    {
        QFETCH(QString, pack);
        const Language lang = loadPack(pack);
        QStringList wrong;
        for (int id : allIds()) {
            const auto it = expectedConversions().find(id);
            const QString expected = it == expectedConversions().end() ? QString() : it->second;
            const QString actual = FormatConversions(lang.text(id)).join(QLatin1Char(' '));
            if (actual != expected)
                wrong << QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(QString::number(id), actual, expected);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void monthAndWeekdayNames_data() { addPackRows(); }
    void monthAndWeekdayNames()
    {
        QFETCH(QString, pack);
        const Language lang = loadPack(pack);
        const QStringList months = lang.text(1111).split(QLatin1Char(','));
        const QStringList days = lang.text(1112).split(QLatin1Char(','));
        QCOMPARE(months.size(), 12);
        QCOMPARE(days.size(), 7);
        for (const QString &name : months + days) {
            // Plain names: no quoting or blanks that a comma-text reader would treat specially.
            QVERIFY2(!name.isEmpty() && name.trimmed() == name, qPrintable(name));
            QVERIFY2(!name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char(' ')), qPrintable(name));
        }
        // The weekday chart starts its bars on Monday.
        QCOMPARE(days.first(), pack == QLatin1String("german") ? QStringLiteral("Montag") : QStringLiteral("Monday"));
        QCOMPARE(months.at(2), pack == QLatin1String("german") ? QStringLiteral("März") : QStringLiteral("March"));
    }

    // Captions that must name the same thing wherever they stand.
    void sharedCaptions_data() { addPackRows(); }
    void sharedCaptions()
    {
        QFETCH(QString, pack);
        const Language lang = loadPack(pack);
        // The statistics list shows the currency in its column 4 and the report in its column 5.
        QCOMPARE(lang.text(1079 + 4), lang.text(1023 + 5));
        QCOMPARE(lang.text(1245 + 4), lang.text(1023 + 5));
        // Column 0 of the statistics list and of the report names the product.
        QCOMPARE(lang.text(1079), lang.text(1023 + 6));
        // The search message is appended straight to the search text.
        QVERIFY(lang.text(1120).startsWith(QLatin1Char(' ')));
        // Menus with access keys keep exactly one.
        for (int id : {1001, 1003, 1051})
            QCOMPARE(lang.text(id).count(QLatin1Char('&')), 1);
        // File dialog filters carry a pattern.
        QVERIFY(lang.text(1191).contains(QStringLiteral("(*.csv")));
        QVERIFY(lang.text(1200).contains(QStringLiteral("(*.idb)")));
    }

    void overviewTemplate_data() { addPackRows(); }
    void overviewTemplate()
    {
        QFETCH(QString, pack);
        const QString tpl = loadPack(pack).text(3001);
        QVERIFY(tpl.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(tpl.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(tpl.trimmed().endsWith(QStringLiteral("</html>")));
        const QString page = FormatText(tpl, {40, 30, 75.0, 10, 25.0, 20, 50.0, 5, 12.5, 15, 37.5,
                                              QStringLiteral("03.01.2004 10:00:00"), 7, 2});
        QVERIFY(page.contains(QStringLiteral(">40<")));
        QVERIFY(page.contains(QStringLiteral("75.00 %")));
        QVERIFY(page.contains(QStringLiteral("37.50 %")));
        QVERIFY(page.contains(QStringLiteral("03.01.2004 10:00:00")));
        QVERIFY2(!page.contains(QStringLiteral("%%")), "a doubled percent sign is left over");
        // The numbers come in the order the overview passes them.
        const qsizetype open = page.indexOf(QStringLiteral(">30<"));
        const qsizetype ended = page.indexOf(QStringLiteral(">10<"));
        const qsizetype products = page.indexOf(QStringLiteral(">7<"));
        const qsizetype categories = page.indexOf(QStringLiteral(">2<"));
        QVERIFY(open > 0 && open < ended && ended < products && products < categories);
    }

    void compareListOpening_data() { addPackRows(); }
    void compareListOpening()
    {
        QFETCH(QString, pack);
        const QString text = loadPack(pack).text(3002);
        // The list is one line of HTML: the opening part starts the table and leaves it open for
        // the rows of four cells and the closing row.
        QVERIFY(text.startsWith(QStringLiteral("<TABLE"), Qt::CaseInsensitive));
        QVERIFY(!text.contains(QStringLiteral("</TABLE"), Qt::CaseInsensitive));
        QVERIFY(!text.contains(QLatin1Char('\n')));
        QCOMPARE(text.count(QStringLiteral("<TH>"), Qt::CaseInsensitive), 4);
    }

    // Both packs offer the same texts, so switching the language never blanks a caption.
    void packsHaveTheSameIds()
    {
        const Language german = loadPack(QStringLiteral("german"));
        const Language english = loadPack(QStringLiteral("english"));
        QCOMPARE(german.ids(), english.ids());
    }

    // Qt's own dialogs look for qtbase_<locale>.qm.
    void qtLocale_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("locale");
        QTest::newRow("german") << QStringLiteral("german") << QStringLiteral("de");
        QTest::newRow("english") << QStringLiteral("english") << QStringLiteral("en");
    }
    void qtLocale()
    {
        QFETCH(QString, pack);
        QFETCH(QString, locale);
        QCOMPARE(loadPack(pack).text(4000), locale);
        // the dates shown follow it too
        QCOMPARE(QLocale::languageToCode(loadPack(pack).locale().language()), locale);
    }

    void localeFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locale"); // empty: the system's
        QTest::newRow("de") << "de" << "de_DE";
        QTest::newRow("en") << "en" << "en_US";
        QTest::newRow("with country") << "en_GB" << "en_GB";
        QTest::newRow("blanks around") << " de " << "de_DE";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("unknown language") << "xx" << "";
        QTest::newRow("not a name") << "deutsch!" << "";
    }
    void localeFromName()
    {
        QFETCH(QString, name);
        QFETCH(QString, locale);
        QCOMPARE(Language::localeFromName(name).name(), locale.isEmpty() ? QLocale().name() : locale);
    }

    void germanWording_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("file menu") << 1001 << QStringLiteral("&Datei");
        QTest::newRow("exit") << 1002 << QStringLiteral("Beenden");
        QTest::newRow("help menu") << 1051 << QStringLiteral("&Hilfe");
        QTest::newRow("save") << 1011 << QStringLiteral("Speichern");
        QTest::newRow("quick save") << 1199 << QStringLiteral("Sofortspeichern");
        QTest::newRow("db update") << 1020 << QStringLiteral("DB Update");
        QTest::newRow("progress strip") << 1121 << QStringLiteral("Datenbank aktualisieren");
        QTest::newRow("options group") << 1122 << QStringLiteral("Artikel aktualisieren");
        QTest::newRow("feedback response column") << 1296 << QStringLiteral("Antwort");
        QTest::newRow("cancel") << 1060 << QStringLiteral("Abbrechen");
        QTest::newRow("currency") << 1028 << QStringLiteral("Währung");
    }
    void germanWording()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(loadPack(QStringLiteral("german")).text(id), text);
    }

    void germanSpelling()
    {
        const Language german = loadPack(QStringLiteral("german"));
        static const QRegularExpression wrong(QStringLiteral("aktuallis|Andwort|  "));
        for (int id : german.ids())
            QVERIFY2(!german.text(id).contains(wrong), qPrintable(QString::number(id) + QLatin1Char('=') + german.text(id)));
    }

    // The file format read on its own: texts as "id=text" pairs, in id order.
    void format_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("lines, comments, a later line wins")
            << "# c\n1001=&Datei\r\n\n1120= wurde\n1001=&File\n"
            << QStringList{"1001=&File", "1120= wurde"};
        QTest::newRow("several lines up to the marker")
            << "3001<<END\n<p>\r\n END\nEND\n5=x" << QStringList{"5=x", "3001=<p>\n END"};
        QTest::newRow("a missing marker takes the rest") << "7<<E\na\nb" << QStringList{"7=a\nb"};
        QTest::newRow("neither form is skipped") << "x=1\n12 =a\n13<<\n14:b\n" << QStringList{};
        QTest::newRow("ten digits are no id") << "0000000001=a\n123456789=b" << QStringList{"123456789=b"};
        // Digits of other scripts are no decimal id (they once gave id 0).
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0663=x\n1\u0663=y\n") << QStringList{};
        QTest::newRow("fullwidth digits") << QStringLiteral("\uff11<<END\nz\nEND\n") << QStringList{};
    }

    void format()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, texts);
        Language lang;
        lang.parse(content);
        QStringList read;
        for (int id : lang.ids())
            read << QString::number(id) + QLatin1Char('=') + lang.text(id);
        QCOMPARE(read, texts);
    }

    // The build lays the packs and help pages beside the programs, where they are looked up.
    void runtimeFilesBesideTheProgram()
    {
        const QString runtime = QStringLiteral(BIDLARK_RUNTIME_DIR);
        const QStringList names = Language::availableLanguages(runtime);
        QVERIFY2(names.contains(QStringLiteral("german")) && names.contains(QStringLiteral("english")),
                 qPrintable(names.join(QLatin1Char(','))));
        for (const QString &name : packNames()) {
            Language copy;
            QVERIFY(copy.load(Language::packFile(runtime, name)));
            QCOMPARE(copy.ids(), loadPack(name).ids());
            QVERIFY(QFile::exists(Language::helpFile(runtime, name)));
        }
        QCOMPARE(Language::helpFile(runtime, QString()), Language::helpFile(runtime, QStringLiteral("english")));
    }
};

QTEST_GUILESS_MAIN(TestLanguagePacks)
#include "tst_languagepacks.moc"
