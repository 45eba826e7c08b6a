/*
 * Turns the catalog commands into SQL text run on the shared Database. Reads go through
 * readEntries and single changes through execReport. Multi-statement deletes and automatic moves
 * go through beginHeld, run and endHeld. While a transaction is held, run keeps each error in
 * m_heldErrors instead of showing it, and endHeld shows the kept errors only after the commit or
 * rollback. So every successful beginHeld must be followed by endHeld. Names are quoted with
 * SqlQuote, and item numbers pass through sqlNumber before they reach a statement.
 */
#include "core/store/catalog.h"

#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"
#include "core/app/textformat.h"

#include <QVariantList>

#include <utility>

namespace bidlark {

namespace {

// Collects every row as (id, name); returning false from the callback keeps the statement stepping
// to its end. A failed query is not told apart from an empty one here.
QList<CatalogEntry> readEntries(Database &db, const QString &sql)
{
    QList<CatalogEntry> list;
    db.execReport(sql, [&](const SqlRow &row) {
        list.append({row.text(0).toLongLong(), row.text(1)});
        return false;
    });
    return list;
}

} // namespace

Catalog::Catalog(Database &db, UserInterface &ui, TextFunction text)
    : m_db(db), m_ui(ui), m_text(std::move(text))
{
}

QList<CatalogEntry> Catalog::categories()
{
    return readEntries(m_db, QStringLiteral("select oid, name from kategorie order by name"));
}

QList<CatalogEntry> Catalog::products(qint64 categoryId)
{
    return readEntries(m_db, QStringLiteral("select oid, name from produkt where kat_id = %1 order by name")
                                 .arg(categoryId));
}

qint64 Catalog::insertAndTakeId(const QString &sql)
{
    // The connection's last row id belongs to an earlier insert when this one fails: never
    // hand that out, or renaming the node would change another row.
    if (!m_db.execReport(sql))
        return 0;
    return m_db.lastInsertRowId();
}

bool Catalog::acceptName(const QString &name)
{
    // A name made only of blanks fails here, but a name with text and surrounding blanks is stored
    // as typed, untrimmed.
    if (!name.trimmed().isEmpty())
        return true;
    m_ui.showMessageBox(m_text(TextId::NameEmpty), m_text(TextId::CaptionError), MbError);
    return false;
}

qint64 Catalog::newCategory(const QString &name)
{
    if (!acceptName(name))
        return 0;
    // SqlQuote doubles apostrophes, so the name it's ends up as 'it''s' inside the literal.
    return insertAndTakeId(QStringLiteral("insert into kategorie (name) values ('%1')").arg(SqlQuote(name)));
}

qint64 Catalog::newProduct(const QString &name, qint64 categoryId)
{
    if (!acceptName(name))
        return 0;
    return insertAndTakeId(QStringLiteral("insert into produkt (name, kat_id) values ('%1', %2)")
                               .arg(SqlQuote(name), QString::number(categoryId)));
}

bool Catalog::renameCategory(qint64 id, const QString &name)
{
    if (!acceptName(name))
        return false;
    return m_db.execReport(QStringLiteral("update kategorie set name = '%1' where oid = %2")
                               .arg(SqlQuote(name), QString::number(id)));
}

bool Catalog::renameProduct(qint64 id, const QString &name)
{
    if (!acceptName(name))
        return false;
    return m_db.execReport(QStringLiteral("update produkt set name = '%1' where oid = %2")
                               .arg(SqlQuote(name), QString::number(id)));
}

bool Catalog::ask(const QString &question)
{
    // Only a Yes answer counts; any other result of the box is taken as No.
    return m_ui.showMessageBox(question, m_text(TextId::CaptionQuestion), MbQuestion) == IdYes;
}

bool Catalog::run(const QString &sql, const std::function<bool(const SqlRow &)> &callback)
{
    // Outside a held transaction the error is shown at once, as everywhere else in this class.
    if (!m_holdErrors)
        return m_db.execReport(sql, callback);
    if (m_db.exec(sql, callback))
        return true;
    // The message is taken right after the failed exec, before another statement can replace it.
    m_heldErrors << m_db.lastError();
    return false;
}

bool Catalog::beginHeld()
{
    // Holding starts only once begin has succeeded; a failed begin shows its error at once and
    // holds nothing.
    if (!m_db.execReport(QStringLiteral("begin")))
        return false;
    m_holdErrors = true;
    return true;
}

bool Catalog::endHeld(bool commit)
{
    // A failed commit turns into a rollback; its error was kept by run, because m_holdErrors is
    // still true here.
    if (commit && !run(QStringLiteral("commit")))
        commit = false;
    if (!commit)
        m_db.rollback();
    // Holding ends and the list is emptied before any message box opens, so the transaction is
    // already closed while the event loop runs.
    m_holdErrors = false;
    const QStringList errors = std::exchange(m_heldErrors, {});
    for (const QString &e : errors)
        m_ui.showPlainMessage(e);
    return commit;
}

bool Catalog::runInTransaction(const QStringList &statements)
{
    if (!beginHeld())
        return false;
    bool ok = true;
    // Stops at the first failing statement; endHeld(false) then rolls back the statements that ran
    // before it.
    for (const QString &sql : statements) {
        if (!run(sql)) {
            ok = false;
            break;
        }
    }
    return endHeld(ok);
}

bool Catalog::deleteProduct(qint64 id, const QString &name)
{
    bool countOk = false;
    qint64 count = 0;
    // count(*) yields a single row, and returning true stops the statement after it.
    countOk = m_db.execReport(QStringLiteral("select count(*) from item where produkt_id = %1").arg(id),
                              [&](const SqlRow &row) {
                                  count = row.text(0).toLongLong();
                                  return true;
                              });
    // Without the count the question could not be asked: delete nothing.
    if (!countOk)
        return false;
    // No question is asked when no items would go with it: an empty product is deleted at once.
    if (count > 0 && !ask(FormatText(m_text(TextId::DeleteProduct), {name, count})))
        return false;
    // The product row and its items go in one transaction, so either both deletions stand or
    // neither does.
    return runInTransaction({QStringLiteral("delete from produkt where oid = %1").arg(id),
                             QStringLiteral("delete from item where produkt_id = %1").arg(id)});
}

bool Catalog::deleteCategory(qint64 id, const QString &name)
{
    qint64 count = 0;
    const bool countOk = m_db.execReport(
        QStringLiteral("select count(*) from item i, produkt p, kategorie k where i.produkt_id = p.oid "
                       "and p.kat_id = k.oid and k.oid = %1")
            .arg(id),
        [&](const SqlRow &row) {
            count = row.text(0).toLongLong();
            return true;
        });
    if (!countOk)
        return false;
    if (count > 0 && !ask(FormatText(m_text(TextId::DeleteCategory), {name, count})))
        return false;

    // The product ids are read before the transaction so the item deletions can be listed per
    // product. Products 4 and 9 give two item deletions, followed by the category and product
    // deletions.
    QStringList productIds;
    if (!m_db.execReport(QStringLiteral("select oid from produkt where kat_id = %1").arg(id),
                         [&](const SqlRow &row) {
                             productIds << row.text(0);
                             return false;
                         }))
        return false;
    QStringList statements;
    for (const QString &p : productIds)
        statements << QStringLiteral("delete from item where produkt_id = %1").arg(p.toLongLong());
    statements << QStringLiteral("delete from kategorie where oid = %1").arg(id)
               << QStringLiteral("delete from produkt where kat_id = %1").arg(id);
    return runInTransaction(statements);
}

qint64 Catalog::FindOrCreateProduct(qint64 categoryId, const QString &name)
{
    const QString select = QStringLiteral("select id from produkt where kat_id = %1 and name = '%2'")
                               .arg(QString::number(categoryId), SqlQuote(name));
    // Runs through run(), so inside automove's held transaction a failed look-up keeps its error
    // instead of opening a message box.
    auto find = [&](bool *ok) {
        qint64 id = 0;
        *ok = run(select, [&](const SqlRow &row) {
            id = row.text(0).toLongLong();
            return true;
        });
        return id;
    };
    bool ok = false;
    qint64 id = find(&ok);
    if (!ok)
        return 0; // a failed look-up must not create a second product of the same name
    // The callback stops at the first match, so among several rows of that name the first one
    // returned wins.
    if (id != 0)
        return id;
    // The insert's result is not checked here; the second look-up decides, and it returns 0 when
    // no row appeared.
    run(QStringLiteral("insert into produkt (kat_id, name) values (%1, '%2')")
            .arg(QString::number(categoryId), SqlQuote(name)));
    return find(&ok);
}

bool Catalog::productHasBookmark(qint64 productId)
{
    bool found = false;
    // Any returned row means a bookmark; the callback stops at the first one.
    m_db.execReport(QStringLiteral("select url from produkt where url is not NULL and oid = %1").arg(productId),
                    [&](const SqlRow &) {
                        found = true;
                        return true;
                    });
    return found;
}

bool Catalog::categoryHasBookmarks(qint64 categoryId)
{
    bool found = false;
    m_db.execReport(QStringLiteral("select p.url from produkt p, kategorie k where p.kat_id = k.id and "
                                   " p.url is not NULL and k.id = %1")
                        .arg(categoryId),
                    [&](const SqlRow &) {
                        found = true;
                        return true;
                    });
    return found;
}

// " 123 " becomes 123, while 12a becomes '12a', with any apostrophe doubled.
QString Catalog::sqlNumber(const QString &number)
{
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    if (ok)
        return QString::number(n);
    return QLatin1Char('\'') + SqlQuote(number) + QLatin1Char('\'');
}

QString Catalog::sqlNumberList(const QStringList &numbers)
{
    QStringList parts;
    parts.reserve(numbers.size());
    for (const QString &n : numbers)
        parts << sqlNumber(n);
    // For 5, 07 and x it gives (5,7,'x'): numeric entries lose their leading zeros.
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool Catalog::moveItems(qint64 productId, const QStringList &numbers)
{
    if (numbers.isEmpty())
        return false;
    // One number uses = and several use in (...); both change every row carrying a listed number.
    if (numbers.size() == 1)
        return m_db.execReport(QStringLiteral("update item set produkt_id = %1 where nummer = %2")
                                   .arg(QString::number(productId), sqlNumber(numbers.first())));
    return m_db.execReport(QStringLiteral("update item set produkt_id = %1 where nummer in %2")
                               .arg(QString::number(productId), sqlNumberList(numbers)));
}

bool Catalog::itemDialogFields(const QString &number, QStringList *fields)
{
    fields->clear();
    SqlTable table;
    if (!m_db.getTable(QStringLiteral("select bezeichnung, nummer, waehrung, preis, startpreis, menge, anz_gebote, "
                                      "beendet, kaufart, beginn, ende, seller, reserve_price, reserved_01, region "
                                      "from item where nummer = ")
                           + sqlNumber(number),
                       &table, Database::Errors::Report))
        return false;
    // With no row the result is true and the list stays empty; a failure is told apart only by the
    // false return.
    if (table.rowCount() == 0)
        return true;
    // Each value is apostrophe-doubled, ready to go between quotes in a later statement.
    for (int c = 0; c < table.columnCount(); ++c)
        *fields << SqlQuote(table.value(0, c));
    *fields << QStringLiteral(" ");
    return true;
}

bool Catalog::deleteItems(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return false;
    const QString list = sqlNumberList(numbers);
    // For one number the question shows the list text, such as (12345); for several it shows only
    // their count.
    const QString question = numbers.size() == 1 ? FormatText(m_text(TextId::DeleteOneItem), {list})
                                                 : FormatText(m_text(TextId::DeleteItems), {numbers.size()});
    if (!ask(question))
        return false;
    return m_db.execReport(QStringLiteral("delete from item where nummer in ") + list);
}

int Catalog::automove(AutomoveBy by, const QStringList &numbers)
{
    // An empty list also gives -1, the same as No or a failed query.
    if (numbers.isEmpty())
        return -1;
    const QString list = sqlNumberList(numbers);
    if (!ask(m_text(TextId::AutomoveQuestion)))
        return -1;

    QString sql;
    // Each query builds the target name: product Lamps with region North gives Lamps (North). Rows
    // whose value is a single blank are left out by the <> ' ' test, which the Title case does not
    // have.
    switch (by) {
    case AutomoveBy::Region:
        sql = QStringLiteral("select p.name || ' (' || i.region || ')' as newp, p.kat_id, i.id from item i, "
                             "produkt p where i.produkt_id = p.id and region <> ' ' and i.nummer in ");
        break;
    case AutomoveBy::Country:
        sql = QStringLiteral("select p.name || ' (' || i.reserved_01 || ')' as newp, p.kat_id, i.id from item i, "
                             "produkt p where i.produkt_id = p.id and reserved_01 <> ' ' and i.nummer in ");
        break;
    case AutomoveBy::Seller:
        sql = QStringLiteral("select p.name || ' (' || i.seller || ')' as newp, p.kat_id, i.id from item i, "
                             "produkt p where i.produkt_id = p.id and seller <> ' ' and i.nummer in ");
        break;
    case AutomoveBy::Title:
        sql = QStringLiteral("select p.name || ' (' || i.bezeichnung || ')' as newp, p.kat_id, i.id from item i, "
                             "produkt p where i.produkt_id = p.id and i.nummer in ");
        break;
    }

    struct Move
    {
        QString product;
        qint64 categoryId;
        qint64 itemId;
    };
    // All candidates are collected first and moved afterwards, so no query is still stepping while
    // the updates run.
    QList<Move> moves;
    if (!m_db.execReport(sql + list, [&](const SqlRow &row) {
            // An empty value makes the whole name NULL: such an item stays where it is.
            if (!row.isNull(0))
                moves.append({row.text(0), row.text(1).toLongLong(), row.text(2).toLongLong()});
            return false;
        }))
        return -1;

    // Without a transaction each move stands on its own; with one, a failed commit moves nothing.
    int moved = 0;
    // When begin fails, beginHeld has already shown its error and each move then runs with its
    // errors shown at once.
    const bool transaction = beginHeld();
    for (const Move &m : moves) {
        const qint64 id = FindOrCreateProduct(m.categoryId, m.product);
        // An item whose target product could be neither found nor created is skipped and not
        // counted.
        if (id == 0)
            continue;
        if (run(QStringLiteral("update item set produkt_id = %1 where id = '%2'")
                    .arg(QString::number(id), QString::number(m.itemId))))
            ++moved;
    }
    // Items updated before a failed commit are rolled back, so the count becomes 0.
    if (transaction && !endHeld(true))
        moved = 0;
    return moved;
}

qint64 Catalog::productOfItem(const QString &number)
{
    // scalar gives the default 0 both when no row matches and when produkt_id is NULL.
    return m_db.scalar(QStringLiteral("select produkt_id from item where nummer = ") + sqlNumber(number),
                       QStringLiteral("0"))
        .toLongLong();
}

} // namespace bidlark
