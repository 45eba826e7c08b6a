#pragma once

#include "core/ebay/itempageparser.h"

#include <QString>
#include <QStringList>

namespace bidlark {

// The item pages of the site's 2007-2008 layout. Labels stand above their values (or share a
// text run with them); the price block at the top, before "Listing and payment details", holds
// the price of the listing, and the details further down repeat the starting bid, which must
// not be taken for the price of an ended auction. The labels read:
//   price        "Starting bid:", "Current bid:", "Winning bid:" (an auction); "price:" after
//                the Buy It Now image, "Price:", "Buy It Now price:" (fixed price, unless the
//                block also has a bid)
//   times        "End time:" (running), "Ended:" (ended), "Time left:" (running; a date in
//                brackets after it is the end), "Starting time:" / "Start time:", "Duration:"
//   quantity     "N available", "More than N available", "Last One", "N sold"
//   bids         "History:" with "N bids", or a "N bids" line
//   seller       "Seller:" in the "Meet the seller" box
//   location     "Item location:" (value on the next line: "Region, Country")
//   flags        "Reserve not met", "Auction ended early with Buy It Now."
// Reading stops at the "Description" or "Item description" heading. The page says an item does
// not exist with an "Invalid Item" line or "This listing (N) has been removed, or this item is
// not available."
namespace ItemPage2008 {

// The signs of the layout among the lines above the description: "Meet the seller", "Listing
// and payment details", "Item location:", "Starting time:", "Buy It Now price:", a "price:" line.
bool HasSigns(const QStringList &lines);

// The layout's page for an item it does not know: a line "This listing (N) has been removed,
// or this item is not available." Such a page has none of the signs above.
bool SaysItemRemoved(const QStringList &lines);

// The record of a page of this layout (`page` is the decoded markup, `lines` its HtmlToLines
// lines); a marker when the page says the item does not exist or the site is unavailable, or
// when it has no price; a parse error when a date does not read.
ItemPageResult Read(const QString &page, const QStringList &lines);

} // namespace ItemPage2008

} // namespace bidlark
