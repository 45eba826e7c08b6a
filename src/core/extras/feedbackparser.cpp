/*
 * Reads the entries of one feedback page and builds the addresses of those pages.
 * ParseFeedbackPage cuts the table out of the page text, marks each table row with RowMark and
 * splits the text into tokens with HtmlToLines. It then walks the tokens entry by entry through
 * Tokens, whose checked reads turn a page that ends early into a reported problem instead of a bad
 * index. Each entry read adds one to the praise, neutral or complaint count of `counts`, which the
 * caller passes in and which is never reset here. The feedback host is one shared text, read by
 * FeedbackHost() and changed by SetFeedbackHost().
 */
#include "core/extras/feedbackparser.h"

#include "core/ebay/htmltext.h"

#include <QUrl>

namespace bidlark {

namespace {

QString &feedbackHost()
{
    // A function-local static, set to DefaultFeedbackHost on first use, so the default is in place
    // before anyone reads it.
    static QString host = QString::fromLatin1(DefaultFeedbackHost);
    return host;
}

const QString RowMark = QStringLiteral("@@");

// The tokens of one page, read with every index checked: a read past the end marks the walk
// as overrun and gives an empty text, so the entry under way is dropped.
class Tokens
{
public:
    explicit Tokens(const QStringList &tokens) : m_t(tokens) {}

    qsizetype size() const { return m_t.size(); }
    QString at(qsizetype i)
    {
        // Negative indexes count as an overrun too.
        if (i < 0 || i >= m_t.size()) {
            m_overrun = true;
            return QString();
        }
        return m_t.at(i);
    }
    bool is(qsizetype i, const QString &what) { return at(i) == what; }
    bool isDate(qsizetype i)
    {
        TEbayDateTime d;
        return d.TryParse(at(i));
    }
    bool overrun() const { return m_overrun; }

private:
    const QStringList &m_t;
    bool m_overrun = false;
};

// The tokens come SQL-ready from the line splitter; the list shows them as the page has them.
QString plain(const QString &token)
{
    QString t = token;
    // Example: the token O''Brien is shown as O'Brien.
    return t.replace(QStringLiteral("''"), QStringLiteral("'"));
}

} // namespace

QString FeedbackHost()
{
    return feedbackHost();
}

void SetFeedbackHost(const QString &host)
{
    feedbackHost() = host;
}

QString FeedbackAddress(const QString &host, const QString &member, int page)
{
    // The member name is percent-encoded, so a name with spaces or '&' stays one query value. The
    // page size asked for is always FeedbackPageSize.
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(member));
    return host + QStringLiteral("/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=%1&page=%2&items=%3")
                      .arg(name, QString::number(page), QString::number(FeedbackPageSize));
}

FeedbackRating RatingOfWord(const QString &word)
{
    // The words must match exactly, case included; any other word counts as Other and adds to no
    // count.
    if (word == QLatin1String("Praise"))
        return FeedbackRating::Praise;
    if (word == QLatin1String("Neutral"))
        return FeedbackRating::Neutral;
    if (word == QLatin1String("Complaint"))
        return FeedbackRating::Complaint;
    return FeedbackRating::Other;
}

