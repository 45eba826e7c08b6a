#include "core/ebay/htmltext.h"

#include "core/ebay/pagedecoding.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bidlark {

namespace {

constexpr char16_t NoBreakSpace = 0x00A0;

// Windows-1252 meanings of the codes 128 to 159. A numeric entity in that range names the
// character the page's author saw on Windows (&#150; is an en dash there), not a C1 control.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// HTML 4's Latin-1 entities, &nbsp; (160) through &yuml; (255), in code order.
constexpr const char *LatinEntityNames[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The Latin-1 names packed into a number (one byte a letter, the length on top) in a small open-addressed
// table, so an entity is looked up without comparing names one by one.
struct LatinEntitySlot
{
    quint64 key = 0;
    char16_t code = 0;
};

constexpr quint64 entitySlot(quint64 key)
{
    return ((key * 0x9E3779B97F4A7C15ull) >> 56) & 0xFF;
}

constexpr std::array<LatinEntitySlot, 256> LatinEntityTable = [] {
    std::array<LatinEntitySlot, 256> t{};
    for (int k = 0; k < 96; ++k) {
        quint64 key = 0;
        quint64 len = 0;
        for (const char *c = LatinEntityNames[k]; *c; ++c, ++len)
            key = (key << 8) | static_cast<unsigned char>(*c);
        key |= len << 56;
        quint64 slot = entitySlot(key);
        while (t[slot].key != 0)
            slot = (slot + 1) % t.size();
        t[slot] = LatinEntitySlot{key, static_cast<char16_t>(160 + k)};
    }
    return t;
}();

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
            quint64 key = 0;
            unsigned above = 0; // any character beyond ASCII spoils the key
            for (qsizetype k = 0; k < nameLen; ++k) {
                above |= name[k] & 0xFF80u;
                key = (key << 8) | (name[k] & 0x7Fu);
            }
            key |= static_cast<quint64>(nameLen) << 56;
            for (quint64 slot = entitySlot(key); !above; slot = (slot + 1) % LatinEntityTable.size()) {
                const LatinEntitySlot &e = LatinEntityTable[slot];
                if (e.key == key) {
                    out[0] = e.code;
                    return 1;
                }
                if (e.key == 0)
                    break;
            }
        }
    }
    out[0] = u'?';
    return 1;
}

template <typename T> inline char16_t asciiUpper(T c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : static_cast<char16_t>(c);
}

// The first two letters of a block's tag name, lower case ("sc" for SCRIPT): every marker of
// the block begins with "<" or "</" and them, most tags do not.
struct TagStart
{
    char16_t first;
    char16_t second;
};

template <typename T> inline bool tagOf(const T *d, qsizetype i, qsizetype n, TagStart t)
{
    if (d[i] != '<')
        return false;
    if (i + 2 < n && (d[i + 1] | 0x20) == t.first && (d[i + 2] | 0x20) == t.second)
        return true;
    return i + 3 < n && d[i + 1] == '/' && (d[i + 2] | 0x20) == t.first && (d[i + 3] | 0x20) == t.second;
}

// The first i >= from with tagOf(d, i, n, t), or -1.
inline qsizetype findTagOf(const char16_t *d, qsizetype from, qsizetype n, TagStart t)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi16('<');
    const __m128i slash = _mm_set1_epi16('/');
    const __m128i fold = _mm_set1_epi16(0x20);
    const __m128i l1 = _mm_set1_epi16(static_cast<short>(t.first));
    const __m128i l2 = _mm_set1_epi16(static_cast<short>(t.second));
    for (; from + 11 <= n; from += 8) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from));
        const int lts = _mm_movemask_epi8(_mm_cmpeq_epi16(v0, lt));
        if (!lts)
            continue;
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 1));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 2));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 3));
        const __m128i f1 = _mm_or_si128(v1, fold);
        const __m128i f2 = _mm_or_si128(v2, fold);
        const __m128i f3 = _mm_or_si128(v3, fold);
        const __m128i open = _mm_and_si128(_mm_cmpeq_epi16(f1, l1), _mm_cmpeq_epi16(f2, l2));
        const __m128i close = _mm_and_si128(_mm_cmpeq_epi16(v1, slash),
                                            _mm_and_si128(_mm_cmpeq_epi16(f2, l1), _mm_cmpeq_epi16(f3, l2)));
        const int mask = lts & _mm_movemask_epi8(_mm_or_si128(open, close));
        if (mask)
            return from + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (from < n) {
        const qsizetype idx = QStringView(d + from, n - from).indexOf(QChar(u'<'));
        if (idx < 0)
            return -1;
        const qsizetype at = from + idx;
        if (tagOf(d, at, n, t))
            return at;
        from = at + 1;
    }
    return -1;
}

inline qsizetype findTagOf(const unsigned char *d, qsizetype from, qsizetype n, TagStart t)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(t.first));
    const __m128i l2 = _mm_set1_epi8(static_cast<char>(t.second));
    for (; from + 19 <= n; from += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from));
        const int lts = _mm_movemask_epi8(_mm_cmpeq_epi8(v0, lt));
        if (!lts)
            continue;
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 1));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 2));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 3));
        const __m128i f1 = _mm_or_si128(v1, fold);
        const __m128i f2 = _mm_or_si128(v2, fold);
        const __m128i f3 = _mm_or_si128(v3, fold);
        const __m128i open = _mm_and_si128(_mm_cmpeq_epi8(f1, l1), _mm_cmpeq_epi8(f2, l2));
        const __m128i close = _mm_and_si128(_mm_cmpeq_epi8(v1, slash),
                                            _mm_and_si128(_mm_cmpeq_epi8(f2, l1), _mm_cmpeq_epi8(f3, l2)));
        const int mask = lts & _mm_movemask_epi8(_mm_or_si128(open, close));
        if (mask)
            return from + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; from < n; ++from) {
        if (tagOf(d, from, n, t))
            return from;
    }
    return -1;
}

