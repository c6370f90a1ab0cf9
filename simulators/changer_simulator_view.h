#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <string>
#include <vector>

namespace tolvan::simulators {

// Picture controls of the changer simulator window.
inline constexpr int kPictureEscrowLever = 1073;
inline constexpr int kPictureManualDispense = 1077;
inline constexpr int kPictureCoinAccepted = 1076;
inline constexpr int kPictureVend = 1080;
inline constexpr int kPictureCoinJam = 1151;
inline constexpr int kPictureTubeJam = 1152;
inline constexpr int kPictureTubeSensor = 1155;
inline constexpr std::array<int, 4> kAnimationPictures{1053, 1055, 1056, 1057};
inline constexpr int kPictureNoConnection = 1054;
// The maker's model pictures; RecogniseModel shows some and hides the rest.
inline constexpr std::array<int, 12> kModelPictures{1159, 1160, 1161, 1162, 1163, 1201,
                                                    1749, 1758, 2104, 2182, 2321, 2322};

struct TubeColumnView {
    std::string value;
    std::string counter;
    std::string number;
    std::string coin;
    bool full = false;
};

struct CashboxEntryView {
    std::string coin;
    std::string value;
};

// The tube level sensor area: rows Full, 75 %, 50 %, Empty; columns A, L/B, ML/C, MR/D, R/E, F.
struct SensorView {
    bool visible = false;
    bool sixColumns = false;
    std::array<std::array<bool, 6>, 4> lit{};
    std::string diagnostics;
};

// Everything the changer simulator window shows, as texts and flags.
struct ChangerSimulatorView : SimulatorView {
    std::string credit = "0.00";
    std::array<TubeColumnView, 8> tubes{};
    std::string manufacturer;
    std::string serial;
    std::string model;
    std::string software;
    std::array<std::string, 3> prices{};
    std::string country;
    std::string level;
    std::string scaling;
    std::string decimals;
    std::array<CashboxEntryView, 16> cashbox{};
    bool cashboxSecondRow = false;
    SensorView sensors;
    bool productionVisible = false;
    int goodsOutWrites = 0;
    int customerWrites = 0;
    int changerModelCode = 0;
    bool sensorEquipped = false;
    std::vector<int> usedCoinTypes; // for the dispense dialog
};

} // namespace tolvan::simulators
