/*
 * Turns a decoded page into a flat list of tags in one pass and answers lookups on it, alongside
 * helpers for data the page embeds. The constructor records each opening and closing tag, with
 * name and attribute views into m_page. It skips comments and "<!" or "<?" blocks, and keeps
 * script and style contents as raw ranges, so no tags are found inside them. Lookups scan the list
 * in document order and take the first match. innerHtml pairs an opening with its closing by
 * counting same-named tags, and elementLines flattens that content with HtmlToLines.
 */
#include "core/ebay/itempagemarkup.h"

#include "core/ebay/ebaydatetime.h"
#include "core/ebay/htmltext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace bidlark {

namespace {

// Only HTML white space counts here; a no-break space does not.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
           || c == u':' || c == u'_';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool equalsIc(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Tokens are split at plain spaces only, then trimmed and compared case-sensitively, so "a
// x-price-primary\n" holds "x-price-primary".
bool hasToken(QStringView list, QLatin1StringView token)
{
    for (const QStringView part : list.tokenize(u' ', Qt::SkipEmptyParts)) {
        if (part.trimmed() == token)
            return true;
    }
    return false;
}

// A JSON string literal starting at the quote at `at`, escapes decoded.
QString readJsonString(QStringView text, qsizetype at)
{
    QString out;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            return out;
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the very end leaves the loop and gives an empty string, as an unclosed
        // literal does.
        if (++i >= text.size())
            break;
        const QChar e = text[i];
        switch (e.unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'b':
        case u'f':
            break;
        case u'u': {
            bool ok = false;
            const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
            if (ok && i + 4 < text.size()) {
                out += QChar(static_cast<char16_t>(code));
                i += 4;
            }
            break;
        }
        default:
            out += e;
        }
    }
    return QString(); // no closing quote: nothing sure to take
}

bool isProduct(const QJsonObject &o)
{
    const QJsonValue type = o.value(QLatin1StringView("@type"));
    if (type.isString())
        return type.toString() == QLatin1StringView("Product");
    if (type.isArray()) {
        for (const QJsonValue &v : type.toArray()) {
            if (v.toString() == QLatin1StringView("Product"))
                return true;
        }
    }
    return false;
}

// The search stops below 8 levels of nesting. An object that is not a Product is searched only
// through its "@graph" value. For [WebPage, {"@graph": [Offer, Product]}] the Product is found at
// depth 3.
QJsonObject findProduct(const QJsonValue &v, int depth)
{
    if (depth > 8)
        return QJsonObject();
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray()) {
            const QJsonObject o = findProduct(e, depth + 1);
            if (!o.isEmpty())
                return o;
        }
        return QJsonObject();
    }
    if (!v.isObject())
        return QJsonObject();
    const QJsonObject o = v.toObject();
    if (isProduct(o))
        return o;
    return findProduct(o.value(QLatin1StringView("@graph")), depth + 1);
}

} // namespace

// Names match case-insensitively, and the first attribute of that name wins. A valueless attribute
// such as "checked" gives an empty but non-null view, so callers can tell it from an absent one,
// which gives a null view.
QStringView PageMarkup::Tag::attribute(QLatin1StringView attrName) const
{
    for (const Attribute &a : attributes) {
        if (equalsIc(a.name, attrName))
            return a.value.isNull() ? QStringView(u"") : a.value;
    }
    return QStringView();
}

bool PageMarkup::Tag::hasClass(QLatin1StringView token) const
{
    const QStringView cls = attribute(QLatin1StringView("class"));
    return !cls.isNull() && hasToken(cls, token);
}