// True when the marker (upper-case ASCII) begins at p; only ASCII letters are folded, so
// characters such as the dotless i never pass for a letter of a marker.
template <typename T> inline bool markerAt(const T *p, qsizetype avail, const char *marker, qsizetype len)
{
    if (avail < len)
        return false;
    for (qsizetype i = 0; i < len; ++i) {
        if (asciiUpper(p[i]) != static_cast<char16_t>(marker[i]))
            return false;
    }
    return true;
}

template <typename T>
qsizetype findMarker(const T *d, qsizetype from, qsizetype n, const char *marker, qsizetype len,
                     TagStart letter)
{
    while (from < n) {
        const qsizetype at = findTagOf(d, from, n, letter);
        if (at < 0)
            return -1;
        if (markerAt(d + at, n - at, marker, len))
            return at;
        from = at + 1;
    }
    return -1;
}

// The last i < to with tagOf(d, i, n, t), or -1. Searched from the end: the last block of a
// page is seldom far from it.
inline qsizetype findLastTagOf(const unsigned char *d, qsizetype to, qsizetype n, TagStart t)
{
    qsizetype i = to;
    for (; i > 0 && i + 3 > n; --i) {
        if (tagOf(d, i - 1, n, t))
            return i - 1;
    }
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(t.first));
    const __m128i l2 = _mm_set1_epi8(static_cast<char>(t.second));
    for (; i >= 16; i -= 16) { // i + 3 <= n: the block i - 16 may read up to i + 2
        const qsizetype from = i - 16;
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from));
        const int lts = _mm_movemask_epi8(_mm_cmpeq_epi8(v0, lt));
        if (!lts)
            continue;
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 1));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 2));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + from + 3));
        const __m128i f1 = _mm_or_si128(v1, fold);
        const __m128i f2 = _mm_or_si128(v2, fold);
        const __m128i f3 = _mm_or_si128(v3, fold);
        const __m128i open = _mm_and_si128(_mm_cmpeq_epi8(f1, l1), _mm_cmpeq_epi8(f2, l2));
        const __m128i close = _mm_and_si128(_mm_cmpeq_epi8(v1, slash),
                                            _mm_and_si128(_mm_cmpeq_epi8(f2, l1), _mm_cmpeq_epi8(f3, l2)));
        const int mask = lts & _mm_movemask_epi8(_mm_or_si128(open, close));
        if (mask)
            return from + 31 - __builtin_clz(static_cast<unsigned>(mask));
    }
#endif
    for (; i > 0; --i) {
        if (tagOf(d, i - 1, n, t))
            return i - 1;
    }
    return -1;
}

inline qsizetype findLastMarker(const unsigned char *d, qsizetype n, const char *marker, qsizetype len,
                                TagStart letter)
{
    for (qsizetype to = n; to > 0;) {
        const qsizetype at = findLastTagOf(d, to, n, letter);
        if (at < 0)
            return -1;
        if (markerAt(d + at, n - at, marker, len))
            return at;
        to = at;
    }
    return -1;
}

inline qsizetype findLastMarker(const char16_t *d, qsizetype n, const char *marker, qsizetype len,
                                TagStart letter)
{
    qsizetype last = -1;
    for (qsizetype at = findMarker(d, 0, n, marker, len, letter); at >= 0;
         at = findMarker(d, at + 1, n, marker, len, letter))
        last = at;
    return last;
}

// Removes start-marker ... end-marker blocks the way the program always did: repeatedly take
// the first start marker and the first end marker of the whole text; an end marker before the
// start marker is deleted by itself, otherwise the block from the start marker through the end
// marker. Deleting can join text into a new marker, so the search goes on a few characters
// before the cut. Done in one pass over d[0, n): the text kept so far is d[0, w), the text still
// to look at d[r, n). Returns the length of what is left.
//
// Our choice where the old rules leave it open: a start marker without an end marker cuts the
// rest of the page. The markers are ASCII, so on UTF-8 bytes they match exactly where they
// match in the decoded text.
template <typename T>
qsizetype removeBlocks(T *d, const qsizetype n, const char *startMarker, const char *endMarker)
{
    const qsizetype startLen = static_cast<qsizetype>(std::strlen(startMarker));
    const qsizetype endLen = static_cast<qsizetype>(std::strlen(endMarker));
    // Both markers name the same tag: "<SCRIPT" and "</SCRIPT>".
    const TagStart letter{static_cast<char16_t>(startMarker[1] | 0x20),
                          static_cast<char16_t>(startMarker[2] | 0x20)};
    const qsizetype lastStart = findLastMarker(d, n, startMarker, startLen, letter);
    if (lastStart < 0)
        return n; // no start marker at all: even stray end markers stay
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
                std::memmove(d + w, d + r, static_cast<size_t>(count) * sizeof(T));
            w += count;
            r += count;
        }
    };

    qsizetype k = 0;
    for (;;) {
        qsizetype m = -1;
        for (; k < w; ++k) {
            if (d[k] == '<') {
                m = k;
                break;
            }
        }
        if (m < 0) {
            const qsizetype from = r + (k - w);
            if (from > lastStart)
                break; // no start marker can follow: whatever is left stays
            const qsizetype at = findTagOf(d, from, n, letter);
            if (at < 0)
                break;
            m = k + (at - from);
        }
        if (markerAtConceptual(m, startMarker, startLen)) {
            // A start marker always reaches into the unread text, and so does its end marker.
            const qsizetype e = findMarker<T>(d, r + (m + startLen - w), n, endMarker, endLen, letter);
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
            std::memmove(d + w, d + r, static_cast<size_t>(n - r) * sizeof(T));
        w += n - r;
    }
    return w;
}

