#pragma once

#include "service/settings/settings_tables.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::service {

inline constexpr int kSettingsFileForeign = 102;    // the first line is not the product word
inline constexpr int kSettingsFileIncomplete = 101; // numbers or the version line missing

// The family's settings file: the product word, one "#n" line per byte, the version line (no line
// end behind it).
[[nodiscard]] std::string WriteSettingsFile(const SettingsFamily& family, const mdb::ChangerDataStore& store);
// A number of a settings or record file line: 0..255, decimal digits only. A sign, anything
// behind the digits or a number too large for a byte (99999999999999999999 too) is none.
[[nodiscard]] std::optional<int> ParseFieldByte(std::string_view digits);

// The numbers of a settings file in file order, or the MainText number of its fault and the line
// it is on (1 the product word).
struct SettingsFileValues {
    int result = 0;
    std::vector<int> values;
    int line = 0;
};
[[nodiscard]] SettingsFileValues ParseSettingsFile(const SettingsFamily& family, std::string_view text);
// Loads a settings file into the store: 0, or 102 / 101 with the store unchanged.
[[nodiscard]] int ReadSettingsFile(const SettingsFamily& family, std::string_view text,
                                   mdb::ChangerDataStore& store);

struct ByteDifference {
    std::string name; // "table 35 byte 11"
    int before = 0;
    int after = 0;
};
// The bytes two value lists (in the family's file order) disagree on.
[[nodiscard]] std::vector<ByteDifference>
CompareSettings(const SettingsFamily& family, const std::vector<int>& before, const std::vector<int>& after);

} // namespace tolvan::service