PageMarkup::PageMarkup(const QString &page) : m_page(page)
{
    const QStringView s(m_page);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = s.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= n)
            break;
        // Comments are skipped whole; an unclosed comment hides the rest of the page.
        if (s.mid(lt, 4) == QLatin1StringView("<!--")) {
            const qsizetype end = s.indexOf(QLatin1StringView("-->"), lt + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        qsizetype j = lt + 1;
        Tag tag;
        tag.begin = lt;
        if (s[j] == u'/') {
            tag.closing = true;
            ++j;
        }
        // After "<" or "</", a tag name must begin with a letter. "<!" and "<?" blocks are skipped
        // to the next ">"; any other "<" is text, and scanning resumes just past it.
        if (j >= n || !isLetter(s[j])) {
            if (j < n && (s[j] == u'!' || s[j] == u'?')) {
                const qsizetype end = s.indexOf(u'>', j);
                i = end < 0 ? n : end + 1;
            } else {
                i = lt + 1;
            }
            continue;
        }
        const qsizetype nameStart = j;
        while (j < n && isNameChar(s[j]))
            ++j;
        tag.name = s.mid(nameStart, j - nameStart);
        bool ended = false;
        while (j < n) {
            const QChar c = s[j];
            if (c == u'>') {
                ++j;
                ended = true;
                break;
            }
            // White space and "/" between attributes are stepped over, so a self-closing slash is
            // never stored. innerHtml detects it later from the character before ">".
            if (isSpace(c) || c == u'/') {
                ++j;
                continue;
            }
            const qsizetype an = j;
            while (j < n && !isSpace(s[j]) && s[j] != u'=' && s[j] != u'>' && s[j] != u'/')
                ++j;
            if (j == an) { // a stray "=": step over it
                ++j;
                continue;
            }
            Attribute a;
            a.name = s.mid(an, j - an);
            qsizetype k = j;
            while (k < n && isSpace(s[k]))
                ++k;
            if (k < n && s[k] == u'=') {
                ++k;
                while (k < n && isSpace(s[k]))
                    ++k;
                // A quoted value runs to the same quote; an unclosed quote takes the rest of the
                // page and ends the tag there. An unquoted value runs to white space or ">".
                if (k < n && (s[k] == u'"' || s[k] == u'\'')) {
                    const QChar quote = s[k];
                    const qsizetype close = s.indexOf(quote, k + 1);
                    const qsizetype vend = close < 0 ? n : close;
                    a.value = s.mid(k + 1, vend - k - 1);
                    j = close < 0 ? n : close + 1;
                } else {
                    const qsizetype vb = k;
                    while (k < n && !isSpace(s[k]) && s[k] != u'>')
                        ++k;
                    a.value = s.mid(vb, k - vb);
                    j = k;
                }
            }
            tag.attributes.append(a);
        }
        tag.end = j;
        if (!ended && j >= n)
            tag.end = n;
        i = tag.end;
        // Script and style contents are not parsed. Scanning jumps to "</script" or "</style"
        // (case-insensitive), so a "<" inside code makes no tag, and the closing is then read as
        // an ordinary tag. Only these openings get a contentEnd here.
        if (!tag.closing && (equalsIc(tag.name, QLatin1StringView("script")) || equalsIc(tag.name, QLatin1StringView("style")))) {
            const QLatin1StringView endMark = equalsIc(tag.name, QLatin1StringView("script")) ? QLatin1StringView("</script")
                                                                                               : QLatin1StringView("</style");
            const qsizetype close = s.indexOf(endMark, tag.end, Qt::CaseInsensitive);
            tag.contentEnd = close < 0 ? n : close;
            i = tag.contentEnd;
        }
        m_tags.push_back(std::move(tag));
    }
}

qsizetype PageMarkup::findByClass(QLatin1StringView token) const
{
    for (size_t k = 0; k < m_tags.size(); ++k) {
        if (!m_tags[k].closing && m_tags[k].hasClass(token))
            return static_cast<qsizetype>(k);
    }
    return -1;
}

// The id compares case-sensitively and untrimmed; the first opening tag wins, and the result is -1
// when none matches.
qsizetype PageMarkup::findById(QLatin1StringView id) const
{
    for (size_t k = 0; k < m_tags.size(); ++k) {
        if (!m_tags[k].closing && m_tags[k].attribute(QLatin1StringView("id")) == id)
            return static_cast<qsizetype>(k);
    }
    return -1;
}