// ASCII characters that go into a line unchanged and end no run: not "<", ">", "&", the
// apostrophe, CR, LF or NUL.
constexpr std::array<bool, 128> PlainAscii = [] {
    std::array<bool, 128> t{};
    for (int c = 0; c < 128; ++c)
        t[static_cast<size_t>(c)] =
            c != '<' && c != '>' && c != '&' && c != '\'' && c != '\r' && c != '\n' && c != 0;
    return t;
}();

// The line being collected. Its storage is kept per thread between pages, so reading page
// after page allocates nothing.
class LineBuffer
{
public:
    LineBuffer()
    {
        static thread_local std::vector<char16_t> shared;
        static thread_local bool sharedBusy = false;
        if (!sharedBusy) { // a line callback may read another page while this one is read
            sharedBusy = true;
            m_busy = &sharedBusy;
            m_data = &shared;
        } else {
            m_data = &m_own;
        }
        if (m_data->size() < 1024)
            m_data->resize(1024);
    }
    ~LineBuffer()
    {
        if (m_busy)
            *m_busy = false;
    }
    LineBuffer(const LineBuffer &) = delete;
    LineBuffer &operator=(const LineBuffer &) = delete;

    void put(char16_t c)
    {
        if (m_size == m_data->size())
            m_data->resize(m_data->size() * 2);
        (*m_data)[m_size++] = c;
    }
    // A run of ASCII characters that go into the line as they are.
    template <typename T> void putPlain(const T *s, qsizetype len)
    {
        const size_t need = m_size + static_cast<size_t>(len);
        if (need > m_data->size())
            m_data->resize(std::max(need, m_data->size() * 2));
        char16_t *d = m_data->data() + m_size;
        for (qsizetype i = 0; i < len; ++i)
            d[i] = static_cast<char16_t>(s[i]);
        m_size = need;
    }
    // Takes the run of plain ASCII characters that begins at p[i] into the line; returns where
    // the run ends. Sixteen bytes at a time: most text of a page is such runs.
    template <typename T> qsizetype putPlainRun(const T *p, qsizetype i, qsizetype n)
    {
#if defined(__SSE2__)
        if constexpr (sizeof(T) == 1) {
            const __m128i zero = _mm_setzero_si128();
            for (; i + 16 <= n; i += 16) {
                if (m_size + 16 > m_data->size())
                    m_data->resize(m_data->size() * 2);
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
                // Bytes from 0x80 up end the run too: their sign bit is set.
                const int mask = _mm_movemask_epi8(stop) | _mm_movemask_epi8(v);
                char16_t *d = m_data->data() + m_size;
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(v, zero));
                if (mask) {
                    const int k = __builtin_ctz(static_cast<unsigned>(mask));
                    m_size += static_cast<size_t>(k);
                    return i + k;
                }
                m_size += 16;
            }
        }
#endif
        qsizetype j = i;
        while (j < n && p[j] < 0x80 && PlainAscii[p[j]])
            ++j;
        putPlain(p + i, j - i);
        return j;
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
    // Hands the line to the sink; true when the sink wants no more lines.
    bool flushTo(const LineStopSink &sink)
    {
        const char16_t *d = m_data->data();
        size_t b = 0;
        size_t e = m_size;
        while (b < e && d[b] <= 32)
            ++b;
        while (e > b && d[e - 1] <= 32)
            --e;
        m_size = 0;
        if (e > b && !(e - b == 1 && d[b] == NoBreakSpace))
            return sink(QStringView(d + b, static_cast<qsizetype>(e - b)));
        return false;
    }

private:
    std::vector<char16_t> *m_data = nullptr;
    std::vector<char16_t> m_own;
    bool *m_busy = nullptr;
    size_t m_size = 0;
};

// The page as characters: one UTF-16 unit at a time, as the text has always been read.
struct Utf16Units
{
    using Unit = char16_t;
    static int step(const Unit *p, qsizetype i, qsizetype, char16_t out[2], int *count)
    {
        out[0] = p[i];
        *count = 1;
        return 1;
    }
    static qsizetype units(const Unit *, qsizetype from, qsizetype to) { return to - from; }
};

// Windows-1252 bytes: one byte, one character.
struct Windows1252Bytes
{
    using Unit = unsigned char;
    static int step(const Unit *p, qsizetype i, qsizetype, char16_t out[2], int *count)
    {
        const unsigned char b = p[i];
        out[0] = (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : static_cast<char16_t>(b);
        *count = 1;
        return 1;
    }
    static qsizetype units(const Unit *, qsizetype from, qsizetype to) { return to - from; }
};

// Valid UTF-8 bytes (checked before). Positions that the rules count are counted in UTF-16
// units, as in the decoded text: a character above U+FFFF counts two.
struct Utf8Bytes
{
    using Unit = unsigned char;
    static int step(const Unit *p, qsizetype i, qsizetype n, char16_t out[2], int *count)
    {
        const unsigned char b = p[i];
        *count = 1;
        if (b < 0x80 || i + 1 >= n) {
            out[0] = b;
            return 1;
        }
        if (b < 0xE0) {
            out[0] = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            return 2;
        }
        if (b < 0xF0 || i + 3 >= n) {
            if (i + 2 >= n) {
                out[0] = b;
                return 1;
            }
            out[0] = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            return 3;
        }
        const char32_t cp =
            ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
        out[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        *count = 2;
        return 4;
    }
    static qsizetype units(const Unit *p, qsizetype from, qsizetype to)
    {
        qsizetype u = 0;
        for (qsizetype j = from; j < to; ++j) {
            if ((p[j] & 0xC0) != 0x80)
                u += p[j] >= 0xF0 ? 2 : 1;
        }
        return u;
    }
};

// The first "<" or ">" at or after i, or n. Most of a page is markup: this is the inner loop.
inline qsizetype skipToAngle(const unsigned char *p, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, gt)));
        if (mask)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (i < n && p[i] != '<' && p[i] != '>')
        ++i;
    return i;
}

