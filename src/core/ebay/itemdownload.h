#pragma once

#include "core/ebay/itempageparser.h"
#include "core/ebay/webclient.h"

#include <functional>

namespace bidlark {

// Now in local time as a day number: what `insert_date` and `last_update` get.
double CurrentLocalDayNumber();

// A downloaded item page read by the reader of its layout (itempagelayouts.h), decoded by its
// declared charset.
ItemPageResult ReadItemPage(const FetchResult &download);

// Whether a record read from the page of item `requested` is that item. The statements write
// the row of the number the page names, so a page that names another number (the site answered
// with another item) or none that reads must not be written: it would change or add the wrong
// row and leave the asked-for one stale. Pages that are no record pass.
bool IsRequestedItem(const ItemPageResult &page, qint64 requested);

// "requested (shown)", for the messages about such pages.
QString OtherItemEntry(qint64 requested, const ItemPageResult &page);

// The message for one such page: WrongItemPage with the number asked for and the one shown.
QString OtherItemMessage(qint64 requested, const ItemPageResult &page, const std::function<QString(int)> &text);

} // namespace bidlark
