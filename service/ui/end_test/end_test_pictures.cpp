/*
 * Paints the result picture as a coloured disc with a white mark on top. Coordinates and pen width
 * are fractions of the requested size, so the drawing keeps its proportions at another size.
 */
#include "service/ui/end_test/end_test_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace tolvan::service::ui {

QPixmap EndTestPicturePixmap(EndTestPicture picture, int size) {
    QPixmap p(size, size);
    // A new QPixmap has undefined content; without the fill, the corners around the disc could
    // show garbage, and so could the whole picture for None.
    p.fill(Qt::transparent);
    if (picture == EndTestPicture::None) {
        return p;
    }
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Leaves a margin of 5 percent on each side: at size 72 the disc starts at 3.6 and is 64.8
    // wide.
    const QRectF disc(s * 0.05, s * 0.05, s * 0.9, s * 0.9);
    QColor fill(0xd9, 0xa4, 0x1e);
    if (picture == EndTestPicture::Passed) {
        fill = QColor(0x2e, 0x9e, 0x5b);
    } else if (picture == EndTestPicture::Failed) {
        fill = QColor(0xc8, 0x32, 0x32);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    QPen mark(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    switch (picture) {
    case EndTestPicture::Passed: {
        QPainterPath tick;
        tick.moveTo(s * 0.28, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.68);
        tick.lineTo(s * 0.73, s * 0.35);
        painter.drawPath(tick);
        break;
    }
    case EndTestPicture::Failed:
        painter.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        painter.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
        break;
    default: // running: the hands of a clock
        painter.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.24));
        painter.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.7, s * 0.6));
        break;
    }
    return p;
}

} // namespace tolvan::service::ui
