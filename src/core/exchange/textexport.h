#pragma once

#include <QLocale>
#include <QString>

#include <functional>

namespace bidlark {

class Database;
struct SqlRow;
class UserInterface;

// What a text export covers: every item, the items of one category or of one product.
enum class ExportScope { Database, Category, Product };

// The text export: stored items as a ";"-separated text file a spreadsheet opens, one line of
// 17 fields per item (number, title, currency, price, start price, start quantity, quantity,
// bids, ended, buy type, start, end, product, inserted, last update, auction type, seller),
// without a header line, lines ended by CR LF, UTF-8.
class TextExport final
{
public:
    using TextFunction = std::function<QString(int)>;

    struct Result
    {
        bool ok = false;  // the file was written and the query ran to its end
        qint64 lines = 0; // items written
    };

    // The save dialog's title for the scope (language text id).
    static int dialogTitleId(ExportScope scope);

    // The query of the 17 values; `id` is the category's or product's id (unused for the whole
    // database). No order: the rows come as the database yields them.
    static QString query(ExportScope scope, qint64 id);

    // One line of the file from one row of query(), CR LF included.
    //
    // Titles, currencies, flags, product names and sellers stand in double quotes, a double
    // quote inside doubled, so a title holding ";" or '"' stays one field. A value that is
    // NULL adds nothing (a quoted field keeps its two quotes). Prices are written with the
    // locale's decimal separator and without grouping, up to 15 significant digits; a text that
    // is no number gives 0. Start and end times are shown in local time, insert and update
    // times as stored (they are local already), both in the locale's short date and long time.
    // The fields written unquoted are stored numbers; one that holds a ";", a quote or a line
    // break (text imported from a damaged file) is quoted so the line keeps its 17 fields.
    static QString line(const SqlRow &row, const QLocale &locale);

    // ExportItemsToText: writes the items of the scope to the file, replacing it. When the file
    // cannot be created: text 1189 (caption 1185), nothing runs. The program's own database is
    // never the target (ExportIsDatabase). A failing query shows SQLite's
    // text; the lines written before stay. A failing write (disk full) shows 4500 and stops.
    // The caller tells the user the export is complete when the result is ok.
    static Result exportItems(Database &db, UserInterface &ui, const TextFunction &text, ExportScope scope,
                              qint64 id, const QString &fileName, const QLocale &locale);

    // The number fields' form: locale decimal separator, no grouping, no trailing zeros.
    static QString numberText(const QString &stored, const QLocale &locale);
    // A value in double quotes, quotes inside doubled.
    static QString quoted(const QString &value);
};

} // namespace bidlark