QStringView PageMarkup::innerHtml(qsizetype tagIndex) const
{
    const QStringView s(m_page);
    if (tagIndex < 0 || tagIndex >= static_cast<qsizetype>(m_tags.size()))
        return QStringView();
    const Tag &open = m_tags[static_cast<size_t>(tagIndex)];
    // Script and style give their raw content; a tag with "/" just before ">" gives an empty view.
    if (open.contentEnd >= 0)
        return s.mid(open.end, open.contentEnd - open.end);
    if (open.end >= 2 && s[open.end - 2] == u'/')
        return QStringView(u"");
    // Same-named tags are counted case-insensitively. In <div><div></div>x</div>, the inner
    // opening raises the depth to 2, the first closing lowers it to 1, and the second ends the
    // content "<div></div>x". Self-closing same-named tags leave the depth alone. An opening with
    // no closing takes the rest of the page.
    int depth = 1;
    for (size_t k = static_cast<size_t>(tagIndex) + 1; k < m_tags.size(); ++k) {
        const Tag &t = m_tags[k];
        if (t.name.compare(open.name, Qt::CaseInsensitive) != 0)
            continue;
        if (t.closing) {
            if (--depth == 0)
                return s.mid(open.end, t.begin - open.end);
        } else if (!(t.end >= 2 && s[t.end - 2] == u'/')) {
            ++depth;
        }
    }
    return s.mid(open.end);
}

QStringList PageMarkup::elementLines(qsizetype tagIndex) const
{
    // A negative index gives no lines; an index past the end flattens an empty fragment.
    if (tagIndex < 0)
        return QStringList();
    static const QRegularExpression wbr(QStringLiteral("<wbr\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    // Tags around the fragment: HtmlToLines keeps only text that a tag ends.
    QString fragment = QStringLiteral("<x>") + innerHtml(tagIndex).toString() + QStringLiteral("<x>");
    // <wbr> tags are removed before flattening, so they do not split the text around them as other
    // tags can.
    fragment.remove(wbr);
    QStringList lines;
    HtmlToLines(fragment, lines);
    return lines;
}

QString PageMarkup::elementText(qsizetype tagIndex) const
{
    return elementLines(tagIndex).join(u' ');
}

QString PageMarkup::attributeOf(QLatin1StringView tagName, QLatin1StringView key, QLatin1StringView value,
                                QLatin1StringView wanted) const
{
    // The first tag of that name whose `key` attribute equals `value` (case-insensitive, trimmed)
    // or holds it as a space-separated token gives its decoded `wanted` attribute. A matching tag
    // without `wanted` is passed over.
    for (const Tag &t : m_tags) {
        if (t.closing || !equalsIc(t.name, tagName))
            continue;
        const QStringView v = t.attribute(key);
        if (v.isNull() || !(equalsIc(v.trimmed(), value) || hasToken(v, value)))
            continue;
        const QStringView w = t.attribute(wanted);
        if (!w.isNull())
            return DecodeAttributeValue(w.trimmed());
    }
    return QString();
}

QStringList PageMarkup::scripts(QLatin1StringView type) const
{
    const QStringView s(m_page);
    QStringList out;
    for (const Tag &t : m_tags) {
        // Only script openings with a recorded content range are taken. The type compares
        // case-insensitively after trimming, and each content comes back raw.
        if (t.closing || t.contentEnd < 0 || !equalsIc(t.name, QLatin1StringView("script")))
            continue;
        if (equalsIc(t.attribute(QLatin1StringView("type")).trimmed(), type))
            out << s.mid(t.end, t.contentEnd - t.end).toString();
    }
    return out;
}

QString PageMarkup::itemprop(QLatin1StringView prop) const
{
    for (size_t k = 0; k < m_tags.size(); ++k) {
        const Tag &t = m_tags[k];
        // The first tag whose itemprop holds the token gives its content attribute, else its href,
        // else its flattened text, even when that value is empty.
        if (t.closing || !hasToken(t.attribute(QLatin1StringView("itemprop")), prop))
            continue;
        for (const char *attr : {"content", "href"}) {
            const QStringView v = t.attribute(QLatin1StringView(attr));
            if (!v.isNull())
                return DecodeAttributeValue(v.trimmed());
        }
        return elementText(static_cast<qsizetype>(k));
    }
    return QString();
}

QString DecodeAttributeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        // An entity needs a ";" within ten characters after the "&"; otherwise the "&" is kept as
        // text.
        const qsizetype semi = value.indexOf(u';', i);
        if (semi < 0 || semi - i > 10) {
            out += c;
            continue;
        }
        const QStringView name = value.mid(i + 1, semi - i - 1);
        QString rep;
        if (name == QLatin1StringView("amp"))
            rep = QStringLiteral("&");
        else if (name == QLatin1StringView("quot"))
            rep = QStringLiteral("\"");
        else if (name == QLatin1StringView("apos"))
            rep = QStringLiteral("'");
        else if (name == QLatin1StringView("lt"))
            rep = QStringLiteral("<");
        else if (name == QLatin1StringView("gt"))
            rep = QStringLiteral(">");
        else if (name.startsWith(u'#')) {
            bool ok = false;
            // Decimal "&#65;" and hex "&#x41;" both give "A". Zero, unparsable numbers and codes
            // past U+10FFFF are left as written.
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                    : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code < 0x110000) {
                const char32_t c32 = code;
                rep = QString::fromUcs4(&c32, 1);
            }
        }
        // Unknown names such as "&nbsp;" stay literal: only the "&" is copied, and decoding
        // continues after it.
        if (rep.isNull()) {
            out += c;
            continue;
        }
        out += rep;
        i = semi;
    }
    return out;
}

