#pragma once

#include <QPixmap>
#include <QSize>

namespace tolvan::simulators::ui {

// The simulators' pictures, drawn in the program's flat style (teal, gold, pale green) at the size
// asked for, so they stay sharp at any dialog scale. id is the picture's control id; 0 draws the
// vending machine, 1 the changer, 2 the bill validator.
[[nodiscard]] QPixmap SimulatorPicture(int id, QSize size);

inline constexpr int kVmcPicture = 0;
inline constexpr int kChangerPicture = 1;
inline constexpr int kBillValidatorPicture = 2;

} // namespace tolvan::simulators::ui
