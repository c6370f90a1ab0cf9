#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tolvan::mdb {

inline constexpr int kCoinTypes = 16;
inline constexpr int kTubes = 8;
// Events of one POLL answer: at most 38 answer bytes, so room for every one of them.
inline constexpr int kPollEventCapacity = 40;
inline constexpr double kTokenMarkerA = 10001;
inline constexpr double kTokenMarkerB = 10002;
inline constexpr double kTokenMarkerC = 10003;

// The program's picture of the coin changer, kept up to date by the changer commands. VmcCredit,
// EventCoinType, PollEvents and HexAnswer are shared with the bill validator and K7 commands.
struct ChangerState {
    int ChangerLevel = 0;
    int ChangerCountry = 0;
    int ChangerScaling = 0;
    int ChangerDecimals = 0;
    std::array<double, kCoinTypes> CoinValue{};
    int UsedCoinCount = 0;
    std::array<int, kTubes> UsedCoinType{}; // index = tube index
    int CashboxTypeCount = 0;
    std::array<int, kCoinTypes> CashboxType{};
    std::array<double, kCoinTypes> CashboxValue{};
    std::array<int, kTubes> TubeCount{};
    std::array<std::uint8_t, kTubes> TubeFull{};
    std::array<int, kTubes> TubeCounter{};
    double VmcCredit = 0.0;
    int EventCoinType = 0;
    std::array<int, kPollEventCapacity> PollEvents{};
    int PollEventCount = 0;
    bool PollRefused = false; // the last POLL was answered NAK: the changer still holds its events
    // The coin type of each coin event of the last POLL answer, by its place in PollEvents: an
    // answer can report several coins, and EventCoinType keeps only the last.
    std::array<int, kPollEventCapacity> PollEventTypes{};
    std::array<int, kCoinTypes> PayoutCoins{};
    std::string HexAnswer;
    std::string ChangerManufacturer;
    std::string ChangerSerial;
    std::string ChangerModel;
    std::string ChangerSoftware;
    std::array<std::uint8_t, 32> ChangerIdRaw{};
    std::array<int, 16> ExpansionTubeStatusA{};
    std::array<int, 16> ExpansionTubeStatusB{};
};

} // namespace tolvan::mdb
