#pragma once

#include "app/app_state.h"
#include "mdb/vmc_settings.h"

namespace tolvan::app {

// What the command sets use of the settings record: port, coin enables, payout mode, tokens, prices.
[[nodiscard]] mdb::VmcSettings VmcSettingsOf(const SettingsRecord& settings);

} // namespace tolvan::app
