#pragma once

#include <QString>

#include <functional>

namespace bidlark {

class Database;
class UserInterface;

// The database's layout: creation of a new file, and the checks that bring a file of an older
// layout up to date at every start.
namespace Schema {

// The home, item and seller addresses of the two sites a new database starts with.
QString usHomeUrl();
QString germanHomeUrl();
QString usItemUrl();
QString germanItemUrl();
QString sellerUrl();

// The statements of a new file, each run by itself; their errors are not reported.
void create(Database &db);

// Old files stored the site addresses without "http://": put it in front of every address.
void repairUrlPrefixes(Database &db);

// Brings an item / product table of the older layout up to date after asking `question`
// (caption `caption`, Yes/No). False when the user refuses or a statement fails; a failed
// conversion shows SQLite's text and is rolled back, so the file is as it was.
bool checkItemTable(Database &db, UserInterface &ui, const QString &question, const QString &caption);
bool checkProductTable(Database &db, UserInterface &ui, const QString &question, const QString &caption);

// Indexes the item list, the update run and the price-alarm check need, created when missing so
// that files of older versions get them too: the items of a product by end time, the items not
// ended, and the products by their alarm switch.
// Their errors are not reported (a file that takes no writes still opens and works, slower).
void ensureIndexes(Database &db);

enum class OpenResult {
    Ok,
    CannotOpen,   // the caller shows DatabaseCannotOpen and ends
    CheckFailed   // a table check was refused or failed: the program ends
};

// The whole opening sequence of the program: a file of the earlier SQLite 2 format is converted
// after asking (Sqlite2Question; refused or failed: CheckFailed, the file untouched), then open
// (create when missing), the schema of a new file (also of an existing file of 0 bytes), the
// address repair, then the item and the product table check. `text` gives the
// language text of an id (CaptionQuestion, DatabaseOldLayout).
OpenResult openDatabase(Database &db, const QString &fileName, UserInterface &ui,
                        const std::function<QString(int)> &text);

} // namespace Schema

// True when an item with this number is stored.
bool IsItemStored(Database &db, qint64 number);

} // namespace bidlark
