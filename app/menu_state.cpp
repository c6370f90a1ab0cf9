#include "app/menu_state.h"

#include "app/command_ids.h"
#include "app/tool_commands.h"

namespace tolvan::app {

MenuItemState EvaluateMenuItem(const AppState& state, int commandId,
                               const std::function<bool(int commandId)>& toolWired) {
    using namespace cmd;
    const SettingsRecord& s = state.Settings;
    const auto checked = [](bool on) { return MenuItemState{true, on, true}; };
    switch (commandId) {
    case kCom1:
        return checked(state.InterfaceSelection == Interface::Com1);
    case kCom2:
        return checked(state.InterfaceSelection == Interface::Com2);
    case kCom3:
        return checked(state.InterfaceSelection == Interface::Com3);
    case kUsb:
        return checked(state.InterfaceSelection == Interface::Usb);
    case kComx:
        if (state.ComxNumber <= 0) {
            return MenuItemState{false, false, true};
        }
        return checked(state.InterfaceSelection == Interface::Comx);
    case kEnglish:
        return checked(s.Language == 0);
    case kGerman:
        return checked(s.Language != 0);
    case kDisplayLight:
        return checked((s.Simulator & 1) == 0);
    case kDisplayDark:
        return checked((s.Simulator & 1) != 0);
    case kPayoutDispense:
        return checked((s.Simulator & 2) == 0);
    case kPayoutAlternative:
        return checked((s.Simulator & 2) != 0);
    case kBatteryOn:
        return checked(s.BattMode > 0);
    case kBatteryOff:
        return checked(s.BattMode <= 0);
    case kMonitorContinuous:
        return checked(s.Monitor <= 0);
    case kMonitorIntermediate:
        return checked(s.Monitor == 1);
    case kMonitorLongTerm:
        return checked(s.Monitor == 2);
    default:
        break;
    }
    if (ToolForCommand(commandId)) {
        return MenuItemState{toolWired && toolWired(commandId), false};
    }
    return MenuItemState{true, false};
}

int HintTextForCommand(int commandId) {
    using namespace cmd;
    switch (commandId) {
    case kCom1:
        return 114;
    case kEnglish:
        return 120;
    case kVendingSimulator:
        return 121;
    case kExit:
        return 122;
    case kCcTalkMonitor:
        return 123;
    case kAbout:
        return 124;
    case kStatusBar:
        return 125;
    case kMonitorContinuous:
        return 126;
    case kK7Simulator:
        return 127;
    case kJviMonitor:
        return 511;
    case kBdvMonitor:
        return 512;
    default:
        return 0;
    }
}

} // namespace tolvan::app
