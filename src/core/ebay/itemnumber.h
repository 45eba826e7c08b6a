#pragma once

#include <QString>

namespace bidlark {

// The eBay item number an address names, 0 when it names none. Understands the old script
// addresses ("...ViewItem&item=2143", "...ViewItem&category=7&item=2143") and today's item
// addresses ("/itm/2143", "/itm/some-title-words/2143", with or without a query).
qint64 ItemNumberFromUrl(const QString &address);

} // namespace bidlark
