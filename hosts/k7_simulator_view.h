#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <string>

namespace tolvan::simulators {

// Picture controls of the K7 simulator window.
inline constexpr std::array<int, 4> kK7AnimationPictures{1053, 1055, 1056, 1057};
inline constexpr int kK7PictureNoConnection = 1054;
inline constexpr int kK7PictureCoin = 1073;
inline constexpr int kK7PictureSorting = 1076;

// The sorting paths of one coin type, from the high bit of its nibble down: L, ML, MR, R.
using K7SortingPaths = std::array<bool, 4>;

// The nine default bytes of 7E: the cash-box shaft, then two coin types' sorting paths per byte.
using K7DefaultValues = std::array<int, 9>;

struct K7CoinView {
    std::string value;   // two decimals
    std::string sorting; // the sorting path number (the nibble), for validators without check boxes
    K7SortingPaths paths{};
};

// A request to open the optional-features display with HexAnswer in one of its three modes.
struct K7OptionalRequest {
    int serial = 0; // counts up each time the display should open
    int mode = 0;
    std::string hexAnswer;
};

// A coin block switch sent: the changeover display opens with its result, the new block or 100.
struct K7BlockSwitchDone {
    int serial = 0; // counts up with each switch sent
    int result = 0;
};

// Everything the K7 simulator window shows, as texts and flags.
struct K7SimulatorView : SimulatorView {
    std::string credit = "0.00";
    std::string manufacturer;
    std::string serial;
    std::string model;
    std::string software;
    std::string level;
    std::string country;
    std::string scaling;
    std::string decimals;
    std::string cashboxShaft;
    std::array<K7CoinView, 16> coins{};
    int validatorKind = 2;           // 1: the H-75 family
    bool sortingChecksShown = false; // kind 1 shows check boxes, kind 2 the numbers
    bool testShown = false;          // the Test button, for development and production
    bool defaultsReadBack = false;   // label 1807 says the values were read back
    std::string blockQuestion;       // K7Text 90 or 91 when the validator has two coin blocks
    K7OptionalRequest optional;
    K7BlockSwitchDone blockSwitch;
};

} // namespace tolvan::simulators
