#pragma once

#include <QString>

namespace bidlark::gui {

// A tip that shows the text exactly as it stands. Qt renders a tip as markup when it looks like
// markup; titles and addresses come from the site and must never be read that way.
QString plainToolTip(const QString &text);

} // namespace bidlark::gui
