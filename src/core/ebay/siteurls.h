#pragma once

#include <QString>

namespace bidlark {

class Database;

// The address prefixes the program builds item and seller addresses from. The browser shows
// items and sellers on the user's own site; every download goes to the US site, whose English
// pages the item page parser reads.
struct SiteUrls
{
    QString itemViewPrefix;     // + item number: the item on the user's site
    QString sellerPagePrefix;   // + member name: the seller's other items on the user's site
    QString itemDownloadPrefix; // + item number: the page every download reads (US site)
};

// Picks the prefixes of the `ebayurls` row whose home address is homeUrl; a home address
// without a row of its own gets the US row's prefixes for viewing as well. Without a US row
// the prefixes that row would give stay empty.
SiteUrls SelectSiteUrls(Database &db, const QString &homeUrl);

// The address of an item page: prefix + number.
QString ItemAddress(const QString &prefix, const QString &number);

// The seller's list of other items. The member name is percent-encoded: names may hold
// characters ("&", "#", "+", blanks) that would otherwise change the address.
QString SellerItemsAddress(const QString &sellerPrefix, const QString &seller);

} // namespace bidlark