inline qsizetype skipToAngle(const char16_t *p, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi16('<');
    const __m128i gt = _mm_set1_epi16('>');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(v, gt)));
        if (mask)
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (i < n && p[i] != u'<' && p[i] != u'>')
        ++i;
    return i;
}

// Turns page text (script and title blocks already cut) into lines: the trimmed text between
// tags, entities decoded. Reads a page whole or piece by piece: run() goes as far as it can
// without the text beyond the piece, and keeps its state for the next piece.
template <typename Src> class LineScanner
{
public:
    using Unit = typename Src::Unit;

    // How much text past a position run() looks at: an entity read on the spot (12 units) or
    // one UTF-8 character (4).
    static constexpr qsizetype Lookahead = 16;

    // Reads p[i, n); `last` when the page ends at n, else it stops where the text after n could
    // matter. Returns where it stopped: the next piece continues there, and the text from
    // keepFrom() on has to stay.
    qsizetype run(const Unit *p, qsizetype i, const qsizetype n, bool last, const LineStopSink &sink)
    {
        const qsizetype limit = last ? n : n - Lookahead;
        // The state in locals while the loop runs: kept in registers.
        bool tag = m_tag;
        bool entity = m_entity;
        qsizetype entityStart = m_entityStart;
        LineBuffer &buf = m_buf;
        char16_t ch[2];
        int count = 0;
        // Text that began like an entity but is none is copied as it stands, with two exceptions:
        // its apostrophes are doubled (the lines go into SQL literals, and a raw apostrophe here
        // would end the literal early), and its line breaks become spaces like anywhere else.
        auto copyAsText = [&](qsizetype from, qsizetype to) {
            for (qsizetype j = from; j < to;) {
                j += Src::step(p, j, n, ch, &count);
                for (int k = 0; k < count; ++k) {
                    if (ch[k] == NoBreakSpace)
                        buf.put(NoBreakSpace);
                    else
                        buf.putText(ch[k]);
                }
            }
        };

        while (i < limit) {
            if (tag) {
                i = skipToAngle(p, i, n);
                if (i >= limit)
                    break;
            }
            const auto c = p[i];
            if (c == '<') {
                // Our choice: a tag ends an entity that has not found its ";"; the text collected
                // for it stays on its line.
                if (entity) {
                    copyAsText(entityStart, i);
                    entity = false;
                }
                tag = true;
                if (buf.flushTo(sink)) {
                    m_stopped = true;
                    ++i;
                    break;
                }
                ++i;
                continue;
            }
            if (c == '>') {
                tag = false;
                ++i;
                continue;
            }
            if (entity) {
                if (c == ';') {
                    entity = false;
                    char16_t text[32];
                    qsizetype len = 0;
                    for (qsizetype j = entityStart; j <= i && len <= 28;) {
                        j += Src::step(p, j, n, ch, &count);
                        for (int k = 0; k < count; ++k)
                            text[len++] = ch[k];
                    }
                    char16_t out[2];
                    const int outCount = decodeEntityInto(text, len, out);
                    for (int k = 0; k < outCount; ++k)
                        buf.put(out[k]);
                    ++i;
                    continue;
                }
                const int advance = Src::step(p, i, n, ch, &count);
                const qsizetype offset = Src::units(p, entityStart, i);
                if (offset + count - 1 > 10) {
                    // No ";" soon enough: the ten characters from the "&" are copied. Our choice:
                    // the characters after those ten are read again as ordinary text, so nothing
                    // of the page is lost.
                    qsizetype j = entityStart;
                    for (qsizetype u = 0; u < 10 && j < n;) {
                        j += Src::step(p, j, n, ch, &count);
                        u += count;
                    }
                    copyAsText(entityStart, j);
                    entity = false;
                    i = j;
                    continue;
                }
                i += advance;
                continue;
            }
            if (c == '&') {
                // The usual entity is short ASCII up to its ";": decoded right here. Anything else
                // goes character by character below.
                const qsizetype end = std::min(n, i + 12);
                qsizetype k = i + 1;
                while (k < end && p[k] != ';' && p[k] < 0x80 && p[k] != '<' && p[k] != '>')
                    ++k;
                if (k < end && p[k] == ';') {
                    char16_t text[12];
                    for (qsizetype j = i; j <= k; ++j)
                        text[j - i] = static_cast<char16_t>(p[j]);
                    char16_t out[2];
                    const int outCount = decodeEntityInto(text, k - i + 1, out);
                    for (int o = 0; o < outCount; ++o)
                        buf.put(out[o]);
                    i = k + 1;
                    continue;
                }
                entity = true;
                entityStart = i;
                ++i;
                continue;
            }
            if (c < 0x80) {
                if (!PlainAscii[c]) {
                    buf.putText(static_cast<char16_t>(c));
                    ++i;
                    continue;
                }
                i = buf.putPlainRun(p, i, n);
                continue;
            }
            i += Src::step(p, i, n, ch, &count);
            for (int k = 0; k < count; ++k)
                buf.putText(ch[k]);
        }
        m_tag = tag;
        m_entity = entity;
        m_entityStart = entityStart;
        // Text after the last tag never becomes a line.
        return i;
    }

    // Whether the sink asked for no more lines.
    bool stopped() const { return m_stopped; }
    // Where the text still needed begins, for a scan stopped at i.
    qsizetype keepFrom(qsizetype i) const { return m_entity ? m_entityStart : i; }
    // The text before `count` was dropped: positions move down.
    void dropped(qsizetype count) { m_entityStart -= count; }

private:
    LineBuffer m_buf;
    bool m_tag = false;
    bool m_entity = false;
    bool m_stopped = false;
    qsizetype m_entityStart = 0;
};

