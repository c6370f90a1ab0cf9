#pragma once

#include "kit/simulator_texts.h"

#include <cstdint>
#include <string>

namespace tolvan::simulators {

// One byte of a K7 POLL answer as the simulator logs it.
struct K7PollEvent {
    std::string line;          // the answer log's line
    int acceptedCoin = -1;     // coin type credited, -1 for none
    bool slug = false;         // status 2
    bool restart = false;      // status 7: the validator was reset
    bool sortingShown = false; // a sorting report
    bool coinShown = false;    // an accepted coin
};

// kind 1: the H-75 family with its own sorting texts; kind 2 every other model. texts are K7Text.
[[nodiscard]] K7PollEvent DecodeK7PollByte(std::uint8_t b, int kind, const SimulatorTexts& texts);

} // namespace tolvan::simulators
