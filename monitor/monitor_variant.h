#pragma once

#include <optional>
#include <string_view>

namespace tolvan::monitor {

// Which bus the monitor serves; values above 5 behave as BDP.
enum class MonitorVariant { Mdb = 0, CcTalk = 1, Jvi = 2, BdvSv = 3, Dex = 4, Bdp = 5 };

[[nodiscard]] MonitorVariant VariantFromValue(int value);
// "Quibus Monitoring:", "CCTalk Monitoring:", ... (18 characters each).
[[nodiscard]] std::string_view FileHeader(MonitorVariant variant);
// "MDBMon", "CCTMon", ...
[[nodiscard]] std::string_view LongTermPrefix(MonitorVariant variant);
// The variant whose header starts bytes (first 17 characters), if any.
[[nodiscard]] std::optional<MonitorVariant> VariantOfHeader(std::string_view bytes);
// "mdb", "cctalk", "jvi", "bdv", "dex", "bdp".
[[nodiscard]] std::optional<MonitorVariant> VariantFromBusName(std::string_view name);

} // namespace tolvan::monitor
