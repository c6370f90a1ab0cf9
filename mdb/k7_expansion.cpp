#include "mdb/k7_expansion.h"

#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

#include <cstdio>

namespace tolvan::mdb {

int K7ReadDefaults(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x7F, 0x01});
    if (a.none()) {
        return kChangerNoAnswer;
    }
    if (a.single()) {
        return AckResult(a, kChangerNoAnswer) == 1 ? 1 : 2;
    }
    bus.k7.K7SetupByte = a.at(4);
    for (std::size_t i = 0; i < bus.k7.K7SetupBlock.size(); ++i) {
        bus.k7.K7SetupBlock[i] = a.at(5 + i);
    }
    return 0;
}

std::string K7SettingsTextOf(const std::array<std::uint8_t, 9>& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        char pair[8];
        std::snprintf(pair, sizeof pair, "%02u%02u", static_cast<unsigned>(b >> 4),
                      static_cast<unsigned>(b & 0x0FU));
        text += pair;
    }
    return text;
}

} // namespace tolvan::mdb
