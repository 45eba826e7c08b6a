/*
 * Checks that the command-line context takes its texts and date locale from the english language
 * pack in the runtime directory, whatever Language entry the settings file names. Each test builds
 * a temporary directory holding hand-written packs, a settings file and sometimes a database. It
 * then asks a context, or a whole cli::run, for texts and compares them with the english ones.
 * Contexts come from context(), which puts the settings path and the runtime directory inside that
 * temporary directory. shippedPacks later points the runtime directory at the build's own packs
 * instead.
 */
#include "cli/cli.h"
#include "cli/clicontext.h"
#include "core/app/language.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

// Creates the parent folders first, so a caller can write "language/x.lang" into an empty
// temporary directory. Returns true only when the file opened and every byte of content was
// written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

} // namespace

// The CLI speaks English whatever language the settings name: the texts it takes from the
// language packs come from the english pack, its dates follow that pack's locale.
class TestCliText : public QObject
{
    Q_OBJECT

private:
    // Both streams write into strings owned by the test object, so every context built by
    // context() reports into the same two buffers.
    QString m_out, m_err;
    QTextStream m_outStream{&m_out};
    QTextStream m_errStream{&m_err};

    // A null language writes no settings file at all. An empty but non-null one writes "Language="
    // with nothing after it. lookup_data covers both cases.
    std::unique_ptr<cli::CliContext> context(const QTemporaryDir &dir, const QByteArray &language)
    {
        auto ctx = std::make_unique<cli::CliContext>(m_outStream, m_errStream);
        ctx->iniPath = dir.filePath(QStringLiteral("bidlark.ini"));
        ctx->runtimeDir = dir.path();
        if (!language.isNull())
            writeFile(ctx->iniPath, "[PRG]\nLanguage=" + language + "\n");
        return ctx;
    }

private slots:
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("language"); // null: no settings file (default german)
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected");

