#pragma once

#include "mdb/changer_data_store.h"
#include "platform/ini_file.h"

namespace tolvan::app {

inline constexpr std::string_view kKeysSection = "Keys";

// The unlock key texts from the settings file's Keys section (V20V30, K5000); absent keys stay
// empty, and writes that need them are refused.
[[nodiscard]] mdb::UnlockKeys LoadUnlockKeys(const platform::IniFile& settings);

} // namespace tolvan::app
