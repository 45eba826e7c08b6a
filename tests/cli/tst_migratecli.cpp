/*
 * Runs the command-line program against a copy of a SQLite 2 fixture in a fresh temporary
 * directory, then checks the exit code, standard output and error, and the files left behind.
 * Before each test, init recreates the directory and the writable copy old.db. fileHash takes the
 * SHA-256 of a whole file, so a test can show that a source file was left byte for byte unchanged.
 */
#include "../store/legacydump.h"
#include "support/clirun.h"
#include "core/store/sqlite2reader.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

using namespace bidlark;

namespace {

using Run = testing::CliRun;
using testing::runCli;

// Gives an empty array when the file cannot be opened, so a missing file never matches the hash of
// a real one.
QByteArray fileHash(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

// bidlark-cli on databases of the earlier SQLite 2 format: "migrate", and "info" converting in
// place after --yes.
class TestMigrateCli : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the directory before each test removes the previous one with its files, so no
        // test sees another test's new.db, three.db or backup.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_program = m_dir->filePath(QStringLiteral("bidlark-cli"));
        m_old = m_dir->filePath(QStringLiteral("old.db"));
        QVERIFY(QFile::copy(legacyFile(QStringLiteral("current.db")), m_old));
        // The copy is made owner read-write so that the in-place conversion in
        // infoConvertsOnlyWithYes can rewrite it and leave a backup beside it.
        QVERIFY(QFile::setPermissions(m_old, QFile::ReadOwner | QFile::WriteOwner));
    }

    void migrateLeavesOldFile()
    {
        // Taken before the run, to show afterwards that migrate only read the source.
        const QByteArray hash = fileHash(m_old);
        const QString target = m_dir->filePath(QStringLiteral("new.db"));
        const Run r = runCli({QStringLiteral("migrate"), m_old, target}, m_program);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // The counts are those of the fixture: 298 items, 7 products, 3 categories and 2 sites.
        QCOMPARE(r.out, QStringLiteral("items=298 products=7 categories=3 sites=2\n"));
        QCOMPARE(fileHash(m_old), hash);
        const Run info = runCli({QStringLiteral("--db"), target, QStringLiteral("info")}, m_program);
        QCOMPARE(info.code, 0);
        QVERIFY(info.out.startsWith(QStringLiteral("items: 298\n")));
        QVERIFY(info.out.contains(QStringLiteral("products: 7\n")));
    }

    void migrateErrors_data()
    {
        // Usage errors, with fewer than two files, exit with 2; failures about the files
        // themselves exit with 1. The error column is a substring looked for in standard error.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("no files") << QStringList{} << 2 << "migrate takes";
        QTest::newRow("one file") << QStringList{QStringLiteral("old.db")} << 2 << "migrate takes";
        // Naming old.db as both source and target must be refused, because the target already
        // exists.
        QTest::newRow("target exists") << QStringList{QStringLiteral("old.db"), QStringLiteral("old.db")} << 1
                                       << "exists already";
        QTest::newRow("old file missing") << QStringList{QStringLiteral("none.db"), QStringLiteral("new.db")} << 1
                                          << "none.db does not exist";
        QTest::newRow("old file of SQLite 3") << QStringList{QStringLiteral("three.db"), QStringLiteral("new.db")} << 1
                                              << "three.db is not a database of the SQLite 2 format";
    }
    void migrateErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, error);
        QFile three(m_dir->filePath(QStringLiteral("three.db")));
        QVERIFY(three.open(QIODevice::WriteOnly));
        // Writes a 1024-byte file that starts with the 16-byte SQLite 3 header and is zeros
        // otherwise, so the program meets an existing file of the newer format rather than a
        // missing one.
        three.write(QByteArray("SQLite format 3\0", 16).leftJustified(1024, '\0'));
        three.close();
        QStringList full{QStringLiteral("migrate")};
        // Every name is resolved inside the temporary directory, so the rows need no absolute
        // paths.
        for (const QString &a : args)
            full << m_dir->filePath(a);
        const Run r = runCli(full, m_program);
        QCOMPARE(r.code, code);
        QVERIFY(r.out.isEmpty());
        // Each failure is reported as exactly one line, and no new.db is left behind.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("new.db"))));
    }

    void infoConvertsOnlyWithYes()
    {
        const QByteArray hash = fileHash(m_old);
        // Without --yes the conversion question is answered No. The run exits with 1, leaves the
        // file unchanged and makes no backup.
        Run r = runCli({QStringLiteral("--db"), m_old, QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("[answered No; give --yes to agree]")));
        QCOMPARE(fileHash(m_old), hash);
        QVERIFY(!QFileInfo::exists(m_old + QStringLiteral(".sqlite2.bak")));

        // With --yes the file is converted in place. The backup holds the original bytes, and the
        // converted file is no longer of the SQLite 2 format.
        r = runCli({QStringLiteral("--db"), m_old, QStringLiteral("--yes"), QStringLiteral("info")}, m_program);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("items: 298\n")));
        QCOMPARE(fileHash(m_old + QStringLiteral(".sqlite2.bak")), hash);
        QVERIFY(!Sqlite2Reader::isSqlite2File(m_old));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_old;
};

QTEST_GUILESS_MAIN(TestMigrateCli)
#include "tst_migratecli.moc"
