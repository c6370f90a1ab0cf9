#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tolvan::simulators {

// What the optional-features display shows of HexAnswer. Only the digits HexAnswer has are read:
// a missing digit counts as 0 and a text field ends where the digits end.
struct K7OptionalFeatures {
    std::string lastFour;           // mode 0: the last four digits
    bool firstFeature = false;      // mode 0: bit 0 of the second digit
    std::string fbyte4;             // modes 1 and 2: the first two digits
    std::array<bool, 4> tubeFull{}; // digits 5 and 6: bits 3..0, paths L, ML, MR, R
    std::array<bool, 3> chute{};    // digits 7 and 8: bits 2..0, F, CP4, CP3
};

// hexAnswer: hexadecimal digits, possibly followed by " h"; the digits end at the first other character.
[[nodiscard]] K7OptionalFeatures ReadOptionalFeatures(std::string_view hexAnswer);

} // namespace tolvan::simulators
