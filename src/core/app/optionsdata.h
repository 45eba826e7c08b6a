#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace bidlark {

class Database;

// What the options dialog reads and writes besides the settings themselves.

// The home addresses the dialog offers: column `ebayurl` of `ebayurls`, in query order. An
// SQLite error is shown (plain box) and gives what was read.
QStringList HomeUrlChoices(Database &db);

// A proxy port typed as text: 0 when it is no number or no port.
int ProxyPortFromText(const QString &text);

// The currency list after OK: the typed currency is added when it is not one of the items yet.
QStringList CurrencyListWith(const QStringList &items, const QString &typed);

// One entry of the dialog's column list: an item list column by its tag, ticked when shown.
struct ColumnOption
{
    int tag = 0;
    QString caption;
    bool shown = true;
};

// The column order (tags) and visibility ("1"/"0") of the entries, top to bottom: the settings
// `lvsequence` and `lvvisible`.
void ColumnListsFromOptions(const QList<ColumnOption> &entries, QStringList *sequence, QStringList *visible);

} // namespace bidlark
