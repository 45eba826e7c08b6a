#include "core/ebay/itempagelayouts.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/ebay/htmltext.h"
#include "core/ebay/itempage2008.h"
#include "core/ebay/itempagefields.h"
#include "core/ebay/itempagemarkup.h"
#include "core/ebay/itempagetoday.h"
#include "core/ebay/pagedecoding.h"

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

ItemPageReading ReadItemPageAnyLayout(const QString &page, const QUrl &address)
{
    const QString reason = addressReason(address);
    if (!reason.isEmpty())
        return noItemPage(reason);

    QString flat = page;
    QStringList lines;
    HtmlToLines(flat, lines);

    ItemPageReading r;
    const PageMarkup markup(page);
    if (ItemPageToday::HasSigns(markup)) {
        r.layout = ItemPageLayout::Today;
        r.result = ItemPageToday::Read(page, markup, lines);
    } else if (ItemPage2008::HasSigns(lines)) {
        r.layout = ItemPageLayout::Listing2008;
        r.result = ItemPage2008::Read(page, lines);
    } else {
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
    }
    if (r.layout == ItemPageLayout::Original && r.result.status == ItemPageResult::Status::UnknownPage
        && ItemPage2008::SaysItemRemoved(lines)) {
        r.layout = ItemPageLayout::Listing2008;
        r.result.status = ItemPageResult::Status::InvalidItem;
        return r;
    }
    if (r.result.status == ItemPageResult::Status::UnknownPage) {
        const QString why = NoItemPageReason(page, lines);
        if (!why.isEmpty())
            return noItemPage(why);
    }
    if (r.result.isItem())
        r.result.item[ParsedItem::Number] = TrimmedItemNumber(r.result.item[ParsedItem::Number]);
    return r;
}

ItemPageReading ReadItemPageAnyLayoutBytes(const QByteArray &body, const QByteArray &contentType, const QUrl &address)
{
    return ReadItemPageAnyLayout(DecodePage(body, contentType), address);
}

} // namespace bidlark
