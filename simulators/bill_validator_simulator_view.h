#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <string>

namespace tolvan::simulators {

// Picture controls of the bill validator simulator window.
inline constexpr int kPictureBillEscrow = 1123;
inline constexpr int kPictureBillReturned = 1124;
inline constexpr int kPictureCashboxOut = 1126;
inline constexpr int kPictureValidatorFault = 1158;
inline constexpr std::array<int, 4> kBvAnimationPictures{1053, 1055, 1056, 1057};
inline constexpr int kBvPictureNoConnection = 1054;

struct BillSlotView {
    std::string type;
    std::string value;
};

// Everything the bill validator simulator window shows, as texts and flags.
struct BillValidatorSimulatorView : SimulatorView {
    std::string credit = "0.00";
    std::string country;
    std::string scaling;
    std::string decimals;
    std::string stackerCapacity;
    std::array<BillSlotView, 16> bills{};
    std::string billsInStacker;
    std::string billCounter = "0";
    bool stackerFull = false;
    std::string manufacturer;
    std::string serial;
    std::string model;
    std::string software;
    bool escrowAccept = true; // Yes checked: a bill in escrow is stacked
};

} // namespace tolvan::simulators
