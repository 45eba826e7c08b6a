/*
 * Helpers behind the options dialog. They load the offered home addresses from the database, turn
 * typed text into a proxy port and a currency list, and flatten the dialog's column entries into
 * two parallel string lists with one entry per column in both.
 */
#include "core/app/optionsdata.h"

#include "core/store/database.h"

namespace bidlark {

QStringList HomeUrlChoices(Database &db)
{
    QStringList urls;
    db.exec(
        QStringLiteral("select ebayurl from ebayurls"),
        [&urls](const SqlRow &row) {
            urls << row.text(0);
            return false;
        },
        Database::Errors::Report);
    return urls;
}

int ProxyPortFromText(const QString &text)
{
    bool ok = false;
    // Trims blanks first, so " 8080 " gives 8080, while "70000", "-1" and text that is no number
    // all give 0.
    const int port = text.trimmed().toInt(&ok);
    return ok && port >= 0 && port <= 65535 ? port : 0;
}

QStringList CurrencyListWith(const QStringList &items, const QString &typed)
{
    QStringList list = items;
    // The check is case-sensitive and empty text adds nothing, so "eur" is appended next to an
    // existing "EUR" but "" never is.
    if (!typed.isEmpty() && !list.contains(typed))
        list << typed;
    return list;
}

void ColumnListsFromOptions(const QList<ColumnOption> &entries, QStringList *sequence, QStringList *visible)
{
    // Both lists are cleared first, so they always have as many entries as the dialog list,
    // whatever they held before.
    sequence->clear();
    visible->clear();
    for (const ColumnOption &e : entries) {
        *sequence << QString::number(e.tag);
        *visible << (e.shown ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace bidlark
