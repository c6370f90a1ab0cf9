#pragma once

#include "sim/cctalk_validator.h"
#include "sim/fault_plan.h"
#include "sim/mdb_bus.h"
#include "sim/monitor_faults.h"

#include <string>
#include <string_view>

namespace tolvan::sim {

// What a control command may change.
struct ControlTarget {
    MdbBus& bus;
    FaultPlan& faults;
    bool& testerPlugged;
    bool& stop;
    CcTalkValidator* cctalk = nullptr; // the validator on the ccTalk bus, if there is one
    MonitorFaults* monitorFaults = nullptr;
};

// Runs one line of the control channel (stdin, the control socket or a scenario) and returns the
// reply: "ok", "ok <json>" or "error: <why>". Unknown words and bad arguments change nothing.
[[nodiscard]] std::string RunControlCommand(std::string_view line, ControlTarget target);

// The command summary printed by "help".
[[nodiscard]] std::string_view ControlHelp();

} // namespace tolvan::sim
