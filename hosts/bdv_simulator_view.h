#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <string>

namespace tolvan::hosts {

// Picture controls of the BDV/Simplex V simulator window.
inline constexpr std::array<int, 4> kBdvAnimationPictures{1056, 1055, 1053, 1057};
inline constexpr int kBdvPictureNoConnection = 1054;
inline constexpr int kBdvPictureVend = 1080;

// Everything the BDV/Simplex V simulator window shows; commandLog is the vending machine's list
// (1071), answerLog the changer's (1072).
struct BdvSimulatorView : simulators::SimulatorView {
    int interface = 0; // the SimplexV setting: 0 BDV, 1 Simplex V
    std::string credit = "0";
    std::string baseValue = "0";
    std::string decimalPosition = "0";
    bool tubeEmpty = false;
    std::array<std::string, 8> totals{"0", "0", "0", "0", "0", "0", "0", "0"}; // 2173, 2175..2180, 2183
    std::string balance = "0";
    std::string priceRequests = "0";
};

} // namespace tolvan::hosts
