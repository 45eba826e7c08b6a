#pragma once

#include "core/ebay/itempageparser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace bidlark {

// The site has served its item pages in several layouts over the years. The dispatcher picks
// the reader by clear signs of the layout on the page, in this order:
//   1. the address the page came from is a sign-in or bot-check page: no item page;
//   2. today's layout (itempagetoday.h): a canonical or og:url address "/itm/<number>", the
//      classes x-item-title__mainTitle or x-price-primary, or a JSON-LD Product;
//   3. the 2007-2008 layout (itempage2008.h): "Meet the seller", "Listing and payment
//      details", "Item location:", "Starting time:", "Buy It Now price:" or a "price:" line
//      above the description;
//   4. otherwise the original layout, read by ParseItemPage's own rules; a page of no known
//      kind there that says "This listing (N) has been removed, or this item is not available."
//      is the 2007-2008 layout's page for an item it does not know.
// A page that none of them reads as an item, and that is a bot check, a sign-in wall or a
// "page not found" of the site, is no item page: it reads as Tmp_Unavailable with the reason in
// `error`, so a run ends there as it does when the site is unavailable. Only a layout's own
// sign that the item does not exist gives Invalid_Item. Every layout's item number is trimmed.
enum class ItemPageLayout { Original, Listing2008, Today, NoItemPage };

struct ItemPageReading
{
    ItemPageLayout layout = ItemPageLayout::Original;
    ItemPageResult result;
};

// "2003", "2007-2008", "today", "no item page": how the CLI names the layout.
QString ItemPageLayoutName(ItemPageLayout layout);

// Why the page is no item page ("a bot check", "a sign-in page", "a page-not-found page");
// empty when it shows none of these signs.
QString NoItemPageReason(const QString &page, const QStringList &lines, const QUrl &address = QUrl());

// The message for a run that met such a page: NoItemPageAnswer with the item number and what
// the page is, in the pack's language (English when the pack has no text).
QString NoItemPageMessage(const QString &number, const QString &reason, const std::function<QString(int)> &text);
// The same for saving one item: NoItemPageNotSaved, nothing was stored.
QString NoItemPageSaveMessage(const QString &number, const QString &reason, const std::function<QString(int)> &text);

// Reads the decoded page with the reader of its layout. `address` is where the page came from
// after redirects (may be empty).
ItemPageReading ReadItemPageAnyLayout(const QString &page, const QUrl &address = QUrl());

// How much of a page of the older layouts is flattened: as far as the record needs (a few lines
// past the description heading, or all of it where the record could depend on more), or all of
// it. Both give the same reading; All is there to show that.
enum class LinesToRead { AsNeeded, All };

// ReadItemPageAnyLayout on downloaded bytes, decoded by their charset (DecodePage).
ItemPageReading ReadItemPageAnyLayoutBytes(const QByteArray &body,
                                           const QByteArray &contentType = QByteArray(),
                                           const QUrl &address = QUrl(),
                                           LinesToRead lines = LinesToRead::AsNeeded);

} // namespace bidlark
