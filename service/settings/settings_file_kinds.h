#pragma once

#include "service/settings/settings_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvan::service {

// The three families' settings files ("Tolvan" V20/V30, "[K5000]", "[R2]") told apart by their
// first line, each number with the name of the byte it holds.
enum class SettingsKind { V20V30, K5000, R2 };

struct NamedSettings {
    int result = 0; // 0; 102 a file of no family; 101 a line missing or wrong
    int line = 0;   // with 101: the line missing or wrong (1 the first); names[line - 2] its number
    SettingsKind kind = SettingsKind::V20V30;
    std::vector<std::string> names;
    std::vector<int> values;
};

[[nodiscard]] NamedSettings ParseNamedSettings(std::string_view text);
[[nodiscard]] std::string KindName(SettingsKind kind); // "V20/V30", "K5000", "r2"
// The numbers two files of one family disagree on.
[[nodiscard]] std::vector<ByteDifference> CompareNamedSettings(const NamedSettings& before,
                                                               const NamedSettings& after);

} // namespace tolvan::service
