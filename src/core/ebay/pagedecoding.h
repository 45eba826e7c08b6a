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

// Windows-1252 bytes to characters (the bytes that code page leaves undefined keep their
// Latin-1 meaning).
QString DecodeWindows1252(const QByteArray &bytes);

} // namespace bidlark
