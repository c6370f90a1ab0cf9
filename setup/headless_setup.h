#pragma once

#include "platform/clock.h"
#include "platform/registry_store.h"
#include "setup/setup_run.h"

#include <optional>
#include <ostream>

namespace tolvan::setup {

// Exit code of a script whose destination is unknown or refused (the lines say why).
inline constexpr int kNoDestination = 20;

// Runs setup.ini of places.source without a window: every message on out, one a line, and the
// error number as the result (0 when it finished). language picks an item of the script's list,
// else the system's language decides.
[[nodiscard]] int RunHeadless(const SetupPlaces& places, std::optional<std::size_t> language,
                              int systemLanguage, platform::RegistryStore& registry, platform::Clock& clock,
                              std::ostream& out);

} // namespace tolvan::setup