// Cuts the script and title blocks out of page[0, n) and hands each line to the sink until it
// asks to stop (*stopped then true); returns the length of the page that is left.
template <typename Src>
qsizetype scanLines(typename Src::Unit *page, qsizetype n, const LineStopSink &sink, bool *stopped)
{
    n = removeBlocks(page, n, "<SCRIPT", "</SCRIPT>");
    n = removeBlocks(page, n, "<TITLE", "</TITLE>");
    LineScanner<Src> scanner;
    scanner.run(page, 0, n, true, sink);
    *stopped = scanner.stopped();
    return n;
}

// A sink that takes every line.
LineStopSink allLines(const LineSink &onLine)
{
    return [&onLine](QStringView line) {
        onLine(line);
        return false;
    };
}

// Text handed on piece by piece, from one step of the reading to the next.
template <typename T> class UnitSink
{
public:
    virtual ~UnitSink() = default;
    virtual void push(const T *p, qsizetype n) = 0;
    virtual void finish() = 0;
};

// Grows a piece buffer to hold `need` units.
template <typename T> void reserveUnits(std::vector<T> &d, qsizetype need)
{
    if (static_cast<size_t>(need) > d.size())
        d.resize(std::max(static_cast<size_t>(need), d.size() + d.size() / 2));
}

