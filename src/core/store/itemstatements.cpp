#include "core/store/itemstatements.h"

#include "core/store/database.h"

#include <cmath>

namespace bidlark {

namespace ItemStatements {

namespace {

// A value written without quotes: a plain number, or nothing at all (the statement then fails
// with SQLite's own syntax error). Only the item number goes through here unchecked.
QString number(const QString &value)
{
    return isPlainNumber(value) ? value : QString();
}

// A value field of a new row: an empty number (a value line without digits, a number too big to
// hold) is stored as NULL, which every reader takes as missing.
QString valueOrNull(const QString &value)
{
    return isMissingNumber(value) ? QStringLiteral("NULL") : number(value);
}

// "column = value, " for a refresh, or nothing when the page gave no number: the stored value
// stays.
QString assignment(const char *column, const QString &value)
{
    if (isMissingNumber(value))
        return QString();
    return QLatin1String(column) + QStringLiteral(" = ") + number(value) + QStringLiteral(", ");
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

bool isMissingNumber(const QString &value)
{
    if (value.isEmpty())
        return true;
    if (!isPlainNumber(value))
        return false;
    // A plain number fails to convert only when it is out of range.
    bool ok = false;
    const double v = value.toDouble(&ok);
    return !ok || !std::isfinite(v);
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
        + text(item, F::Currency) + QStringLiteral("', ") + valueOrNull(item[F::Price]) + QStringLiteral(", ")
        + valueOrNull(item[F::Price]) + QStringLiteral(", ") + valueOrNull(item[F::Quantity])
        + QStringLiteral(", ") + valueOrNull(item[F::Quantity]) + QStringLiteral(", ")
        + valueOrNull(item[F::Bids]) + QStringLiteral(", '") + text(item, F::Ended) + QStringLiteral("', '")
        + text(item, F::BoughtNow) + QStringLiteral("', ") + number(item[F::Start]) + QStringLiteral(", ")
        + number(item[F::End]) + QStringLiteral(", ")
        + QString::number(productId) + QStringLiteral(", ") + SqlReal(now) + QStringLiteral(", ") + SqlReal(now)
        + QStringLiteral(", ") + number(item[F::AuctionType]) + QStringLiteral(", '") + text(item, F::Seller)
        + QStringLiteral("', '") + text(item, F::ReserveNotMet) + QStringLiteral("', '")
        + text(item, F::Country) + QStringLiteral("', '") + text(item, F::Region) + QStringLiteral("')");
}

QString refresh(const ParsedItem &item, double now)
{
    using F = ParsedItem;
    return QStringLiteral("update item set ") + assignment("preis", item[F::Price])
        + assignment("menge", item[F::Quantity]) + assignment("anz_gebote", item[F::Bids])
        + QStringLiteral("beendet = '") + text(item, F::Ended) + QStringLiteral("', kaufart = '")
        + text(item, F::BoughtNow) + QStringLiteral("', last_update = ") + SqlReal(now)
        + QStringLiteral(", reserve_price = '") + text(item, F::ReserveNotMet)
        + QStringLiteral("' where nummer = ") + number(item[F::Number]);
}

QString refreshBoundSql()
{
    // An empty text for a number keeps the stored value, as refresh() leaves its column out.
    return QStringLiteral("update item set preis = coalesce(nullif(?, ''), preis), "
                          "menge = coalesce(nullif(?, ''), menge), anz_gebote = coalesce(nullif(?, ''), anz_gebote), "
                          "beendet = ?, kaufart = ?, last_update = ?, reserve_price = ? where nummer = ?");
}

bool refreshValues(const ParsedItem &item, double now, QStringList *values)
{
    using F = ParsedItem;
    values->clear();
    if (!isPlainNumber(item[F::Number]))
        return false;
    for (const int f : {F::Price, F::Quantity, F::Bids}) {
        if (!isPlainNumber(item[f]) && !isMissingNumber(item[f]))
            return false;
    }
    const auto value = [&](int field) { return isMissingNumber(item[field]) ? QStringLiteral("") : item[field]; };
    // A bound text is the value itself: the doubled apostrophes of the SQL-ready text go.
    const auto raw = [&](int field) { return text(item, field).replace(QStringLiteral("''"), QStringLiteral("'")); };
    *values = QStringList{value(F::Price),   value(F::Quantity), value(F::Bids),         raw(F::Ended),
                          raw(F::BoughtNow), SqlReal(now),       raw(F::ReserveNotMet), item[F::Number]};
    return true;
}

QString updateFromDialog(const ParsedItem &item, qint64 productId, double now)
{
    using F = ParsedItem;
    return QStringLiteral("update item set ") + assignment("preis", item[F::Price])
        + assignment("menge", item[F::Quantity]) + assignment("anz_gebote", item[F::Bids])
        + QStringLiteral("beendet = '") + text(item, F::Ended) + QStringLiteral("', kaufart = '")
        + text(item, F::BoughtNow) + QStringLiteral("', produkt_id = ") + QString::number(productId)
        + QStringLiteral(", last_update = ") + SqlReal(now) + QStringLiteral(", reserve_price = '")
        + text(item, F::ReserveNotMet) + QStringLiteral("' where nummer = ") + number(item[F::Number]);
}

} // namespace ItemStatements

} // namespace bidlark
