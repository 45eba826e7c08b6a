#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace bidlark {

// A light look at the markup of a page, for the item page readers of later layouts that find
// values by element class, id, link and embedded data rather than by line position. It is no
// document tree: the tags are listed once in page order, and an element ends at the matching
// close tag of its name. Quoted and unquoted attribute values are read; script and style blocks
// are kept whole (their text is never taken for tags).
class PageMarkup final
{
public:
    struct Attribute
    {
        QStringView name;  // lower case is not enforced: compare with equalsName()
        QStringView value; // raw, entities not decoded
    };

    struct Tag
    {
        QStringView name; // without "<" and "/"
        bool closing = false;
        qsizetype begin = 0;       // index of "<"
        qsizetype end = 0;         // index after ">"
        qsizetype contentEnd = -1; // script and style: where their text ends (the "</" of the end tag)
        QList<Attribute> attributes;

        // The value of an attribute (case-insensitive name); null when the tag has none.
        QStringView attribute(QLatin1StringView attrName) const;
        bool hasClass(QLatin1StringView token) const;
    };

    // The page must outlive this object: tags and attributes are views into it.
    explicit PageMarkup(const QString &page);

    const std::vector<Tag> &tags() const { return m_tags; }

    // The index of the first opening tag that has the class token (or the id, or the itemprop
    // value); -1 when none.
    qsizetype findByClass(QLatin1StringView token) const;
    qsizetype findById(QLatin1StringView id) const;

    // The markup between an opening tag and its matching end (to the end of the page when the
    // element is not closed).
    QStringView innerHtml(qsizetype tagIndex) const;

    // The visible text of an element: its text runs as HtmlToLines reads them (apostrophes
    // doubled), joined by one blank. A <wbr> break point splits no word.
    QString elementText(qsizetype tagIndex) const;
    // The same text as lines.
    QStringList elementLines(qsizetype tagIndex) const;

    // The attribute `wanted` of the first tag named `tagName` whose attribute `key` equals
    // `value` (case-insensitive): <link rel=canonical href=...>, <meta property=og:url ...>.
    QString attributeOf(QLatin1StringView tagName, QLatin1StringView key, QLatin1StringView value,
                        QLatin1StringView wanted) const;

    // The text of every script block of a type (such as "application/ld+json").
    QStringList scripts(QLatin1StringView type) const;

    // Microdata: the content (or href) attribute of the first tag with itemprop=`prop`, or its
    // text when it has neither.
    QString itemprop(QLatin1StringView prop) const;

private:
    const QString &m_page;
    std::vector<Tag> m_tags;
};

// Decodes the entities of an attribute value that matter in addresses and names: &amp;, &quot;,
// &#39;, &#x27;, &lt;, &gt; and other numeric forms.
QString DecodeAttributeValue(QStringView value);

// The first JSON-LD object of type Product found in the blocks (also inside "@graph" and
// arrays); empty when none.
QJsonObject FindJsonLdProduct(const QStringList &blocks);

// The string value of "key" in the inline data of a page (a script object or JSON text),
// `"key":"value"` or `"key":{"value":"..."}`, JSON escapes decoded; empty when absent.
QString InlineJsonString(QStringView page, QLatin1StringView key);

// An ISO 8601 date-time ("2025-03-01T18:00:00.000Z", with or without an offset) as a UTC day
// number; false when the text is no such date.
bool IsoDateToUtcDayNumber(QStringView text, double *dayNumber);

// `text` with every apostrophe doubled, ready for a single-quoted SQL literal (the form the
// line readers give, for texts taken from embedded data).
QString SqlReadyQuotes(const QString &text);

} // namespace bidlark
