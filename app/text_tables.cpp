#include "app/text_tables.h"

#include "app/settings_file.h"
#include "platform/file_names.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace tolvan::app {

void LoadTexts(const std::filesystem::path& baseDirectory, int language, std::string_view fileName,
               std::span<const int> entryNumbers, std::span<std::string> destination, std::size_t maxChars) {
    const std::string_view section = language < 1 ? "English" : "German";
    const auto path = platform::FindNoCase(baseDirectory, "Textfiles\\" + std::string(fileName));
    if (!path) {
        return;
    }
    const platform::IniFile file = platform::IniFile::Load(*path).file;
    const std::size_t count = std::min(entryNumbers.size(), destination.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string key = "text" + std::to_string(entryNumbers[i]);
        const platform::ProfileRead read = file.read(section, key, kAbsentMarker, kProfileBuffer);
        if (read.count == 0) {
            continue;
        }
        if (read.value.substr(0, 4) == kAbsentMarker) {
            return;
        }
        destination[i] = std::string(platform::CutToChars(read.value, maxChars));
    }
}

void LoadSequentialTexts(const std::filesystem::path& baseDirectory, int language, std::string_view fileName,
                         std::span<std::string> destination, std::size_t maxChars) {
    std::vector<int> numbers(destination.size());
    std::iota(numbers.begin(), numbers.end(), 1);
    LoadTexts(baseDirectory, language, fileName, numbers, destination, maxChars);
}

void LoadMainTexts(AppState& state) {
    state.MainTexts.resize(kMainTextCount + 1);
    LoadSequentialTexts(state.BaseDirectory, state.Settings.Language, kMainTextFile,
                        std::span<std::string>(state.MainTexts).subspan(1), kMainTextChars);
}

const std::string& MainText(const AppState& state, int n) {
    static const std::string empty;
    if (n < 1 || n > kMainTextCount || static_cast<std::size_t>(n) >= state.MainTexts.size()) {
        return empty;
    }
    return state.MainTexts[static_cast<std::size_t>(n)];
}

} // namespace tolvan::app
