#pragma once

#include "cctalk/echo_state.h"
#include "link/link_context.h"

#include <string>

namespace tolvan::cctalk {

inline constexpr int kTesterNotReady = 2001;

// Opens the port at 38400 baud (closing it first), starts the Tester's session (94 01, exactly
// "." back) and detects the echo. 0; the port's 1001..1004; kTesterNotReady.
int OpenCcTalkSession(link::LinkContext& context, const std::string& portName, EchoState& echo);

} // namespace tolvan::cctalk
