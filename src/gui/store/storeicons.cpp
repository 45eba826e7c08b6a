/*
 * Draws the small 16×16 pictures of the tree and the item list with QPainter and returns them as
 * icons. storeImage looks an index up in a function-local static hash and calls draw only on a
 * miss, so each index is painted at most once per process. An index with no case in draw gets a
 * fully transparent pixmap, and that blank icon is cached like the others.
 */
#include "gui/store/storeicons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace bidlark::gui {

namespace {

// Paints one picture onto a fresh pixmap. Alike pictures share a case: 4 and 11 draw the same
// gavel, and 11 adds a second head.
QPixmap draw(int index)
{
    QPixmap pm(16, 16);
    // A new QPixmap's contents are undefined. Filling it first keeps the area around each shape
    // see-through, and this fill is all that an unknown index gets.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: // category: a folder
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    case 1: // product: a box
        p.setPen(QColor(30, 70, 140));
        p.setBrush(QColor(110, 160, 230));
        p.drawRect(2, 3, 12, 11);
        p.drawLine(2, 7, 14, 7);
        break;
    case 4:  // auction: a gavel head
    case 11: // several pieces: two of them
        p.setPen(QColor(90, 50, 20));
        p.setBrush(QColor(190, 120, 60));
        p.drawRoundedRect(2, 3, 8, 5, 1, 1);
        p.drawLine(6, 8, 12, 14);
        // Index 11 lays a second, lighter head over the first, up and to the right, so it reads as
        // two pieces.
        if (index == 11) {
            p.setBrush(QColor(230, 160, 90));
            p.drawRoundedRect(8, 1, 6, 4, 1, 1);
        }
        break;
    case 7: // ascending
    case 9: { // descending
        QPainterPath path;
        // The arrows are filled paths with no outline. 7 points up (apex at y 3, base at y 12),
        // and 9 points down (base at y 4, apex at y 13).
        if (index == 7) {
            path.moveTo(8, 3);
            path.lineTo(13, 12);
            path.lineTo(3, 12);
        } else {
            path.moveTo(3, 4);
            path.lineTo(13, 4);
            path.lineTo(8, 13);
        }
        path.closeSubpath();
        p.fillPath(path, QColor(80, 80, 80));
        break;
    }
    case 10: // fixed price: a green coin
        p.setPen(QColor(20, 110, 40));
        p.setBrush(QColor(90, 190, 100));
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(Qt::white);
        p.drawLine(8, 4, 8, 12);
        p.drawLine(5, 6, 11, 6);
        p.drawLine(5, 10, 11, 10);
        break;
    case 14: // alarm due: a red bell
    case 15: { // no alarm: a grey one
        // Both bells share one outline and differ only in colour. The pen is the darker shade of
        // the fill, which gives the bell an edge.
        const QColor c = index == 14 ? QColor(210, 40, 40) : QColor(150, 150, 150);
        p.setPen(c.darker());
        p.setBrush(c);
        QPainterPath bell;
        bell.moveTo(3, 12);
        // The two cubic halves meet at (8, 2), so the bell is symmetric about x 8. The ellipse
        // drawn below it is the clapper.
        bell.cubicTo(4, 10, 4, 3, 8, 2);
        bell.cubicTo(12, 3, 12, 10, 13, 12);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(6, 12, 4, 3);
        break;
    }
    case 18: // watched: an eye
        p.setPen(QColor(40, 40, 90));
        p.setBrush(Qt::white);
        p.drawEllipse(1, 4, 14, 8);
        p.setBrush(QColor(40, 80, 170));
        p.drawEllipse(5, 5, 6, 6);
        break;
    default:
        break;
    }
    return pm;
}

} // namespace

QIcon storeImage(int index)
{
    // Built on the first call and kept for the rest of the process.
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    // On a miss, insert returns an iterator to the new entry, so the single dereference below
    // serves both paths.
    if (it == cache.end())
        it = cache.insert(index, QIcon(draw(index)));
    return *it;
}

} // namespace bidlark::gui
