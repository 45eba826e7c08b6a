#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace bidlark::gui {

// The hourglass for as long as the scope lives, whatever way it is left (an early return or an
// error path never leaves the cursor behind).
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};

} // namespace bidlark::gui
