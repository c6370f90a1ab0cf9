#include "service/settings/settings_file.h"

#include "platform/text_lines.h"

#include <charconv>

namespace tolvan::service {

std::optional<int> ParseFieldByte(std::string_view digits) {
    int v = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, ec] = std::from_chars(digits.data(), last, v);
    if (digits.empty() || digits.front() == '-' || ec != std::errc{} || end != last || v > 255) {
        return std::nullopt;
    }
    return v;
}

std::string WriteSettingsFile(const SettingsFamily& family, const mdb::ChangerDataStore& store) {
    std::string out = family.productWord + "\n";
    for (const TableByte& b : family.fileBytes) {
        const std::span<const int> area = TableArea(store, b.table);
        const int v =
            static_cast<std::size_t>(b.byte) < area.size() ? area[static_cast<std::size_t>(b.byte)] : 0;
        out += "#" + std::to_string(v & 0xFF) + "\n";
    }
    return out + family.versionLine;
}

SettingsFileValues ParseSettingsFile(const SettingsFamily& family, std::string_view text) {
    if (platform::TakeLine(text) != family.productWord) {
        return {kSettingsFileForeign, {}, 1};
    }
    SettingsFileValues out;
    for (std::size_t i = 0; i < family.fileBytes.size(); ++i) {
        const std::string_view line = platform::TakeLine(text);
        const auto v = line.starts_with('#') ? ParseFieldByte(line.substr(1)) : std::nullopt;
        if (!v) {
            return {kSettingsFileIncomplete, {}, static_cast<int>(i) + 2};
        }
        out.values.push_back(*v);
    }
    if (platform::TakeLine(text) != family.versionLine) {
        return {kSettingsFileIncomplete, {}, static_cast<int>(family.fileBytes.size()) + 2};
    }
    return out;
}

int ReadSettingsFile(const SettingsFamily& family, std::string_view text, mdb::ChangerDataStore& store) {
    const SettingsFileValues parsed = ParseSettingsFile(family, text);
    if (parsed.result != 0) {
        return parsed.result;
    }
    for (std::size_t i = 0; i < family.fileBytes.size(); ++i) {
        const TableByte& b = family.fileBytes[i];
        const std::span<int> area = TableArea(store, b.table);
        if (static_cast<std::size_t>(b.byte) < area.size()) {
            area[static_cast<std::size_t>(b.byte)] = parsed.values[i];
        }
    }
    return 0;
}

std::vector<ByteDifference> CompareSettings(const SettingsFamily& family, const std::vector<int>& before,
                                            const std::vector<int>& after) {
    std::vector<ByteDifference> out;
    for (std::size_t i = 0; i < family.fileBytes.size() && i < before.size() && i < after.size(); ++i) {
        if (before[i] != after[i]) {
            out.push_back({ByteName(family.fileBytes[i]), before[i], after[i]});
        }
    }
    return out;
}

} // namespace tolvan::service
