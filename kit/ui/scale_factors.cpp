/*
 * Works out how far a laid-out dialog has grown or shrunk from its design, then applies those
 * factors to rectangles and pixmaps.
 */
#include "kit/ui/scale_factors.h"

#include <cmath>

#include <QWidget>

namespace tolvan::app::ui {
namespace {
int Scaled(int value, double factor) {
    // Rounds to the nearest pixel, where a bare cast would cut 10.8 to 10.
    return static_cast<int>(std::lround(value * factor));
}
} // namespace

ScaleFactors ScaleFromControls(const QWidget& first, const QWidget& second, double designDx,
                               double designDy) {
    // Both points are taken relative to the window because the controls may have different
    // parents.
    const QPoint a = first.mapTo(first.window(), QPoint(0, 0));
    const QPoint b = second.mapTo(second.window(), QPoint(0, 0));
    ScaleFactors scale;
    // A zero design distance or controls on top of each other keep the design size.
    if (designDx > 0 && b.x() != a.x()) {
        // With 306 by design and 459 now, the factor is 1.5; abs makes the controls' order
        // irrelevant.
        scale.x = std::abs(b.x() - a.x()) / designDx;
    }
    if (designDy > 0 && b.y() != a.y()) {
        scale.y = std::abs(b.y() - a.y()) / designDy;
    }
    return scale;
}

QRect ScaledRect(const QRect& design, const ScaleFactors& scale) {
    return {Scaled(design.x(), scale.x), Scaled(design.y(), scale.y), Scaled(design.width(), scale.x),
            Scaled(design.height(), scale.y)};
}

void PlaceScaled(QWidget& control, const QRect& design, const ScaleFactors& scale) {
    control.setGeometry(ScaledRect(design, scale));
}

QPixmap ScaledPixmap(const QPixmap& design, const ScaleFactors& scale) {
    if (design.isNull()) {
        return design;
    }
    // A small factor could round a side to 0, which would give a null pixmap.
    return design.scaled(std::max(1, Scaled(design.width(), scale.x)),
                         std::max(1, Scaled(design.height(), scale.y)), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

} // namespace tolvan::app::ui
