#pragma once

#include <QByteArray>
#include <QString>

namespace bidlark {

// Turns a downloaded page into characters by its declared charset: the charset parameter of
// the HTTP Content-Type header, else a byte order mark, else a <meta> tag of the page, else
// UTF-8 when the bytes are valid UTF-8, else Windows-1252. Charsets we cannot decode are read
// as Windows-1252 too.
QString DecodePage(const QByteArray &body, const QByteArray &contentType = QByteArray());

// The charset a page declares (lower case, empty when none): header first, then the page.
QByteArray DeclaredCharset(const QByteArray &body, const QByteArray &contentType = QByteArray());

// How DecodePage reads a body: byte by byte as Windows-1252; as UTF-8 (valid, from *offset,
// past a byte order mark); or some other way (other charsets, bytes that are not valid UTF-8
// where UTF-8 is declared or tried). Readers that work on the bytes use the first two and hand
// the rest to DecodePage.
enum class PageEncoding { Windows1252, Utf8, Other };
PageEncoding PageEncodingOf(const QByteArray &body, const QByteArray &contentType, qsizetype *offset);

// PageEncodingOf for a page read piece by piece: made from the page's first 64 KiB (or all of
// it when shorter), where a byte order mark and a <meta> charset are looked for; when
// needsBytes(), every byte of the page is fed in order, from the first.
class PageEncodingScan
{
public:
    static constexpr qsizetype HeadSize = 64 * 1024;

    PageEncodingScan(const QByteArray &head, const QByteArray &contentType);
    bool needsBytes() const { return m_check; }
    // The bytes before the text, a byte order mark, when the page is read as UTF-8.
    qsizetype skip() const { return m_skip; }
    void feed(const char *data, qsizetype len);
    PageEncoding finish(qsizetype *offset) const;
    // After finish() gave Other: whether the page declares no charset and has bytes that are
    // surely no UTF-8, so that DecodePage reads it as Windows-1252.
    bool surelyWindows1252() const
    {
        return m_check && m_ascii == PageEncoding::Windows1252 && m_bad && !m_unsure;
    }

private:
    PageEncoding m_result = PageEncoding::Other; // when no byte is checked
    PageEncoding m_valid = PageEncoding::Other;  // valid UTF-8 with a byte from 0x80 up
    PageEncoding m_ascii = PageEncoding::Other;  // valid UTF-8, all ASCII
    bool m_check = false;
    bool m_bad = false;
    bool m_high = false;
    bool m_unsure = false;
    qsizetype m_skip = 0;
    qsizetype m_seen = 0;
    unsigned char m_pending[4] = {};
    qsizetype m_pendingLen = 0;
};

// Windows-1252 bytes to characters (the bytes that code page leaves undefined keep their
// Latin-1 meaning).
QString DecodeWindows1252(const QByteArray &bytes);

} // namespace bidlark
