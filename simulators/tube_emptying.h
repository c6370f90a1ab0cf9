#pragma once

#include "kit/simulator_log.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"

#include <functional>

namespace tolvan::simulators {

// Emptying the tubes coin by coin, and with the level sensors of the maker's changers: the
// sensor emptying is switched on in the changer's settings record for the run and switched off
// again afterwards, and a few extra coins per tube catch what the counts missed.
class TubeEmptying {
public:
    TubeEmptying(SimulatorLog& log, const SimulatorTexts& texts, const std::function<bool()>& cancelled)
        : log_(log), texts_(texts), cancelled_(cancelled) {}

    // True when every tube was emptied; the credit is then cleared.
    bool empty(mdb::Bus& bus, bool withSensors);
    // The coins dispensed per tube after its count reached 0, of the last emptying.
    [[nodiscard]] int extraCoins() const { return extraCoins_; }

private:
    bool emptyAll(mdb::Bus& bus);
    int emptyOneDispense(mdb::Bus& bus, int count, int coinType, int tube, int& timeouts);
    // The preparation of sensor emptying: 1 timed out, 0 ready; changed when the setting was set.
    int prepareSensorEmptying(mdb::Bus& bus, bool& changed);
    // 0 restored, else the failed write's result.
    int restoreSensorEmptying(mdb::Bus& bus);
    void pollUntilIdle(mdb::Bus& bus, int tries);

    SimulatorLog& log_;
    const SimulatorTexts& texts_;
    const std::function<bool()>& cancelled_;
    int extraCoins_ = 0;
};

} // namespace tolvan::simulators
