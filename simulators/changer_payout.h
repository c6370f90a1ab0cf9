#pragma once

#include "mdb/bus.h"
#include "mdb/changer_commands.h"
#include "simulators/simulator_log.h"
#include "simulators/simulator_texts.h"

#include <array>
#include <functional>

namespace tolvan::simulators {

// Payout results besides the DISPENSE codes.
inline constexpr int kEscrowPayoutNoAnswer = 3400;
inline constexpr int kVendPayoutNoAnswer = 3500;

// The changer simulator's change: the credit paid out by DISPENSE, highest coin first, or by
// ALTERNATIVE PAYOUT of the amount, each payout logged. Runs on the bus thread.
class ChangerPayout {
public:
    ChangerPayout(SimulatorLog& log, const SimulatorTexts& texts, const std::function<bool()>& cancelled)
        : log_(log), texts_(texts), cancelled_(cancelled) {}

    // Pays amount out of the tubes and takes it off the credit; escrow picks the no-answer result.
    int amount(mdb::Bus& bus, double amount, bool escrow);
    // Pays amount by ALTERNATIVE PAYOUT in messages of at most 255 units; 2 when the changer's
    // scaling gives no usable unit.
    int byAlternative(mdb::Bus& bus, double amount);

private:
    int dispenseAndWait(mdb::Bus& bus, int count, int coinType, int tube, int& polls, int& lastPoll);
    int altPayoutPass(mdb::Bus& bus, int units, std::array<int, mdb::kCoinTypes>& paid);

    SimulatorLog& log_;
    const SimulatorTexts& texts_;
    const std::function<bool()>& cancelled_;
};

} // namespace tolvan::simulators
