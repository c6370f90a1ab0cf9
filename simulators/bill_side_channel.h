#pragma once

#include "kit/simulator_log.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"

#include <functional>

namespace tolvan::simulators {

// A bill validator served beside the changer: probed every eleventh tick until it starts, then
// polled every tick; stacked bills are credited, escrowed ones stacked, and after three failed
// polls in a row it is probed again. Its start-up never touches the changer's credit.
class BillSideChannel {
public:
    BillSideChannel(SimulatorLog& log, const SimulatorTexts& texts) : log_(log), texts_(texts) {}

    // One tick; creditChanged runs after a stacked bill was credited.
    void tick(mdb::Bus& bus, const std::function<void()>& creditChanged);
    // 0..11 the ticks towards the next probe, 1000 once the validator runs.
    [[nodiscard]] int state() const { return state_; }

private:
    void probe(mdb::Bus& bus);

    SimulatorLog& log_;
    const SimulatorTexts& texts_;
    int state_ = 0;
    int errors_ = 0;
};

} // namespace tolvan::simulators
