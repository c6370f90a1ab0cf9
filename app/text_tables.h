#pragma once

#include "app/app_state.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tolvan::app {

inline constexpr std::string_view kMainTextFile = "MainText.DEF";
inline constexpr std::string_view kCcTalkTextFile = "CCTalkText.DEF";
inline constexpr std::string_view kK7TextFile = "K7Text.DEF";

// Fills destination[i] with entry entryNumbers[i] of Textfiles\<fileName> in the language's
// section (0 English, above 0 German), cut to maxChars characters. A missing file changes
// nothing; an empty value leaves its entry as it was; an absent key (or a text beginning "Frei")
// ends the table there.
void LoadTexts(const std::filesystem::path& baseDirectory, int language, std::string_view fileName,
               std::span<const int> entryNumbers, std::span<std::string> destination, std::size_t maxChars);

// Entries 1..count of a table, entry n at index n - 1.
void LoadSequentialTexts(const std::filesystem::path& baseDirectory, int language, std::string_view fileName,
                         std::span<std::string> destination, std::size_t maxChars);

// Reloads MainText 1..550 in the current language.
void LoadMainTexts(AppState& state);

// MainText entry n; the empty string outside 1..550.
[[nodiscard]] const std::string& MainText(const AppState& state, int n);

} // namespace tolvan::app
