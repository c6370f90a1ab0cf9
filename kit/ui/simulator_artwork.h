#pragma once

#include <QPixmap>
#include <QSize>

namespace tolvan::simulators::ui {

// The simulators' pictures, drawn in the program's flat style (teal, gold, pale green) at the size
// asked for, so they stay sharp at any dialog scale. id is the picture's control id; 0 draws the
// vending machine, 1 the changer, 2 the bill validator, 3 the card reader, 4 a card.
[[nodiscard]] QPixmap SimulatorPicture(int id, QSize size);

// The K7 simulator's own: its coin pictures (1073 accepted, 1076 sorted) and the validator (3);
// everything else as SimulatorPicture draws it.
[[nodiscard]] QPixmap K7SimulatorPicture(int id, QSize size);

inline constexpr int kVmcPicture = 0;
inline constexpr int kChangerPicture = 1;
inline constexpr int kBillValidatorPicture = 2;
inline constexpr int kCardReaderPicture = 3;
inline constexpr int kCardPicture = 4;
inline constexpr int kK7ValidatorPicture = 5;

} // namespace tolvan::simulators::ui
