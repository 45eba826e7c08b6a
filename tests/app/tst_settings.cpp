/*
 * Tests Settings, the ini file it is stored in, and the lookup of the data folder.
 * Settings::loadFile reads a file into the fields and keeps defaults for missing or invalid
 * values. saveFile writes the fields back in a fixed key order and keeps lines and sections it
 * does not know. read() and write() work on an IniFile, which parse() and serialize() turn from
 * and into bytes. Every test writes into m_dir, one QTemporaryDir for the whole object, so each
 * test uses its own file name.
 */
#include "core/app/datapaths.h"
#include "core/app/inifile.h"
#include "core/app/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Makes every QStandardPaths location point to Qt's test folders for the fallback tests below.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QVERIFY(m_dir.isValid()); }

    // Covers every default: 640×480 at 0,0, 19 columns in order and all shown, currency "US $". It
    // also checks that loading a missing file does not create it.
    void missingFileGivesDefaults()
    {
        const Settings s = Settings::loadFile(m_dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(s.left, 0);
        QCOMPARE(s.top, 0);
        QCOMPARE(s.width, 640);
        QCOMPARE(s.height, 480);
        QCOMPARE(s.language, QStringLiteral("german"));
        QCOMPARE(s.currency, QStringLiteral("US $"));
        QCOMPARE(s.listcurr, QStringLiteral("\"US $\", EUR"));
        QCOMPARE(s.defaultURL, Settings::defaultHomeUrl());
        QCOMPARE(s.lvSequence.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19"));
        QCOMPARE(s.lvVisible, QStringList(19, QStringLiteral("1")));
        QCOMPARE(s.watchItemsMin, 10);
        QCOMPARE(s.userStatIntervall, 7);
        QVERIFY(s.optUpdateAll);
        QVERIFY(s.alarmSofortBauf);
        QVERIFY(s.fAllet);
        QVERIFY(s.fAlles);
        QVERIFY(!s.fAktiv);
        QCOMPARE(s.pmIx, 1);
        QCOMPARE(s.pdIx, 1);
        QCOMPARE(s.tvWidth, 193);
        QCOMPARE(s.tc2Height, 162);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.ini"))));
    }

    // Every field gets a value other than its default. The password has leading and trailing
    // blanks, '=', ';' and quotes, so it is checked byte for byte.
    void roundTripOfEveryKey()
    {
        Settings s;
        s.defaultURL = QStringLiteral("http://www.ebay.de/");
        s.language = QStringLiteral("english");
        s.currency = QStringLiteral("EUR");
        s.listcurr = QStringLiteral("\"US $\",EUR,GBP");
        s.left = 11; s.top = 12; s.width = 800; s.height = 600;
        s.tvWidth = 250; s.pmIx = 2; s.pdIx = 4; s.tc2Height = 99; s.selIx = 3;
        s.autoTime = 30; s.updateStart = true; s.useProxy = true;
        s.proxyName = QStringLiteral("proxy.local"); s.proxyPort = 3128;
        s.optUpdateAll = false; s.reservePrice = true;
        // mid(0, 18) takes columns 1 to 18, so the sequence stays 19 entries long, with 19 moved
        // to the front.
        s.lvSequence = QStringList{QStringLiteral("19")} + Settings::defaultColumnSequence().mid(0, 18);
        s.lvVisible[3] = QStringLiteral("0");
        s.proxyAuth = true; s.proxyUser = QStringLiteral("hans"); s.proxyPassword = QStringLiteral(" p=w;d \"x\" ");
        s.watchItemsDays = 3; s.watchItemsMin = 15; s.taskbar = true; s.userStatIntervall = 14;
        s.alarmSofortBauf = false;
        s.fAllet = false; s.fAuktion = true; s.fPower = false; s.fSofort = false;
        s.fAlles = false; s.fOffen = false; s.fBeendet = false; s.fVerkauft = true; s.fNichtVerkauft = false;
        s.fCountry = QStringLiteral("Germany"); s.fRegion = QStringLiteral("Bayern");
        s.fVonPreis = QStringLiteral("10.5"); s.fBisPreis = QStringLiteral("99");
        s.fAktiv = true; s.wndState = 0;

        const QString file = m_dir.filePath(QStringLiteral("rt.ini"));
        QVERIFY(s.saveFile(file));
        const Settings r = Settings::loadFile(file);
        QCOMPARE(r.defaultURL, s.defaultURL);
        QCOMPARE(r.language, s.language);
        QCOMPARE(r.currency, s.currency);
        QCOMPARE(r.listcurr, s.listcurr);
        QCOMPARE(r.left, 11); QCOMPARE(r.top, 12); QCOMPARE(r.width, 800); QCOMPARE(r.height, 600);
        QCOMPARE(r.tvWidth, 250); QCOMPARE(r.pmIx, 2); QCOMPARE(r.pdIx, 4); QCOMPARE(r.tc2Height, 99);
        QCOMPARE(r.selIx, 3); QCOMPARE(r.autoTime, 30); QVERIFY(r.updateStart); QVERIFY(r.useProxy);
        QCOMPARE(r.proxyName, s.proxyName); QCOMPARE(r.proxyPort, 3128);
        QVERIFY(!r.optUpdateAll); QVERIFY(r.reservePrice);
        QCOMPARE(r.lvSequence, s.lvSequence); QCOMPARE(r.lvVisible, s.lvVisible);
        QVERIFY(r.proxyAuth); QCOMPARE(r.proxyUser, s.proxyUser); QCOMPARE(r.proxyPassword, s.proxyPassword);
        QCOMPARE(r.watchItemsDays, 3); QCOMPARE(r.watchItemsMin, 15); QVERIFY(r.taskbar);
        QCOMPARE(r.userStatIntervall, 14); QVERIFY(!r.alarmSofortBauf);
        QVERIFY(!r.fAllet); QVERIFY(r.fAuktion); QVERIFY(!r.fAlles); QVERIFY(r.fVerkauft);
        QCOMPARE(r.fCountry, s.fCountry); QCOMPARE(r.fRegion, s.fRegion);
        QCOMPARE(r.fVonPreis, s.fVonPreis); QCOMPARE(r.fBisPreis, s.fBisPreis);
        QVERIFY(r.fAktiv); QCOMPARE(r.wndState, 0);
    }

    // Each line becomes its section header or the text before its first '=', so the list shows the
    // sections and keys in the order they are written.
    void writtenInProgramOrder()
    {
        const QString file = m_dir.filePath(QStringLiteral("order.ini"));
        QVERIFY(Settings().saveFile(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QStringList keys;
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            keys << (line.startsWith(QLatin1Char('[')) ? line : line.section(QLatin1Char('='), 0, 0));
        const QStringList expected = QStringLiteral(
            "[browser] defaultURL [PRG] Language CURRENCY wnd_state Left Top Width Height tv_Width pm_ix pd_ix "
            "sel_ix tc2_height auto_time update_start listcurr useproxy proxyname proxyport OptUpdateAll "
            "ReservePrice lvsequence lvvisible ProxyAuth ProxyUser ProxyPassword watchitemsdays watchitemsmin "
            "Taskbar userstatintervall alarmsofortbauf fallet fauktion fpower fsofort falles foffen fbeendet "
            "fverkauft fnichtverkauft fcountry fregion fvonpreis fbispreis faktiv").split(QLatin1Char(' '));
        QCOMPARE(keys, expected);
        // listcurr is written as stored, keeping the blank after the comma, and booleans are
        // written as 1 or 0.
        QVERIFY(text.contains(QStringLiteral("\nlistcurr=\"US $\", EUR\n")));
        QVERIFY(text.contains(QStringLiteral("\nOptUpdateAll=1\n")));
        QVERIFY(text.contains(QStringLiteral("\nupdate_start=0\n")));
    }

    void invalidValuesGiveDefaults_data()
    {
        QTest::addColumn<QString>("text");
        // Letters, an empty value, decimals, exponents and "--1" are all rejected, and the
        // defaults 640, true, 10 and false remain. Keys under any section other than PRG are
        // ignored.
        QTest::newRow("letters") << QStringLiteral("[PRG]\nWidth=abc\nOptUpdateAll=yes\nwatchitemsmin=\nTaskbar=x\n");
        QTest::newRow("float") << QStringLiteral("[PRG]\nWidth=12.5\nOptUpdateAll=1.0\nwatchitemsmin=1e3\nTaskbar=--1\n");
        QTest::newRow("wrong section") << QStringLiteral("[browser]\nWidth=1000\n[other]\nTaskbar=1\n");
    }
    void invalidValuesGiveDefaults()
    {
        QFETCH(QString, text);
        IniFile ini;
        ini.parse(text.toUtf8());
        Settings s;
        s.read(ini);
        QCOMPARE(s.width, 640);
        QVERIFY(s.optUpdateAll);
        QCOMPARE(s.watchItemsMin, 10);
        QVERIFY(!s.taskbar);
    }

    // The pack's file always lies in "language/": a name that would reach elsewhere gives the
    // default pack.
    void languageNameStaysInPackFolder_data()
    {
        // Only names holding a path separator or "..", or ".." itself, fall back to "german".
        // "my.pack" is kept, and an empty name stays empty.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("plain name") << QStringLiteral("english") << QStringLiteral("english");
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("dots in a name") << QStringLiteral("my.pack") << QStringLiteral("my.pack");
        QTest::newRow("parent folder") << QStringLiteral("../german") << QStringLiteral("german");
        QTest::newRow("dots alone") << QStringLiteral("..") << QStringLiteral("german");
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << QStringLiteral("german");
        QTest::newRow("sub folder") << QStringLiteral("x/english") << QStringLiteral("german");
        QTest::newRow("backslash") << QStringLiteral("x\\english") << QStringLiteral("german");
    }
    void languageNameStaysInPackFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        IniFile ini;
        ini.parse(QStringLiteral("[PRG]\nLanguage=%1\n").arg(stored).toUtf8());
        Settings s;
        s.read(ini);
        QCOMPARE(s.language, language);
    }

    void booleansAndCaseInsensitiveNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taskbar");
        QTest::addColumn<int>("width");
        QTest::newRow("one") << QStringLiteral("[PRG]\nTaskbar=1\nWidth=700") << true << 700;
        // Section and key names are matched without regard to case, blanks around a number are
        // trimmed, and any integer other than 0 means true. A negative width is kept, and "\r\n"
        // line ends are read.
        QTest::newRow("other integer is true") << QStringLiteral("[prg]\ntaskbar=-5\nwidth= 701 ") << true << 701;
        QTest::newRow("zero") << QStringLiteral("[Prg]\nTASKBAR=0\nWIDTH=-3\r\n") << false << -3;
    }
    void booleansAndCaseInsensitiveNames()
    {
        QFETCH(QString, text);
        IniFile ini;
        ini.parse(text.toUtf8());
        Settings s;
        s.read(ini);
        QTEST(s.taskbar, "taskbar");
        QTEST(s.width, "width");
    }

    // The file's mixed-case "Currency" key is read, and saving replaces that line with "CURRENCY"
    // instead of adding a second one, so only one line matches "urrency=".
    void currencyKeyWrittenUpperCaseReadBack()
    {
        const QString file = m_dir.filePath(QStringLiteral("cur.ini"));
        writeFile(file, "[PRG]\nCurrency=GBP\n");
        Settings s = Settings::loadFile(file);
        QCOMPARE(s.currency, QStringLiteral("GBP"));
        s.currency = QStringLiteral("EUR");
        QVERIFY(s.saveFile(file));
        const QString text = readFile(file);
        QVERIFY(text.contains(QStringLiteral("CURRENCY=EUR")));
        QCOMPARE(text.count(QStringLiteral("urrency="), Qt::CaseInsensitive), 1);
        QCOMPARE(Settings::loadFile(file).currency, QStringLiteral("EUR"));
    }

    // With wndState 2 the saved bounds are not overwritten: the second save passes -4, -4,
    // 1288×808, yet the file keeps 10, 20, 900×700 from the first save.
    void maximisedKeepsEarlierBounds()
    {
        const QString file = m_dir.filePath(QStringLiteral("max.ini"));
        Settings s;
        s.left = 10; s.top = 20; s.width = 900; s.height = 700;
        QVERIFY(s.saveFile(file));
        s.wndState = 2;
        s.left = -4; s.top = -4; s.width = 1288; s.height = 808;
        QVERIFY(s.saveFile(file));
        const Settings r = Settings::loadFile(file);
        QCOMPARE(r.wndState, 2);
        QCOMPARE(r.left, 10); QCOMPARE(r.top, 20); QCOMPARE(r.width, 900); QCOMPARE(r.height, 700);
    }

    void passwordExactAndFileOwnerOnly()
    {
        const QString file = m_dir.filePath(QStringLiteral("pw.ini"));
        Settings s;
        s.proxyPassword = QStringLiteral("  geheim;#=\"ä' ");
        QVERIFY(s.saveFile(file));
        QVERIFY(readFile(file).contains(QStringLiteral("\nProxyPassword=  geheim;#=\"ä' \n")));
        QCOMPARE(Settings::loadFile(file).proxyPassword, s.proxyPassword);
        // QFile::permissions also reports the current user's bits, which duplicate the owner's, so
        // these are masked out. What remains must be owner read and write only.
        QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void unknownLinesSurvive()
    {
        const QString file = m_dir.filePath(QStringLiteral("keep.ini"));
        // A comment line, an unknown key in PRG and an unknown section must all survive a load and
        // save.
        writeFile(file, "; my notes\n[PRG]\nmine=42\nWidth=1000\n[extra]\na=b\n");
        QVERIFY(Settings::loadFile(file).saveFile(file));
        const QString text = readFile(file);
        QVERIFY(text.startsWith(QStringLiteral("; my notes\n")));
        QVERIFY(text.contains(QStringLiteral("mine=42")));
        QVERIFY(text.contains(QStringLiteral("[extra]\na=b")));
        QVERIFY(text.contains(QStringLiteral("Width=1000")));
    }

    // A hand-edited file, read at start-up and written back at shutdown, reads the same the
    // next time: the settings, every line's value, and the file written once more.
    void writtenBackReadsTheSame_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("kept"); // a piece of the text the file keeps as it was
        // Only one '\r' is removed from the line end, so the value read is "x\r". The line "note",
        // which has no '=', is written back byte for byte.
        QTest::newRow("lines ending in a carriage return")
            << QByteArray("[PRG]\nProxyPassword=pw\r\r\nnote\r\r\nmine=x\r\r\n") << "mine"
            << "x\r" << QByteArray("\nnote\r\r\nmine=x\r\r\n");
        // Three byte order marks come before the section header; the key is still found and the
        // following lines are kept.
        QTest::newRow("byte order marks before the text")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[PRG]\nLanguage=english\n") << "Language"
            << "english" << QByteArray("[PRG]\nLanguage=english\n");
        QTest::newRow("column lists with quoted entries")
            << QByteArray("[PRG]\nlvsequence=\"a b\",c\nlvvisible=\"1,0\",1\n") << "lvsequence"
            << "\"a b\",c" << QByteArray("lvvisible=\"1,0\",1\n");
    }

    void writtenBackReadsTheSame()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, kept);
        const QString file = m_dir.filePath(QStringLiteral("back.ini"));
        writeFile(file, text);
        // The file is loaded, saved and loaded again. Both Settings must serialize alike, and the
        // saved bytes must parse and serialize back to the same bytes.
        const Settings first = Settings::loadFile(file);
        QVERIFY(first.saveFile(file));
        const QByteArray written = readFile(file).toUtf8();
        const Settings second = Settings::loadFile(file);
        IniFile a, b;
        first.write(a);
        second.write(b);
        QCOMPARE(b.serialize(), a.serialize());
        IniFile reread;
        reread.parse(written);
        QCOMPARE(reread.readString(QStringLiteral("PRG"), key, QString()), value);
        QCOMPARE(reread.serialize(), written);
        QVERIFY(written.contains(kept));
    }

    void commaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("joined");
        // Splitting removes quotes and the blank after a comma; joining quotes an item that holds
        // a blank or a quote and doubles inner quotes. For example, "\"US $\", EUR" gives US $ and
        // EUR, and joins back as "\"US $\",EUR" without the blank. A trailing comma gives a final
        // empty item.
        QTest::newRow("default currencies") << QStringLiteral("\"US $\", EUR") << QStringList{QStringLiteral("US $"), QStringLiteral("EUR")} << QStringLiteral("\"US $\",EUR");
        QTest::newRow("plain") << QStringLiteral("1,2,3") << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")} << QStringLiteral("1,2,3");
        QTest::newRow("empty") << QString() << QStringList{} << QString();
        QTest::newRow("quote inside") << QStringLiteral("\"a \"\"b\"\"\",c") << QStringList{QStringLiteral("a \"b\""), QStringLiteral("c")} << QStringLiteral("\"a \"\"b\"\"\",c");
        QTest::newRow("trailing comma") << QStringLiteral("a,") << QStringList{QStringLiteral("a"), QString()} << QStringLiteral("a,");
    }
    void commaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(splitCommaText(text), items);
        QTEST(joinCommaText(items), "joined");
    }

    // The ini, database and htm files lie beside a program in a writable folder. Passing "bidlark"
    // as the second argument makes the bidlark-cli program find the same database.
    void dataLocationBesideWritableProgram()
    {
        const QString program = m_dir.filePath(QStringLiteral("bidlark"));
        const DataLocation loc = resolveDataLocation(program);
        QCOMPARE(loc.iniFile, m_dir.filePath(QStringLiteral("bidlark.ini")));
        QCOMPARE(loc.dbFile, m_dir.filePath(QStringLiteral("bidlark.db")));
        QCOMPARE(loc.htmFile, m_dir.filePath(QStringLiteral("bidlark.htm")));
        QCOMPARE(resolveDataLocation(m_dir.filePath(QStringLiteral("bidlark-cli")), QStringLiteral("bidlark")).dbFile,
                 loc.dbFile);
    }

    void dataLocationFallsBackToUserFolder()
    {
        // Nobody, not even root, can create files in /proc.
        const DataLocation loc = resolveDataLocation(QStringLiteral("/proc/bidlark"));
        // The fallback keeps the file names but moves them out of the program's folder.
        QVERIFY(!loc.dbFile.startsWith(QStringLiteral("/proc/")));
        QVERIFY(loc.dbFile.endsWith(QStringLiteral("/bidlark.db")));
        QVERIFY(loc.iniFile.endsWith(QStringLiteral("/bidlark.ini")));
    }

    void installedProgramKeepsDataInUserFolder()
    {
        // <prefix>/bin/bidlark with its packs in <prefix>/share/bidlark, as cmake --install lays it out.
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/bidlark/language"))));
        const QString program = prefix.filePath(QStringLiteral("bin/bidlark"));
        // bin/ with share/bidlark/language counts as installed, so the runtime folder is
        // share/bidlark and the data goes to the user folder.
        QVERIFY(isInstalledProgram(program));
        QCOMPARE(runtimeFolder(program), prefix.filePath(QStringLiteral("share/bidlark")));
        const DataLocation loc = resolveDataLocation(program);
        QVERIFY2(!loc.dbFile.startsWith(prefix.path()), qPrintable(loc.dbFile));
        QVERIFY(loc.dbFile.endsWith(QStringLiteral("/bidlark.db")));

        // A language folder beside the program makes it a portable copy again.
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin/language"))));
        QVERIFY(!isInstalledProgram(program));
        QCOMPARE(runtimeFolder(program), prefix.filePath(QStringLiteral("bin")));
        QCOMPARE(resolveDataLocation(program).dbFile, prefix.filePath(QStringLiteral("bin/bidlark.db")));
    }

private:
    // A failed QVERIFY only leaves this helper; the calling test goes on.
    static void writeFile(const QString &file, const QByteArray &text)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QString readFile(const QString &file)
    {
        QFile f(file);
        // An unreadable file gives an empty string, so the caller's checks on the text fail
        // instead of crashing.
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    // Created once with the test object and removed with it, so files from earlier tests stay in
    // it until the end.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
