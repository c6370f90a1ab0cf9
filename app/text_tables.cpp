#include "app/text_tables.h"

#include "app/settings_file.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace tolvan::app {
namespace {

// Text files are edited by hand: one line saved in Windows-1252 must not turn the UTF-8 texts of
// every other line into mojibake, so each line is decoded on its own.
std::string decodeLines(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view line = bytes.substr(0, length);
        text += platform::IsValidUtf8(line) ? std::string(line) : platform::Cp1252ToUtf8(line);
        bytes.remove_prefix(length);
    }
    return text;
}

} // namespace

void LoadTexts(const std::filesystem::path& baseDirectory, int language, std::string_view fileName,
               std::span<const int> entryNumbers, std::span<std::string> destination, std::size_t maxChars) {
    const std::string_view section = language < 1 ? "English" : "German";
    const auto path = platform::FindNoCase(baseDirectory, "Textfiles\\" + std::string(fileName));
    if (!path) {
        return;
    }
    const platform::FileBytes raw = platform::ReadFileBytes(*path, platform::IniFile::kMaxFileBytes);
    const platform::IniFile file =
        platform::IniFile::FromBytes(raw.status == platform::ReadStatus::Ok ? decodeLines(raw.bytes) : "");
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
