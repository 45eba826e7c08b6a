#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class QIODevice;

namespace bidlark {

// Flattening of downloaded pages into text lines, and the small extractors the page readers
// apply to single lines. Pages are decoded to characters first (see pagedecoding.h).
//
// Every line is ready to be placed inside a single-quoted SQL string literal: each apostrophe
// of the page text comes out doubled, including apostrophes produced by entities and those in
// text copied unchanged after an unfinished entity.

// Cuts script and title blocks out of `page` (the caller's text is changed) and fills `lines`
// (cleared first) with the trimmed text runs between tags, entities decoded.
void HtmlToLines(QString &page, QStringList &lines);

// The same for a page the caller wants to keep unchanged.
QStringList HtmlToLines(const QString &page);

// Receives the lines one by one; the text is valid only during the call.
using LineSink = std::function<void(QStringView line)>;

// The same lines handed to `onLine` as they are found, without a list.
void HtmlToLines(QString &page, const LineSink &onLine);

// The lines of a downloaded page, read from its bytes: exactly the lines of
// HtmlToLines(DecodePage(body, contentType)), but for Windows-1252 and UTF-8 pages only the text
// that becomes a line is decoded, and no copy of the page is made. Script and title blocks
// are cut out of `body` in place (for other charsets it stays as it was).
void HtmlBytesToLines(QByteArray &body, const QByteArray &contentType, const LineSink &onLine);

// Receives the lines one by one and returns true when it needs no more of them.
using LineStopSink = std::function<bool(QStringView line)>;

// The same lines, until `onLine` asks to stop: the lines handed over are exactly the first lines
// of a whole reading. True when the reading stopped early (`body` is then cut, but not
// shortened to the text read).
bool HtmlBytesToLinesUntil(QByteArray &body, const QByteArray &contentType, const LineStopSink &onLine);

// A page file, read by position.
class PageFile
{
public:
    virtual ~PageFile() = default;
    // The size in bytes; -1 for a file that can only be read once, in order (a pipe).
    virtual qint64 size() = 0;
    // Reads up to `len` bytes at `pos` (a file without a size is asked for its bytes in order);
    // the count read, 0 at the end, -1 on an error.
    virtual qint64 read(qint64 pos, char *data, qint64 len) = 0;
};

// The same lines for a page in a file, read a piece of `chunkSize` bytes at a time (the file is
// read twice, and its end first), so that the page costs little more memory than a piece. A
// page whose charset needs a decoder, a page that declares UTF-8 or starts with its byte order
// mark but has other bytes, one whose UTF-8 has a noncharacter, and a file without a size are
// read whole. False when reading fails (lines found before stand).
inline constexpr qsizetype PageChunkSize = 64 * 1024;
bool HtmlFileToLines(PageFile &file, const QByteArray &contentType, const LineSink &onLine,
                     qsizetype chunkSize = PageChunkSize);
bool HtmlFileToLines(QIODevice &file, const QByteArray &contentType, const LineSink &onLine,
                     qsizetype chunkSize = PageChunkSize);

// The replacement of one entity text, "&" through ";": as a rule one character, two
// apostrophes for an apostrophe, "?" for an entity that is not recognised, and an empty text
// for a text that neither begins with "&" nor ends with ";".
QString DecodeHtmlEntity(QStringView entity);

// The text reduced to its digits and points ("US $1,234.56" gives "1234.56", "1,000" gives
// "1000"). A decimal comma, the last comma with one or two digits after it and no digit or point
// further on, becomes the point: "EUR 1.234,50" gives "1234.50", "EUR 12,5" gives "12.5".
QString ExtractNumber(QStringView text);

// The text before the first digit or point, trimmed ("US $1,234.56" gives "US $").
QString ExtractCurrency(QStringView text);

// The text after the first ":" and the one character that follows it ("Item number: 2143"
// gives "2143"); a text without a colon loses its first character.
QString ValueAfterColon(QStringView text);

// Removes the characters with codes 0 to 32 from both ends (a no-break space stays).
QString TrimControl(QStringView text);

} // namespace bidlark
