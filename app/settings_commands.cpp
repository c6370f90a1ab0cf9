#include "app/settings_commands.h"

#include "app/command_ids.h"

#include <string>

namespace tolvan::app {
namespace {

SaveResult SelectPort(AppState& state, Interface selection, std::string portName) {
    state.Settings.Comport = std::move(portName);
    const SaveResult saved = SaveSettings(state);
    state.InterfaceSelection = selection;
    return saved;
}

} // namespace

std::optional<SaveResult> ApplySettingsCommand(AppState& state, int commandId) {
    using namespace cmd;
    SettingsRecord& s = state.Settings;
    switch (commandId) {
    case kDisplayLight:
        s.Simulator &= ~1;
        break;
    case kDisplayDark:
        s.Simulator |= 1;
        break;
    case kPayoutDispense:
        s.Simulator &= ~2;
        break;
    case kPayoutAlternative:
        s.Simulator |= 2;
        break;
    case kBatteryOn:
        s.BattMode = 1;
        break;
    case kBatteryOff:
        s.BattMode = 0;
        break;
    case kMonitorContinuous:
        s.Monitor = 0;
        s.Monrestart = 0;
        break;
    case kMonitorIntermediate:
        s.Monitor = 1;
        s.Monrestart = 0;
        break;
    case kMonitorLongTerm:
        s.Monitor = 2;
        break;
    case kCom1:
        return SelectPort(state, Interface::Com1, "COM1");
    case kCom2:
        return SelectPort(state, Interface::Com2, "COM2");
    case kCom3:
        return SelectPort(state, Interface::Com3, "COM3");
    case kComx:
        if (state.ComxNumber <= 0 || state.ComxNumber > 9) {
            return std::nullopt; // the entry is disabled without a number; a port name has one digit
        }
        return SelectPort(state, Interface::Comx, "COM" + std::to_string(state.ComxNumber));
    case kUsb: {
        const SaveResult saved = SelectPort(state, Interface::Usb, "USB1");
        // The USB adapter cannot show the monitor continuously.
        if (s.Monitor == 0) {
            s.Monitor = 1;
        }
        return saved;
    }
    default:
        return std::nullopt;
    }
    return SaveSettings(state);
}

bool TakeOverSearchResult(AppState& state, int searchResult) {
    if (searchResult >= 1 && searchResult <= 3) {
        state.InterfaceSelection =
            searchResult == 1 ? Interface::Com1 : (searchResult == 2 ? Interface::Com2 : Interface::Com3);
    } else if (searchResult >= 4 && searchResult <= 99) {
        state.InterfaceSelection = Interface::Comx;
        state.ComxNumber = searchResult;
        return true;
    } else if (searchResult == 100) {
        state.InterfaceSelection = Interface::Usb;
    }
    return false;
}

} // namespace tolvan::app
