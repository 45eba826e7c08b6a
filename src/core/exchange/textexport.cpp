/*
 * Builds the text export. query() picks the items of the scope, line() turns each of its rows into
 * one ';'-separated line, and exportItems() writes those lines as UTF-8 into the target file while
 * the query runs. The 17 selected columns of kBaseQuery and the 17 entries of kFields are matched
 * by position. A column added to one therefore needs an entry at the same place in the other, and
 * a change to the loop count in line(). Errors are shown through UserInterface, with texts looked
 * up by id.
 */
#include "core/exchange/textexport.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace bidlark {

namespace {

constexpr char kBaseQuery[] =
    "select i.nummer, i.bezeichnung, i.waehrung, i.preis, i.startpreis, i.start_menge, i.menge, i.anz_gebote, "
    "i.beendet, i.kaufart, i.beginn, i.ende, p.name, i.insert_date, i.last_update, i.auktion_type, i.seller "
    "from item i, produkt p";

// How line() writes a field: Plain as it stands unless breaksLine objects, Quoted always in
// quotes, Number through numberText, EbayDate converted to local time, and LocalDate as stored.
enum class Field { Plain, Quoted, Number, EbayDate, LocalDate };

// The 17 fields in file order.
constexpr Field kFields[17] = {Field::Plain,    Field::Quoted,   Field::Quoted,    Field::Number,
                               Field::Number,   Field::Plain,    Field::Plain,     Field::Plain,
                               Field::Quoted,   Field::Quoted,   Field::EbayDate,  Field::EbayDate,
                               Field::Quoted,   Field::LocalDate, Field::LocalDate, Field::Plain,
                               Field::Quoted};

// Any of these characters would split a field or a line of the file.
bool breaksLine(const QString &value)
{
    for (QChar c : value)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

} // namespace

int TextExport::dialogTitleId(ExportScope scope)
{
    // Any value that is neither Product nor Category, Database included, falls through to 1182.
    switch (scope) {
    case ExportScope::Product:
        return 1180;
    case ExportScope::Category:
        return 1181;
    case ExportScope::Database:
        break;
    }
    return 1182;
}

QString TextExport::query(ExportScope scope, qint64 id)
{
    // Ids go in through QString::number, so they need no quoting. The Category scope adds the
    // kategorie table to the join.
    QString sql = QString::fromLatin1(kBaseQuery);
    switch (scope) {
    case ExportScope::Database:
        sql += QStringLiteral(" where i.produkt_id = p.id");
        break;
    case ExportScope::Product:
        sql += QStringLiteral(" where i.produkt_id = p.id and i.produkt_id = ") + QString::number(id);
        break;
    case ExportScope::Category:
        sql += QStringLiteral(", kategorie k where i.produkt_id = p.id and p.kat_id = k.id and k.id = ")
            + QString::number(id);
        break;
    }
    return sql;
}

QString TextExport::numberText(const QString &stored, const QLocale &locale)
{
    bool ok = false;
    // Example: stored "1234.50" with a German locale gives "1234,5"; 'g' with 15 digits drops the
    // trailing zero, and the number option drops the group separator. An empty or non-numeric
    // text, or an infinite or NaN value, is written as 0.
    double value = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = 0;
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'g', 15);
}

QString TextExport::quoted(const QString &value)
{
    QString v = value;
    // Example: the text say "hi" becomes "say ""hi""" with the outer quotes added.
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString TextExport::line(const SqlRow &row, const QLocale &locale)
{
    QString out;
    for (int f = 0; f < 17; ++f) {
        if (f > 0)
            out += QLatin1Char(';');
        const Field kind = kFields[f];
        // Field f is the f-th column of kBaseQuery. The separator is added before the NULL check,
        // so a NULL field still keeps its place between two ';'.
        if (row.isNull(f)) {
            if (kind == Field::Quoted)
                out += QLatin1String("\"\"");
            continue;
        }
        const QString value = row.text(f);
        switch (kind) {
        case Field::Plain:
            out += breaksLine(value) ? quoted(value) : value;
            break;
        case Field::Quoted:
            out += quoted(value);
            break;
        case Field::Number:
            out += numberText(value, locale);
            break;
        case Field::EbayDate:
            out += TEbayDateTime::fromStoredText(value).LocalText(false, locale);
            break;
        case Field::LocalDate:
            out += TEbayDateTime::fromStoredText(value).ValueText(locale);
            break;
        }
    }
    out += QLatin1String("\r\n");
    return out;
}

TextExport::Result TextExport::exportItems(Database &db, UserInterface &ui, const TextFunction &text,
                                           ExportScope scope, qint64 id, const QString &fileName,
                                           const QLocale &locale)
{
    Result result;
    // Opening the file empties it: never the database the rows come from.
    const QFileInfo target(fileName);
    // canonicalFilePath() is empty for a file that does not exist, hence the exists() check; a
    // file yet to be created cannot be the database.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(db.fileName()).canonicalFilePath()) {
        ui.showMessageBox(text(TextId::ExportIsDatabase), text(TextId::CaptionError), MbError);
        return result;
    }
    QFile file(fileName);
    // The file is emptied here, before any row is read. After a later failure, the lines written
    // so far stay in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ui.showMessageBox(text(1189), text(TextId::CaptionError), MbError);
        return result;
    }
    bool writeFailed = false;
    const bool queried = db.exec(
        query(scope, id),
        [&](const SqlRow &row) {
            const QByteArray bytes = line(row, locale).toUtf8();
            // A short write marks the failure and returns true, which stops the query; that row is
            // not counted.
            if (file.write(bytes) != bytes.size()) {
                writeFailed = true;
                return true;
            }
            ++result.lines;
            return false;
        });
    if (!queried)
        ui.showPlainMessage(db.lastError());
    // flush() pushes out buffered bytes, so a full disk may show up only here. It is skipped when
    // a write has already failed.
    if (!writeFailed && !file.flush())
        writeFailed = true;
    // The reason is taken before close(), so the message shows the write's error.
    const QString writeError = file.errorString();
    file.close();
    if (writeFailed)
        ui.showMessageBox(FormatText(text(TextId::ExportWriteFailed), {fileName, writeError}),
                          text(TextId::CaptionError), MbError);
    // A failed query leaves ok false even though its message has already been shown. A failed
    // write also shows ExportWriteFailed, with the file name and QFile's reason.
    result.ok = queried && !writeFailed;
    return result;
}

} // namespace bidlark
