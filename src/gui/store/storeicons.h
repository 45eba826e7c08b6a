#pragma once

#include <QIcon>

namespace bidlark::gui {

// The pictures of the tree and the item list by their old image index: 0 category, 1 product,
// 4 auction, 7 / 9 sort arrows, 10 fixed price, 11 auction of several pieces, 14 alarm due,
// 15 no alarm due, 18 watched items. Drawn once, then cached.
QIcon storeImage(int index);

} // namespace bidlark::gui
