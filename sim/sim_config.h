#pragma once

#include "sim/bill_validator_settings.h"
#include "sim/cashless_settings.h"
#include "sim/cctalk_settings.h"
#include "sim/changer_settings.h"
#include "sim/hopper_settings.h"
#include "sim/k7_settings.h"
#include "sim/tester_settings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tolvan::sim {

// The Tester and the peripherals on its bus; an absent peripheral is not on the bus.
struct SimConfig {
    TesterSettings tester;
    std::optional<ChangerSettings> changer;
    std::optional<BillValidatorSettings> billValidator;
    std::optional<CashlessSettings> cashless;
    std::optional<K7Settings> k7;
    std::optional<CcTalkSettings> cctalk; // on the Tester's ccTalk bus, apart from MDB
    std::optional<HopperSettings> hopper;

    // A complete bus: changer, bill validator and cashless reader; no K7; a ccTalk coin validator.
    [[nodiscard]] static SimConfig Default();
};

} // namespace tolvan::sim
