#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <string>

namespace tolvan::simulators {

// Picture controls of the cashless simulator window.
inline constexpr std::array<int, 4> kCashlessAnimationPictures{1053, 1055, 1056, 1057};
inline constexpr int kCashlessNoConnection = 1054;
inline constexpr int kCashlessVendPicture = 1080;

// The colour of the age check's line.
enum class AgeColour { None, Green, Red };

// Everything the cashless simulator window shows, as texts and flags.
struct CashlessSimulatorView : SimulatorView {
    std::string credit = "0.00";
    std::array<std::string, 3> prices{};
    // Manufacturer, serial number, model, software version.
    std::array<std::string, 4> identification{"No data", "No data", "No data", "No data"};
    // Reader level, country, scale factor, decimal places, maximum response time, options.
    std::array<std::string, 6> configuration{"No data", "No data", "No data",
                                             "No data", "No data", "No data"};
    std::string display;
    std::string readerState = "Unknown";
    int readerLevel = 0;
    bool testButtonsVisible = false;
    bool ageListVisible = false;
    std::string ageLine; // empty: the list is empty
    AgeColour ageColour = AgeColour::None;
    bool ageNotConfirmed = false; // the price buttons refuse
};

} // namespace tolvan::simulators
