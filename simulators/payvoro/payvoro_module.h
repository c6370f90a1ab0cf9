#pragma once

#include "simulators/payvoro/payvoro.h"

#include <filesystem>
#include <string>

namespace tolvan::simulators {

// The five entry points of a loaded payment library.
struct PayvoroEntryPoints {
    int (*open)() = nullptr;
    int (*start)(payvoro_reporter*, int, int, int, int) = nullptr;
    int (*stop)() = nullptr;
    int (*close)() = nullptr;
    int (*set)(int, int, int, int) = nullptr;
};

// The payment library loaded by absolute path, once per run and never unloaded (its threads may
// still report). Null when the file does not load or lacks an entry point; error says why.
[[nodiscard]] const PayvoroEntryPoints* LoadPayvoro(const std::filesystem::path& file, std::string& error);

// Where the program looks for it: libPayvoro.so in its own folder.
[[nodiscard]] std::filesystem::path PayvoroFile();

} // namespace tolvan::simulators
