#include "core/ebay/pagedecoding.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace bidlark {

namespace {

constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The value of a charset=... parameter starting at `from` in `text` (quotes and blanks
// dropped, lower case).
QByteArray charsetValue(const QByteArray &text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '"' || text[i] == '\''))
        ++i;
    const qsizetype b = i;
    while (i < text.size()) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.' || c == ':'))
            break;
        ++i;
    }
    return text.mid(b, i - b).toLower();
}

QByteArray charsetOfHeader(const QByteArray &contentType)
{
    const QByteArray lower = contentType.toLower();
    const qsizetype at = lower.indexOf("charset=");
    if (at < 0)
        return QByteArray();
    return charsetValue(contentType, at + 8);
}

// Pages name their charset in a <meta> tag near the top; like browsers we look at the first
// part of the page only.
QByteArray charsetOfMeta(const QByteArray &body)
{
    constexpr qsizetype Window = 64 * 1024;
    const QByteArrayView head = QByteArrayView(body).first(std::min(body.size(), Window));
    qsizetype from = 0;
    for (;;) {
        const qsizetype lt = head.indexOf('<', from);
        if (lt < 0 || lt + 5 > head.size())
            return QByteArray();
        from = lt + 1;
        if (head.sliced(lt + 1, 4).compare(QByteArrayView("meta"), Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = head.indexOf('>', lt);
        if (end < 0)
            end = head.size();
        const QByteArray tag = head.sliced(lt, end - lt).toByteArray().toLower();
        const qsizetype at = tag.indexOf("charset=");
        if (at >= 0) {
            const QByteArray value = charsetValue(tag, at + 8);
            if (!value.isEmpty())
                return value;
        }
        // The next tag begins after this one ends; going on from its "<" would read the same
        // text again for every "<meta" in it.
        from = end;
    }
}

bool isWindows1252Label(const QByteArray &name)
{
    // What browsers read as Windows-1252.
    static const char *const labels[] = {
        "windows-1252",   "cp1252",     "x-cp1252",    "iso-8859-1", "iso8859-1",
        "latin1",         "l1",         "iso_8859-1",  "us-ascii",   "ascii",
        "ansi_x3.4-1968", "iso-ir-100", "csisolatin1", "ibm819",     "cp819"};
    for (const char *l : labels) {
        if (name == l)
            return true;
    }
    return false;
}

// Pages that name no charset and whose bytes are valid UTF-8 are UTF-8: today's pages often
// declare nothing, and Windows-1252 text with bytes above 127 is practically never valid UTF-8.
bool isValidUtf8(const QByteArray &bytes)
{
    bool high = false;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    }
    if (!high)
        return false; // plain ASCII reads the same either way
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = dec.decode(bytes);
    return !dec.hasError();
}

// Checks p[0, n) as UTF-8 that decodes without a replacement. Noncharacters and anything
// unusual count as "not sure" (false, and *unsure set), so the caller then decodes the usual
// way. Returns false at the first such byte or at the first byte that is no UTF-8; a character
// cut by the end of the bytes is left for the caller: *stop is where it begins (n when none is
// cut).
bool plainUtf8Prefix(const unsigned char *p, qsizetype n, bool *high, qsizetype *stop, bool *unsure)
{
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        *high = true;
        int len = 0;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + len > n) {
            for (qsizetype k = i + 1; k < n; ++k) {
                if ((p[k] & 0xC0) != 0x80)
                    return false;
            }
            *stop = i;
            return true;
        }
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE || cp == 0xFEFF) {
            *unsure = true;
            return false;
        }
        i += len;
    }
    *stop = n;
    return true;
}

} // namespace

PageEncodingScan::PageEncodingScan(const QByteArray &head, const QByteArray &contentType)
{
    // The same choices as DecodePage, in the same order.
    QByteArray cs = charsetOfHeader(contentType);
    if (cs.isEmpty()) {
        if (head.startsWith("\xEF\xBB\xBF")) {
            m_skip = 3;
            m_check = true;
            m_valid = m_ascii = PageEncoding::Utf8;
            return;
        }
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
            return;
        cs = charsetOfMeta(head);
        if (cs.isEmpty()) {
            m_check = true;
            m_valid = PageEncoding::Utf8;
            m_ascii = PageEncoding::Windows1252;
            return;
        }
    }
    if (isWindows1252Label(cs)) {
        m_result = PageEncoding::Windows1252;
    } else if ((cs == "utf-8" || cs == "utf8") && !head.startsWith("\xEF\xBB\xBF")) {
        m_check = true;
        m_valid = m_ascii = PageEncoding::Utf8;
    }
}

