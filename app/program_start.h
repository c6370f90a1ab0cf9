#pragma once

#include "app/app_state.h"
#include "mdb/bus.h"

#include <span>
#include <string>

namespace tolvan::app {

// What both faces load at start from the settings file of state's base directory: the settings
// record into state, its Ports section and then the command line's COMn=PATH options into the
// bus's port map, its Keys section into the bus's unlock keys. A language override set beforehand
// wins over the file's. Returns what is wrong with a port-map option, empty when nothing is.
[[nodiscard]] std::string LoadProgramStart(AppState& state, mdb::Bus& bus,
                                           std::span<const std::string> portMaps);

} // namespace tolvan::app
