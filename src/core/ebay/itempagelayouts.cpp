#include "core/ebay/itempagelayouts.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/ebay/htmltext.h"
#include "core/ebay/itempage2008.h"
#include "core/ebay/itempagefields.h"
#include "core/ebay/itempagemarkup.h"
#include "core/ebay/itempagetoday.h"
#include "core/ebay/pagedecoding.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bidlark {

namespace {

struct Sign
{
    const char *text;
    const char *reason;
};

constexpr Sign PageSigns[] = {
    {"Pardon Our Interruption", "a bot check"},
    {"Checking your browser before you access", "a bot check"},
    {"Please verify yourself to continue", "a bot check"},
    {"verify you are a human", "a bot check"},
    {"Sign in to your account", "a sign-in page"},
    {"Email or username", "a sign-in page"},
    {"Looks like this page is missing", "a page-not-found page"},
    {"We looked everywhere", "a page-not-found page"},
    {"Page not found", "a page-not-found page"},
    {"page you are looking for", "a page-not-found page"},
    {"Seite nicht gefunden", "a page-not-found page"},
};

QString addressReason(const QUrl &address)
{
    const QString path = address.path().toLower();
    const QString host = address.host().toLower();
    if (path.contains(QLatin1StringView("captcha")) || path.contains(QLatin1StringView("/splashui/")))
        return QStringLiteral("a bot check");
    if (path.startsWith(QLatin1StringView("/signin")) || host.startsWith(QLatin1StringView("signin.")))
        return QStringLiteral("a sign-in page");
    return QString();
}

ItemPageReading noItemPage(const QString &reason)
{
    ItemPageReading r;
    r.layout = ItemPageLayout::NoItemPage;
    r.result.status = ItemPageResult::Status::TmpUnavailable;
    r.result.error = reason;
    return r;
}

} // namespace

QString ItemPageLayoutName(ItemPageLayout layout)
{
    switch (layout) {
    case ItemPageLayout::Original:
        return QStringLiteral("2003");
    case ItemPageLayout::Listing2008:
        return QStringLiteral("2007-2008");
    case ItemPageLayout::Today:
        return QStringLiteral("today");
    case ItemPageLayout::NoItemPage:
        break;
    }
    return QStringLiteral("no item page");
}

QString NoItemPageReason(const QString &page, const QStringList &lines, const QUrl &address)
{
    QString reason = addressReason(address);
    if (!reason.isEmpty())
        return reason;
    // The page title is cut from the lines; bot checks often say it there alone.
    const PageMarkup markup(page);
    QStringList texts = lines;
    for (size_t k = 0; k < markup.tags().size(); ++k) {
        const PageMarkup::Tag &t = markup.tags()[k];
        if (!t.closing && t.name.compare(QLatin1StringView("title"), Qt::CaseInsensitive) == 0) {
            texts << markup.elementText(static_cast<qsizetype>(k));
            break;
        }
    }
    for (const QString &line : std::as_const(texts)) {
        for (const Sign &s : PageSigns) {
            if (line.contains(QLatin1StringView(s.text), Qt::CaseInsensitive))
                return QString::fromLatin1(s.reason);
        }
    }
    return QString();
}

namespace {

QString noItemPageText(int formatId, const char *english, const QString &number, const QString &reason,
                       const std::function<QString(int)> &text)
{
    const auto pack = [&](int id) { return text ? text(id) : QString(); };
    int reasonId = 0;
    if (reason == QLatin1StringView("a bot check"))
        reasonId = TextId::NoItemPageBotCheck;
    else if (reason == QLatin1StringView("a sign-in page"))
        reasonId = TextId::NoItemPageSignIn;
    else if (reason == QLatin1StringView("a page-not-found page"))
        reasonId = TextId::NoItemPageNotFound;
    QString what = reasonId ? pack(reasonId) : QString();
    if (what.isEmpty())
        what = reason;
    const QString format = pack(formatId);
    if (format.isEmpty())
        return QString::fromUtf8(english).arg(number, what);
    return FormatText(format, {number, what});
}

} // namespace

QString NoItemPageMessage(const QString &number, const QString &reason, const std::function<QString(int)> &text)
{
    return noItemPageText(TextId::NoItemPageAnswer,
                          "The site answered the request for item %1 with %2 instead of the item page. The run was "
                          "stopped.",
                          number, reason, text);
}

