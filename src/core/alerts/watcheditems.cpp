/*
 * Builds and runs the statements behind watched items: marking items 'Y' in `reserved_02`, listing
 * marked items, finding the marked item whose end comes next before a limit, and switching its
 * mark to 'N'. Item numbers go into the SQL text unquoted, so each one passes isItemNumber first.
 * nextTurn turns the local now plus the warning minutes into a UTC limit and asks nextDue. nextDue
 * takes the first row of dueQuery. The numbers in `skip` are passed over.
 */
#include "core/alerts/watcheditems.h"

#include "core/ebay/ebaydatetime.h"
#include "core/store/database.h"

namespace bidlark::WatchedItems {

namespace {

// Accepts 1 to 20 ASCII digits only. For example, "12345" passes, while "12a", "-5" and an empty
// text fail. This check is what allows a number into a statement without quotes.
bool isItemNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString markStatement(const QStringList &numbers)
{
    QStringList list;
    for (const QString &n : numbers)
        if (isItemNumber(n.trimmed()))
            list << n.trimmed();
    if (list.isEmpty())
        return QString();
    return QStringLiteral("update item set reserved_02 = 'Y' where nummer in (") + list.join(QLatin1Char(','))
        + QLatin1Char(')');
}

bool markWatched(Database &db, const QStringList &numbers)
{
    const QString sql = markStatement(numbers);
    // An empty statement means no entry was a valid number; that gives false without touching the
    // database.
    return !sql.isEmpty() && db.execReport(sql);
}

QString listQuery(double sinceUtc)
{
    // The columns follow the item list's row layout. Rows with either mark are included, as long
    // as they end at `sinceUtc` or later.
    return QStringLiteral("select i.nummer, i.bezeichnung, p.name as Produkt, i.waehrung, i.preis, i.startpreis, "
                          "i.start_menge, i.menge, i.anz_gebote, i.beendet, i.kaufart, i.beginn, i.ende, "
                          "i.insert_date, i.last_update, i.auktion_type, seller, reserve_price, produkt_id, "
                          "reserved_01, region from item i, produkt p where i.produkt_id = p.oid and i.ende >= ")
        + SqlReal(sinceUtc) + QStringLiteral(" and (reserved_02 = 'Y' or reserved_02 = 'N')");
}

QString dueQuery(double limitUtc, const QSet<QString> &skip)
{
    QString sql = QStringLiteral("select nummer, bezeichnung, ende from item where ende < ") + SqlReal(limitUtc)
        + QStringLiteral(" and reserved_02 = 'Y'");
    // Items whose mark could not be switched stay out, so that one of them never holds back the
    // warnings of the others.
    QStringList left;
    // The skipped numbers are filtered the same way, because they are also spliced in unquoted.
    for (const QString &n : skip)
        if (isItemNumber(n))
            left << n;
    if (!left.isEmpty())
        sql += QStringLiteral(" and nummer not in (") + left.join(QLatin1Char(',')) + QLatin1Char(')');
    sql += QStringLiteral(" order by ende");
    return sql;
}

std::optional<DueItem> nextDue(Database &db, double limitUtc, const QSet<QString> &skip)
{
    const QString sql = dueQuery(limitUtc, skip);
    SqlTable t;
    // A failed query and an empty result both give no item.
    if (!db.getTable(sql, &t) || t.rowCount() < 1)
        return std::nullopt;
    const TEbayDateTime end = TEbayDateTime::fromStoredText(t.value(0, 2));
    DueItem d;
    d.number = t.value(0, 0);
    d.title = t.value(0, 1);
    d.endUtc = end.utc();
    d.endLocal = end.local();
    return d;
}

WatchTurn nextTurn(Database &db, double nowLocal, int minutes, const QSet<QString> &skip)
{
    TEbayDateTime limit;
    // The minutes become a fraction of a day. With nowLocal 45000.5 and 30 minutes, the local
    // limit is 45000.5 + 30/1440 ≈ 45000.5208. It is then converted to UTC for the comparison with
    // `ende`.
    limit.SetLocal(nowLocal + minutes / 1440.0);
    WatchTurn turn;
    const std::optional<DueItem> due = nextDue(db, limit.utc(), skip);
    if (!due)
        return turn;
    turn.item = *due;
    // If the local end already lies before now, the mark is switched without asking; an item still
    // running is asked about.
    turn.action = due->endLocal < nowLocal ? WatchAction::Silent : WatchAction::Ask;
    return turn;
}

bool markDone(Database &db, const QString &number)
{
    if (!isItemNumber(number))
        return false;
    // A non-number returns false without running any statement, because the number is appended to
    // the SQL text unquoted.
    return db.exec(QStringLiteral("update item set reserved_02 = 'N' where nummer = ") + number);
}

QString watchedQuery()
{
    return QStringLiteral("select i.nummer, i.bezeichnung, i.ende, i.reserved_02, p.name from item i left join "
                          "produkt p on i.produkt_id = p.id where i.reserved_02 = 'Y' or i.reserved_02 = 'N' "
                          "order by i.ende");
}

} // namespace bidlark::WatchedItems
