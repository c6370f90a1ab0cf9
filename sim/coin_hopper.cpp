#include "sim/coin_hopper.h"

#include "sim/coin_changer.h"

#include <optional>
#include <utility>
#include <vector>

namespace tolvan::sim {

namespace {
constexpr std::uint8_t kPayoutReport = 0xA0;
} // namespace

CoinHopper::CoinHopper(HopperSettings settings, CoinChanger* changer, Ledger& ledger)
    : MdbPeripheral(0x58, 3, "hopper"), settings_(std::move(settings)), changer_(changer), ledger_(ledger) {
    powerUp();
}

void CoinHopper::powerUp() {
    clearEvents();
    queueEvent({0x0B}); // hopper was reset
}

int CoinHopper::drop(int count) {
    int dropped = 0;
    for (; dropped < count && next_ < settings_.coins.size(); ++dropped) {
        const int type = settings_.coins[next_++];
        const double value = changer_ != nullptr ? changer_->coinValue(type) : 0.0;
        ledger_.hopperDropped(value);
        if (changer_ != nullptr) {
            (void)changer_->insertCoin(type, std::nullopt);
        }
    }
    return dropped;
}

CoinHopper::Reply CoinHopper::answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                     platform::Milliseconds /*now*/) {
    switch (command) {
    case 0: // RESET
        if (!data.empty()) {
            return {};
        }
        powerUp();
        return {BusAnswer::Ack(), {}};
    case 1: // SETUP: level, country, scaling, decimals
        return data.empty() ? Data({0x01, 0x19, 0x78, 0x05, 0x02}) : Reply{};
    case 2: { // STATUS: coins left
        std::vector<std::uint8_t> d;
        AppendWord(d, static_cast<unsigned>(remaining()));
        return data.empty() ? Data(d) : Reply{};
    }
    case 3:
        return data.empty() ? pollReply({}, 1) : Reply{};
    case 5: { // PAYOUT type, count (two or three count bytes)
        if (data.size() != 3 && data.size() != 4) {
            return {};
        }
        const int count = (data[data.size() - 2] << 8) | data[data.size() - 1];
        const int dropped = drop(count);
        queueEvent({kPayoutReport, static_cast<std::uint8_t>(dropped)});
        return {BusAnswer::Ack(), {}};
    }
    default:
        return {};
    }
}

} // namespace tolvan::sim
