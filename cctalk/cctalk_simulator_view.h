#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <string>

namespace tolvan::simulators {

inline constexpr std::array<int, 4> kCcTalkAnimationPictures{1053, 1055, 1056, 1057};
inline constexpr int kCcTalkPictureFault = 1054;

// The identification fields, in the order the window lists them.
enum class CcTalkField {
    Company,
    EquipmentId,
    BuildCode,
    ProductCode,
    Software,
    SerialNumber,
    PollingPriority,
    Database
};
inline constexpr std::array<int, 8> kCcTalkFieldIds{1781, 1792, 2023, 1782, 1783, 1283, 2024, 1794};

// One coin of the coin table.
struct CcTalkCoinView {
    std::string id;                   // six characters of header 184
    std::string inhibit;              // "enabled", "disabled" or "Master dis."
    std::array<std::string, 4> paths; // one or four sorter paths
};

struct CcTalkSimulatorView : SimulatorView {
    std::string title;
    std::string exitText;
    std::array<std::string, 8> identification;
    std::array<CcTalkCoinView, 16> coins;
    int pathsPerCoin = 1;
    std::array<bool, 8> overrideTicked{}; // the "Ov" boxes, paths 1 to 8
    int defaultPath = 0;                  // the "Df" radio button, 0 for none
    bool serviceControls = false;         // program level above 1
    std::array<int, 3> coinCounters{};    // coins 4, 5 and 6 accepted
    int credited = 0;                     // coins credited since the window opened
    int lostEvents = 0;                   // events the counter showed that the buffer no longer held
};

} // namespace tolvan::simulators