QString NoItemPageSaveMessage(const QString &number, const QString &reason, const std::function<QString(int)> &text)
{
    return noItemPageText(TextId::NoItemPageNotSaved,
                          "The site answered the request for item %1 with %2 instead of the item page. Nothing was "
                          "stored.",
                          number, reason, text);
}

namespace {

using PageText = std::function<const QString &()>;

// Today's layout shows itself only through markup holding one of these texts (the canonical or
// og:url link, its title and price classes, a JSON-LD block); without them the tag list of the
// page is not needed. The case-blind texts are cut to letters no other character folds into.
constexpr const char *TodayTextsAnyCase[] = {"canon", "og:url", "ld+j"};
constexpr const char *TodayTexts[] = {"x-item-title__mainTitle", "x-price-primary"};

bool mayShowTodaySigns(QStringView page)
{
    for (const char *t : TodayTextsAnyCase) {
        if (page.contains(QLatin1StringView(t), Qt::CaseInsensitive))
            return true;
    }
    for (const char *t : TodayTexts) {
        if (page.contains(QLatin1StringView(t)))
            return true;
    }
    return false;
}

bool bytesAre(const char *d, qsizetype room, const char *t, bool anyCase)
{
    const qsizetype len = static_cast<qsizetype>(std::strlen(t));
    if (room < len)
        return false;
    for (qsizetype k = 0; k < len; ++k) {
        const char c = d[k];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        if ((anyCase ? lower : c) != t[k])
            return false;
    }
    return true;
}

bool todayTextAt(const char *d, qsizetype room)
{
    for (const char *t : TodayTextsAnyCase) {
        if (bytesAre(d, room, t, true))
            return true;
    }
    for (const char *t : TodayTexts) {
        if (bytesAre(d, room, t, false))
            return true;
    }
    return false;
}

// The same on the bytes of a Windows-1252 or UTF-8 page. Only where the first two bytes of one
// of the texts meet (letters folded) is the whole text compared; 16 places at a time.
bool mayShowTodaySigns(QByteArrayView body)
{
    const char *d = body.data();
    const qsizetype n = body.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i fold = _mm_set1_epi8(0x20);
    const auto pair = [](__m128i x, __m128i y, char first, char second) {
        return _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(first)), _mm_cmpeq_epi8(y, _mm_set1_epi8(second)));
    };
    for (; i + 17 <= n; i += 16) {
        const __m128i x = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i)), fold);
        const __m128i y = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i + 1)), fold);
        const __m128i hits = _mm_or_si128(_mm_or_si128(pair(x, y, 'c', 'a'), pair(x, y, 'o', 'g')),
                                          _mm_or_si128(pair(x, y, 'l', 'd'), pair(x, y, 'x', '-')));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (todayTextAt(d + i + bit, n - i - bit))
                return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i) {
        const char c = static_cast<char>(d[i] | 0x20);
        if ((c == 'c' || c == 'o' || c == 'l' || c == 'x') && todayTextAt(d + i, n - i))
            return true;
    }
    return false;
}

// The 2007-2008 and the original layout, which read the lines; the decoded page is asked for
// only where a reader needs it.
ItemPageReading readOlderLayouts(const QStringList &lines, const PageText &page)
{
    ItemPageReading r;
    if (ItemPage2008::HasSigns(lines)) {
        r.layout = ItemPageLayout::Listing2008;
        r.result = ItemPage2008::Read(page(), lines);
        return r;
    }
    // The original layout, by ParseItemPage's own steps on the lines made above.
    r.layout = ItemPageLayout::Original;
    switch (ClassifyItemPage(lines)) {
    case ItemPageKind::NoSuchItem:
        r.result.status = ItemPageResult::Status::InvalidItem;
        break;
    case ItemPageKind::Unavailable:
        r.result.status = ItemPageResult::Status::TmpUnavailable;
        break;
    case ItemPageKind::Unknown:
        r.result.status = ItemPageResult::Status::UnknownPage;
        break;
    case ItemPageKind::Auction:
    case ItemPageKind::FixedPrice:
        r.result = ReadItemFields(lines);
        break;
    }
    return r;
}

