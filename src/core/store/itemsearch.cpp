/*
 * Finds item titles containing a search text and steps through the matches one at a time. query()
 * escapes the text, builds the LIKE pattern and adds the caller's filter condition, ordering hits
 * by product id. next() reruns that query on every call, reads all hits and moves the remembered
 * position by one. reset() sets the position back to -1.
 */
#include "core/store/itemsearch.h"

#include "core/store/database.h"

namespace bidlark {

namespace {

// The text as a LIKE pattern that matches it literally: "100%" finds "100%", not "1000".
QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped too, because it is the escape character named in query(): "a_b"
        // becomes "a\_b".
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

QString ItemSearch::query(const QString &text, bool wholeWord, const QString &filterCondition)
{
    const QString literal = SqlQuote(likeLiteral(text));
    const QString pattern = wholeWord ? QString(QStringLiteral("% ") + literal + QStringLiteral(" %"))
                                      : QString(QLatin1Char('%') + literal + QLatin1Char('%'));
    return QStringLiteral("select nummer, produkt_id from item where bezeichnung like '") + pattern
        + QStringLiteral("' escape '\\' ") + filterCondition + QStringLiteral(" order by produkt_id");
}

ItemSearch::Result ItemSearch::next(Database &db, const QString &text, bool wholeWord, bool down,
                                    const QString &filterCondition)
{
    QList<Hit> hits;
    db.execReport(query(text, wholeWord, filterCondition), [&](const SqlRow &row) {
        hits.append({row.text(0), row.text(1).toLongLong()});
        return false;
    });
    Result r;
    if (hits.isEmpty())
        return r;
    r.found = true;
    const int last = static_cast<int>(hits.size()) - 1;
    // Example: the position was 5 and only 3 hits remain, so it becomes 2; a further step down
    // then beeps.
    if (m_position > last)
        m_position = last; // fewer hits than last time
    if (down) {
        if (m_position < last)
            ++m_position;
        else
            r.beep = true;
    } else {
        if (m_position > 0)
            --m_position;
        else
            r.beep = true;
    }
    // An upward step straight after reset() beeps and stays at -1, so no hit is shown.
    if (m_position >= 0) {
        r.hasHit = true;
        r.hit = hits[m_position];
    }
    return r;
}

} // namespace bidlark
