#pragma once

#include "app/app_state.h"

#include <optional>
#include <string_view>

namespace tolvan::app {

inline constexpr std::string_view kSettingsFile = "Textfiles\\Booter.DEF";
inline constexpr std::string_view kSettingsSection = "Boot";
inline constexpr std::string_view kAbsentMarker = "Frei";
inline constexpr std::size_t kProfileBuffer = 512;

// Reads the settings file into the record; sets the interface selection, the language,
// ProgramMode and ConfigState (1000 when the file is missing, 500 when a key is absent or the
// port is not recognised).
void LoadSettings(AppState& state);

enum class SaveResult { Saved, FileMissing, WriteFailed };

// Writes the record back: keys present with an empty value stay as they are, Version is never
// written. On failure nothing is changed on disk; the caller shows MainText 379 (caption 81).
[[nodiscard]] SaveResult SaveSettings(const AppState& state);

inline constexpr int kSaveFailedText = 379;
inline constexpr int kErrorCaptionText = 81;

// Reads the fixed-offset legacy record Boot.def of the base directory.
void LoadLegacySettings(AppState& state);

} // namespace tolvan::app