// removeBlocks for text that comes piece by piece, with the same cuts; what is left goes on to
// `next`. The last start marker of the whole text (-1 for none) has to be known in advance:
// it decides whether a stray end marker goes.
//
// The same walk as removeBlocks: kept text d[0, w) (the part not yet handed on), text still to
// look at d[r, n), k the position looked at in the kept text followed by the rest. Kept text is
// handed on as soon as no cut can reach back into it: a cut looks back only into a tail of the
// kept text that begins a marker, so all but such a tail can go.
template <typename T> class BlockCutter final : public UnitSink<T>
{
public:
    BlockCutter(const char *startMarker, const char *endMarker, qint64 lastStart, UnitSink<T> &next)
        : m_start(startMarker), m_end(endMarker),
          m_startLen(static_cast<qsizetype>(std::strlen(startMarker))),
          m_endLen(static_cast<qsizetype>(std::strlen(endMarker))),
          m_back(std::max(m_startLen, m_endLen) - 1), m_letter{static_cast<char16_t>(startMarker[1] | 0x20),
                                                               static_cast<char16_t>(startMarker[2] | 0x20)},
          m_lastStart(lastStart), m_next(next)
    {
        if (lastStart < 0)
            m_state = State::Through; // no start marker at all: even stray end markers stay
    }

    void push(const T *p, qsizetype count) override
    {
        if (count <= 0)
            return;
        if (m_state == State::Through && m_n == 0) {
            m_next.push(p, count);
            return;
        }
        reserveUnits(m_d, m_n + count);
        std::memcpy(m_d.data() + m_n, p, static_cast<size_t>(count) * sizeof(T));
        m_n += count;
        run(false);
    }

    void finish() override
    {
        run(true);
        m_next.finish();
    }

private:
    enum class State { Scan, InBlock, Through };

    qint64 origin(qsizetype index) const { return m_origR + (index - m_r); }

    // The text from m of kept text and rest, as removeBlocks looks at it.
    bool markerAtJoined(qsizetype m, const char *marker, qsizetype len) const
    {
        const T *d = m_d.data();
        if (m >= m_w)
            return markerAt(d + m_r + (m - m_w), m_n - (m_r + (m - m_w)), marker, len);
        if (m + len > m_w + (m_n - m_r))
            return false;
        for (qsizetype i = 0; i < len; ++i) {
            const qsizetype k = m + i;
            const T c = k < m_w ? d[k] : d[m_r + k - m_w];
            if (asciiUpper(c) != static_cast<char16_t>(marker[i]))
                return false;
        }
        return true;
    }

    void keepUpTo(qsizetype k)
    {
        const qsizetype count = k - m_w;
        if (count > 0) {
            if (m_r != m_w)
                std::memmove(m_d.data() + m_w, m_d.data() + m_r, static_cast<size_t>(count) * sizeof(T));
            m_w += count;
            m_r += count;
            m_origR += count;
        }
    }

    // Whether the kept text at m, up to `to`, reads as the beginning of either marker.
    bool beginsMarker(qsizetype m, qsizetype to) const
    {
        auto begins = [&](const char *marker, qsizetype len) {
            for (qsizetype i = 0; i < len && m + i < to; ++i) {
                if (asciiUpper(m_d[static_cast<size_t>(m + i)]) != static_cast<char16_t>(marker[i]))
                    return false;
            }
            return true;
        };
        return begins(m_start, m_startLen) || begins(m_end, m_endLen);
    }

    // The end of the kept text that no cut can reach any more: a cut looks back at most m_back
    // units from the end of the kept text, and only to a "<" that begins a marker; the kept
    // text then ends there, and the next cut looks back from that point.
    qsizetype settledEnd() const
    {
        qsizetype q = m_w;
        for (;;) {
            qsizetype next = q;
            for (qsizetype m = std::max<qsizetype>(0, q - m_back); m < q; ++m) {
                if (m_d[static_cast<size_t>(m)] == '<' && beginsMarker(m, q)) {
                    next = m;
                    break;
                }
            }
            if (next == q)
                return q;
            q = next;
        }
    }

    // Hands on the settled kept text and moves what is left to the front for the next piece.
    void compact()
    {
        const qsizetype s = settledEnd();
        if (s > 0) {
            m_next.push(m_d.data(), s);
            std::memmove(m_d.data(), m_d.data() + s, static_cast<size_t>(m_w - s) * sizeof(T));
            m_w -= s;
            m_k = std::max<qsizetype>(0, m_k - s);
        }
        if (m_r > m_w) {
            const qsizetype gap = m_r - m_w;
            std::memmove(m_d.data() + m_w, m_d.data() + m_r, static_cast<size_t>(m_n - m_r) * sizeof(T));
            m_n -= gap;
            m_blockFrom -= gap;
            m_r = m_w;
        }
    }

    // Hands on all that is kept and all that follows.
    void passThrough()
    {
        m_state = State::Through;
        if (m_w > 0)
            m_next.push(m_d.data(), m_w);
        if (m_n > m_r)
            m_next.push(m_d.data() + m_r, m_n - m_r);
        m_w = m_r = m_n = m_k = 0;
    }

    void run(bool last)
    {
        const T *d = m_d.data();
        for (;;) {
            if (m_state == State::Through) {
                passThrough();
                return;
            }
            if (m_state == State::InBlock) {
                const qsizetype e = findMarker<T>(d, m_blockFrom, m_n, m_end, m_endLen, m_letter);
                if (e < 0) {
                    if (last) { // a start marker without an end marker cuts the rest
                        m_origR += m_n - m_r;
                        m_r = m_n;
                        passThrough();
                        return;
                    }
                    // Nothing before the last few units can begin the end marker any more.
                    const qsizetype keep = std::max(m_blockFrom, m_n - (m_endLen - 1));
                    m_origR += keep - m_r;
                    m_r = m_blockFrom = keep;
                    compact();
                    return;
                }
                m_origR += e + m_endLen - m_r;
                m_r = e + m_endLen;
                m_k = std::max<qsizetype>(0, m_w - m_back);
                m_state = State::Scan;
                continue;
            }
            qsizetype m = -1;
            for (; m_k < m_w; ++m_k) {
                if (d[m_k] == '<') {
                    m = m_k;
                    break;
                }
            }
            if (m < 0) {
                const qsizetype from = m_r + (m_k - m_w);
                if (origin(from) > m_lastStart) {
                    m_state = State::Through; // no start marker can follow: whatever is left stays
                    continue;
                }
                // A tag's first letters decide whether it is looked at: near the end of the
                // piece they may not be there yet.
                const qsizetype limit = last ? m_n : m_n - 3;
                const qsizetype at = from < limit ? findTagOf(d, from, m_n, m_letter) : -1;
                if (at < 0 || at >= limit) {
                    if (last) {
                        m_state = State::Through;
                        continue;
                    }
                    m_k = m_w + (std::max(from, limit) - m_r);
                    compact();
                    return;
                }
                m = m_w + (at - m_r);
            }
            if (!last && m + m_endLen > m_w + (m_n - m_r)) { // the marker may reach into the next piece
                m_k = m;
                compact();
                return;
            }
            if (markerAtJoined(m, m_start, m_startLen)) {
                m_blockFrom = m_r + (m + m_startLen - m_w);
                if (m >= m_w)
                    keepUpTo(m);
                else
                    m_w = m;
                m_state = State::InBlock;
            } else if (markerAtJoined(m, m_end, m_endLen)) {
                const qsizetype after = m_r + (m + m_endLen - m_w);
                if (m_lastStart < origin(after)) {
                    m_state = State::Through; // no start marker after this stray end marker
                    continue;
                }
                if (m >= m_w)
                    keepUpTo(m);
                else
                    m_w = m;
                m_origR += after - m_r;
                m_r = after;
                m_k = std::max<qsizetype>(0, m_w - m_back);
            } else {
                m_k = m + 1;
            }
        }
    }

    const char *m_start;
    const char *m_end;
    const qsizetype m_startLen;
    const qsizetype m_endLen;
    const qsizetype m_back;
    const TagStart m_letter;
    const qint64 m_lastStart;
    UnitSink<T> &m_next;
    State m_state = State::Scan;
    std::vector<T> m_d;
    qsizetype m_w = 0;
    qsizetype m_r = 0;
    qsizetype m_n = 0;
    qsizetype m_k = 0;
    qsizetype m_blockFrom = 0;
    qint64 m_origR = 0; // where d[r] lies in the whole text
};

