#pragma once

#include "app/app_state.h"

#include <functional>

namespace tolvan::app {

struct MenuItemState {
    bool enabled = true;
    bool checked = false;
    bool checkable = false; // a toggle or choice with a check mark; commands have none
};

// Check mark and enabling of a menu command, evaluated when its menu is shown. toolWired tells
// whether a tool command's dialog exists; commands without one stay disabled.
[[nodiscard]] MenuItemState EvaluateMenuItem(const AppState& state, int commandId,
                                             const std::function<bool(int commandId)>& toolWired);

// The MainText number of the status bar hint for a command, 0 when it has none.
[[nodiscard]] int HintTextForCommand(int commandId);

// The idle text of the message pane.
inline constexpr int kIdleText = 23;

} // namespace tolvan::app
