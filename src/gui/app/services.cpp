/*
 * The pack's locale, or the C locale while no pack is loaded.
 */
#include "gui/app/services.h"

namespace bidlark::gui {

QLocale Services::locale() const
{
    return m_language ? m_language->locale() : QLocale::c();
}

} // namespace bidlark::gui
