#include "service/settings_file.h"

#include "platform/text_lines.h"

#include <charconv>

namespace tolvan::service {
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
        return {kSettingsFileForeign, {}};
    }
    SettingsFileValues out;
    for (std::size_t i = 0; i < family.fileBytes.size(); ++i) {
        const std::string_view line = platform::TakeLine(text);
        int v = 0;
        const char* first = line.data() + 1;
        const char* last = line.data() + line.size();
        if (line.size() < 2 || line.front() != '#' || std::from_chars(first, last, v).ptr != last || v < 0 ||
            v > 255) {
            return {kSettingsFileIncomplete, {}};
        }
        out.values.push_back(v);
    }
    if (platform::TakeLine(text) != family.versionLine) {
        return {kSettingsFileIncomplete, {}};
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