FeedbackPageResult ParseFeedbackPage(const QString &page, FeedbackCounts &counts)
{
    FeedbackPageResult result;
    // A maintenance page gives no entries and no problem, only siteUnavailable.
    if (page.contains(QLatin1String("Our Site Is Temporarily Unavailable"))) {
        result.siteUnavailable = true;
        return result;
    }
    const qsizetype sb = page.indexOf(QLatin1String("S/B"));
    if (sb < 0) {
        result.noTable = true;
        return result;
    }
    // The heading and the one character after it go.
    QString text = page.mid(sb + 4);
    const qsizetype leftBy = text.indexOf(QLatin1String("Left by"));
    if (leftBy >= 0)
        text.truncate(leftBy);
    // A mark before every table row; the altered tag is dropped like any other.
    text.replace(QStringLiteral("<tr"), QStringLiteral("@@<rt"));
    QStringList list;
    HtmlToLines(text, list);
    // Fewer than three tokens cannot hold an entry; the result is then empty, with no flag set.
    if (list.size() < 3)
        return result;

    Tokens t(list);
    const qsizetype count = t.size();
    qsizetype n = 0;
    while (n < count) {
        FeedbackEntry e;
        // The rater is the first token after an optional row mark. When no date follows at once,
        // the rater also takes an optional "(", one token and an optional ")". If a date still
        // does not follow, it takes one more token, and the token after that is taken as the date.
        // Example: @@, bob, (, 5, ), D, 42, Buyer, @@, Praise, :, ok gives rater bob(5), date D,
        // number 42, seller/buyer Buyer, rating Praise and comment ok.
        qsizetype h = t.is(n, RowMark) ? n + 1 : n;
        e.rater = t.at(h);
        ++h;
        qsizetype o = 0;
        QString dateToken;
        if (t.isDate(h)) {
            dateToken = t.at(h);
            o = h + 1;
        } else {
            if (t.is(h, QStringLiteral("("))) {
                e.rater += QLatin1Char('(');
                ++h;
            }
            e.rater += t.at(h);
            qsizetype w = h + 1;
            if (t.is(w, QStringLiteral(")"))) {
                e.rater += QLatin1Char(')');
                w = h + 2;
            }
            if (t.isDate(w)) {
                dateToken = t.at(w);
                o = w + 1;
            } else {
                e.rater += t.at(w);
                dateToken = t.at(w + 1);
                o = w + 2;
            }
        }
        bool dateOk = false;
        e.date = TEbayDateTime::fromEbayText(dateToken, &dateOk);
        e.dateText = dateToken;
        // The overrun check comes before the date check, so a page cut off inside an entry is
        // reported as such rather than as a bad date.
        if (t.overrun()) {
            result.problem = QStringLiteral("the page ends within entry %1").arg(result.entries.size() + 1);
            break;
        }
        if (!dateOk) {
            result.problem = QStringLiteral("entry %1 has no date where one belongs: \"%2\"")
                                 .arg(result.entries.size() + 1)
                                 .arg(plain(dateToken));
            break;
        }

        qsizetype a = o;
        // A row mark right after the date means the entry has no number and no seller/buyer; both
        // are written as "-".
        if (!t.is(o, RowMark)) {
            e.number = t.at(o);
            a = o + 1;
            if (!t.is(a, RowMark)) {
                e.sellerBuyer = t.at(a);
                a = o + 2;
            } else {
                e.sellerBuyer = QStringLiteral("-");
            }
        } else {
            e.number = QStringLiteral("-");
            e.sellerBuyer = QStringLiteral("-");
        }
        const qsizetype v = t.is(a, RowMark) ? a + 1 : a;
        e.ratingWord = t.at(v);
        e.rating = RatingOfWord(e.ratingWord);
        // The ":" before the comment is optional.
        n = t.is(v + 1, QStringLiteral(":")) ? v + 2 : v + 1;
        e.comment = t.at(n);
        if (t.overrun()) {
            result.problem = QStringLiteral("the page ends within entry %1").arg(result.entries.size() + 1);
            break;
        }

        bool last = false;
        // When the comment is the last or next-to-last token, nothing more follows this entry and
        // the walk ends after it.
        if (n + 1 >= count - 1) {
            last = true;
        } else {
            n = t.is(n + 1, RowMark) ? n + 2 : n + 1;
            // Response and Follow-up rows after the comment belong to this entry. A response's
            // text is kept, while the token after a follow-up is skipped. Either may reach the end
            // of the tokens, which ends the loop.
            while (n < count &&
                   (t.is(n, QStringLiteral("Response")) || t.is(n, QStringLiteral("Follow-up")))) {
                if (t.is(n, QStringLiteral("Response"))) {
                    e.response = t.at(n + 1);
                    if (n + 2 > count - 1) {
                        n += 2;
                        break;
                    }
                    n = t.is(n + 2, RowMark) ? n + 3 : n + 2;
                }
                if (n > count - 1)
                    break;
                if (t.is(n, QStringLiteral("Follow-up"))) {
                    if (n + 2 > count - 1) {
                        n += 2;
                        break;
                    }
                    n = t.is(n + 2, RowMark) ? n + 3 : n + 2;
                }
            }
            if (t.overrun()) {
                result.problem =
                    QStringLiteral("the page ends within entry %1").arg(result.entries.size() + 1);
                break;
            }
        }

        // Doubled quotes are undone only now, after every comparison with marks, words and dates
        // has been made on the raw tokens.
        for (QString *s :
             {&e.ratingWord, &e.sellerBuyer, &e.comment, &e.dateText, &e.rater, &e.number, &e.response})
            *s = plain(*s);
        // Only entries read whole reach this count; an entry broken off is neither counted nor
        // kept.
        switch (e.rating) {
        case FeedbackRating::Praise:
            ++counts.praise;
            break;
        case FeedbackRating::Neutral:
            ++counts.neutral;
            break;
        case FeedbackRating::Complaint:
            ++counts.complaint;
            break;
        case FeedbackRating::Other:
            break;
        }
        result.entries << e;
        if (last)
            break;
    }
    result.brokenEntry = !result.problem.isEmpty();
    // full is true only when the page held exactly FeedbackPageSize entries and none was broken.
    result.full = !result.brokenEntry && result.entries.size() == FeedbackPageSize;
    return result;
}

} // namespace bidlark
