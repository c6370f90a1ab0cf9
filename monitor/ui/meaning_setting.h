#pragma once

#include <filesystem>

namespace tolvan::monitor::ui {

// Whether the user hid the monitor's Meaning column, kept between sessions in Tolvan.ini of the
// base directory: the program's own settings file keeps the keys it has always had.
[[nodiscard]] bool MeaningHidden(const std::filesystem::path& baseDirectory);
void SetMeaningHidden(const std::filesystem::path& baseDirectory, bool hidden);

} // namespace tolvan::monitor::ui
