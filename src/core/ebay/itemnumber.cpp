#include "core/ebay/itemnumber.h"

#include <QStringView>

#include <limits>

namespace bidlark {

namespace {

// The whole text as a non-negative 64-bit decimal number, 0 when it is not one. Item numbers
// are never negative, so an address naming "-5" names no item.
qint64 readNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 19)
        return 0;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c.unicode() - u'0';
        if (v > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        v = v * 10 + digit;
    }
    return v;
}

// Today's item addresses: ".../itm/<number>" or ".../itm/<title-words>/<number>", each
// with an optional query or fragment.
qint64 numberFromItmPath(QStringView address)
{
    const qsizetype at = address.indexOf(u"/itm/");
    if (at < 0)
        return 0;
    QStringView rest = address.mid(at + 5);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'?' || rest[i] == u'#') {
            rest = rest.left(i);
            break;
        }
    }
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return readNumber(rest);
    if (const qint64 n = readNumber(rest.left(slash)); n != 0 && rest.mid(slash + 1).isEmpty())
        return n; // "/itm/2143/"
    QStringView second = rest.mid(slash + 1);
    if (second.endsWith(u'/'))
        second.chop(1);
    return readNumber(second);
}

} // namespace

qint64 ItemNumberFromUrl(const QString &address)
{
    const QStringView a(address);
    QStringView rest;
    const qsizetype direct = a.indexOf(u"ViewItem&item");
    if (direct >= 0) {
        rest = a.mid(direct + 14); // the 13 characters and the one after them ("=")
    } else {
        const qsizetype cat = a.indexOf(u"ViewItem&category=");
        if (cat < 0)
            return numberFromItmPath(a);
        rest = a.mid(cat + 19);
        const qsizetype item = rest.indexOf(u"&item");
        if (item < 0)
            return 0;
        rest = rest.mid(item + 6);
    }
    const qsizetype amp = rest.indexOf(u'&');
    if (amp >= 0)
        rest = rest.left(amp);
    return readNumber(rest);
}

} // namespace bidlark
