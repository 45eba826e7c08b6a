// A language pack from any bytes, decoded as Language::load decodes the file (UTF-8): reading
// ends, and the texts are those the format gives read literally (an id of up to nine ASCII
// digits, "=" and the text, or "<<" and a marker closing a text of several lines; a later line
// for the same id wins). The texts written back as a pack read back the same, and every text
// fills as a format without growing past its conversions.
#include "core/app/language.h"
#include "core/app/textformat.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <cstdlib>

using namespace bidlark;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QHash<int, QString> literalTexts(QString content)
{
    QHash<int, QString> texts;
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    QStringList lines = content.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(u'#'))
            continue;
        qsizetype digits = 0;
        while (digits < line.size() && line.at(digits) >= u'0' && line.at(digits) <= u'9')
            ++digits;
        if (digits == 0 || digits > 9)
            continue;
        const int id = line.left(digits).toInt();
        const QString rest = line.mid(digits);
        if (rest.startsWith(u'=')) {
            texts.insert(id, rest.mid(1));
        } else if (rest.startsWith(QLatin1String("<<"))) {
            const QString marker = rest.mid(2).trimmed();
            if (marker.isEmpty())
                continue;
            QStringList body;
            qsizetype j = i + 1;
            while (j < lines.size() && lines.at(j) != marker)
                body << lines.at(j++);
            texts.insert(id, body.join(u'\n'));
            i = j;
        }
    }
    return texts;
}

// The texts as a pack file: one line each, or a marker form for texts of several lines. Lines
// end with CR LF, so a text line that ends with a CR keeps it.
QString packText(const Language &lang)
{
    QString out = QStringLiteral("# written back\r\n");
    for (const int id : lang.ids()) {
        const QString text = lang.text(id);
        if (!text.contains(u'\n')) {
            out += QString::number(id) + u'=' + text + QStringLiteral("\r\n");
            continue;
        }
        const QStringList lines = text.split(u'\n');
        QString marker = QStringLiteral("END");
        for (int n = 1; lines.contains(marker); ++n)
            marker = QStringLiteral("END%1").arg(n);
        out += QString::number(id) + QStringLiteral("<<") + marker + QStringLiteral("\r\n");
        for (const QString &line : lines)
            out += line + QStringLiteral("\r\n");
        out += marker + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString content =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Language lang;
    lang.parse(content);

    const QHash<int, QString> expected = literalTexts(content);
    check(lang.ids().size() == expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        check(lang.contains(it.key()) && lang.text(it.key()) == it.value() &&
              LangText(&lang, it.key()) == it.value());

    Language back;
    back.parse(packText(lang));
    check(back.ids() == lang.ids());
    for (const int id : lang.ids())
        check(back.text(id) == lang.text(id));

    (void)lang.locale();
    const QVariantList args{2143, QStringLiteral("Gitarre"), 12.5};
    for (const int id : lang.ids()) {
        const QString text = lang.text(id);
        const qsizetype conversions = FormatConversions(text).size();
        check(FormatText(text, {}).size() <= text.size());
        // A field is at most 999 wide and a number at most 309 digits with a precision of 999.
        check(FormatText(text, args).size() <= text.size() + conversions * 1400);
    }
    return 0;
}
