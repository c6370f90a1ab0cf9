#pragma once

#include <QPixmap>
#include <QRect>

class QWidget;

namespace tolvan::app::ui {

// The size of a dialog as laid out on this screen relative to its design size, for controls
// and bitmaps placed at run time at design coordinates.
struct ScaleFactors {
    double x = 1.0;
    double y = 1.0;
};

// From two laid-out reference controls and their design distance (for example the Wake-up and
// Exit buttons, 306 by 102 apart): the distance now divided by the design distance.
[[nodiscard]] ScaleFactors ScaleFromControls(const QWidget& first, const QWidget& second, double designDx,
                                             double designDy);

[[nodiscard]] QRect ScaledRect(const QRect& design, const ScaleFactors& scale);
// Places a control created at run time at its design rectangle times the scale factors.
void PlaceScaled(QWidget& control, const QRect& design, const ScaleFactors& scale);
[[nodiscard]] QPixmap ScaledPixmap(const QPixmap& design, const ScaleFactors& scale);

} // namespace tolvan::app::ui
