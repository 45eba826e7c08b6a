// ParseFeedbackPage on any downloaded page, decoded as the feedback reader decodes it (the first
// byte picks the Content-Type header the page came with): it must end, never read out of range,
// and keep its promises: the counts go up by exactly the rating words of the entries read, the
// flags agree with each other and with the page, every entry has its fields and a date that
// reads, and a second reading of the same page gives the same result.
#include "core/ebay/pagedecoding.h"
#include "core/extras/feedbackparser.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace bidlark;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool sameCounts(const FeedbackCounts &a, const FeedbackCounts &b)
{
    return a.praise == b.praise && a.neutral == b.neutral && a.complaint == b.complaint;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray contentTypes[] = {
        QByteArray(),
        QByteArrayLiteral("text/html"),
        QByteArrayLiteral("text/html; charset=utf-8"),
        QByteArrayLiteral("text/html; charset=ISO-8859-1"),
        QByteArrayLiteral("text/html; charset=windows-1252"),
    };
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray &contentType = contentTypes[size > 0 ? data[0] % 5 : 0];
    const QString page = DecodePage(bytes, contentType);

    // The reader adds page after page to the same counts.
    const FeedbackCounts before{7, 3, 1};
    FeedbackCounts counts = before;
    const FeedbackPageResult r = ParseFeedbackPage(page, counts);

    FeedbackCounts expected = before;
    for (const FeedbackEntry &e : r.entries) {
        check(e.rating == RatingOfWord(e.ratingWord));
        switch (e.rating) {
        case FeedbackRating::Praise:
            ++expected.praise;
            break;
        case FeedbackRating::Neutral:
            ++expected.neutral;
            break;
        case FeedbackRating::Complaint:
            ++expected.complaint;
            break;
        case FeedbackRating::Other:
            break;
        }
        // Every field comes from a token of the page, and tokens are never empty; only the
        // response may be missing.
        check(!e.rater.isEmpty() && !e.dateText.isEmpty() && !e.number.isEmpty() &&
              !e.sellerBuyer.isEmpty() && !e.ratingWord.isEmpty() && !e.comment.isEmpty());
        // An entry is read only with a date that reads.
        check(!e.date.UtcSqlText().isEmpty() && e.date.LocalDate().isValid());
        if (!e.dateText.contains(u'\'')) {
            bool ok = false;
            const TEbayDateTime again = TEbayDateTime::fromEbayText(e.dateText, &ok);
            check(ok && again.utc() == e.date.utc());
        }
    }
    check(sameCounts(counts, expected));

    const bool unavailable = page.contains(QLatin1String("Our Site Is Temporarily Unavailable"));
    check(r.siteUnavailable == unavailable);
    check(r.noTable == (!unavailable && !page.contains(QLatin1String("S/B"))));
    if (r.siteUnavailable || r.noTable)
        check(r.entries.isEmpty() && !r.brokenEntry && !r.full && r.problem.isEmpty());
    check(r.brokenEntry == !r.problem.isEmpty());
    check(r.full == (!r.brokenEntry && r.entries.size() == FeedbackPageSize));

    // The parser keeps no state between pages.
    FeedbackCounts fresh;
    const FeedbackPageResult again = ParseFeedbackPage(page, fresh);
    check(again.entries == r.entries && again.full == r.full && again.siteUnavailable == r.siteUnavailable &&
          again.noTable == r.noTable && again.brokenEntry == r.brokenEntry && again.problem == r.problem);
    check(fresh.praise == expected.praise - before.praise &&
          fresh.neutral == expected.neutral - before.neutral &&
          fresh.complaint == expected.complaint - before.complaint);
    return 0;
}
