#pragma once

#include <QList>
#include <QString>

#include <functional>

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

// One row of `ebayurls`: a site, its home address and the prefixes of its item and seller
// pages. The item prefix may be of the old script form ("...ViewItem&item=") or today's
// ("https://<site>/itm/"); downloads follow the site's redirects between the two.
struct SiteRow
{
    QString country;
    QString shortCountry;
    QString homeUrl;
    QString itemUrl;
    QString sellerUrl;
};

// Every row, in the table's order. False (its error in *error) when the query fails.
bool ListSiteRows(Database &db, QList<SiteRow> *rows, QString *error = nullptr);

// Whether `address` may be a site address: http or https with a host. The item and seller
// prefixes end in the key the number or the name follows, so they are checked as given.
bool IsSiteAddress(const QString &address);

// Changes the row of `country`: its item prefix, and the home address and seller prefix when
// they are not empty. False with the reason in *error: no such row, an address that is not
// http(s), or SQLite's refusal.
bool SetSiteRow(Database &db, const QString &country, const QString &itemUrl, const QString &homeUrl,
                const QString &sellerUrl, QString *error);

// The addresses of a site row the user may change.
enum class SiteField { Home, Item, Seller };

// What is wrong with an edited list of site rows: the first changed address that is empty, no
// http(s) address, or (a home address) already another row's home address. row is -1 when
// every change may be stored.
struct SiteRowCheck
{
    enum class Problem { None, Empty, NotAnAddress, HomeTaken };
    int row = -1;
    SiteField field = SiteField::Item;
    Problem problem = Problem::None;
    int otherRow = -1; // HomeTaken: the row that has the home address
    bool ok() const { return problem == Problem::None; }
};

// Checks `after` against `before` (the rows as read, same order and countries). Addresses the
// user left as they were are not checked: a row is refused only for what was typed.
SiteRowCheck CheckSiteRows(const QList<SiteRow> &before, const QList<SiteRow> &after);

// The message for a failed check, in the pack's language (English when it has no text).
QString SiteRowCheckMessage(const QList<SiteRow> &after, const SiteRowCheck &check,
                            const std::function<QString(int)> &text);

// Writes the changed rows in one transaction, each row found by its values as read, so that
// nothing else changes. Refuses (with the check's message in *error) what CheckSiteRows refuses;
// on SQLite's refusal nothing is written and *error holds its text.
bool StoreSiteRows(Database &db, const QList<SiteRow> &before, const QList<SiteRow> &after, QString *error,
                   const std::function<QString(int)> &text = {});

// The address of an item page: prefix + number.
QString ItemAddress(const QString &prefix, const QString &number);

// The seller's list of other items. The member name is percent-encoded: names may hold
// characters ("&", "#", "+", blanks) that would otherwise change the address.
QString SellerItemsAddress(const QString &sellerPrefix, const QString &seller);

} // namespace bidlark