ItemPageReading finishReading(ItemPageReading r, const QStringList &lines, const PageText &page)
{
    if (r.layout == ItemPageLayout::Original && r.result.status == ItemPageResult::Status::UnknownPage
        && ItemPage2008::SaysItemRemoved(lines)) {
        r.layout = ItemPageLayout::Listing2008;
        r.result.status = ItemPageResult::Status::InvalidItem;
        return r;
    }
    if (r.result.status == ItemPageResult::Status::UnknownPage) {
        const QString why = NoItemPageReason(page(), lines);
        if (!why.isEmpty())
            return noItemPage(why);
    }
    if (r.result.isItem())
        r.result.item[ParsedItem::Number] = TrimmedItemNumber(r.result.item[ParsedItem::Number]);
    return r;
}

} // namespace

ItemPageReading ReadItemPageAnyLayout(const QString &page, const QUrl &address)
{
    const QString reason = addressReason(address);
    if (!reason.isEmpty())
        return noItemPage(reason);

    QString flat = page;
    QStringList lines;
    HtmlToLines(flat, lines);
    flat.clear();

    const PageText text = [&page]() -> const QString & { return page; };
    if (mayShowTodaySigns(page)) {
        const PageMarkup markup(page);
        if (ItemPageToday::HasSigns(markup)) {
            ItemPageReading r;
            r.layout = ItemPageLayout::Today;
            r.result = ItemPageToday::Read(page, markup, lines);
            return finishReading(std::move(r), lines, text);
        }
    }
    return finishReading(readOlderLayouts(lines, text), lines, text);
}

namespace {

// How many lines past the description heading a short reading takes: the original layout's
// labels read up to three lines below themselves, so a label just above the heading still finds
// its values (were they cut off, the parse error would have the page read again in full).
constexpr qsizetype LinesPastDescription = 4;

// The lines of a page of an older layout, read only a few lines past the first "Description"
// heading below the top three lines (where both older readers stop) when `lines` says so. True
// when the reading stopped there.
bool readLines(const QByteArray &body, const QByteArray &contentType, LinesToRead lines, QStringList *out)
{
    QByteArray cut = body; // the flattening cuts script and title blocks out in place
    out->clear();
    if (lines == LinesToRead::All) {
        HtmlBytesToLines(cut, contentType, [out](QStringView line) { out->append(line.toString()); });
        return false;
    }
    qsizetype heading = -1;
    return HtmlBytesToLinesUntil(cut, contentType, [out, &heading](QStringView line) {
        out->append(line.toString());
        const qsizetype at = out->size() - 1;
        if (heading < 0) {
            if (at >= 3 && line == QLatin1StringView("Description"))
                heading = at;
            return false;
        }
        return at - heading >= LinesPastDescription;
    });
}

// Whether a reading of the first lines of a page gives what the reading of all its lines gives.
// Both older readers decide the page's kind and read every field above the description, but the
// item number is searched on all lines, the 2007-2008 reader may take the value below it, and
// every other outcome (no item page, a parse error naming the line count) looks further: only a
// record whose number line stands above the last line read passes.
bool shortReadingHolds(const ItemPageReading &r, const QStringList &lines)
{
    if (!r.result.isItem())
        return false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).contains(QLatin1StringView("Item number:")))
            return true;
    }
    return false;
}

} // namespace

ItemPageReading ReadItemPageAnyLayoutBytes(const QByteArray &body, const QByteArray &contentType,
                                           const QUrl &address, LinesToRead linesToRead)
{
    // Pages of the older layouts are flattened straight from their bytes; the decoded page is
    // made only when a reader or the no-item-page check asks for it.
    qsizetype offset = 0;
    if (!addressReason(address).isEmpty() || PageEncodingOf(body, contentType, &offset) == PageEncoding::Other
        || mayShowTodaySigns(QByteArrayView(body)))
        return ReadItemPageAnyLayout(DecodePage(body, contentType), address);

    QString decoded;
    bool haveDecoded = false;
    const PageText text = [&]() -> const QString & {
        if (!haveDecoded) {
            decoded = DecodePage(body, contentType);
            haveDecoded = true;
        }
        return decoded;
    };
    // The description, most of a page, is read only when the record could depend on it.
    QStringList lines;
    if (readLines(body, contentType, linesToRead, &lines)) {
        ItemPageReading r = readOlderLayouts(lines, text);
        if (shortReadingHolds(r, lines))
            return finishReading(std::move(r), lines, text);
        readLines(body, contentType, LinesToRead::All, &lines);
    }
    return finishReading(readOlderLayouts(lines, text), lines, text);
}

} // namespace bidlark
