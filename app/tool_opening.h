#pragma once

#include "app/app_state.h"
#include "app/tool_commands.h"

#include <functional>

namespace tolvan::app {

// Which tools have a dialog in this program.
using ToolBuilt = std::function<bool(Tool)>;

// The launcher code a key in the main window sets, 0 when the key is ignored, locked in this
// ProgramMode, or its tool has no dialog (the timer would stop for a dialog that never opens).
[[nodiscard]] int LauncherCode(char key, int programMode, const ToolBuilt& built);

// True when the menu command opens a tool that has a dialog.
[[nodiscard]] bool CommandOpensBuiltTool(int commandId, const ToolBuilt& built);

// What happens before a tool without an adapter session opens: the settings reloaded when they
// are unusable, a notice, the settings changed and saved.
struct ToolOpening {
    bool open = true;
    int messageText = 0;       // a MainText entry to show first, 0 for none
    bool error = false;        // the message is an error (else a notice)
    bool saveSettings = false; // the settings changed and are saved
};

[[nodiscard]] ToolOpening PrepareToolOpening(AppState& state, const ToolRequest& request);

} // namespace tolvan::app
