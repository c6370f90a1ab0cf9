#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tolvan::monitor::analysis {

// The German reading of a meaning, a finding or a folded line's text: the English phrases of one
// table replaced, longest first and only as whole words; MDB command names, numbers and units stay.
[[nodiscard]] std::string GermanText(std::string_view english);

// The statistics page's column headings.
inline constexpr std::size_t kStatisticsColumns = 9;
[[nodiscard]] const std::array<std::string_view, kStatisticsColumns>& StatisticsHeadings(bool german);

} // namespace tolvan::monitor::analysis
