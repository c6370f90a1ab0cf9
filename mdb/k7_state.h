#pragma once

#include <array>
#include <string>

namespace tolvan::mdb {

// What only the K7 validator reports; its SETUP and identification land in the changer state.
struct K7State {
    int K7SetupByte = 0;
    std::array<int, 8> K7SetupBlock{};
    std::array<int, 16> K7CoinCredit{};
    int K7Features = 0;
    std::array<int, 40> K7PollData{}; // from entry 1 on
    std::string K7SettingsText = std::string(36, '0');
};

} // namespace tolvan::mdb
