// HtmlToLines on any bytes: must end, never read out of range, and keep its promises: the
// block removal equals the rules applied literally, and every line is trimmed, holds no NUL,
// no tag start or line break unless a numeric entity wrote one, and only doubled apostrophes.
// Read from a file piece by piece (the piece size taken from the input), the same lines come.
#include "core/ebay/htmltext.h"
#include "core/ebay/pagedecoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

QString upperAscii(QString t)
{
    for (QChar &c : t) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return t;
}

void naiveRemove(QString &s, const QString &start, const QString &end)
{
    for (;;) {
        const QString up = upperAscii(s);
        const qsizetype a = up.indexOf(start);
        if (a < 0)
            return;
        const qsizetype b = up.indexOf(end);
        if (b >= 0 && b < a)
            s.remove(b, end.size());
        else if (b < 0)
            s.truncate(a);
        else
            s.remove(a, b - a + end.size());
    }
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString original = bidlark::DecodePage(bytes);
    QString page = original;
    QStringList lines;
    bidlark::HtmlToLines(page, lines);

    if (original.size() <= 8192) {
        QString expected = original;
        naiveRemove(expected, QStringLiteral("<SCRIPT"), QStringLiteral("</SCRIPT>"));
        naiveRemove(expected, QStringLiteral("<TITLE"), QStringLiteral("</TITLE>"));
        check(expected == page);
    }
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    QStringList streamed;
    const qsizetype chunk = size > 0 ? 1 + data[0] % 97 : 1;
    check(bidlark::HtmlFileToLines(
        file, QByteArray(), [&](QStringView line) { streamed << line.toString(); }, chunk));
    check(streamed == lines);

    const bool numericEntities = original.contains(QLatin1String("&#"));
    for (const QString &line : lines) {
        check(!line.isEmpty());
        check(line.front().unicode() > 32 && line.back().unicode() > 32);
        check(!line.contains(QChar(0)));
        // Line breaks of the page become blanks and "<" starts a tag; only a numeric entity
        // (&#10;, &#60;) puts either into a line.
        if (!numericEntities)
            check(!line.contains(u'<') && !line.contains(u'\n') && !line.contains(u'\r'));
        for (qsizetype i = 0; i < line.size();) {
            if (line[i] != u'\'') {
                ++i;
                continue;
            }
            qsizetype run = 0;
            while (i < line.size() && line[i] == u'\'') {
                ++run;
                ++i;
            }
            check(run % 2 == 0);
        }
    }
    return 0;
}
