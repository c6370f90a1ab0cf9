#pragma once

#include "sim/sim_config.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::sim {

struct SimConfigLoad {
    std::optional<SimConfig> config;   // absent when the file cannot be read
    std::vector<std::string> problems; // bad values, each replaced by its default
};

// The INI-style device file described in sim/README.md; sections that are absent keep the default
// bus (changer, bill validator, cashless reader; no K7).
[[nodiscard]] SimConfigLoad ParseSimConfig(std::string_view text);
[[nodiscard]] SimConfigLoad LoadSimConfig(const std::filesystem::path& path);

} // namespace tolvan::sim
