/*
 * Glue between a finished download and the stored item. ReadItemPage hands the fetched bytes to
 * the layout readers. IsRequestedItem and the two message builders decide about, and report, a
 * page that shows another item than the one asked for.
 */
#include "core/ebay/itemdownload.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/ebay/ebaydatetime.h"
#include "core/ebay/itempagelayouts.h"

#include <QDateTime>

namespace bidlark {

double CurrentLocalDayNumber()
{
    const QDateTime now = QDateTime::currentDateTime();
    return DayNumberFromDateTime(now.date(), now.time());
}

ItemPageResult ReadItemPage(const FetchResult &download)
{
    return ReadItemPageAnyLayoutBytes(download.body, download.contentType, download.url).result;
}

bool IsRequestedItem(const ItemPageResult &page, qint64 requested)
{
    // Results that are no item record always pass; a record passes only for a positive request
    // equal to the number it read, so a request of 0 or less rejects every record.
    return !page.isItem() || (requested > 0 && page.item.itemNumber() == requested);
}

namespace {

QString shownNumber(const ItemPageResult &page)
{
    // A page whose number did not read is shown as "-" in both the entry and the message.
    const QString shown = page.item[ParsedItem::Number];
    return shown.isEmpty() ? QStringLiteral("-") : shown;
}

} // namespace

QString OtherItemEntry(qint64 requested, const ItemPageResult &page)
{
    return QStringLiteral("%1 (%2)").arg(requested).arg(shownNumber(page));
}

QString OtherItemMessage(qint64 requested, const ItemPageResult &page, const std::function<QString(int)> &text)
{
    // With no text callback, or an empty WrongItemPage text, the built-in English sentence is
    // used; the requested number fills the first argument and the shown one the second.
    const QString format = text ? text(TextId::WrongItemPage) : QString();
    if (format.isEmpty())
        return QStringLiteral("The page of item %1 shows item %2. It was not stored.").arg(requested).arg(shownNumber(page));
    return FormatText(format, {QString::number(requested), shownNumber(page)});
}

} // namespace bidlark
