/*
 * Writes one category's products and items into a separate exchange database file, and reads such
 * a file back in as a new category. The export builds the file under a temporary name beside the
 * target, fills its produkt and item tables in one transaction and replaces the target only when
 * everything up to the commit has worked. The import goes through the Import helper in one
 * transaction on the main database: the category first, then each product from the ExchangeSource,
 * then that product's items with the new product id put in the produkt_id column. A storage
 * failure or a failed commit rolls everything back, and the collected texts are shown only after
 * the transaction has ended.
 */
#include "core/exchange/exchangefile.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/ebaydatetime.h"
#include "core/exchange/exchangesource.h"
#include "core/store/database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace bidlark {

namespace {

// "?, ?, ..." for n values.
QString placeholders(int n)
{
    // For n = 3 the result is "?, ?, ?"; for 0 or less it is an empty text.
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString insertItemStatement()
{
    // Columns and placeholders come from one list, so their counts always agree.
    const QStringList columns = ExchangeItemColumns();
    return QStringLiteral("insert into item (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") values (")
        + placeholders(int(columns.size())) + QLatin1Char(')');
}

QString emptyForNull(const QString &value)
{
    // A null and an empty text are handed on alike, as a non-null empty string.
    return value.isNull() ? QStringLiteral("") : value;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // Both must exist: canonicalFilePath() is empty for a missing file, so two missing names would
    // otherwise compare equal. A target that does not exist yet therefore never counts as the
    // database.
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

QString ExchangeFile::createItemTable()
{
    return QStringLiteral(
        "create table item (nummer int, bezeichnung varchar(255), waehrung char(10), preis double, "
        "startpreis double, start_menge int, menge int, anz_gebote int, beendet char(1), kaufart char(1),"
        "beginn double, ende double, produkt_id int, insert_date double, last_update double, auktion_type int, "
        "seller char(80), reserve_price char(1), region, bodytext, bemerkung, reserved_01, reserved_02, "
        "reserved_03, reserved_04, reserved_05, reserved_06, reserved_07, reserved_08, reserved_09, reserved_10)");
}

QString ExchangeFile::createProduktTable()
{
    return QStringLiteral("create table produkt (name char(80), url char(255))");
}

bool ExchangeFile::CopyItemToExchange(Database &exchange, const QStringList &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QString &v : values)
        texts << emptyForNull(v);
    if (exchange.execBound(insertItemStatement(), texts))
        return true;
    // A file that takes no more writes is reported once by the caller, not once per row.
    if (!exchange.lastErrorIsStorageFailure() && exchange.userInterface())
        exchange.userInterface()->showPlainMessage(exchange.lastError());
    // The caller reads false together with lastErrorIsStorageFailure() as a reason to stop; any
    // other false means only this row is lost.
    return false;
}

ExchangeFile::ExportResult ExchangeFile::exportCategory(Database &db, UserInterface &ui, const TextFunction &text,
                                                        qint64 categoryId, const QString &fileName)
{
    ExportResult result;
    // The canonical paths also catch the database reached under another name, such as a relative
    // path or a link.
    if (sameFile(fileName, db.fileName())) {
        ui.showMessageBox(text(TextId::ExchangeIsDatabase), text(TextId::CaptionError), MbError);
        return result;
    }

    // Built under a name of its own beside the target, which it replaces once complete.
    QString partName;
    {
        // The temporary file only reserves a unique name: with auto-remove off it stays on disk,
        // and it is closed at the end of this block so that Database can open it.
        QTemporaryFile part(fileName + QStringLiteral(".XXXXXX"));
        part.setAutoRemove(false);
        if (!part.open()) {
            ui.showPlainMessage(text(TextId::DatabaseCannotOpen));
            return result;
        }
        partName = part.fileName();
    }
    Database exchange;
    if (!exchange.open(partName)) {
        // The reserved name must not be left behind beside the target.
        QFile::remove(partName);
        ui.showPlainMessage(text(TextId::DatabaseCannotOpen));
        return result;
    }
    exchange.setUserInterface(&ui);

    bool ok = exchange.execReport(createItemTable());
    // The second statement stands first in the && so it runs even after the first failed; ok keeps
    // either failure.
    ok = exchange.execReport(createProduktTable()) && ok;
    QString failure; // why the file could not be written, when it is the file's fault

    SqlTable products;
    // A failure here belongs to the main database: it is shown at once and leaves failure empty,
    // so the exchange file is removed without the "not written" box.
    if (ok && !db.getTable(QStringLiteral("select name, url from produkt where kat_id = ") + QString::number(categoryId),
                           &products)) {
        ui.showPlainMessage(db.lastError());
        ok = false;
    }
    // Every insert into the exchange file goes into this one transaction; on failure the whole
    // file is removed, so no rollback is issued.
    ok = ok && exchange.execReport(QStringLiteral("begin"));
    for (int r = 0; ok && r < products.rowCount(); ++r) {
        if (exchange.execBound(QStringLiteral("insert into produkt (name, url) values (?, ?)"),
                               {products.value(r, 0), products.value(r, 1)})) {
            ++result.products;
        } else if (exchange.lastErrorIsStorageFailure()) {
            failure = exchange.lastError();
            ok = false;
        } else {
            ui.showPlainMessage(exchange.lastError());
        }
    }

    if (ok) {
        // The main item columns come in the order of the item table, with the product name in the
        // place of produkt_id.
        const QString query = QStringLiteral(
            "select i.nummer, i.bezeichnung, i.waehrung, i.preis, i.startpreis, i.start_menge, i.menge, "
            "i.anz_gebote, i.beendet, i.kaufart, i.beginn, i.ende, p.name, i.insert_date, i.last_update, "
            "i.auktion_type, i.seller, i.reserve_price,  i.region, i.bodytext, i.bemerkung, i.reserved_01, "
            "i.reserved_02, i.reserved_03, i.reserved_04, i.reserved_05, i.reserved_06, i.reserved_07, "
            "i.reserved_08, i.reserved_09, i.reserved_10 from item i, produkt p where i.produkt_id = p.id and "
            "p.kat_id = ") + QString::number(categoryId);
        // The callback returns true only after a storage failure of the exchange file, and false
        // for every other row, copied or not; failure then holds the reason and keeps ok false
        // below.
        ok = db.exec(
            query,
            [&](const SqlRow &row) {
                QStringList values;
                values.reserve(row.count);
                for (int i = 0; i < row.count; ++i)
                    values << row.text(i);
                if (CopyItemToExchange(exchange, values)) {
                    ++result.items;
                } else if (exchange.lastErrorIsStorageFailure()) {
                    failure = exchange.lastError();
                    return true;
                }
                return false;
            });
        // A false result of exec() is reported as the main database's error.
        if (!ok)
            ui.showPlainMessage(db.lastError());
        ok = ok && failure.isEmpty();
    }
    // A failed commit is the file's fault, so it goes to the "not written" box.
    if (ok && !exchange.exec(QStringLiteral("commit"))) {
        failure = exchange.lastError();
        ok = false;
    }
    // Closed before the old file is removed and the new one renamed or removed.
    exchange.close();

    if (ok) {
        // Replacing the old file: remove it first, rename does not overwrite.
        if (QFileInfo::exists(fileName) && !QFile::remove(fileName)) {
            failure = QFile(fileName).errorString();
            ok = false;
        } else if (!QFile::rename(partName, fileName)) {
            failure = QStringLiteral("the new file cannot be renamed");
            ok = false;
        }
    }
    if (!ok) {
        // Every failing path arrives here; failure is empty when the cause was already shown, so
        // no second box appears.
        QFile::remove(partName);
        if (!failure.isEmpty())
            ui.showMessageBox(FormatText(text(TextId::ExchangeNotWritten), {fileName, failure}),
                              text(TextId::CaptionError), MbError);
        // A failed export never reports counts.
        result.products = 0;
        result.items = 0;
        return result;
    }
    result.ok = true;
    return result;
}

QString ExchangeFile::importCategoryName(const QDateTime &now, const QLocale &locale)
{
    // The name is a leading blank, "Import-" and the local date and time in the locale's form.
    const QDateTime local = now.toLocalTime();
    return QStringLiteral(" Import-")
        + DayNumberText(DayNumberFromDateTime(local.date(), local.time()), DateTextForm::DateTime, locale);
}

// One import run: the transaction on the main database and the errors held until it ends (a
// message box would run the event loop, and a job writing meanwhile must not have its rows
// committed or rolled back with ours).
class ExchangeFile::Import
{
public:
    // Only references are kept: db, text, source and result must outlive the object, and result is
    // written in place.
    Import(Database &db, const TextFunction &text, ExchangeSource &source, ImportResult &result)
        : m_db(db), m_text(text), m_source(source), m_result(result)
    {
    }

    // False when the database takes no more writes: the import is then given up.
    bool run(const QString &sql, const QStringList &values)
    {
        // Every failure's text is kept for the end; only a storage failure sets the flag that
        // gives up the import.
        if (m_db.execBound(sql, values))
            return true;
        m_errors << m_db.lastError();
        if (m_db.lastErrorIsStorageFailure())
            m_storageFailed = true;
        return false;
    }

    void ImportProductItems(qint64 productId, const QString &productName)
    {
        // Compiled once. The integer pattern takes "+42" but not "4.2"; the real pattern takes
        // "3.", ".5" and "1e3" but not "1,5" or an empty text.
        static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
        static const QRegularExpression real(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
        static const QString insert = insertItemStatement();
        const QString product = QString::number(productId);
        // The file's rows leave produkt_id out, so 30 values plus the one put in here make the
        // full row.
        const int produktIdColumn = int(ExchangeItemColumns().indexOf(QStringLiteral("produkt_id")));
        // The callback returns m_storageFailed: skipped and inserted rows return false, and only a
        // storage failure returns true.
        const bool read = m_source.items(productName, [&](const QStringList &fileValues) {
            QStringList values;
            values.reserve(fileValues.size() + 1);
            for (const QString &v : fileValues)
                values << emptyForNull(v);
            // The number and the price are numbers in the item table: a row where they are not
            // would be stored as text and break every price and number comparison.
            if (values.size() == 30) {
                // Trimmed before the check, so " 123 " counts as a number and is stored without
                // the blanks.
                values[0] = values[0].trimmed();
                values[3] = values[3].trimmed();
            }
            // Example: a row whose fourth value reads "12,50" fails the real pattern and is
            // skipped with a message naming its number and product.
            if (values.size() != 30 || !integer.match(values[0]).hasMatch() || !real.match(values[3]).hasMatch()) {
                m_messages << FormatText(m_text(TextId::ImportItemSkipped), {values.value(0), productName});
                ++m_result.skipped;
                return false;
            }
            values.insert(produktIdColumn, product);
            // A failed insert counts as skipped; its error text is already in m_errors.
            if (run(insert, values))
                ++m_result.items;
            else
                ++m_result.skipped;
            return m_storageFailed;
        });
        // A read error is kept for the end; the items inserted before it stay in the transaction.
        if (!read)
            m_errors << m_source.error();
    }

    void importAll(const QString &categoryName)
    {
        // Everything below runs in one transaction of the main database, which finish() ends.
        if (!m_db.begin()) {
            m_errors << m_db.lastError();
            return;
        }
        // Without the category the products have nothing to belong to, so a failed insert rolls
        // back at once.
        if (!run(QStringLiteral("insert into kategorie (name) values (?)"), {categoryName})) {
            finish(false);
            return;
        }
        // Read right after the insert: the product and item inserts below change it.
        m_result.categoryId = m_db.lastInsertRowId();
        m_result.categoryName = categoryName;
        QList<ExchangeProduct> products;
        // A failed product list is reported, and the run goes on with the products in the list,
        // committing the category.
        if (!m_source.products(&products))
            m_errors << m_source.error();
        for (const ExchangeProduct &p : products) {
            // A product that cannot be inserted takes its items with it: they would otherwise
            // land in the product inserted before.
            if (!run(QStringLiteral("insert into produkt (name, kat_id, url) values (?, ?, ?)"),
                     {emptyForNull(p.name), QString::number(m_result.categoryId), emptyForNull(p.url)})) {
                if (m_storageFailed)
                    break;
                continue;
            }
            ++m_result.products;
            // p.name as it came from the source, not its empty-for-null form, selects that
            // product's items.
            ImportProductItems(m_db.lastInsertRowId(), p.name);
            if (m_storageFailed)
                break;
        }
        // Skipped rows and failed products do not stop the commit; only a storage failure rolls
        // back.
        finish(!m_storageFailed);
    }

    void finish(bool commit)
    {
        if (commit && !m_db.commit()) {
            m_errors << m_db.lastError();
            commit = false;
        }
        if (!commit) {
            m_db.rollback();
            // A rolled-back run resets the result to its defaults, so no counts or category id are
            // reported.
            m_result = ImportResult{};
            return;
        }
        m_result.ok = true;
    }

    // SQLite's and the reader's texts (plain boxes), and the program's own messages.
    QStringList errors() const { return m_errors; }
    // The skip messages, which the caller shows as error boxes.
    QStringList messages() const { return m_messages; }

private:
    Database &m_db;
    const TextFunction &m_text;
    ExchangeSource &m_source;
    ImportResult &m_result;
    QStringList m_errors;
    QStringList m_messages;
    bool m_storageFailed = false;
};

ExchangeFile::ImportResult ExchangeFile::ImportExchangeFile(Database &db, UserInterface &ui,
                                                            const TextFunction &text, ExchangeSource &source,
                                                            const QString &categoryName)
{
    ImportResult result;
    // The helper writes into result in place.
    Import import(db, text, source, result);
    import.importAll(categoryName);
    // Shown only now, after the transaction has ended.
    for (const QString &e : import.errors())
        ui.showPlainMessage(e);
    for (const QString &m : import.messages())
        ui.showMessageBox(m, text(TextId::CaptionError), MbError);
    return result;
}

} // namespace bidlark
