#pragma once

#include "app/app_state.h"
#include "app/settings_file.h"

namespace tolvan::app {

// Sets the language flag, saves the settings and reloads the main texts (entries the new
// language lacks keep the old texts). The caller rebuilds the menus.
[[nodiscard]] SaveResult SwitchLanguage(AppState& state, int language);

} // namespace tolvan::app
