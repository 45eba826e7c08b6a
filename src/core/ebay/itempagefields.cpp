/*
 * Reads single values out of an item page's lines: trimming, a label's value on its own line or
 * the next, a price split into currency and number, stock and sold counts, a location split at its
 * last comma, a bid count, and a long date rewritten in short form. No function keeps state; each
 * works only on the text it is given.
 */
#include "core/ebay/itempagefields.h"

#include "core/ebay/htmltext.h"

#include <QRegularExpression>

namespace bidlark {

namespace {

// Everything at or below the space character counts as blank, so control characters are cut along
// with Unicode white space.
bool isBlank(QChar c)
{
    return c.unicode() <= 32 || c.isSpace();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString TrimAll(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b).toString();
}

QString TrimmedItemNumber(QStringView text)
{
    return TrimAll(text);
}

// When a non-blank character follows the label, as in "Seller:x", this returns false and `value`
// is left untouched. A label followed only by blanks takes the trimmed next line.
bool LabelValue(const QStringList &lines, qsizetype i, QLatin1StringView label, QString *value)
{
    const QString &line = lines.at(i);
    if (!line.startsWith(label))
        return false;
    if (line.size() > label.size()) {
        if (!isBlank(line.at(label.size())))
            return false;
        const QString rest = TrimAll(QStringView(line).mid(label.size()));
        if (!rest.isEmpty()) {
            *value = rest;
            return true;
        }
    }
    *value = i + 1 < lines.size() ? TrimAll(lines.at(i + 1)) : QString();
    return true;
}

bool SplitAmount(QStringView text, QString *currency, QString *price)
{
    // A text with no digit returns false before `currency` or `price` is set.
    qsizetype first = 0;
    while (first < text.size() && !isDigit(text[first]))
        ++first;
    if (first >= text.size())
        return false;
    qsizetype end = first;
    // Digits with their group and decimal marks; a blank inside groups ("1 234,50") too.
    while (end < text.size()) {
        const QChar c = text[end];
        // A blank joins the amount only when a digit follows it and another stands two places
        // further on. In "1 234,50" the space is kept; in "10 to 20" the scan stops at it.
        if (isDigit(c) || c == u'.' || c == u',' || c == u'\'')
            ++end;
        else if ((c == u' ' || c == QChar(0xA0) || c == QChar(0x202F)) && end + 1 < text.size() && isDigit(text[end + 1])
                 && end + 4 <= text.size() && isDigit(text[end + 3]))
            ++end;
        else
            break;
    }
    QString amount = text.mid(first, end - first).toString();
    // Group blanks and apostrophes are removed and a trailing mark is chopped, so "1'234." reaches
    // ExtractNumber as "1234".
    amount.remove(u' ').remove(QChar(0xA0)).remove(QChar(0x202F)).remove(u'\'');
    while (!amount.isEmpty() && (amount.endsWith(u'.') || amount.endsWith(u',')))
        amount.chop(1);
    *price = ExtractNumber(amount);
    QString cur = TrimAll(text.left(first));
    if (cur.isEmpty()) {
        // "164,00 EUR": the currency follows; up to the next blank run or separator.
        const QString after = TrimAll(text.mid(end));
        // The currency word stops at white space, a digit, a slash or a bracket: "164,00 EUR/kg"
        // gives "EUR".
        static const QRegularExpression word(QStringLiteral("^[^\\s\\d/()]+"));
        cur = word.match(after).captured(0);
    }
    *currency = cur;
    // The result depends on the price alone; the currency may come back empty.
    return !price->isEmpty();
}

void ReadQuantities(QStringView text, QString *available, QString *sold)
{
    static const QRegularExpression avail(QStringLiteral("(\\d[\\d,.]*)\\s+available"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression soldRe(QStringLiteral("(\\d[\\d,.]*)\\s+sold"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lastOne(QStringLiteral("\\blast one\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString t = text.toString();
    const QRegularExpressionMatch a = avail.match(t);
    // Group marks are dropped, so "1,200 available" sets "1200". "Last One" is used only when no
    // "N available" is found.
    if (a.hasMatch()) {
        QString n = a.captured(1);
        n.remove(u',').remove(u'.');
        *available = n;
    } else if (lastOne.match(t).hasMatch()) {
        *available = QStringLiteral("1");
    }
    const QRegularExpressionMatch s = soldRe.match(t);
    if (s.hasMatch()) {
        QString n = s.captured(1);
        n.remove(u',').remove(u'.');
        *sold = n;
    }
}

void SplitLocation(QStringView text, QString *country, QString *region)
{
    const QString t = TrimAll(text);
    if (t.isEmpty())
        return;
    // Only the last comma splits: "Munich, Bavaria, Germany" gives the region "Munich, Bavaria".
    // An empty part on either side, or a blank text, leaves that output as it was.
    const qsizetype comma = t.lastIndexOf(u',');
    if (comma < 0) {
        *country = t;
        return;
    }
    const QString c = TrimAll(QStringView(t).mid(comma + 1));
    const QString r = TrimAll(QStringView(t).left(comma));
    if (!c.isEmpty())
        *country = c;
    if (!r.isEmpty())
        *region = r;
}

QString BidCount(QStringView text)
{
    // The whole trimmed text must be the count, optionally in square brackets, with an English,
    // German, Italian or French word; "[1,234 bids]" gives "1234".
    static const QRegularExpression bids(QStringLiteral("^\\[?\\s*(\\d[\\d,.]*)\\s+(bids?|Gebote?|offerte?|ench[eè]res?)\\s*\\]?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = bids.match(TrimAll(text));
    if (!m.hasMatch())
        return QString();
    QString n = m.captured(1);
    n.remove(u',').remove(u'.');
    return n;
}

QString ShortEbayDateText(QStringView text)
{
    static const QRegularExpression longForm(
        QStringLiteral("\\b([A-Z][a-z]{2})[a-z]*\\.? (\\d{1,2}), (20\\d{2})(?: at)? (\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM)?\\s*([A-Z]{2,4})?"));
    const QString t = TrimAll(text);
    const QRegularExpressionMatch m = longForm.match(t);
    if (!m.hasMatch())
        return t;
    // Twelve-hour times become 24-hour: "9:05 PM" gives 21, "12:30 AM" gives 0, and "12:30 PM"
    // stays 12.
    int hour = m.captured(4).toInt();
    if (m.captured(7) == QLatin1StringView("PM") && hour < 12)
        hour += 12;
    else if (m.captured(7) == QLatin1StringView("AM") && hour == 12)
        hour = 0;
    const QString seconds = m.captured(6).isEmpty() ? QStringLiteral("00") : m.captured(6);
    const QString time = QStringLiteral("%1:%2:%3").arg(hour, 2, 10, QLatin1Char('0')).arg(m.captured(5), seconds);
    // For example, "September 3, 2025 at 9:05 PM PDT" gives "Sep-03-25 21:05:00 PDT". The match is
    // not anchored, so text around the date is dropped, and without a zone the trailing blank is
    // trimmed.
    return QStringLiteral("%1-%2-%3 %4 %5")
        .arg(m.captured(1), m.captured(2).rightJustified(2, u'0'), m.captured(3).right(2), time, m.captured(8))
        .trimmed();
}

} // namespace bidlark
