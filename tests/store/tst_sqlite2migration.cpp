/*
 * Checks the conversion of SQLite 2 database files into the current format, both into a new file
 * and in place, and the question asked at program start when such a file is opened. Fixture files
 * come in pairs: a legacy database and a tab-separated dump of its tables. readDump parses the
 * dump, and compareValue holds each converted value against it column by column. The failure cases
 * also check by hash that the original file is unchanged and by directory listing that nothing was
 * left beside it. init gives each test a new temporary directory and a RecordingUi that answers
 * Yes unless a test says otherwise.
 */
#include "core/app/textids.h"
#include "core/store/database.h"
#include "core/store/schema.h"
#include "core/store/sqlite2migration.h"
#include "core/store/sqlite2reader.h"

#include "legacydump.h"
#include "support/recordingui.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <map>

using namespace bidlark;

namespace {

// Returns "text <id> " followed by two %s placeholders, so a recorded question or message can be
// traced to its text id by that prefix, as startUp checks.
QString langText(int id)
{
    return QStringLiteral("text %1 %s %s").arg(id);
}

// Returns an empty array when the file cannot be opened, so a missing file never matches the hash
// of one that exists.
QByteArray fileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool copyFixture(const QString &name, const QString &to)
{
    // QFile::copy does not overwrite, so any earlier copy is removed first; the permissions make
    // the copy writable by its owner, whatever the fixture's were, because the in-place conversion
    // must replace it.
    QFile::remove(to);
    return QFile::copy(legacyFile(name), to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

struct DumpTable
{
    QByteArrayList columns; // without "rowid"
    // One entry per row in file order, each value nullopt where the dump marks NULL.
    std::vector<std::vector<std::optional<QByteArray>>> rows;
};

// A backslash before t, n or r gives tab, newline or carriage return, a backslash before any other
// character gives that character, and a lone trailing backslash stays; the four bytes a,
// backslash, t, b become a, tab, b.
QByteArray unescape(const QByteArray &v)
{
    QByteArray out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) != '\\' || i + 1 == v.size()) {
            out += v.at(i);
            continue;
        }
        const char c = v.at(++i);
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Each line starts with a keyword field: "table" names the table the following lines belong to,
// "columns" lists its column names and "row" gives one row of values, both from the third field
// on. Any other line, including the empty one after the last newline, is skipped. A "table" line
// must come before the first "columns" or "row" line, since current starts null.
std::map<QByteArray, DumpTable> readDump(const QString &name)
{
    std::map<QByteArray, DumpTable> tables;
    DumpTable *current = nullptr;
    for (const QByteArray &line : readLegacyFile(name).split('\n')) {
        const QByteArrayList f = line.split('\t');
        if (f.at(0) == "table") {
            // Pointers to std::map elements stay valid when further tables are inserted, so
            // current may be kept across lines.
            current = &tables[f.at(1)];
        } else if (f.at(0) == "columns") {
            current->columns = f.mid(2);
        } else if (f.at(0) == "row") {
            std::vector<std::optional<QByteArray>> row;
            for (const QByteArray &v : f.mid(2))
                row.push_back(v == "\\N" ? std::nullopt : std::optional<QByteArray>(unescape(v)));
            current->rows.push_back(std::move(row));
        }
    }
    return tables;
}

// The stored value against the old file's text: NULL stays NULL and the empty text empty, a
// number column holds the number the text spelled (item numbers as 64-bit integers), every
// other value the text decoded from Windows-1252.
QString compareValue(sqlite3_stmt *stmt, int col, const std::optional<QByteArray> &old)
{
    // The branch taken follows the type the converted value has, so number columns compare
    // numerically and everything else as text.
    const int type = sqlite3_column_type(stmt, col);
    if (!old)
        return type == SQLITE_NULL ? QString() : QStringLiteral("NULL became a value");
    const QString text = Sqlite2TextCodec::fromWindows1252(*old);
    switch (type) {
    case SQLITE_NULL:
        return QStringLiteral("\"%1\" became NULL").arg(text);
    case SQLITE_INTEGER: {
        bool ok = false;
        // The old text must parse as a whole 64-bit integer and equal the stored one; a parse
        // failure counts as a mismatch.
        const qint64 v = old->toLongLong(&ok);
        return ok && v == sqlite3_column_int64(stmt, col) ? QString() : QStringLiteral("\"%1\" became an other integer").arg(text);
    }
    case SQLITE_FLOAT: {
        bool ok = false;
        // Compared with ==, so the stored double must be exactly the value the old text parses to.
        const double v = old->toDouble(&ok);
        return ok && v == sqlite3_column_double(stmt, col) ? QString() : QStringLiteral("\"%1\" became an other number").arg(text);
    }
    default: {
        // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of
        // the UTF-8 text just fetched, and the whole length takes part in the comparison.
        const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                                 sqlite3_column_bytes(stmt, col));
        return stored == text ? QString() : QStringLiteral("\"%1\" became \"%2\"").arg(text, stored);
    }
    }
}

} // namespace

