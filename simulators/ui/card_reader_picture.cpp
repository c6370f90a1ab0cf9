/*
 * Draws a card reader and a chip card as flat pictures on transparent pixmaps. Both start from the
 * same empty canvas and place their shapes mainly as fractions of the requested size, while pen
 * widths and corner radii are fixed in pixels. The calls keep no state between them.
 */
#include "simulators/ui/card_reader_picture.h"

#include <QPainter>

namespace tolvan::simulators::ui {
namespace {

const QColor kTeal(31, 95, 107);
const QColor kTealDark(20, 64, 72);
const QColor kGold(226, 168, 40);
const QColor kGrey(70, 76, 82);
const QColor kBill(170, 214, 160);

// A new QPixmap has undefined contents, so it must be filled before painting or the area around
// the shapes would show garbage.
QPixmap Blank(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap CardReaderPicture(QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    p.setPen(QPen(kTealDark, 2));
    p.setBrush(kGrey);
    // The 2 pixel inset keeps the outline from being cut off at the top and bottom.
    p.drawRoundedRect(QRectF(w * 0.2, 2, w * 0.6, h - 4), 6, 6);
    p.setBrush(kBill);
    p.drawRect(QRectF(w * 0.3, h * 0.14, w * 0.4, h * 0.22)); // the reader's display
    p.setPen(QPen(kGold, 3));
    p.drawLine(QPointF(w * 0.3, h * 0.6), QPointF(w * 0.7, h * 0.6)); // the card slot
    return pixmap;
}

QPixmap CardPicture(QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    p.setPen(QPen(kTealDark, 2));
    p.setBrush(kTeal);
    p.drawRoundedRect(QRectF(w * 0.1, h * 0.25, w * 0.8, h * 0.5), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(w * 0.2, h * 0.38, w * 0.16, h * 0.14), 2, 2); // the chip
    return pixmap;
}

} // namespace tolvan::simulators::ui
