#include "cli/clicontext.h"
#include "testconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

} // namespace

// The CLI reads its message texts from the pack the desktop program's settings name.
class TestCliText : public QObject
{
    Q_OBJECT

private:
    QString m_out, m_err;
    QTextStream m_outStream{&m_out};
    QTextStream m_errStream{&m_err};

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

        QTest::newRow("named pack") << QByteArray("german") << 1186 << QStringLiteral("Frage");
        QTest::newRow("default language is german") << QByteArray() << 1186 << QStringLiteral("Frage");
        QTest::newRow("id missing in named pack") << QByteArray("german") << 1188 << QStringLiteral("Information");
        QTest::newRow("named pack missing") << QByteArray("klingon") << 1186 << QStringLiteral("Question");
        QTest::newRow("empty language name") << QByteArray("") << 1186 << QStringLiteral("Question");
        QTest::newRow("english itself") << QByteArray("english") << 1186 << QStringLiteral("Question");
        QTest::newRow("in no pack") << QByteArray("german") << 1999 << QString();
        QTest::newRow("english lacks it too") << QByteArray("english") << 1202 << QString();
        QTest::newRow("empty text is a text") << QByteArray("german") << 1072 << QString();
        QTest::newRow("name with a folder") << QByteArray("../german") << 1186 << QStringLiteral("Question");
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
                          "# test pack\n1186=Frage\n1202=Umstellen?\n1072=\n3002<<X\n<TABLE>\n<TR>\nX\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("language/english.lang")),
                          "1186=Question\n1188=Information\n1072=%d : %d\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("german.lang")), "1186=Falsch\n"));
        auto ctx = context(dir, language);
        QCOMPARE(ctx->text(id), expected);
    }

    // The pack is read once per run, as the desktop program loads it once per language.
    void packReadOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("language/german.lang"));
        QVERIFY(writeFile(file, "1186=Frage\n"));
        auto ctx = context(dir, "german");
        QCOMPARE(ctx->text(1186), QStringLiteral("Frage"));
        QVERIFY(writeFile(file, "1186=Anders\n"));
        QCOMPARE(ctx->text(1186), QStringLiteral("Frage"));
    }

    void shippedPacks_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("german") << QByteArray("german") << QStringLiteral("Frage");
        QTest::newRow("english") << QByteArray("english") << QStringLiteral("Question");
    }
    void shippedPacks()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, caption);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto ctx = context(dir, language);
        ctx->runtimeDir = QStringLiteral(BIDLARK_RUNTIME_DIR);
        QCOMPARE(ctx->text(1186), caption);
        QVERIFY(!ctx->text(1202).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliText)
#include "tst_clitext.moc"
