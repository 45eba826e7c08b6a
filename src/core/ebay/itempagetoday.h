#pragma once

#include "core/ebay/itempageparser.h"

#include <QString>
#include <QStringList>

namespace bidlark {

class PageMarkup;

// Today's item pages (addresses "/itm/<number>"). They carry their key facts twice: as
// schema.org data (a JSON-LD Product with its Offer, or microdata) and as visible text in
// elements with stable class names. Where both give a value the visible one wins: a foreign
// seller's page shows its own currency while the data may carry a conversion.
//   number     the digits at the end of the canonical address (<link rel=canonical>), else
//              og:url, the offer's url, the "eBay item number:" row
//   title      h1.x-item-title__mainTitle (a <wbr> splits no word), else the data's name
//   price      div.x-price-primary, else offers.price and offers.priceCurrency
//   quantity   #qtyAvailability or .d-quantity__availability: "N available", "More than N
//              available", "Last One", "N sold"
//   bids       a "N bids" text; a bid count or a bid label makes the listing an auction,
//              otherwise it is a fixed-price offer
//   end        the inline data's "endDate" (ISO), else an "Ended:"/"Ends:" date; "startDate"
//              likewise. A fixed-price page often states neither: the fields keep no date.
//   ended      a status banner ("This listing has ended", "This listing was ended", "Bidding
//              has ended"), or availability SoldOut/Discontinued (InStock is no sign either way)
//   seller     the member id ("sellerUserName" in the inline data, or a "/usr/<id>" link),
//              else the store name in the seller card x-sellercard-atf
//   location   "Located in:" ("Region, Country")
//   reserve    a "Reserve not met" text
// The visible texts are read above the first heading below the item's block ("About this
// item", "Item specifics", "Description", the carousels of similar items).
// Today's pages have no sign that an item does not exist: a page of today's site that is no
// item page is recognised by the dispatcher (see itempagelayouts.h).
namespace ItemPageToday {

// Whether the markup shows the layout: a canonical or og:url address "/itm/<number>", the
// classes x-item-title__mainTitle or x-price-primary, or a JSON-LD Product.
bool HasSigns(const PageMarkup &markup);

// The record; UnknownPage when the page gives neither an item number nor a price.
ItemPageResult Read(const QString &page, const PageMarkup &markup, const QStringList &lines);

// The item number at the end of an item address ("/itm/<digits>", also "/itm/<title>/<digits>"),
// empty when the address has none.
QString NumberFromItemAddress(QStringView address);

} // namespace ItemPageToday

} // namespace bidlark
