/*
 * Maps image-list indexes and action names to icons loaded from the Qt resource folder :/icons/.
 * Both index functions check the range first. They return an empty QIcon for an index outside
 * their table, and the tree table does the same for a slot that has no name.
 */
#include "gui/app/imagelists.h"

#include <array>

namespace bidlark::gui {

QIcon actionIcon(const QString &name)
{
    // The name becomes a resource path: "save_item" gives ":/icons/save_item.png".
    return QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".png"));
}

QIcon ilTvIcon(int index)
{
    static const std::array<const char *, 19> names = {
        "tv_category", "tv_product", "tv_browser", "tv_data", "tv_auction", "tv_overview", nullptr,
        "tv_sort_asc", nullptr, "tv_sort_desc", "tv_buynow", "tv_power", nullptr, nullptr,
        "tv_alarm", "tv_noalarm", nullptr, nullptr, "tv_watch"};
    // A null slot, such as index 6 or 12, is handled the same way as an out-of-range index.
    if (index < 0 || index >= static_cast<int>(names.size()) || !names[index])
        return QIcon();
    return actionIcon(QString::fromLatin1(names[index]));
}

QIcon ilStatIcon(int index)
{
    static const std::array<const char *, 6> names = {"stat_month", "stat_weekday", "stat_years",
                                                      "stat_hour",  "stat_recent",  "stat_distribution"};
    if (index < 0 || index >= static_cast<int>(names.size()))
        return QIcon();
    return actionIcon(QString::fromLatin1(names[index]));
}

} // namespace bidlark::gui
