#include "host_artwork.h"

#include "hosts/irda_test_view.h"

#include <QPainter>
#include <QPainterPath>

namespace tolvan::hosts::ui {

QPixmap IrdaPicture(int id, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, size.width() - 4, size.height() - 4);
    const qreal w = r.width();
    const qreal h = r.height();
    // The module: a dark body with its infrared window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 70, 80));
    p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.25, w * 0.45, h * 0.5), 6, 6);
    p.setBrush(QColor(150, 20, 40));
    p.drawEllipse(QRectF(r.left() + w * 0.3, r.top() + h * 0.4, w * 0.12, h * 0.2));
    if (id == kIrdaPictureIdle) {
        p.setPen(QPen(QColor(200, 160, 40), 3, Qt::DotLine));
        for (int i = 1; i <= 3; ++i) {
            p.drawArc(QRectF(r.left() + w * 0.3 - i * w * 0.08, r.top() + h * 0.5 - i * h * 0.1,
                             i * w * 0.16 + w * 0.12, i * h * 0.2),
                      -60 * 16, 120 * 16);
        }
        return pixmap;
    }
    const QRectF mark(r.left() + w * 0.55, r.top() + h * 0.2, w * 0.42, h * 0.6);
    if (id == kIrdaPictureSuccess) {
        p.setPen(QPen(QColor(40, 150, 70), w * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(mark.left(), mark.center().y());
        tick.lineTo(mark.left() + mark.width() * 0.4, mark.bottom());
        tick.lineTo(mark.right(), mark.top());
        p.drawPath(tick);
    } else {
        p.setPen(QPen(QColor(200, 40, 40), w * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(mark.topLeft(), mark.bottomRight());
        p.drawLine(mark.bottomLeft(), mark.topRight());
    }
    return pixmap;
}

} // namespace tolvan::hosts::ui
