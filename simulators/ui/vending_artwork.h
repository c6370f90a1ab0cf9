#pragma once

#include <QPixmap>
#include <QSize>

namespace tolvan::simulators::ui {

// The vending machine window's pictures by control id: the devices, coin, lever, change, bill,
// the three products in the tray and the price labels (English 1013, 1016, 1017; German 1591,
// 1592, 1593), in the simulators' flat style.
[[nodiscard]] QPixmap VendingPicture(int id, QSize size);

} // namespace tolvan::simulators::ui
