#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <string>

namespace tolvan::simulators {

// Picture control ids of the vending machine.
inline constexpr int kVendChangerPicture = 1156;
inline constexpr int kVendValidatorPicture = 1135;
inline constexpr int kVendReaderPicture = 1134;
inline constexpr int kVendCardPicture = 2352;
inline constexpr int kVendCoinPicture = 1157;
inline constexpr int kVendLeverPicture = 104;
inline constexpr int kVendChangePicture = 1142;
inline constexpr int kVendBillPicture = 1145;
inline constexpr std::array kVendProductPictures{1140, 1143, 1144};

// What the vending machine window shows: the pictures of the kit's view, the display and prices.
struct VendingMachineView : SimulatorView {
    std::string display;      // 40 characters of code page 1252; empty before the first tick
    int panelGeneration = 0;  // a new display panel is drawn when it changes
    bool darkDisplay = false; // green dots on black
    bool german = false;
    std::array<std::string, 3> prices;
    int linkState = 0;
    double credit = 0.0;
};

} // namespace tolvan::simulators
