/*
 * Maps the stored filter settings to and from ItemFilter and turns an active filter into extra
 * conditions on the item table. fromSettings and toSettings copy field for field. FilterCondition
 * builds the where fragment, quoting country and region with SqlQuote and passing price bounds
 * through sqlPriceBound, so only numbers are inlined unquoted. FilterChoices lists the distinct
 * stored values that the filter dialog offers.
 */
#include "core/analysis/itemfilter.h"

#include "core/app/settings.h"
#include "core/app/userinterface.h"
#include "core/store/database.h"

#include <QLocale>

#include <cmath>

namespace bidlark {

ItemFilter ItemFilter::fromSettings(const Settings &s)
{
    ItemFilter f;
    f.active = s.fAktiv;
    f.typeAll = s.fAllet;
    f.typeAuctions = s.fAuktion;
    f.typePower = s.fPower;
    f.typeBuyItNow = s.fSofort;
    f.statusAll = s.fAlles;
    f.statusOpen = s.fOffen;
    f.statusEnded = s.fBeendet;
    f.statusSold = s.fVerkauft;
    f.statusNotSold = s.fNichtVerkauft;
    f.country = s.fCountry;
    f.region = s.fRegion;
    f.priceFrom = s.fVonPreis;
    f.priceTo = s.fBisPreis;
    return f;
}

void ItemFilter::toSettings(Settings &s) const
{
    s.fAktiv = active;
    s.fAllet = typeAll;
    s.fAuktion = typeAuctions;
    s.fPower = typePower;
    s.fSofort = typeBuyItNow;
    s.fAlles = statusAll;
    s.fOffen = statusOpen;
    s.fBeendet = statusEnded;
    s.fVerkauft = statusSold;
    s.fNichtVerkauft = statusNotSold;
    s.fCountry = country;
    s.fRegion = region;
    s.fVonPreis = priceFrom;
    s.fBisPreis = priceTo;
}

// Parses with the C locale first, so "12.5" reads the same everywhere. On failure, a single comma
// with no point becomes a point, so "12,50" gives 12.5, while "1.234,5" still fails and yields no
// bound.
QString ItemFilter::sqlPriceBound(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QString();
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        // "12,50" as typed in a locale with a decimal comma
        QString swapped = t;
        if (swapped.count(QLatin1Char(',')) == 1 && !swapped.contains(QLatin1Char('.')))
            swapped.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(swapped, &ok);
    }
    // The bound goes into the statement unquoted: only a plain number may get there.
    if (!ok || !std::isfinite(v))
        return QString();
    // Up to 15 significant digits keeps a typed price as entered, and the result never carries a
    // locale comma; for example, 12.5 gives "12.5".
    return QString::number(v, 'g', 15);
}

QString ItemFilter::FilterCondition(bool withStatus) const
{
    // An inactive filter adds nothing, whatever the other flags say.
    if (!active)
        return QString();
    QString sql;

    // Only the first set type flag counts. typeAll is not read here, and with none of the three
    // set no type condition is added.
    if (typeAuctions)
        sql += QStringLiteral(" and auktion_type = 0");
    else if (typePower)
        sql += QStringLiteral(" and auktion_type = 1");
    else if (typeBuyItNow)
        sql += QStringLiteral(" and auktion_type = 2");

    if (withStatus) {
        // Sold and not sold restrict to types 0 and 1 and tell them apart by anz_gebote. They
        // combine with a type condition above, for example power and sold.
        if (statusOpen)
            sql += QStringLiteral(" and beendet = 'N'");
        else if (statusEnded)
            sql += QStringLiteral(" and beendet = 'Y'");
        else if (statusSold)
            sql += QStringLiteral(" and auktion_type in(0,1) and beendet = 'Y' and anz_gebote > 0");
        else if (statusNotSold)
            sql += QStringLiteral(" and auktion_type in(0,1) and beendet = 'Y' and anz_gebote = 0");
    }

    if (!country.isEmpty())
        sql += QStringLiteral(" and reserved_01 = '") + SqlQuote(country) + QLatin1Char('\'');
    if (!region.isEmpty())
        sql += QStringLiteral(" and region = '") + SqlQuote(region) + QLatin1Char('\'');

    const QString from = sqlPriceBound(priceFrom);
    const QString to = sqlPriceBound(priceTo);
    // Two bounds give a between range, and a single bound gives >= or <=. A bound that does not
    // parse is dropped rather than read as 0.
    if (!from.isEmpty() && !to.isEmpty())
        sql += QStringLiteral(" and preis between ") + from + QStringLiteral(" and ") + to;
    else if (!from.isEmpty())
        sql += QStringLiteral(" and preis >= ") + from;
    else if (!to.isEmpty())
        sql += QStringLiteral(" and preis <= ") + to;
    return sql;
}

QStringList FilterChoices(Database &db, UserInterface *ui, bool regions)
{
    // Empty and NULL values are excluded, and distinct with order by gives each value once in the
    // database's sort order.
    const QString sql = regions
        ? QStringLiteral("select distinct region from item where region <> '' and region is not null order by region")
        : QStringLiteral("select distinct reserved_01 from item where reserved_01 <> '' and reserved_01 is not null "
                         "order by reserved_01");
    QStringList out;
    // Each row's first column is appended. On failure the error is shown only when ui is given,
    // and out keeps whatever was appended.
    if (!db.exec(sql, [&out](const SqlRow &row) {
            out << row.text(0);
            return false;
        })
        && ui)
        ui->showPlainMessage(db.lastError());
    return out;
}

} // namespace bidlark
