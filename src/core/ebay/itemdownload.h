#pragma once

#include "core/ebay/itempageparser.h"
#include "core/ebay/webclient.h"

namespace bidlark {

// Now in local time as a day number: what `insert_date` and `last_update` get.
double CurrentLocalDayNumber();

// A downloaded item page read by the item page parser, decoded by its declared charset.
ItemPageResult ReadItemPage(const FetchResult &download);

} // namespace bidlark
