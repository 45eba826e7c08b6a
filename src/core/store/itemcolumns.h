#pragma once

#include "core/store/itemlistquery.h"

#include <QString>

namespace bidlark {

// The item list's columns, once for every place that shows them (the list, its header, the
// row tips, the save dialog, the CLI's table): by tag, the caption the program shows when no
// language pack names it, the pack text that names it, the alignment and the sort kind.
struct ItemColumn
{
    int tag;
    const char *defaultCaption; // UTF-8, the German form default
    int captionId;              // language text
    int alignment;              // Qt::Alignment
    ItemSortKind sortKind;
};

// The column of a tag (0 = number, 1 to 19); nullptr for any other tag.
const ItemColumn *itemColumn(int tag);
// The default caption of a tag's column; empty for an unknown tag.
QString itemColumnDefaultCaption(int tag);

} // namespace bidlark
