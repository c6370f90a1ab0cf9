#include "app/adapter_command.h"

#include "app/settings_file.h"
#include "link/port.h"
#include "mdb/sessions.h"

namespace tolvan::app {

int ConfigurationMessageText(int configState) {
    return configState > kConfigIncomplete ? 107 : 108;
}

ConfigurationCheck CheckConfiguration(AppState& state, bool legacySettings) {
    if (state.ConfigState <= 100) {
        return ConfigurationCheck{true, 0};
    }
    if (legacySettings) {
        LoadLegacySettings(state);
    } else {
        LoadSettings(state);
    }
    if (state.ConfigState > 100) {
        return ConfigurationCheck{false, ConfigurationMessageText(state.ConfigState)};
    }
    return ConfigurationCheck{false, 0};
}

SessionOutcome InterpretSessionResult(int result) {
    SessionOutcome outcome{result, 0, true};
    switch (result) {
    case link::kPortOpenFailed:
        outcome.messageText = 109;
        break;
    case link::kPortTimeoutsUnreadable:
        outcome.messageText = 110;
        break;
    case link::kPortStateUnreadable:
        outcome.messageText = 111;
        break;
    case link::kPortStateNotSet:
        outcome.messageText = 112;
        break;
    case 2001:
        outcome.messageText = 113;
        break;
    default:
        break;
    }
    outcome.openDialog = !mdb::AdapterMissing(result);
    return outcome;
}

SessionOutcome RunAdapterSession(mdb::Bus& bus, const SessionOperation& session) {
    bus.link.tester.TesterReadMode = 0;
    link::PortClose(bus.link);
    const SessionOutcome outcome = InterpretSessionResult(session ? session(bus, 1) : link::kPortOpenFailed);
    if (!outcome.openDialog) {
        link::PortClose(bus.link);
    }
    return outcome;
}

} // namespace tolvan::app
