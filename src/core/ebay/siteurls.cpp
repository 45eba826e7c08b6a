#include "core/ebay/siteurls.h"

#include "core/store/database.h"

#include <QUrl>

namespace bidlark {

SiteUrls SelectSiteUrls(Database &db, const QString &homeUrl)
{
    SiteUrls urls;
    bool ownRow = false;
    SqlTable own;
    if (db.getTable(QStringLiteral("select itemurl, sellerurl from ebayurls where ebayurl = '") % SqlQuote(homeUrl)
                        % QStringLiteral("'"),
                    &own)
        && own.rowCount() > 0) {
        urls.itemViewPrefix = own.value(0, 0);
        urls.sellerPagePrefix = own.value(0, 1);
        ownRow = true;
    }
    SqlTable us;
    if (db.getTable(QStringLiteral("select itemurl, sellerurl from ebayurls where country = 'USA'"), &us)
        && us.rowCount() > 0) {
        urls.itemDownloadPrefix = us.value(0, 0);
        if (!ownRow) {
            urls.itemViewPrefix = us.value(0, 0);
            urls.sellerPagePrefix = us.value(0, 1);
        }
    }
    return urls;
}

QString ItemAddress(const QString &prefix, const QString &number)
{
    return prefix + number;
}

QString SellerItemsAddress(const QString &sellerPrefix, const QString &seller)
{
    return sellerPrefix % QString::fromLatin1(QUrl::toPercentEncoding(seller))
           % QStringLiteral("&include=0&since=-1&sort=3&rows=25");
}

} // namespace bidlark
