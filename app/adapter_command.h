#pragma once

#include "app/app_state.h"
#include "mdb/bus.h"

#include <functional>

namespace tolvan::app {

// MainText 107 for a missing settings file (state above 500), else 108.
[[nodiscard]] int ConfigurationMessageText(int configState);

// First step of an adapter command: while the configuration is unusable it is reloaded (Boot.def
// for the legacy ones) and the command ends here, even when the reload mended it: the next
// attempt then runs. messageText is 107/108 while it is still unusable, else 0.
struct ConfigurationCheck {
    bool proceed = false;
    int messageText = 0;
};
[[nodiscard]] ConfigurationCheck CheckConfiguration(AppState& state, bool legacySettings);

// A session start (OpenChangerSession and the like): the bus and the argument 1.
using SessionOperation = std::function<int(mdb::Bus& bus, int argument)>;

// The session's result as the main window reports it: MainText 109..112 for the port failures,
// 113 for a silent Tester; results 1000..2100 mean the adapter is missing and the port is closed.
struct SessionOutcome {
    int result = 0;
    int messageText = 0;
    bool openDialog = false;
};

// Runs on the bus thread: TesterReadMode := 0, PortClose, the session, and the port closed again
// when the adapter is missing.
[[nodiscard]] SessionOutcome RunAdapterSession(mdb::Bus& bus, const SessionOperation& session);

// The message of a session result, and whether the adapter counts as missing.
[[nodiscard]] SessionOutcome InterpretSessionResult(int result);

} // namespace tolvan::app