        // Id 1186 is in both packs, so every row asking for it expects the english "Question",
        // whether the name is german, absent, empty, unknown, english or path-like.
        QTest::newRow("german named") << QByteArray("german") << 1186 << QStringLiteral("Question");
        QTest::newRow("default language german") << QByteArray() << 1186 << QStringLiteral("Question");
        // Id 1202 exists only in the german pack, so even with german named the expected text is
        // empty: no other pack fills the gap.
        QTest::newRow("only the german pack has it") << QByteArray("german") << 1202 << QString();
        QTest::newRow("named pack missing") << QByteArray("klingon") << 1186 << QStringLiteral("Question");
        QTest::newRow("empty language name") << QByteArray("") << 1186 << QStringLiteral("Question");
        QTest::newRow("english itself") << QByteArray("english") << 1186 << QStringLiteral("Question");
        QTest::newRow("in no pack") << QByteArray("german") << 1999 << QString();
        // Relative to language/, "../german" would reach the german.lang at the top of the
        // directory, which holds "Falsch". Expecting "Question" shows the name is not followed as
        // a path there.
        QTest::newRow("name with a folder") << QByteArray("../german") << 1186 << QStringLiteral("Question");
        // Id 3002 is written as a "<<X" block. The expected value is its lines joined by a
        // newline, with the closing marker line left out.
        QTest::newRow("multi-line text") << QByteArray("german") << 3002 << QStringLiteral("<TABLE>\n<TR>");
    }
    void lookup()
    {
        QFETCH(QByteArray, language);
        QFETCH(int, id);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("language/german.lang")),
                          "# test pack\n1186=Frage\n1202=Umstellen?\n3002<<X\n<TABELLE>\nX\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("language/english.lang")),
                          "1186=Question\n1188=Information\n3002<<X\n<TABLE>\n<TR>\nX\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("german.lang")), "1186=Falsch\n"));
        auto ctx = context(dir, language);
        QCOMPARE(ctx->text(id), expected);
    }

    void noEnglishPack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Only a german pack exists here. The context must then give an empty text rather than the
        // german one, and fall back to the en_US locale.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("language/german.lang")), "1186=Frage\n4000=de\n"));
        auto ctx = context(dir, "german");
        QCOMPARE(ctx->text(1186), QString());
        QCOMPARE(ctx->locale().name(), QStringLiteral("en_US"));
    }

    // The dates' locale is the english pack's text 4000.
    void locale_data()
    {
        QTest::addColumn<QByteArray>("pack");
        QTest::addColumn<QString>("locale");
        // "en" expands to en_US, "en_GB" is kept as written, and an empty 4000 also ends at en_US.
        // The german pack's "4000=de" written below never wins.
        QTest::newRow("en") << QByteArray("4000=en\n") << QStringLiteral("en_US");
        QTest::newRow("en_GB") << QByteArray("4000=en_GB\n") << QStringLiteral("en_GB");
        QTest::newRow("none named") << QByteArray("4000=\n") << QStringLiteral("en_US");
    }
    void locale()
    {
        QFETCH(QByteArray, pack);
        QFETCH(QString, locale);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("language/english.lang")), pack));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("language/german.lang")), "4000=de\n"));
        auto ctx = context(dir, "german");
        QCOMPARE(ctx->locale().name(), locale);
    }

    // The pack is read once per run, as the desktop program loads it once per language.
    void packReadOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("language/english.lang"));
        QVERIFY(writeFile(file, "1186=Question\n"));
        auto ctx = context(dir, "english");
        QCOMPARE(ctx->text(1186), QStringLiteral("Question"));
        // The pack is overwritten with another text after the first lookup. The second lookup
        // still giving "Question" shows the context keeps what it read first.
        QVERIFY(writeFile(file, "1186=Other\n"));
        QCOMPARE(ctx->text(1186), QStringLiteral("Question"));
    }

    void shippedPacks_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("german") << QByteArray("german");
        QTest::newRow("english") << QByteArray("english");
    }
    void shippedPacks()
    {
        QFETCH(QByteArray, language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto ctx = context(dir, language);
        // Only the runtime directory is switched to the build's packs. The settings file naming
        // the language still comes from the temporary directory.
        ctx->runtimeDir = QStringLiteral(BIDLARK_RUNTIME_DIR);
        QCOMPARE(ctx->text(1186), QStringLiteral("Question"));
        QVERIFY(!ctx->text(1202).isEmpty());
        QCOMPARE(ctx->locale().name(), QStringLiteral("en_US"));
    }

    // A whole run: the question before converting an old database reaches stderr in English,
    // on one line, whatever language the settings file beside the program names.
    void questionInEnglish_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("german") << QByteArray("german");
        QTest::newRow("english") << QByteArray("english");
    }
    void questionInEnglish()
    {
        QFETCH(QByteArray, language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("language")));
        // The shipped packs are copied to the place packFile gives under the temporary directory,
        // because the program path passed to cli::run below lies in that directory.
        for (const char *name : {"german", "english"}) {
            const QString pack = QLatin1String(name);
            QVERIFY(QFile::copy(Language::packFile(QStringLiteral(BIDLARK_RESOURCES_DIR), pack),
                                Language::packFile(dir.path(), pack)));
        }
        QVERIFY(writeFile(dir.filePath(QStringLiteral("bidlark.ini")), "[PRG]\nLanguage=" + language + "\n"));
        const QString file = dir.filePath(QStringLiteral("bidlark.db"));
        {
            Database db;
            QVERIFY(db.open(file));
            // A fresh schema is created, then produkt is replaced by a table with fewer columns.
            // The info command is then expected to stop with exit code 1 after its question on
            // stderr.
            Schema::create(db);
            QVERIFY(db.exec(QStringLiteral("drop table produkt")));
            QVERIFY(db.exec(QStringLiteral("create table produkt (id INTEGER PRIMARY KEY, name char(80), kat_id int, url char(255))")));
        }
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int code = cli::run({QStringLiteral("info")}, outStream, errStream, dir.filePath(QStringLiteral("bidlark-cli")));
        // Flushing moves any buffered text into the strings before err is split into lines.
        outStream.flush();
        errStream.flush();
        QCOMPARE(code, 1);
        Language english;
        QVERIFY(english.load(Language::packFile(dir.path(), QStringLiteral("english"))));
        Language german;
        QVERIFY(german.load(Language::packFile(dir.path(), QStringLiteral("german"))));
        // Exactly two non-empty lines are expected. The first starts with english 1186, ": " and
        // english 1202, and the german 1202 text appears nowhere.
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().startsWith(english.text(1186) + QStringLiteral(": ") + english.text(1202)), qPrintable(err));
        QVERIFY(!err.contains(german.text(1202)));
    }
};

QTEST_GUILESS_MAIN(TestCliText)
#include "tst_clitext.moc"
