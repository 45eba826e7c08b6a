#include "core/ebay/itemdownload.h"

#include "core/ebay/ebaydatetime.h"

#include <QDateTime>

namespace bidlark {

double CurrentLocalDayNumber()
{
    const QDateTime now = QDateTime::currentDateTime();
    return DayNumberFromDateTime(now.date(), now.time());
}

ItemPageResult ReadItemPage(const FetchResult &download)
{
    return ParseItemPageBytes(download.body, download.contentType);
}

} // namespace bidlark
