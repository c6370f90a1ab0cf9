#pragma once

#include "kit/simulator_log.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"
#include "mdb/changer_commands.h"

#include <array>
#include <functional>
#include <utility>

namespace tolvan::simulators {

// Payout results besides the DISPENSE codes.
inline constexpr int kEscrowPayoutNoAnswer = 3400;
inline constexpr int kVendPayoutNoAnswer = 3500;

// How long an ALTERNATIVE PAYOUT is followed: PAYOUT VALUE POLLs while the changer pays, then
// PAYOUT STATUS while it is busy, 100 ms apart. A machine that waits for the answer repeats an
// unanswered poll at once; otherwise the first answer other than busy ends each loop.
struct AltPayoutPolls {
    int valuePolls = 1000;
    int statusPolls = 100;
    bool untilAnswered = false;
};

// The changer simulator's change: the credit paid out by DISPENSE, highest coin first, or by
// ALTERNATIVE PAYOUT of the amount, each payout logged. Runs on the bus thread.
class ChangerPayout {
public:
    ChangerPayout(SimulatorLog& log, const SimulatorTexts& texts, const std::function<bool()>& cancelled,
                  AltPayoutPolls polls = {})
        : log_(log), texts_(texts), cancelled_(cancelled), polls_(polls) {}

    // Pays amount out of the tubes and takes it off the credit; escrow picks the no-answer result.
    int amount(mdb::Bus& bus, double amount, bool escrow);
    // Pays amount by ALTERNATIVE PAYOUT in messages of at most 255 units; 2 when the changer's
    // scaling gives no usable unit.
    int byAlternative(mdb::Bus& bus, double amount);
    // Whether a poll during a payout reported the changer's JUST RESET since the last call.
    bool takeReset() { return std::exchange(sawReset_, false); }

private:
    int dispenseAndWait(mdb::Bus& bus, int count, int coinType, int tube, int& polls, int& lastPoll);
    int altPayoutPass(mdb::Bus& bus, int units, std::array<int, mdb::kCoinTypes>& paid);

    SimulatorLog& log_;
    const SimulatorTexts& texts_;
    const std::function<bool()>& cancelled_;
    AltPayoutPolls polls_;
    bool sawReset_ = false;
};

} // namespace tolvan::simulators
