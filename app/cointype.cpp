#include "app/cointype.h"

namespace tolvan::app {
namespace {

int atoiPair(std::string_view pair) {
    std::size_t i = 0;
    while (i < pair.size() && (pair[i] == ' ' || pair[i] == '\t')) {
        ++i;
    }
    int sign = 1;
    if (i < pair.size() && (pair[i] == '-' || pair[i] == '+')) {
        sign = pair[i] == '-' ? -1 : 1;
        ++i;
    }
    int value = 0;
    for (; i < pair.size() && pair[i] >= '0' && pair[i] <= '9'; ++i) {
        value = value * 10 + (pair[i] - '0');
    }
    return sign * value;
}

} // namespace

std::array<std::uint8_t, 4> CointypeBytes(std::string_view text) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::size_t at = 4 * k;
        const int high = at < text.size() ? atoiPair(text.substr(at, 2)) : 0;
        const int low = at + 2 < text.size() ? atoiPair(text.substr(at + 2, 2)) : 0;
        bytes[k] = static_cast<std::uint8_t>((16 * high + low) & 0xFF);
    }
    return bytes;
}

} // namespace tolvan::app
