#pragma once

#include "app/app_state.h"

#include <string>

namespace tolvan::app {

// One sentence telling the user, with the path, why the settings file did not give every value
// at the last load; empty when it did.
[[nodiscard]] std::string SettingsNotice(const SettingsCheck& check);

} // namespace tolvan::app
