#include "core/ebay/htmltext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace bidlark {

namespace {

constexpr char16_t NoBreakSpace = 0x00A0;

// Windows-1252 meanings of the codes 128 to 159. A numeric entity in that range names the
// character the page's author saw on Windows (&#150; is an en dash there), not a C1 control.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// HTML 4's Latin-1 entities, &nbsp; (160) through &yuml; (255), in code order.
constexpr const char *LatinEntityNames[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

bool equalsAscii(const char16_t *s, qsizetype len, const char *ascii)
{
    for (qsizetype i = 0; i < len; ++i) {
        if (ascii[i] == '\0' || s[i] != static_cast<char16_t>(static_cast<unsigned char>(ascii[i])))
            return false;
    }
    return ascii[len] == '\0';
}

// Decodes one entity text (starting with "&" or ending with ";") into out; returns the number
// of characters written (1 or 2).
int decodeEntityInto(const char16_t *s, qsizetype len, char16_t out[2])
{
    if (len >= 2 && s[1] == u'#') {
        // A decimal number: optional sign, leading digits; no digits reads as 0.
        qsizetype i = 2;
        bool negative = false;
        if (i < len && (s[i] == u'+' || s[i] == u'-')) {
            negative = s[i] == u'-';
            ++i;
        }
        qint64 value = 0;
        bool overflow = false;
        for (; i < len && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            value = value * 10 + (s[i] - u'0');
            if (value > 0x7FFFFFFF) { // beyond any integer the page could mean: not recognised
                overflow = true;
                break;
            }
        }
        if (negative)
            value = -value;
        if (overflow || value > 255) {
            out[0] = u'?';
            return 1;
        }
        // A negative value stands for its low byte, as it always did.
        const int code = static_cast<int>(static_cast<quint64>(value) & 0xFF);
        if (code == '\'') { // an apostrophe always travels doubled, whichever number named it
            out[0] = out[1] = u'\'';
            return 2;
        }
        if (code == 0) { // a NUL character cannot travel in a statement text
            out[0] = u'?';
            return 1;
        }
        out[0] = (code >= 128 && code < 160) ? Cp1252High[code - 128] : static_cast<char16_t>(code);
        return 1;
    }
    if (len >= 3 && s[0] == u'&' && s[len - 1] == u';') {
        const char16_t *name = s + 1;
        const qsizetype nameLen = len - 2;
        if (equalsAscii(name, nameLen, "amp")) {
            out[0] = u'&';
            return 1;
        }
        if (nameLen >= 2 && nameLen <= 6) {
            for (int k = 0; k < 96; ++k) {
                if (equalsAscii(name, nameLen, LatinEntityNames[k])) {
                    out[0] = static_cast<char16_t>(160 + k);
                    return 1;
                }
            }
        }
    }
    out[0] = u'?';
    return 1;
}

inline char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

// True when the marker (upper-case ASCII) begins at p; only ASCII letters are folded, so
// characters such as the dotless i never pass for a letter of a marker.
inline bool markerAt(const char16_t *p, qsizetype avail, const char *marker, qsizetype len)
{
    if (avail < len)
        return false;
    for (qsizetype i = 0; i < len; ++i) {
        if (asciiUpper(p[i]) != static_cast<char16_t>(marker[i]))
            return false;
    }
    return true;
}

qsizetype findMarker(const char16_t *d, qsizetype from, qsizetype n, const char *marker, qsizetype len)
{
    while (from < n) {
        const qsizetype idx = QStringView(d + from, n - from).indexOf(u'<');
        if (idx < 0)
            return -1;
        const qsizetype at = from + idx;
        if (markerAt(d + at, n - at, marker, len))
            return at;
        from = at + 1;
    }
    return -1;
}

qsizetype findLastMarker(const char16_t *d, qsizetype n, const char *marker, qsizetype len)
{
    const QStringView all(d, n);
    qsizetype from = n - 1;
    while (from >= 0) {
        const qsizetype at = all.lastIndexOf(u'<', from);
        if (at < 0)
            return -1;
        if (markerAt(d + at, n - at, marker, len))
            return at;
        from = at - 1;
    }
    return -1;
}

// Removes start-marker ... end-marker blocks the way the program always did: repeatedly take
// the first start marker and the first end marker of the whole text; an end marker before the
// start marker is deleted by itself, otherwise the block from the start marker through the end
// marker. Deleting can join text into a new marker, so the search goes on a few characters
// before the cut. Done in one pass: the text kept so far is d[0, w), the text still to look at
// d[r, n).
//
// Our choice where the old rules leave it open: a start marker without an end marker cuts the
// rest of the page.
void removeBlocks(QString &page, const char *startMarker, const char *endMarker)
{
    const qsizetype startLen = static_cast<qsizetype>(std::strlen(startMarker));
    const qsizetype endLen = static_cast<qsizetype>(std::strlen(endMarker));
    const qsizetype n = page.size();
    const qsizetype lastStart = findLastMarker(reinterpret_cast<const char16_t *>(page.utf16()), n, startMarker, startLen);
    if (lastStart < 0)
        return; // no start marker at all: even stray end markers stay
    char16_t *d = reinterpret_cast<char16_t *>(page.data());
    qsizetype w = 0;
    qsizetype r = 0;
    const qsizetype back = std::max(startLen, endLen) - 1;

    auto conceptualAt = [&](qsizetype k) { return k < w ? d[k] : d[r + k - w]; };
    auto markerAtConceptual = [&](qsizetype k, const char *marker, qsizetype len) {
        if (k >= w)
            return markerAt(d + r + (k - w), n - (r + (k - w)), marker, len);
        if (k + len > w + (n - r))
            return false;
        for (qsizetype i = 0; i < len; ++i) {
            if (asciiUpper(conceptualAt(k + i)) != static_cast<char16_t>(marker[i]))
                return false;
        }
        return true;
    };
    auto keepUpTo = [&](qsizetype k) { // k >= w: move the looked-at input before k to the kept text
        const qsizetype count = k - w;
        if (count > 0) {
            if (r != w)
                std::memmove(d + w, d + r, static_cast<size_t>(count) * sizeof(char16_t));
            w += count;
            r += count;
        }
    };

    qsizetype k = 0;
    for (;;) {
        qsizetype m = -1;
        for (; k < w; ++k) {
            if (d[k] == u'<') {
                m = k;
                break;
            }
        }
        if (m < 0) {
            const qsizetype from = r + (k - w);
            if (from > lastStart)
                break; // no start marker can follow: whatever is left stays
            const qsizetype idx = QStringView(d + from, n - from).indexOf(u'<');
            if (idx < 0)
                break;
            m = k + idx;
        }
        if (markerAtConceptual(m, startMarker, startLen)) {
            // A start marker always reaches into the unread text, and so does its end marker.
            const qsizetype e = findMarker(d, r + (m + startLen - w), n, endMarker, endLen);
            if (m >= w)
                keepUpTo(m);
            else
                w = m;
            if (e < 0) {
                r = n;
                break;
            }
            r = e + endLen;
            k = std::max<qsizetype>(0, w - back);
        } else if (markerAtConceptual(m, endMarker, endLen)) {
            const qsizetype after = r + (m + endLen - w);
            if (lastStart < after)
                break; // no start marker after this stray end marker: the removal ends
            if (m >= w)
                keepUpTo(m);
            else
                w = m;
            r = after;
            k = std::max<qsizetype>(0, w - back);
        } else {
            k = m + 1;
        }
    }
    if (r < n) {
        if (r != w)
            std::memmove(d + w, d + r, static_cast<size_t>(n - r) * sizeof(char16_t));
        w += n - r;
    }
    page.truncate(w);
}

// The line being collected; grows by doubling, never shrinks.
class LineBuffer
{
public:
    explicit LineBuffer(qsizetype hint) { m_data.resize(static_cast<size_t>(std::max<qsizetype>(hint, 256))); }
    void put(char16_t c)
    {
        if (m_size == m_data.size())
            m_data.resize(m_data.size() * 2);
        m_data[m_size++] = c;
    }
    // One character of page text as it goes into a line.
    void putText(char16_t c)
    {
        switch (c) {
        case NoBreakSpace:
            put(u' ');
            break;
        case u'\'':
            put(u'\'');
            put(u'\'');
            break;
        case u'\r':
        case 0: // a NUL character cannot travel in a statement text
            break;
        case u'\n':
            put(u' ');
            break;
        default:
            put(c);
        }
    }
    void flushTo(QStringList &lines)
    {
        size_t b = 0;
        size_t e = m_size;
        while (b < e && m_data[b] <= 32)
            ++b;
        while (e > b && m_data[e - 1] <= 32)
            --e;
        if (e > b && !(e - b == 1 && m_data[b] == NoBreakSpace))
            lines.append(QString(reinterpret_cast<const QChar *>(m_data.data() + b), static_cast<qsizetype>(e - b)));
        m_size = 0;
    }

private:
    std::vector<char16_t> m_data;
    size_t m_size = 0;
};

} // namespace

void HtmlToLines(QString &page, QStringList &lines)
{
    lines.clear();
    removeBlocks(page, "<SCRIPT", "</SCRIPT>");
    removeBlocks(page, "<TITLE", "</TITLE>");

    const char16_t *p = reinterpret_cast<const char16_t *>(page.utf16());
    const qsizetype n = page.size();
    LineBuffer buf(1024);
    bool tag = false;
    bool entity = false;
    qsizetype entityStart = 0;
    // Text that began like an entity but is none is copied as it stands, with two exceptions:
    // its apostrophes are doubled (the lines go into SQL literals, and a raw apostrophe here
    // would end the literal early), and its line breaks become spaces like anywhere else.
    auto copyAsText = [&](qsizetype from, qsizetype to) {
        for (qsizetype j = from; j < to; ++j) {
            if (p[j] == NoBreakSpace)
                buf.put(NoBreakSpace);
            else
                buf.putText(p[j]);
        }
    };

    for (qsizetype i = 0; i < n; ++i) {
        if (tag) {
            // Most of a page is markup: run to the end of the tag in one go.
            while (i < n && p[i] != u'<' && p[i] != u'>')
                ++i;
            if (i == n)
                break;
        }
        const char16_t c = p[i];
        if (c == u'<') {
            // Our choice: a tag ends an entity that has not found its ";"; the text collected
            // for it stays on its line.
            if (entity) {
                copyAsText(entityStart, i);
                entity = false;
            }
            tag = true;
            buf.flushTo(lines);
            continue;
        }
        if (c == u'>') {
            tag = false;
            continue;
        }
        if (tag)
            continue;
        if (entity) {
            if (c == u';') {
                entity = false;
                char16_t out[2];
                const int count = decodeEntityInto(p + entityStart, i - entityStart + 1, out);
                for (int k = 0; k < count; ++k)
                    buf.put(out[k]);
            } else if (i - entityStart > 10) {
                // No ";" soon enough: the ten characters from the "&" are copied. Our choice:
                // the characters after those ten are read again as ordinary text, so nothing
                // of the page is lost.
                copyAsText(entityStart, entityStart + 10);
                entity = false;
                i = entityStart + 9;
            }
            continue;
        }
        if (c == u'&') {
            entity = true;
            entityStart = i;
            continue;
        }
        buf.putText(c);
    }
    // Text after the last tag never becomes a line.
}

QStringList HtmlToLines(const QString &page)
{
    QString copy = page;
    QStringList lines;
    HtmlToLines(copy, lines);
    return lines;
}

QString DecodeHtmlEntity(QStringView entity)
{
    if (!entity.startsWith(u'&') && !entity.endsWith(u';'))
        return QString();
    char16_t out[2];
    const int count = decodeEntityInto(reinterpret_cast<const char16_t *>(entity.utf16()), entity.size(), out);
    return QString(reinterpret_cast<const QChar *>(out), count);
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The position of a decimal comma ("EUR 1.234,50", "EUR 12,5"): the last comma, followed by one
// or two digits and then by no further digit and no point; -1 when there is none.
qsizetype decimalComma(QStringView text)
{
    const qsizetype comma = text.lastIndexOf(u',');
    if (comma < 0)
        return -1;
    qsizetype i = comma + 1;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    const qsizetype fraction = i - comma - 1;
    if (fraction < 1 || fraction > 2)
        return -1;
    for (; i < text.size(); ++i) {
        if (isAsciiDigit(text[i]) || text[i] == u'.')
            return -1;
    }
    return comma;
}

} // namespace

QString ExtractNumber(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype comma = decimalComma(text);
    if (comma >= 0) {
        for (const QChar c : text.left(comma)) {
            if (isAsciiDigit(c))
                out.append(c);
        }
        out.append(u'.');
        for (const QChar c : text.mid(comma + 1)) {
            if (isAsciiDigit(c))
                out.append(c);
        }
        return out;
    }
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c == u'.')
            out.append(c);
    }
    return out;
}

QString ExtractCurrency(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && !((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'.'))
        ++i;
    return TrimControl(text.left(i));
}

QString ValueAfterColon(QStringView text)
{
    // From the second character after the colon; without a colon, from the second character.
    const qsizetype colon = text.indexOf(u':');
    const qsizetype from = colon < 0 ? 1 : colon + 2;
    if (from >= text.size())
        return QString();
    return text.mid(from).toString();
}

QString TrimControl(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b).toString();
}

} // namespace bidlark
