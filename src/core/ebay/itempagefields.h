#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace bidlark {

// Small readers of single values shared by the item page readers of the later layouts.

// True when `line` is the label: exactly the label, or the label followed by white space and
// its value in the same text run. `value` gets that inline value, else the next line (empty
// when the label is the last line).
bool LabelValue(const QStringList &lines, qsizetype i, QLatin1StringView label, QString *value);

// The first amount of a price text and its currency: "US $1,234.56" gives "US $" and
// "1234.56"; "EUR 164,00" gives "EUR" and "164.00"; "164,00 EUR" gives "EUR" and "164.00";
// "US $10.00 to US $20.00" gives the first. False when the text has no digit.
bool SplitAmount(QStringView text, QString *currency, QString *price);

// Quantities in a text: "3 available", "More than 10 available" (10), "Last One" (1 available),
// "5 sold". Each found value is set; the others are left as they are.
void ReadQuantities(QStringView text, QString *available, QString *sold);

// "Berlin, Germany" gives the country "Germany" and the region "Berlin" (the last part after a
// comma is the country); a text without a comma is the country alone.
void SplitLocation(QStringView text, QString *country, QString *region);

// White space of any kind (also no-break spaces) cut from both ends.
QString TrimAll(QStringView text);

// An item number as the record carries it: white space cut from both ends.
QString TrimmedItemNumber(QStringView text);

// The number of a "12 bids" text (also "[12 bids]", "1 bid"); empty when the text is no bid count.
QString BidCount(QStringView text);

// "Mar 01, 2025 10:00:00 PST" or "01 Mar, 2025 ..." in the short form the date reader takes
// ("Mar-01-25 10:00:00 PST"); other texts unchanged.
QString ShortEbayDateText(QStringView text);

} // namespace bidlark
