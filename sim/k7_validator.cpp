#include "sim/k7_validator.h"

#include <algorithm>
#include <cmath>

namespace tolvan::sim {

K7Validator::K7Validator(K7Settings settings, Ledger& ledger)
    : MdbPeripheral(0x78, 3, "k7"), settings_(std::move(settings)), ledger_(ledger) {
    settings_.credits.resize(16, 0);
    powerUp();
}

void K7Validator::powerUp() {
    clearEvents();
    coinEnable_ = 0;
    queueEvent({0x0B}); // validator was reset
}

std::string K7Validator::insertCoin(int type, std::optional<CoinRoute> route) {
    if (type < 0 || type > 15 || settings_.credits[static_cast<std::size_t>(type)] == 0) {
        return "the K7 validator has no coin type " + std::to_string(type);
    }
    CoinRoute to = route.value_or(CoinRoute::Cashbox);
    if (to == CoinRoute::Tube) {
        return "the K7 validator has no tubes";
    }
    if ((coinEnable_ & (1U << static_cast<unsigned>(type))) == 0) {
        to = CoinRoute::Reject;
    }
    const std::uint8_t credit = settings_.credits[static_cast<std::size_t>(type)];
    ledger_.k7CoinIn(type, to,
                     credit == 0xFF ? 0.0 : credit * settings_.scaling / std::pow(10.0, settings_.decimals));
    queueEvent(
        {static_cast<std::uint8_t>(0x40U | (static_cast<unsigned>(to) << 4) | static_cast<unsigned>(type)),
         0});
    return {};
}

MdbPeripheral::Reply K7Validator::answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                         platform::Milliseconds /*now*/) {
    switch (command) {
    case 0:
        powerUp();
        return {BusAnswer::Ack(), {}};
    case 1: { // SETUP
        std::vector<std::uint8_t> d{static_cast<std::uint8_t>(settings_.level)};
        AppendWord(d, settings_.country);
        d.insert(d.end(), {settings_.scaling, settings_.decimals, settings_.setupByte});
        d.insert(d.end(), settings_.block.begin(), settings_.block.end());
        d.insert(d.end(), settings_.credits.begin(), settings_.credits.end());
        return Data(d);
    }
    case 3:
        return pollReply({}, SIZE_MAX);
    case 4: // COIN TYPE
        if (data.size() != 4) {
            return {};
        }
        coinEnable_ = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
        return {BusAnswer::Ack(), {}};
    case 6: // 7E: nine settings bytes
        if (data.size() != written_.size()) {
            return {};
        }
        std::copy(data.begin(), data.end(), written_.begin());
        return {BusAnswer::Ack(), {}};
    case 7: { // 7F 00: identification
        if (data.size() != 1 || data[0] != 0x00) {
            return {};
        }
        std::vector<std::uint8_t> d;
        AppendText(d, settings_.manufacturer, 3);
        AppendText(d, settings_.serial, 12);
        AppendText(d, settings_.model, 12);
        AppendWord(d, settings_.software);
        AppendWord(d, settings_.features >> 16);
        AppendWord(d, settings_.features & 0xFFFFU);
        return Data(d);
    }
    default:
        return {};
    }
}

} // namespace tolvan::sim
