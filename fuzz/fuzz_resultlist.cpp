// A result list page and a list address from any bytes: the page read as the harvester reads it
// (Latin-1), the address as a bookmark holds it (UTF-8). CollectItemNumbers must end and give
// distinct numbers of digits that fit 64 bits and stand in the page, the same as the literal
// rules on pages without today's item addresses, the same for the page twice over, and each of
// them read back by the item address reader. The address helpers keep their promises: the page
// size is in range, SetSkip leaves one "&skip=" key, at the end, that a later SetSkip replaces,
// SetPageNumber leaves one key that reads back and a second call replaces, and neither changes
// whether the address is one of today's lists.
#include "core/ebay/harvester.h"
#include "core/ebay/itemnumber.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace bidlark;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// "&amp;" replaced until none is left and the line break pairs dropped, as the rules say.
QString resolvedPage(QString page)
{
    while (page.contains(QLatin1String("&amp;")))
        page.replace(QLatin1String("&amp;"), QLatin1String("&"));
    page.remove(QLatin1String("\r\n"));
    return page;
}

// The "&item=" rules applied literally to a resolved page: the digits after each key, within
// the 32 characters from the key, once each, neither zero nor too long for 64 bits.
QStringList literalNumbers(QString page)
{
    QStringList numbers;
    qsizetype at = page.indexOf(QLatin1String("&item="));
    while (at >= 0) {
        const QString chunk = page.mid(at, 32);
        qsizetype end = 6;
        while (end < chunk.size() && chunk.at(end) >= u'0' && chunk.at(end) <= u'9')
            ++end;
        const QString digits = chunk.mid(6, end - 6);
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok && n != 0 && !numbers.contains(digits))
            numbers << digits;
        page = page.mid(at + 5);
        at = page.indexOf(QLatin1String("&item="));
    }
    return numbers;
}

// The value of "_pgn=" in the first "?_pgn=" or "&_pgn=" key, -1 when there is none.
qint64 pageNumberOf(const QString &address)
{
    qsizetype at = -1;
    for (const QLatin1String key : {QLatin1String("?_pgn="), QLatin1String("&_pgn=")}) {
        const qsizetype k = address.indexOf(key);
        if (k >= 0 && (at < 0 || k < at))
            at = k;
    }
    if (at < 0)
        return -1;
    qsizetype end = at + 6;
    while (end < address.size() && address.at(end) >= u'0' && address.at(end) <= u'9')
        ++end;
    return address.mid(at + 6, end - at - 6).toLongLong();
}

void checkNumbers(const QString &page)
{
    const QStringList numbers = CollectItemNumbers(page);
    const QString resolved = resolvedPage(page);
    for (const QString &n : numbers) {
        check(!n.isEmpty() && n.size() <= 26);
        bool ok = false;
        const qint64 value = n.toLongLong(&ok);
        check(ok && value > 0);
        for (const QChar c : n)
            check(c >= u'0' && c <= u'9');
        check(resolved.contains(n));
        // What the harvester collects, the item address reader and the harvester itself read
        // back from the plain forms of the links.
        if (n.size() <= 19)
            check(ItemNumberFromUrl(QStringLiteral("http://s/ViewItem&item=") + n) == value &&
                  ItemNumberFromUrl(QStringLiteral("https://s/itm/") + n) == value &&
                  ItemNumberFromUrl(QStringLiteral("https://s/itm/some-title/") + n +
                                    QStringLiteral("?x=1")) == value);
        check(CollectItemNumbers(QStringLiteral("<a href=\"x?ViewItem&amp;item=") + n +
                                 QStringLiteral("\">")) == QStringList{n});
        if (n.size() <= 20)
            check(CollectItemNumbers(QStringLiteral("<a href=\"/itm/") + n + QStringLiteral("\">")) ==
                  QStringList{n});
    }
    QStringList distinct = numbers;
    check(distinct.removeDuplicates() == 0);
    check(CollectItemNumbers(page + QLatin1Char(' ') + page) == numbers);
    if (page.size() <= 4096 && !resolved.contains(QLatin1String("/itm/")))
        check(numbers == literalNumbers(resolved));
}

void checkAddress(const QString &address, int count, int page)
{
    bool ok = true;
    const int size = GetRecordsPerPage(address, &ok);
    check(size >= 1 && size <= 999999);
    check(ok || size == 50);
    check(ok || address.contains(QLatin1String("&maxRecordsPerPage=")));

    static const QString skipKey = QStringLiteral("&skip=");
    QString skipped = address;
    SetSkip(skipped, count);
    const QString tail = skipKey + QString::number(count);
    check(skipped.endsWith(tail) && skipped.indexOf(skipKey) == skipped.size() - tail.size());
    QString again = skipped;
    SetSkip(again, count);
    check(again == skipped);
    QString next = skipped;
    SetSkip(next, count + 50);
    QString direct = address;
    SetSkip(direct, count + 50);
    check(next == direct);

    const bool today = IsTodaySearch(address);
    QString paged = address;
    SetPageNumber(paged, page);
    check(pageNumberOf(paged) == page);
    check(paged.count(QLatin1String("?_pgn=")) + paged.count(QLatin1String("&_pgn=")) == 1);
    check(IsTodaySearch(paged) == today);
    QString pagedAgain = paged;
    SetPageNumber(pagedAgain, page);
    check(pagedAgain == paged);
    SetPageNumber(pagedAgain, page + 1);
    QString pagedDirect = address;
    SetPageNumber(pagedDirect, page + 1);
    check(pagedAgain == pagedDirect);

    const qint64 item = ItemNumberFromUrl(address);
    check(item >= 0);
    if (item > 0)
        check(address.contains(QString::number(item)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkNumbers(QString::fromLatin1(bytes));

    // The skip count and page number as the harvester makes them: from 0 and 1 up.
    uint32_t word = 0;
    std::memcpy(&word, data, size < sizeof word ? size : sizeof word);
    const int count = static_cast<int>(word % 1000000u);
    const int page = 1 + static_cast<int>((word >> 8) % 200u);
    checkAddress(QString::fromUtf8(bytes), count, page);
    return 0;
}