// Finds where the last start marker of a text that comes piece by piece begins (-1: none).
template <typename T> class LastMarkerFinder final : public UnitSink<T>
{
public:
    LastMarkerFinder(const char *marker)
        : m_marker(marker),
          m_len(static_cast<qsizetype>(std::strlen(marker))), m_letter{
                                                                  static_cast<char16_t>(marker[1] | 0x20),
                                                                  static_cast<char16_t>(marker[2] | 0x20)}
    {
    }

    void push(const T *p, qsizetype n) override
    {
        if (n <= 0)
            return;
        // A marker that begins in the tail of the last piece: looked for with this piece's
        // first units after it.
        if (!m_tail.empty()) {
            const qsizetype tail = static_cast<qsizetype>(m_tail.size());
            std::vector<T> joined = m_tail;
            joined.insert(joined.end(), p, p + std::min(n, m_len));
            const qsizetype at = findLastMarker(joined.data(), static_cast<qsizetype>(joined.size()),
                                                m_marker, m_len, m_letter);
            if (at >= 0 && at < tail)
                m_last = m_seen - tail + at;
        }
        const qsizetype at = findLastMarker(p, n, m_marker, m_len, m_letter);
        if (at >= 0)
            m_last = m_seen + at;
        const qsizetype keep = std::min(n, m_len - 1);
        if (keep < m_len - 1) {
            m_tail.insert(m_tail.end(), p, p + n);
            if (static_cast<qsizetype>(m_tail.size()) > m_len - 1)
                m_tail.erase(m_tail.begin(), m_tail.end() - (m_len - 1));
        } else {
            m_tail.assign(p + n - keep, p + n);
        }
        m_seen += n;
    }
    void finish() override {}

    qint64 last() const { return m_last; }

private:
    const char *m_marker;
    const qsizetype m_len;
    const TagStart m_letter;
    std::vector<T> m_tail;
    qint64 m_seen = 0;
    qint64 m_last = -1;
};

// Lines from text that comes piece by piece.
template <typename Src> class LineStage final : public UnitSink<typename Src::Unit>
{
public:
    using Unit = typename Src::Unit;
    explicit LineStage(const LineSink &sink) : m_sink(allLines(sink)) {}

    void push(const Unit *p, qsizetype count) override
    {
        if (count <= 0)
            return;
        reserveUnits(m_d, m_n + count);
        std::memcpy(m_d.data() + m_n, p, static_cast<size_t>(count) * sizeof(Unit));
        m_n += count;
        if (m_n < 2 * LineScanner<Src>::Lookahead)
            return;
        const qsizetype stop = m_scanner.run(m_d.data(), m_i, m_n, false, m_sink);
        const qsizetype keep = m_scanner.keepFrom(stop);
        std::memmove(m_d.data(), m_d.data() + keep, static_cast<size_t>(m_n - keep) * sizeof(Unit));
        m_scanner.dropped(keep);
        m_n -= keep;
        m_i = stop - keep;
    }
    void finish() override { m_scanner.run(m_d.data(), m_i, m_n, true, m_sink); }

private:
    const LineStopSink m_sink;
    LineScanner<Src> m_scanner;
    std::vector<Unit> m_d;
    qsizetype m_n = 0;
    qsizetype m_i = 0;
};

// Reads up to `len` bytes at `pos` (fewer only at the end); the count read, -1 on an error.
qint64 readAt(PageFile &file, qint64 pos, char *data, qint64 len)
{
    qint64 got = 0;
    while (got < len) {
        const qint64 r = file.read(pos + got, data + got, len - got);
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += r;
    }
    return got;
}

// Where the last start marker of the page's text (from byte `from` of the file on) begins,
// counted from `from`; -1 when there is none, -2 on a read error. Searched from the end, a
// piece at a time: the last block of a page is seldom far from it.
qint64 lastMarkerInFile(PageFile &file, qint64 from, qint64 size, const char *marker, qsizetype chunk,
                        std::vector<char> &buf)
{
    const qsizetype len = static_cast<qsizetype>(std::strlen(marker));
    const TagStart letter{static_cast<char16_t>(marker[1] | 0x20), static_cast<char16_t>(marker[2] | 0x20)};
    qint64 end = size; // markers beginning at or after `end` were looked for already
    while (end > from) {
        const qint64 begin = std::max(from, end - chunk);
        const qint64 want = std::min<qint64>(size, end + len - 1) - begin;
        buf.resize(static_cast<size_t>(want));
        const qint64 got = readAt(file, begin, buf.data(), want);
        if (got < 0)
            return -2;
        const auto *d = reinterpret_cast<const unsigned char *>(buf.data());
        qsizetype to = static_cast<qsizetype>(std::min(got, end - begin));
        for (;;) {
            const qsizetype at = findLastTagOf(d, to, got, letter);
            if (at < 0)
                break;
            if (markerAt(d + at, got - at, marker, len))
                return begin + at - from;
            to = at;
        }
        end = begin;
    }
    return -1;
}