void PageEncodingScan::feed(const char *data, qsizetype len)
{
    if (!m_check || m_bad)
        return;
    auto *p = reinterpret_cast<const unsigned char *>(data);
    if (m_seen < m_skip) { // the byte order mark is no text
        const qsizetype skip = std::min<qsizetype>(len, m_skip - m_seen);
        p += skip;
        len -= skip;
        m_seen += skip;
    }
    m_seen += len;
    qsizetype stop = 0;
    if (m_pendingLen > 0) {
        // A character that the previous piece cut: completed from this one.
        const qsizetype need = std::min<qsizetype>(len, qsizetype(sizeof(m_pending)) - m_pendingLen);
        unsigned char joined[sizeof(m_pending) * 2];
        std::memcpy(joined, m_pending, static_cast<size_t>(m_pendingLen));
        std::memcpy(joined + m_pendingLen, p, static_cast<size_t>(need));
        if (!plainUtf8Prefix(joined, m_pendingLen + need, &m_high, &stop, &m_unsure)) {
            m_bad = true;
            return;
        }
        if (stop == 0) { // still cut: the piece was shorter than the character
            m_pendingLen += need;
            std::memcpy(m_pending, joined, static_cast<size_t>(m_pendingLen));
            return;
        }
        // stop lies past the first character; the bytes from there on are read from p again.
        const qsizetype used = stop - m_pendingLen;
        m_pendingLen = 0;
        p += used;
        len -= used;
    }
    if (!plainUtf8Prefix(p, len, &m_high, &stop, &m_unsure)) {
        m_bad = true;
        return;
    }
    m_pendingLen = len - stop;
    std::memcpy(m_pending, p + stop, static_cast<size_t>(m_pendingLen));
}

PageEncoding PageEncodingScan::finish(qsizetype *offset) const
{
    *offset = 0;
    if (!m_check)
        return m_result;
    if (m_bad || m_pendingLen > 0)
        return PageEncoding::Other;
    *offset = m_skip;
    return m_high ? m_valid : m_ascii;
}

PageEncoding PageEncodingOf(const QByteArray &body, const QByteArray &contentType, qsizetype *offset)
{
    PageEncodingScan scan(body, contentType);
    if (scan.needsBytes())
        scan.feed(body.constData(), body.size());
    return scan.finish(offset);
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    // Latin-1 first (fast), then the few codes where Windows-1252 differs.
    QString out = QString::fromLatin1(bytes);
    char16_t *d = nullptr;
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Pages are mostly ASCII: skip eight bytes at a time.
        while (i + 8 <= bytes.size()) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= bytes.size())
            break;
        const unsigned char c = s[i];
        if (c >= 0x80 && c < 0xA0) {
            if (!d)
                d = reinterpret_cast<char16_t *>(out.data());
            d[i] = Cp1252High[c - 0x80];
        }
    }
    return out;
}

QByteArray DeclaredCharset(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray cs = charsetOfHeader(contentType);
    if (cs.isEmpty())
        cs = charsetOfMeta(body);
    return cs;
}

QString DecodePage(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray cs = charsetOfHeader(contentType);
    if (cs.isEmpty()) {
        if (body.startsWith("\xEF\xBB\xBF"))
            return QString::fromUtf8(body.constData() + 3, body.size() - 3);
        if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
            QStringDecoder dec(QStringConverter::Utf16);
            return dec.decode(body);
        }
        cs = charsetOfMeta(body);
    }
    if (cs.isEmpty() && isValidUtf8(body))
        return QString::fromUtf8(body);
    if (cs.isEmpty() || isWindows1252Label(cs))
        return DecodeWindows1252(body);
    if (cs == "utf-8" || cs == "utf8")
        return QString::fromUtf8(body);
    QStringDecoder dec(cs.constData());
    if (!dec.isValid())
        return DecodeWindows1252(body);
    return dec.decode(body);
}

} // namespace bidlark
