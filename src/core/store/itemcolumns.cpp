/*
 * Keeps the item list's column table, one constant entry per tag, and looks an entry up by tag.
 * itemColumn indexes the array directly, so the entries' order is what links a tag to its caption,
 * alignment and sort kind. itemColumnDefaultCaption turns the looked-up caption into a QString.
 * Callers such as itemSortKind and itemColumnAlignment fall back to their own defaults on nullptr.
 */
#include "core/store/itemcolumns.h"

#include "core/app/textids.h"

#include <Qt>

namespace bidlark {

namespace {

constexpr int Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int Centre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr int Base = TextId::ItemColumnBase;

// Entry i must be the column of tag i, because itemColumn returns &kColumns[tag] without checking
// the entry's own tag field.
constexpr ItemColumn kColumns[TagCount] = {
    {TagNumber, "Nummer", Base + TagNumber, Left, ItemSortKind::Number},
    {TagTitle, "Bezeichnung", Base + TagTitle, Left, ItemSortKind::Text},
    {TagRemaining, "Verbleibende Zeit", Base + TagRemaining, Centre, ItemSortKind::Text},
    {TagPrice, "Preis", Base + TagPrice, Right, ItemSortKind::Real},
    {TagStartPrice, "Startpreis", Base + TagStartPrice, Right, ItemSortKind::Real},
    {TagCurrency, "Währung", Base + TagCurrency, Left, ItemSortKind::Text},
    {TagProduct, "Produkt", Base + TagProduct, Left, ItemSortKind::Text},
    {TagStartQuantity, "Start Menge", Base + TagStartQuantity, Right, ItemSortKind::Integer},
    {TagQuantity, "Menge", Base + TagQuantity, Right, ItemSortKind::Integer},
    {TagBids, "Anz. gebote", Base + TagBids, Right, ItemSortKind::Integer},
    {TagEnded, "Beendet", Base + TagEnded, Centre, ItemSortKind::Text},
    {TagPurchase, "Kaufart", Base + TagPurchase, Centre, ItemSortKind::Text},
    {TagBegin, "Beginn", Base + TagBegin, Left, ItemSortKind::DateTime},
    {TagEnd, "Ende", Base + TagEnd, Left, ItemSortKind::DateTime},
    {TagInsertDate, "Insert Date", Base + TagInsertDate, Left, ItemSortKind::DateTime},
    {TagLastUpdate, "Last Update", Base + TagLastUpdate, Left, ItemSortKind::DateTime},
    {TagSeller, "Seller", Base + TagSeller, Left, ItemSortKind::Text},
    {TagReserve, "Reserve Price", Base + TagReserve, Centre, ItemSortKind::Text},
    {TagCountry, "Country", Base + TagCountry, Left, ItemSortKind::Text},
    {TagRegion, "Region", Base + TagRegion, Left, ItemSortKind::Text},
};

} // namespace

const ItemColumn *itemColumn(int tag)
{
    // Negative tags and tags at or past TagCount give nullptr. For example, tag 3 gives the
    // "Preis" entry, which is right-aligned and sorted as Real.
    return (tag >= 0 && tag < TagCount) ? &kColumns[tag] : nullptr;
}

QString itemColumnDefaultCaption(int tag)
{
    const ItemColumn *c = itemColumn(tag);
    // The captions are UTF-8 literals such as "Währung", so fromUtf8 keeps their non-ASCII
    // letters. An unknown tag gives a null QString.
    return c ? QString::fromUtf8(c->defaultCaption) : QString();
}

} // namespace bidlark
