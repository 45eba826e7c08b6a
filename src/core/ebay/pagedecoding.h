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

// Windows-1252 bytes to characters (the bytes that code page leaves undefined keep their
// Latin-1 meaning).
QString DecodeWindows1252(const QByteArray &bytes);

} // namespace bidlark
