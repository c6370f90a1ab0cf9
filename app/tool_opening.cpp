#include "app/tool_opening.h"

#include "app/adapter_command.h"
#include "app/settings_file.h"

namespace tolvan::app {
namespace {

constexpr int kUsbMonitorText = 528;
constexpr int kUnusableSettings = 100;

} // namespace

int LauncherCode(char key, int programMode, const ToolBuilt& built) {
    const int code = PendingCodeForKey(key, programMode);
    const auto request = ToolForPendingCode(code);
    return code != 0 && request && built(request->tool) ? code : 0;
}

bool CommandOpensBuiltTool(int commandId, const ToolBuilt& built) {
    const auto request = ToolForCommand(commandId);
    return request && built(request->tool);
}

ToolOpening PrepareToolOpening(AppState& state, const ToolRequest& request) {
    if (request.reloadSettingsFirst && state.ConfigState > kUnusableSettings) {
        LoadSettings(state);
    } else if (request.legacySettings && state.ConfigState > kUnusableSettings) {
        LoadLegacySettings(state);
        if (state.ConfigState > kUnusableSettings) {
            return {false, ConfigurationMessageText(state.ConfigState), true, false};
        }
    }
    // Continuous display is not offered over USB: the user is told, and the mode becomes intermediate
    // storage.
    if (request.tool == Tool::Monitor && state.InterfaceSelection == Interface::Usb &&
        state.Settings.Monitor == 0) {
        state.Settings.Monitor = 1;
        return {true, kUsbMonitorText, false, true};
    }
    return {};
}

} // namespace tolvan::app