// Feeds the text of the file (from byte `from` on) to `sink` a piece at a time, and every byte
// to `scan` when given. False on a read error.
bool feedFile(PageFile &file, qint64 from, std::vector<char> &buf, UnitSink<unsigned char> &sink,
              PageEncodingScan *scan)
{
    qint64 pos = 0;
    for (;;) {
        const qint64 got = file.read(pos, buf.data(), static_cast<qint64>(buf.size()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (scan)
            scan->feed(buf.data(), got);
        const qint64 skip = std::clamp<qint64>(from - pos, 0, got);
        sink.push(reinterpret_cast<const unsigned char *>(buf.data()) + skip, got - skip);
        pos += got;
    }
    sink.finish();
    return true;
}

template <typename Src>
bool streamLines(PageFile &file, qint64 from, qint64 lastScript, qint64 lastTitle, std::vector<char> &buf,
                 const LineSink &onLine)
{
    LineStage<Src> lines(onLine);
    BlockCutter<unsigned char> titles("<TITLE", "</TITLE>", lastTitle, lines);
    BlockCutter<unsigned char> scripts("<SCRIPT", "</SCRIPT>", lastScript, titles);
    return feedFile(file, from, buf, scripts, nullptr);
}

} // namespace

namespace {

bool linesOfText(QString &page, const LineStopSink &onLine)
{
    if (page.isEmpty())
        return false;
    bool stopped = false;
    page.truncate(
        scanLines<Utf16Units>(reinterpret_cast<char16_t *>(page.data()), page.size(), onLine, &stopped));
    return stopped;
}

} // namespace

void HtmlToLines(QString &page, const LineSink &onLine)
{
    linesOfText(page, allLines(onLine));
}

void HtmlToLines(QString &page, QStringList &lines)
{
    lines.clear();
    HtmlToLines(page, [&lines](QStringView line) { lines.append(line.toString()); });
}

QStringList HtmlToLines(const QString &page)
{
    QString copy = page;
    QStringList lines;
    HtmlToLines(copy, lines);
    return lines;
}

bool HtmlBytesToLinesUntil(QByteArray &body, const QByteArray &contentType, const LineStopSink &onLine)
{
    qsizetype offset = 0;
    bool stopped = false;
    switch (PageEncodingOf(body, contentType, &offset)) {
    case PageEncoding::Windows1252: {
        auto *d = reinterpret_cast<unsigned char *>(body.data());
        body.truncate(scanLines<Windows1252Bytes>(d, body.size(), onLine, &stopped));
        return stopped;
    }
    case PageEncoding::Utf8: {
        auto *d = reinterpret_cast<unsigned char *>(body.data()) + offset;
        body.truncate(offset + scanLines<Utf8Bytes>(d, body.size() - offset, onLine, &stopped));
        return stopped;
    }
    case PageEncoding::Other:
        break;
    }
    QString page = DecodePage(body, contentType);
    return linesOfText(page, onLine);
}

void HtmlBytesToLines(QByteArray &body, const QByteArray &contentType, const LineSink &onLine)
{
    HtmlBytesToLinesUntil(body, contentType, allLines(onLine));
}

bool HtmlFileToLines(PageFile &file, const QByteArray &contentType, const LineSink &onLine,
                     qsizetype chunkSize)
{
    auto readWhole = [&] {
        QByteArray body;
        for (qint64 got = 0;; got = body.size()) {
            body.resize(got + 64 * 1024);
            const qint64 n = file.read(got, body.data() + got, 64 * 1024);
            if (n < 0)
                return false;
            body.resize(got + n);
            if (n == 0)
                break;
        }
        HtmlBytesToLines(body, contentType, onLine);
        return true;
    };
    const qint64 size = file.size();
    if (size < 0)
        return readWhole();
    chunkSize = std::max<qsizetype>(1, chunkSize);
    std::vector<char> buf(static_cast<size_t>(std::min<qint64>(PageEncodingScan::HeadSize, size)));
    if (readAt(file, 0, buf.data(), static_cast<qint64>(buf.size())) != static_cast<qint64>(buf.size()))
        return false;
    PageEncodingScan scan(QByteArray::fromRawData(buf.data(), static_cast<qsizetype>(buf.size())),
                          contentType);
    qsizetype offset = 0;
    if (!scan.needsBytes() && scan.finish(&offset) == PageEncoding::Other)
        return readWhole(); // a charset that needs the decoder
    // Two passes: the first finds where the last title block can begin once the scripts are
    // cut (a stray end marker stays or goes by it), and whether the bytes are UTF-8.
    const qint64 from = scan.skip();
    const qint64 lastScript = lastMarkerInFile(file, from, size, "<SCRIPT", chunkSize, buf);
    if (lastScript < -1)
        return false;
    buf.assign(static_cast<size_t>(chunkSize), 0);
    LastMarkerFinder<unsigned char> titles("<TITLE");
    {
        BlockCutter<unsigned char> scripts("<SCRIPT", "</SCRIPT>", lastScript, titles);
        if (!feedFile(file, from, buf, scripts, scan.needsBytes() ? &scan : nullptr))
            return false;
    }
    PageEncoding encoding = scan.finish(&offset);
    if (encoding == PageEncoding::Other && scan.surelyWindows1252())
        encoding = PageEncoding::Windows1252; // what DecodePage makes of it
    if (offset != from)
        return readWhole();
    switch (encoding) {
    case PageEncoding::Windows1252:
        return streamLines<Windows1252Bytes>(file, from, lastScript, titles.last(), buf, onLine);
    case PageEncoding::Utf8:
        return streamLines<Utf8Bytes>(file, from, lastScript, titles.last(), buf, onLine);
    case PageEncoding::Other:
        break;
    }
    return readWhole(); // bytes that are not plain UTF-8 where UTF-8 is declared or tried
}

bool HtmlFileToLines(QIODevice &file, const QByteArray &contentType, const LineSink &onLine,
                     qsizetype chunkSize)
{
    class DeviceFile final : public PageFile
    {
    public:
        explicit DeviceFile(QIODevice &device) : m_device(device) {}
        qint64 size() override { return m_device.isSequential() ? -1 : m_device.size(); }
        qint64 read(qint64 pos, char *data, qint64 len) override
        {
            if (!m_device.isSequential() && m_device.pos() != pos && !m_device.seek(pos))
                return -1;
            return m_device.read(data, len);
        }

    private:
        QIODevice &m_device;
    };
    DeviceFile device(file);
    return HtmlFileToLines(device, contentType, onLine, chunkSize);
}

QString DecodeHtmlEntity(QStringView entity)
{
    if (!entity.startsWith(u'&') && !entity.endsWith(u';'))
        return QString();
    char16_t out[2];
    const int count =
        decodeEntityInto(reinterpret_cast<const char16_t *>(entity.utf16()), entity.size(), out);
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
