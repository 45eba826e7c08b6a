#include "core/store/itemstatements.h"

#include "core/store/database.h"

namespace bidlark {

namespace ItemStatements {

namespace {

// A value written without quotes: a plain number, or nothing at all (the statement then fails
// with SQLite's own syntax error, as it does for the empty number of a page without one).
QString number(const QString &value)
{
    return isPlainNumber(value) ? value : QString();
}

QString text(const ParsedItem &item, int field)
{
    return sqlReadyText(item[field]);
}

} // namespace

bool isPlainNumber(QStringView value)
{
    qsizetype i = 0;
    if (i < value.size() && value[i] == u'-')
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

QString sqlReadyText(const QString &text)
{
    // Also a NUL character would end the statement text early: the text is then quoted anew
    // without it.
    const qsizetype n = text.size();
    bool ready = true;
    for (qsizetype i = 0; i < n && ready;) {
        if (text[i] == u'\0') {
            ready = false;
        } else if (text[i] == u'\'') {
            qsizetype run = 0;
            while (i < n && text[i] == u'\'') {
                ++run;
                ++i;
            }
            ready = run % 2 == 0;
        } else {
            ++i;
        }
    }
    if (ready)
        return text;
    QString raw = text;
    raw.remove(QChar(u'\0'));
    return SqlQuote(raw);
}

QString insert(const ParsedItem &item, qint64 productId, double now)
{
    using F = ParsedItem;
    return QStringLiteral("insert into item (bezeichnung, nummer, waehrung, preis, startpreis, start_menge, menge, "
                          "anz_gebote, beendet, kaufart, beginn, ende, produkt_id, insert_date, last_update, "
                          "auktion_type, seller, reserve_price, reserved_01, region) values ('")
        + text(item, F::Title) + QStringLiteral("', ") + number(item[F::Number]) + QStringLiteral(", '")
        + text(item, F::Currency) + QStringLiteral("', ") + number(item[F::Price]) + QStringLiteral(", ")
        + number(item[F::Price]) + QStringLiteral(", ") + number(item[F::Quantity]) + QStringLiteral(", ")
        + number(item[F::Quantity]) + QStringLiteral(", ") + number(item[F::Bids]) + QStringLiteral(", '")
        + text(item, F::Ended) + QStringLiteral("', '") + text(item, F::BoughtNow) + QStringLiteral("', ")
        + number(item[F::Start]) + QStringLiteral(", ") + number(item[F::End]) + QStringLiteral(", ")
        + QString::number(productId) + QStringLiteral(", ") + SqlReal(now) + QStringLiteral(", ") + SqlReal(now)
        + QStringLiteral(", ") + number(item[F::AuctionType]) + QStringLiteral(", '") + text(item, F::Seller)
        + QStringLiteral("', '") + text(item, F::ReserveNotMet) + QStringLiteral("', '")
        + text(item, F::Country) + QStringLiteral("', '") + text(item, F::Region) + QStringLiteral("')");
}

QString refresh(const ParsedItem &item, double now)
{
    using F = ParsedItem;
    return QStringLiteral("update item set preis = ") + number(item[F::Price]) + QStringLiteral(", menge = ")
        + number(item[F::Quantity]) + QStringLiteral(", anz_gebote = ") + number(item[F::Bids])
        + QStringLiteral(", beendet = '") + text(item, F::Ended) + QStringLiteral("', kaufart = '")
        + text(item, F::BoughtNow) + QStringLiteral("', last_update = ") + SqlReal(now)
        + QStringLiteral(", reserve_price = '") + text(item, F::ReserveNotMet)
        + QStringLiteral("' where nummer = ") + number(item[F::Number]);
}

QString refreshBoundSql()
{
    return QStringLiteral("update item set preis = ?, menge = ?, anz_gebote = ?, beendet = ?, kaufart = ?, "
                          "last_update = ?, reserve_price = ? where nummer = ?");
}

bool refreshValues(const ParsedItem &item, double now, QStringList *values)
{
    using F = ParsedItem;
    values->clear();
    for (const int f : {F::Price, F::Quantity, F::Bids, F::Number}) {
        if (!isPlainNumber(item[f]))
            return false;
    }
    // A bound text is the value itself: the doubled apostrophes of the SQL-ready text go.
    const auto raw = [&](int field) { return text(item, field).replace(QStringLiteral("''"), QStringLiteral("'")); };
    *values = QStringList{item[F::Price],     item[F::Quantity], item[F::Bids],          raw(F::Ended),
                          raw(F::BoughtNow), SqlReal(now),      raw(F::ReserveNotMet), item[F::Number]};
    return true;
}

QString updateFromDialog(const ParsedItem &item, qint64 productId, double now)
{
    using F = ParsedItem;
    return QStringLiteral("update item set preis = ") + number(item[F::Price]) + QStringLiteral(", menge = ")
        + number(item[F::Quantity]) + QStringLiteral(", anz_gebote = ") + number(item[F::Bids])
        + QStringLiteral(", beendet = '") + text(item, F::Ended) + QStringLiteral("', kaufart = '")
        + text(item, F::BoughtNow) + QStringLiteral("', produkt_id = ") + QString::number(productId)
        + QStringLiteral(", last_update = ") + SqlReal(now) + QStringLiteral(", reserve_price = '")
        + text(item, F::ReserveNotMet) + QStringLiteral("' where nummer = ") + number(item[F::Number]);
}

} // namespace ItemStatements

} // namespace bidlark
