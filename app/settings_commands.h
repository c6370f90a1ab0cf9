#pragma once

#include "app/app_state.h"
#include "app/settings_file.h"

#include <optional>

namespace tolvan::app {

// The settings toggles and the interface selection of the main menu: changes the record, then
// saves it. nullopt for commands that are not one of these.
[[nodiscard]] std::optional<SaveResult> ApplySettingsCommand(AppState& state, int commandId);

// The adapter search's result code (0 nothing, 1..3 COM1..COM3, 4..99 a further COM port, 100
// USB) selects the interface; true when the COMx entry got a new number.
bool TakeOverSearchResult(AppState& state, int searchResult);

} // namespace tolvan::app