QJsonObject FindJsonLdProduct(const QStringList &blocks)
{
    for (const QString &block : blocks) {
        // Each wrapper mark is removed at most once, in list order, and only where it stands right
        // at the trimmed block's start or end.
        QString text = block.trimmed();
        // Old pages wrap their data in comment or CDATA markers.
        for (const char *mark : {"<!--", "//<![CDATA[", "<![CDATA["}) {
            if (text.startsWith(QLatin1StringView(mark)))
                text = text.mid(static_cast<qsizetype>(qstrlen(mark)));
        }
        for (const char *mark : {"-->", "//]]>", "]]>"}) {
            if (text.endsWith(QLatin1StringView(mark)))
                text.chop(static_cast<qsizetype>(qstrlen(mark)));
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        // A block that is not valid JSON is skipped; the first block holding a Product wins.
        if (error.error != QJsonParseError::NoError)
            continue;
        const QJsonObject product =
            findProduct(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), 0);
        if (!product.isEmpty())
            return product;
    }
    return QJsonObject();
}

QString InlineJsonString(QStringView page, QLatin1StringView key)
{
    // Every occurrence of the quoted key is tried, including ones inside other strings, but counts
    // only when a ":" follows. An object value is read through its "value" key, looked for within
    // 200 characters from "{": "price": {"value": "12.50"} gives "12.50".
    const QString quoted = QLatin1Char('"') + key + QLatin1Char('"');
    for (qsizetype at = page.indexOf(quoted); at >= 0; at = page.indexOf(quoted, at + 1)) {
        qsizetype i = at + quoted.size();
        while (i < page.size() && isSpace(page[i]))
            ++i;
        if (i >= page.size() || page[i] != u':')
            continue;
        ++i;
        while (i < page.size() && isSpace(page[i]))
            ++i;
        if (i < page.size() && page[i] == u'{') {
            // {"value":"..."}: the value key within the object's first part.
            const qsizetype v = page.mid(i, 200).indexOf(QLatin1StringView("\"value\""));
            if (v < 0)
                continue;
            // Seven is the length of the quoted "value" key.
            i += v + 7;
            while (i < page.size() && (isSpace(page[i]) || page[i] == u':'))
                ++i;
        }
        if (i < page.size() && page[i] == u'"') {
            const QString value = readJsonString(page, i);
            // Empty strings and non-string values such as numbers are passed over, and the next
            // occurrence is tried.
            if (!value.isEmpty())
                return value;
        }
    }
    return QString();
}

bool IsoDateToUtcDayNumber(QStringView text, double *dayNumber)
{
    const QString t = text.trimmed().toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}"));
    // Only texts starting "YYYY-MM-DDTHH:MM" are tried; on false, `dayNumber` is left untouched.
    if (!iso.match(t).hasMatch())
        return false;
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return false;
    // A time without an offset is taken as UTC, as the site's data writes its times.
    if (dt.timeSpec() == Qt::LocalTime)
        dt.setTimeSpec(Qt::UTC);
    // An explicit offset is honoured: "2025-03-01T22:00:00-08:00" becomes 2025-03-02 06:00 UTC
    // before the day number is taken.
    const QDateTime utc = dt.toUTC();
    *dayNumber = DayNumberFromDateTime(utc.date(), utc.time());
    return true;
}

QString SqlReadyQuotes(const QString &text)
{
    QString out = text;
    // Each apostrophe is doubled, as an SQL string literal needs: "it's" becomes "it''s".
    out.replace(QLatin1Char('\''), QLatin1StringView("''"));
    return out;
}

} // namespace bidlark
