#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvan::sim {

struct ChangerCoin {
    std::uint8_t credit = 0; // in scaling units; FF marks a token
    bool tube = false;       // routed to a tube
    int count = 0;           // coins in its tube
    int capacity = 80;       // count at which the tube reports full
};

struct ChangerSettings {
    int level = 3;
    std::uint16_t country = 0x1978; // BCD as sent
    std::uint8_t scaling = 5;
    std::uint8_t decimals = 2;
    std::vector<ChangerCoin> coins; // index = coin type, at most 16
    std::string manufacturer = "TLV";
    std::string serial = "SIM000000001";
    std::string model = "SIM CHANGER";
    std::uint16_t software = 0x0100; // BCD
    std::uint32_t features = 0x00000007;
    std::string unlockKey;           // empty: the factory key of the family the model text names
    std::uint8_t diagnostic1 = 0x03; // DIAGNOSTIC STATUS pair: 03 00 = changer fully OK
    std::uint8_t diagnostic2 = 0x00;
    platform::Milliseconds payoutPerCoin{50};
    // Production faults an end test has to catch.
    bool faultTubeSensor = false;          // the status record reports a tube sensor error
    bool faultCoinToCashbox = false;       // a tube coin drops into the cash box, reported as tubed
    bool faultShortPayout = false;         // every payout leaves its last coin in the tube, reported as paid
    bool faultShortPayoutTruthful = false; // the same, and PAYOUT STATUS tells only what it paid

    // Level 3, euro coins 0.05 .. 2.00, 0.10 .. 1.00 kept in four tubes of 20 coins.
    [[nodiscard]] static ChangerSettings Default();
};

} // namespace tolvan::sim
