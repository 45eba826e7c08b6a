#pragma once

#include <QIcon>
#include <QString>

namespace bidlark::gui {

// The program's images. The index roles of the two image lists are fixed:
// ilTv  0 category, 1 product, 2 browser page, 3 items page, 4 auction, 5 overview page,
//       7 sorted ascending, 9 sorted descending, 10 buy-it-now, 11 power auction,
//       14 alarm due, 15 no alarm, 18 watched item; other indexes have no image.
// ilStat, one per chart kind: 0 months, 1 weekdays, 2 years, 3 hours, 4 recent days, 5 price
// distribution.
QIcon ilTvIcon(int index);
QIcon ilStatIcon(int index);
// An action or button image by name ("save_item", "nav_prev", ...), from resources/icons.
QIcon actionIcon(const QString &name);

} // namespace bidlark::gui
