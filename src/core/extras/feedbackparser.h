#pragma once

#include "core/ebay/ebaydatetime.h"

#include <QList>
#include <QString>

namespace bidlark {

// The feedback pages of a member: how they are addressed and read. Nothing of them is stored.

// Entries per page: the `items` key of the address and the size of a full page.
inline constexpr int FeedbackPageSize = 50;

// The server of the feedback pages, as the program has always asked it.
inline constexpr char DefaultFeedbackHost[] = "http://cgi.ebay.com";

// The server the readers use: DefaultFeedbackHost unless set. Tests point it at a local site.
QString FeedbackHost();
void SetFeedbackHost(const QString &host);

// The address of one page of a member's feedback. The member name is percent-encoded, so a
// name with "&", "#", "+" or blanks asks for that member and no other.
QString FeedbackAddress(const QString &host, const QString &member, int page);

enum class FeedbackRating { Praise, Neutral, Complaint, Other };

// One feedback entry as the page shows it. Texts are plain (apostrophes single).
struct FeedbackEntry
{
    FeedbackRating rating = FeedbackRating::Other;
    QString ratingWord;  // as on the page ("Praise", ...)
    QString sellerBuyer; // "S", "B" or "-" when the entry has none
    QString comment;
    QString dateText; // eBay's date text
    TEbayDateTime date;
    QString rater;    // the member who left it, with score and extra tokens glued on
    QString number;   // the item number, or "-"
    QString response; // the last "Response", or empty

    bool operator==(const FeedbackEntry &o) const
    {
        return rating == o.rating && ratingWord == o.ratingWord && sellerBuyer == o.sellerBuyer &&
               comment == o.comment && dateText == o.dateText && rater == o.rater && number == o.number &&
               response == o.response;
    }
};

// Praise, neutral and complaint entries counted over the pages of one reading.
struct FeedbackCounts
{
    int praise = 0;
    int neutral = 0;
    int complaint = 0;
};

struct FeedbackPageResult
{
    QList<FeedbackEntry> entries;
    // The page held FeedbackPageSize entries: the next page may hold more.
    bool full = false;
    // The site's "temporarily unavailable" page: nothing was read from it.
    bool siteUnavailable = false;
    // No "S/B" on the page: no feedback table (a member without feedback, another page).
    bool noTable = false;
    // The page ended in the middle of an entry, or a date could not be read: the entries
    // before it were read, the rest of the page is left.
    bool brokenEntry = false;
    QString problem; // why, in English, when brokenEntry
};

// Reads one feedback page: the text after the table's "S/B" heading and before "Left by" is
// cut into tokens at tags (rows marked "@@"), and each entry is read from its tokens: rater
// (with "(", score, ")" and one more token glued on), date, item number and S/B when the row
// has them, the rating word with its comment, and the "Response" and "Follow-up" rows after
// it. The counts of the three rating words go up by the entries read.
FeedbackPageResult ParseFeedbackPage(const QString &page, FeedbackCounts &counts);

// The rating of a rating word: exact words, with case.
FeedbackRating RatingOfWord(const QString &word);

} // namespace bidlark
