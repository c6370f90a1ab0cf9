#pragma once

#include "cctalk/echo_state.h"
#include "mdb/bus.h"

#include <string>

namespace tolvan::cctalk {

inline constexpr int kTesterNotReady = 2001;

// Opens the port at 38400 baud (closing it first), starts the Tester's session (94 01, exactly
// "." back) and detects the echo. 0; the port's 1001..1004; kTesterNotReady.
int OpenCcTalkSession(mdb::Bus& bus, const std::string& portName, EchoState& echo);
// After an answer was given up: reads what came since (up to 5 bytes); true when anything did.
[[nodiscard]] bool LateAnswerArrived(mdb::Bus& bus);

} // namespace tolvan::cctalk
