#include "sim/k7_validator.h"

#include <algorithm>
#include <cmath>

namespace tolvan::sim {

namespace {

constexpr std::uint8_t kCoinAccepted = 0x80;
constexpr std::uint8_t kCoinNotCredited = 0x90; // routing 1
constexpr std::uint8_t kSorting = 0x60;
constexpr std::uint8_t kBusy = 0x01;

std::array<std::uint8_t, 9> FactoryDefaults(const K7Settings& s) {
    std::array<std::uint8_t, 9> d{};
    d[0] = s.setupByte;
    std::copy(s.block.begin(), s.block.end(), d.begin() + 1);
    return d;
}

} // namespace

K7Validator::K7Validator(K7Settings settings, Ledger& ledger)
    : MdbPeripheral(0x78, 3, "k7"), settings_(std::move(settings)), ledger_(ledger) {
    settings_.credits.resize(16, 0);
    settings_.credits1.resize(16, 0);
    defaults_ = FactoryDefaults(settings_);
    block_ = std::clamp(settings_.activeBlock, 0, 1);
    powerUp();
}

void K7Validator::powerUp() {
    clearEvents();
    coinEnable_ = 0;
    queueEvent({0x0B}); // validator was reset
}

void K7Validator::finishChangeover(platform::Milliseconds now) {
    if (changingTo_ && now >= changeoverEnds_) {
        block_ = *changingTo_;
        changingTo_.reset();
    }
}

std::uint8_t K7Validator::credit(int block, int type) const {
    const auto& credits = block == 0 ? settings_.credits : settings_.credits1;
    return credits[static_cast<std::size_t>(type)];
}

std::uint8_t K7Validator::configuredPath(int type) const {
    const std::uint8_t b = defaults_[1 + static_cast<std::size_t>(type) / 2];
    const auto nibble = static_cast<std::uint8_t>(type % 2 == 0 ? b >> 4 : b & 0x0FU);
    for (const std::uint8_t bit : {kK7PathL, kK7PathML, kK7PathMR, kK7PathR}) {
        if ((nibble & bit) != 0) {
            return bit;
        }
    }
    return 0;
}

std::string K7Validator::insertCoin(int type, std::optional<CoinRoute> route,
                                    std::optional<std::uint8_t> path) {
    if (type < 0 || type > 15 || (credit(0, type) == 0 && credit(1, type) == 0)) {
        return "the K7 validator has no coin type " + std::to_string(type);
    }
    if (route == CoinRoute::Tube) {
        return "the K7 validator has no tubes";
    }
    const std::uint8_t c = credit(block_, type);
    const bool enabled = (coinEnable_ & (1U << static_cast<unsigned>(type))) != 0;
    const auto t = static_cast<std::uint8_t>(type);
    if (route == CoinRoute::Reject || c == 0 || !enabled || changingTo_) {
        ledger_.k7CoinIn(type, CoinRoute::Reject, 0.0);
        queueEvent({static_cast<std::uint8_t>(kCoinNotCredited | t)});
        return {};
    }
    const std::uint8_t sorting = route == CoinRoute::Cashbox ? 0 : path.value_or(configuredPath(type));
    ledger_.k7CoinIn(type, CoinRoute::Cashbox,
                     c == 0xFF ? 0.0 : c * settings_.scaling / std::pow(10.0, settings_.decimals));
    queueEvent({static_cast<std::uint8_t>(kCoinAccepted | t), static_cast<std::uint8_t>(kSorting | sorting)});
    return {};
}

MdbPeripheral::Reply K7Validator::answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                         platform::Milliseconds now) {
    finishChangeover(now);
    switch (command) {
    case 0:
        powerUp();
        return {BusAnswer::Ack(), {}};
    case 1: { // SETUP
        std::vector<std::uint8_t> d{static_cast<std::uint8_t>(settings_.level)};
        AppendWord(d, settings_.country);
        d.insert(d.end(), {settings_.scaling, settings_.decimals});
        d.insert(d.end(), defaults_.begin(), defaults_.end());
        const auto& credits = block_ == 0 ? settings_.credits : settings_.credits1;
        d.insert(d.end(), credits.begin(), credits.end());
        return Data(d);
    }
    case 3: {
        const std::array<std::uint8_t, 1> busy{kBusy};
        return pollReply(changingTo_ ? std::span<const std::uint8_t>(busy) : std::span<const std::uint8_t>(),
                         SIZE_MAX);
    }
    case 4: // COIN TYPE
        if (data.size() != 4) {
            return {};
        }
        coinEnable_ = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
        return {BusAnswer::Ack(), {}};
    case 6: // 7E: new default values
        if (data.size() != defaults_.size()) {
            return {};
        }
        std::copy(data.begin(), data.end(), defaults_.begin());
        return {BusAnswer::Ack(), {}};
    case 7:
        return expansion(data, now);
    default:
        return {};
    }
}

MdbPeripheral::Reply K7Validator::expansion(std::span<const std::uint8_t> data, platform::Milliseconds now) {
    if (data.empty() || data.size() > 2 || (data.size() == 2) != (data[0] == 0x02)) {
        return {};
    }
    std::vector<std::uint8_t> d;
    switch (data[0]) {
    case 0x00: { // identification
        AppendText(d, settings_.manufacturer, 3);
        AppendText(d, settings_.serial, 12);
        AppendText(d, settings_.model, 12);
        AppendWord(d, settings_.software);
        const unsigned first = ((settings_.features >> 24) & 0xFEU) | static_cast<unsigned>(block_);
        AppendWord(d, (first << 8) | ((settings_.features >> 16) & 0xFFU));
        AppendWord(d, settings_.features & 0xFFFFU);
        return Data(d);
    }
    case 0x01: // default values as SETUP bytes 1..13
        AppendWord(d, settings_.country);
        d.insert(d.end(), {settings_.scaling, settings_.decimals});
        d.insert(d.end(), defaults_.begin(), defaults_.end());
        return Data(d);
    case 0x02: // coin block switch
        if (!twoBlocks() || data[1] > 1 || changingTo_) {
            return {BusAnswer::Nak(), {}};
        }
        changingTo_ = data[1];
        changeoverEnds_ = now + platform::Milliseconds{settings_.changeoverMs};
        finishChangeover(now);
        return {BusAnswer::Ack(), {}};
    case 0x03: // back to the factory's default values
        defaults_ = FactoryDefaults(settings_);
        return {BusAnswer::Ack(), {}};
    case 0x04:
        return Data({settings_.optionalFeatures.begin(), settings_.optionalFeatures.end()});
    default:
        return {};
    }
}

} // namespace tolvan::sim