class TestSqlite2Migration : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Assigning a new QTemporaryDir destroys the previous one, which removes its directory, so
        // no test sees another's files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui.clear();
        // Default answer Yes; startUp overrides it for each row.
        m_ui.answer = IdYes;
    }

    void windows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("umlauts") << QByteArray("B\xfc\x63her \xe4\xf6\xdf \xc4\xd6\xdc") << QStringLiteral("Bücher äöß ÄÖÜ");
        QTest::newRow("euro and quotes") << QByteArray("\x80 12 \x84x\x93") << QStringLiteral("€ 12 „x“");
        // Bytes that Windows-1252 leaves undefined map to the code points of the same value, not
        // to a replacement character.
        QTest::newRow("undefined bytes") << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
        QTest::newRow("ascii") << QByteArray("Levi's 501") << QStringLiteral("Levi's 501");
    }
    void windows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Sqlite2TextCodec::fromWindows1252(bytes), text);
    }

    void encodingOfFile_data()
    {
        QTest::addColumn<QByteArrayList>("values");
        QTest::addColumn<bool>("utf8");
        // As the rows show, a file of only ASCII values counts as not UTF-8, and a file counts as
        // UTF-8 only when some value is multi-byte UTF-8 and no value is invalid.
        QTest::newRow("only ascii") << QByteArrayList{"abc", ""} << false;
        QTest::newRow("1252") << QByteArrayList{"abc", "\xfc"} << false;
        QTest::newRow("utf-8") << QByteArrayList{"abc", "\xc3\xbc", "\xe2\x82\xac"} << true;
        // "Ã¼" in 1252 is valid UTF-8 alone: one invalid value decides for the whole file.
        QTest::newRow("mixed") << QByteArrayList{"\xc3\xbc", "\xfc"} << false;
        QTest::newRow("overlong") << QByteArrayList{"\xc0\xaf"} << false;
        QTest::newRow("surrogate") << QByteArrayList{"\xed\xa0\x80"} << false;
        QTest::newRow("cut sequence") << QByteArrayList{"\xe2\x82"} << false;
    }
    void encodingOfFile()
    {
        QFETCH(QByteArrayList, values);
        QFETCH(bool, utf8);
        Sqlite2TextCodec codec;
        // The codec judges all values seen together, so every value goes through see before isUtf8
        // is read.
        for (const QByteArray &v : values)
            codec.see(v);
        QCOMPARE(codec.isUtf8(), utf8);
    }

    // Every value of every row of the four tables comes through, with its id.
    void everyValueComesThrough_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dump");
        QTest::addColumn<int>("items");
        // The third column is the item count migrateToFile must report for each fixture.
        QTest::newRow("current layout") << "current.db" << "current.dump.tsv" << 298;
        QTest::newRow("older layout") << "old.db" << "old.dump.tsv" << 48;
        QTest::newRow("20,000 items") << "big.db" << "big.dump.tsv" << 20000;
    }
    void everyValueComesThrough()
    {
        QFETCH(QString, file);
        QFETCH(QString, dump);
        QFETCH(int, items);
        const QString target = m_dir->filePath(QStringLiteral("new.db"));
        // The source hash taken before and compared after shows the conversion leaves the old file
        // untouched.
        const QByteArray before = fileHash(legacyFile(file));
        const Sqlite2Migration::Result r = Sqlite2Migration::migrateToFile(legacyFile(file), target);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(r.items, items);
        QCOMPARE(fileHash(legacyFile(file)), before);

        const auto tables = readDump(dump);
        Database db;
        QVERIFY(db.open(target));
        for (const char *name : {"item", "kategorie", "produkt", "ebayurls"}) {
            const DumpTable &t = tables.at(name);
            QStringList cols;
            for (const QByteArray &c : t.columns)
                cols << QString::fromLatin1(c);
            // Columns come from the dump, not from the new schema, so columns only the new layout
            // has are not compared here; ordering by rowid pairs each stored row with the dump row
            // at the same position.
            const QByteArray sql = QStringLiteral("select %1 from %2 order by rowid").arg(cols.join(QLatin1Char(',')), QLatin1String(name)).toUtf8();
            sqlite3_stmt *stmt = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
            size_t row = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QVERIFY(row < t.rows.size());
                for (int c = 0; c < cols.size(); ++c) {
                    const QString diff = compareValue(stmt, c, t.rows[row][size_t(c)]);
                    if (!diff.isEmpty()) {
                        // QFAIL returns from the test function, so the statement is finalized
                        // first.
                        sqlite3_finalize(stmt);
                        QFAIL(qPrintable(QStringLiteral("%1 row %2 %3: %4").arg(QLatin1String(name)).arg(row).arg(cols.at(c), diff)));
                    }
                }
                ++row;
            }
            sqlite3_finalize(stmt);
            // Equal counts show that no row was lost or added.
            QCOMPARE(row, t.rows.size());
        }
        // Item numbers above 32 bits are integers; prices and days are reals.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from item where typeof(nummer) <> 'integer'")), QStringLiteral("0"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from item where typeof(preis) not in ('real', 'integer')")), QStringLiteral("0"));
        // The older layout has none of these columns, so the conversion must leave them NULL
        // instead of filling in values.
        if (file == QLatin1String("old.db")) {
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from item where reserve_price is not null or reserved_10 is not null")), QStringLiteral("0"));
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from produkt where alarm_on is not null")), QStringLiteral("0"));
        }
        // The new file opens without questions.
        db.close();
        // Opening through Schema with the Yes answer still set shows the converted file needs no
        // further step: any question would be recorded in m_ui.questions.
        Database again;
        QCOMPARE(Schema::openDatabase(again, target, m_ui, langText), Schema::OpenResult::Ok);
        QVERIFY(m_ui.questions.isEmpty());
        QCOMPARE(again.scalar(QStringLiteral("select count(*) from item")), QString::number(items));
        QCOMPARE(again.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'index' and name in "
                                             "('xende', 'xkat_id', 'xnummer', 'xprodukt_id')")),
                 QStringLiteral("4"));
    }

    // The alarm settings are numbers, as the program writes them, so its alarm check finds them.
    void alarmSettingsAreNumbers()
    {
        const QString target = m_dir->filePath(QStringLiteral("new.db"));
        QVERIFY(Sqlite2Migration::migrateToFile(legacyFile(QStringLiteral("current.db")), target).ok());
        Database db;
        QVERIFY(db.open(target));
        QCOMPARE(db.scalar(QStringLiteral("select name from produkt where alarm_on = 1 and alarm_value = 150")),
                 QStringLiteral("iPod 40GB"));
        QCOMPARE(db.scalar(QStringLiteral("select typeof(alarm_time) || ' ' || typeof(alarm_value) from produkt "
                                          "where name like 'M%rklin%'")),
                 QStringLiteral("real text")); // -693593.0, and the empty text stays text
        // A category name stored as Windows-1252 must read back with its umlaut, and the euro sign
        // must survive in the currency column.
        QCOMPARE(db.scalar(QStringLiteral("select name from kategorie where id = 3")), QStringLiteral("Bücher & Sammeln"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from item where waehrung like '%€%'")).toInt() > 0, true);
    }

    void refusesExistingTarget()
    {
        const QString target = m_dir->filePath(QStringLiteral("new.db"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The target holds known content, whose hash after the call shows the migration did not
        // write to it.
        f.write("mine");
        f.close();
        const auto r = Sqlite2Migration::migrateToFile(legacyFile(QStringLiteral("old.db")), target);
        QCOMPARE(r.status, Sqlite2Migration::Status::TargetExists);
        QCOMPARE(fileHash(target), QCryptographicHash::hash("mine", QCryptographicHash::Sha256));
    }

    // Whatever fails, the old file is as it was and nothing is left beside it.
    void failureLeavesOldFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("status");
        const QByteArray good = readLegacyFile(QStringLiteral("current.db"));
        // The length is given explicitly because the literal holds a NUL byte, at which the
        // one-argument constructor would stop.
        QTest::newRow("not SQLite 2") << QByteArray("SQLite format 3\0 and more", 25) << false << int(Sqlite2Migration::Status::NotSqlite2);
        // Unchanged good data; the journal flag makes the test write a journal file beside it.
        QTest::newRow("unfinished change") << good << true << int(Sqlite2Migration::Status::UnfinishedChange);
        QByteArray d = good;
        d.truncate(200 * 1024); // the item tree and its overflow pages reach past this
        QTest::newRow("cut off") << d << false << int(Sqlite2Migration::Status::Damaged);
        d = good;
        const qsizetype at = d.indexOf("seller char(80), reserve_price");
        QVERIFY(at > 0);
        // Six bytes replace six, so only the schema text changes and every page offset stays in
        // place; the rejection then comes from the column name the converter does not know.
        d.replace(at, 6, "sellex");
        QTest::newRow("unknown column") << d << false << int(Sqlite2Migration::Status::UnknownLayout);
    }
    void failureLeavesOldFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, journal);
        QFETCH(int, status);
        const QString file = m_dir->filePath(QStringLiteral("bidlark.db"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        if (journal) {
            QFile j(Sqlite2Migration::journalFileName(file));
            QVERIFY(j.open(QIODevice::WriteOnly));
            j.write("journal");
        }
        // The listing is taken after the journal is written, so the journal counts as part of what
        // must remain.
        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
        const QByteArray hash = fileHash(file);
        QString backup;
        // On failure the backup path must stay empty and the detail text must say why.
        const auto r = Sqlite2Migration::migrateInPlace(file, &backup);
        QCOMPARE(int(r.status), status);
        QVERIFY(!r.detail.isEmpty());
        QVERIFY(backup.isEmpty());
        QCOMPARE(fileHash(file), hash);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
    }

    void inPlaceKeepsOriginalAsBackup()
    {
        const QString file = m_dir->filePath(QStringLiteral("bidlark.db"));
        QVERIFY(copyFixture(QStringLiteral("old.db"), file));
        // A backup of an earlier conversion is never overwritten.
        QFile taken(file + QStringLiteral(".sqlite2.bak"));
        // An empty file already holds the first backup name, so the conversion has to pick
        // another.
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        const QByteArray hash = fileHash(file);
        QString backup;
        const auto r = Sqlite2Migration::migrateInPlace(file, &backup);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        // With .sqlite2.bak taken, the original goes to .sqlite2.1.bak, and the older empty backup
        // keeps its size 0.
        QCOMPARE(backup, file + QStringLiteral(".sqlite2.1.bak"));
        QCOMPARE(fileHash(backup), hash);
        QCOMPARE(QFileInfo(file + QStringLiteral(".sqlite2.bak")).size(), 0);
        // The path now holds the converted database instead of the SQLite 2 file.
        QVERIFY(!Sqlite2Reader::isSqlite2File(file));
        // The converted file and the two backups, nothing else.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 3);
    }

    // The program's start: asked once; Yes converts, No ends as a refused upgrade, a failure
    // says why; the original stays in every case.
    void startUp_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("result");
        QTest::newRow("yes") << int(IdYes) << false << int(Schema::OpenResult::Ok);
        QTest::newRow("no") << int(IdNo) << false << int(Schema::OpenResult::CheckFailed);
        QTest::newRow("damaged") << int(IdYes) << true << int(Schema::OpenResult::CheckFailed);
    }
    void startUp()
    {
        QFETCH(int, answer);
        QFETCH(bool, damaged);
        QFETCH(int, result);
        const QString file = m_dir->filePath(QStringLiteral("bidlark.db"));
        QByteArray data = readLegacyFile(QStringLiteral("current.db"));
        if (damaged)
            data.truncate(200 * 1024);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        const QByteArray hash = fileHash(file);
        m_ui.answer = answer;
        Database db;
        QCOMPARE(int(Schema::openDatabase(db, file, m_ui, langText)), result);
        // Every case asks exactly once, and the question names the backup path in native
        // separators.
        QCOMPARE(m_ui.questions.size(), 1);
        QVERIFY(m_ui.questions.at(0).startsWith(QStringLiteral("text %1 ").arg(TextId::Sqlite2Question)));
        QVERIFY(m_ui.questions.at(0).contains(QDir::toNativeSeparators(file + QStringLiteral(".sqlite2.bak"))));
        const QString backup = file + QStringLiteral(".sqlite2.bak");
        // After Yes the original lives on as the backup and the database is open on the converted
        // file with all 298 items.
        if (result == int(Schema::OpenResult::Ok)) {
            QCOMPARE(fileHash(backup), hash);
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from item")), QStringLiteral("298"));
            QVERIFY(m_ui.messages.isEmpty());
            return;
        }
        // After No or a failure the database stays closed, the original unchanged and no backup is
        // left.
        QVERIFY(!db.isOpen());
        QCOMPARE(fileHash(file), hash);
        QVERIFY(!QFileInfo::exists(backup));
        // Only the failed conversion reports a message, naming the damage; a No stays silent.
        if (damaged) {
            QCOMPARE(m_ui.messages.size(), 1);
            QVERIFY(m_ui.messages.at(0).startsWith(QStringLiteral("text %1 ").arg(TextId::Sqlite2Failed)));
            QVERIFY(m_ui.messages.at(0).contains(QStringLiteral("damaged file")));
        } else {
            QVERIFY(m_ui.messages.isEmpty());
        }
    }

private:
    // Held by pointer so init can put a new directory in place for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingUi m_ui;
};

QTEST_GUILESS_MAIN(TestSqlite2Migration)
#include "tst_sqlite2migration.moc"
