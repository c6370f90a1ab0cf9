#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvan::cctalk {

// One header the host knows: its list text, the data lengths its answer may have, whether the
// header list sends it.
struct HeaderEntry {
    std::uint8_t header = 0;
    std::string_view text;
    std::array<int, 3> answerLengths{-1, -1, -1}; // data bytes; -1 unused
    bool offered = true;

    [[nodiscard]] bool accepts(int dataBytes) const;
    [[nodiscard]] bool fixedLength() const { return answerLengths[1] < 0; }
    // The text without "Header NNN - ", as the host log names the command.
    [[nodiscard]] std::string_view name() const;
};

inline constexpr std::size_t kHeaderCount = 34;

// The header list in its order: index 1 is the first entry.
[[nodiscard]] const std::array<HeaderEntry, kHeaderCount>& HeaderCatalogue();
// The entry of a header number, if the host knows it.
[[nodiscard]] const HeaderEntry* FindHeader(std::uint8_t header);
// The entry at list index 1..34.
[[nodiscard]] const HeaderEntry* HeaderAt(int index);

// What the header list shows for the headers it does not send.
inline constexpr std::string_view kNotOfferedText =
    "Header 218-219 und 250-253 noch nicht in Tolvan implementiert !";

} // namespace tolvan::cctalk
