#include "sim/coin_changer.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace tolvan::sim {

namespace {
constexpr std::uint8_t kToken = 0xFF;
constexpr std::uint8_t kJustReset = 0x0B;
constexpr std::uint8_t kPayoutBusy = 0x02;

std::uint8_t CountByte(int count) {
    return static_cast<std::uint8_t>(std::clamp(count, 0, 255));
}
} // namespace

CoinChanger::CoinChanger(ChangerSettings settings, Ledger& ledger)
    : MdbPeripheral(0x08, 3, "changer"), settings_(std::move(settings)), ledger_(ledger),
      tables_(FamilyOfModel(settings_.model),
              settings_.unlockKey.empty() ? DefaultUnlockKey(FamilyOfModel(settings_.model), settings_.model)
                                          : settings_.unlockKey,
              ledger) {
    if (settings_.coins.size() > 16) {
        settings_.coins.resize(16);
    }
    if (settings_.faultTubeSensor) {
        tables_.setRecordByte(MakerTables::Record::Status, 7, 0x01);
    }
    powerUp();
}

void CoinChanger::powerUp() {
    ledger_.eventsVoided(queuedValue());
    clearEvents();
    coinEnable_ = 0;
    manualEnable_ = 0;
    featureEnable_ = 0;
    tables_.resetTransfer();
    queueEvent({kJustReset});
}

bool CoinChanger::known(int type) const {
    return type >= 0 && static_cast<std::size_t>(type) < settings_.coins.size() &&
           settings_.coins[static_cast<std::size_t>(type)].credit != 0;
}

int CoinChanger::tubeCount(int type) const {
    return known(type) ? settings_.coins[static_cast<std::size_t>(type)].count : 0;
}

double CoinChanger::coinValue(int type) const {
    if (!known(type) || settings_.coins[static_cast<std::size_t>(type)].credit == kToken) {
        return 0.0;
    }
    return settings_.coins[static_cast<std::size_t>(type)].credit * settings_.scaling /
           std::pow(10.0, settings_.decimals);
}

// Coins deposited to the cash box or a tube: 01yyxxxx, yy the route, xxxx the type.
double CoinChanger::queuedValue() const {
    double value = 0;
    for (const auto& event : queued()) {
        if (!event.empty() && (event[0] & 0xC0U) == 0x40U && ((event[0] >> 4U) & 0x03U) <= 1) {
            value += coinValue(event[0] & 0x0F);
        }
    }
    return value;
}

std::string CoinChanger::insertCoin(int type, std::optional<CoinRoute> route) {
    if (!known(type)) {
        return "the changer has no coin type " + std::to_string(type);
    }
    auto& coin = settings_.coins[static_cast<std::size_t>(type)];
    CoinRoute to =
        route.value_or(coin.tube && coin.count < coin.capacity ? CoinRoute::Tube : CoinRoute::Cashbox);
    if (to == CoinRoute::Tube && !coin.tube) {
        return "coin type " + std::to_string(type) + " has no tube";
    }
    if ((coinEnable_ & (1U << static_cast<unsigned>(type))) == 0) {
        to = CoinRoute::Reject; // a disabled coin type falls through to the return cup
    }
    // A stuck gate sends the coin to the cash box while the changer believes it tubed.
    const bool misrouted = to == CoinRoute::Tube && !route && settings_.faultCoinToCashbox;
    if (to == CoinRoute::Tube && !misrouted) {
        ++coin.count;
    }
    ledger_.coinIn(type, misrouted ? CoinRoute::Cashbox : to, coinValue(type));
    queueEvent(
        {static_cast<std::uint8_t>(0x40U | (static_cast<unsigned>(to) << 4) | static_cast<unsigned>(type)),
         CountByte(coin.tube ? coin.count : 0)});
    return {};
}

std::string CoinChanger::dispenseManually(int type, int count) {
    if (!known(type) || !settings_.coins[static_cast<std::size_t>(type)].tube) {
        return "coin type " + std::to_string(type) + " has no tube";
    }
    if ((manualEnable_ & (1U << static_cast<unsigned>(type))) == 0) {
        return "manual dispense of coin type " + std::to_string(type) + " is disabled by the VMC";
    }
    auto& coin = settings_.coins[static_cast<std::size_t>(type)];
    const int n = std::min({count, coin.count, 7});
    if (n <= 0) {
        return "the tube of coin type " + std::to_string(type) + " is empty";
    }
    coin.count -= n;
    manualDispensed_[static_cast<std::size_t>(type)] += n;
    ledger_.coinDispensedManually(type, n, coinValue(type));
    queueEvent(
        {static_cast<std::uint8_t>(0x80U | (static_cast<unsigned>(n) << 4) | static_cast<unsigned>(type)),
         CountByte(coin.count)});
    return {};
}

std::string CoinChanger::fillManually(int type, int count) {
    if (!known(type) || !settings_.coins[static_cast<std::size_t>(type)].tube) {
        return "coin type " + std::to_string(type) + " has no tube";
    }
    if (count <= 0) {
        return "fill count must be positive";
    }
    settings_.coins[static_cast<std::size_t>(type)].count += count;
    manualFilled_[static_cast<std::size_t>(type)] += count;
    ledger_.coinFilled(type, count);
    return {};
}

std::vector<std::uint8_t> CoinChanger::setupData() const {
    unsigned routing = 0;
    for (std::size_t t = 0; t < settings_.coins.size(); ++t) {
        if (settings_.coins[t].tube) {
            routing |= 1U << t;
        }
    }
    std::vector<std::uint8_t> d{static_cast<std::uint8_t>(settings_.level)};
    AppendWord(d, settings_.country);
    d.push_back(settings_.scaling);
    d.push_back(settings_.decimals);
    AppendWord(d, routing);
    for (const auto& coin : settings_.coins) {
        d.push_back(coin.credit);
    }
    return d;
}

std::vector<std::uint8_t> CoinChanger::tubeStatusData() const {
    unsigned full = 0;
    std::vector<std::uint8_t> counts(16, 0);
    for (std::size_t t = 0; t < settings_.coins.size(); ++t) {
        const auto& coin = settings_.coins[t];
        if (coin.tube) {
            counts[t] = CountByte(coin.count);
            if (coin.count >= coin.capacity) {
                full |= 1U << t;
            }
        }
    }
    std::vector<std::uint8_t> d;
    AppendWord(d, full);
    d.insert(d.end(), counts.begin(), counts.end());
    return d;
}

std::vector<std::uint8_t> CoinChanger::identification() const {
    std::vector<std::uint8_t> d;
    AppendText(d, settings_.manufacturer, 3);
    AppendText(d, settings_.serial, 12);
    AppendText(d, settings_.model, 12);
    AppendWord(d, settings_.software);
    AppendWord(d, settings_.features >> 16);
    AppendWord(d, settings_.features & 0xFFFFU);
    return d;
}

std::vector<std::uint8_t> CoinChanger::Counts(const std::array<int, 16>& counts) {
    std::vector<std::uint8_t> d;
    d.reserve(counts.size());
    for (const int c : counts) {
        d.push_back(CountByte(c));
    }
    return d;
}

std::span<const int> CoinChanger::payOut(const std::vector<int>& types, platform::Milliseconds now) {
    if (!payoutBusy(now)) {
        payoutCoins_.clear();
        valueReported_ = 0;
        payoutStart_ = now;
    }
    const bool shortPayout = settings_.faultShortPayout || settings_.faultShortPayoutTruthful;
    const std::span<const int> paying =
        std::span(types).first(shortPayout && !types.empty() ? types.size() - 1 : types.size());
    for (const int t : paying) {
        --settings_.coins[static_cast<std::size_t>(t)].count;
        ledger_.coinPaid(t, 1, coinValue(t));
        payoutCoins_.push_back(t);
    }
    payoutEnd_ = payoutStart_ + settings_.payoutPerCoin * static_cast<long>(payoutCoins_.size());
    return paying;
}

unsigned CoinChanger::paidValueSoFar(platform::Milliseconds now) const {
    std::size_t done = payoutCoins_.size();
    if (settings_.payoutPerCoin.count() > 0 && now < payoutEnd_) {
        done = static_cast<std::size_t>((now - payoutStart_) / settings_.payoutPerCoin);
    }
    unsigned value = 0;
    for (std::size_t i = 0; i < done && i < payoutCoins_.size(); ++i) {
        const std::uint8_t credit = settings_.coins[static_cast<std::size_t>(payoutCoins_[i])].credit;
        value += credit == kToken ? 0U : credit;
    }
    return value;
}

MdbPeripheral::Reply CoinChanger::answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                         platform::Milliseconds now) {
    switch (command) {
    case 0: // RESET
        powerUp();
        return {BusAnswer::Ack(), {}};
    case 1: // SETUP
        return Data(setupData());
    case 2: // TUBE STATUS
        return Data(tubeStatusData());
    case 3: { // POLL
        std::vector<std::uint8_t> status;
        if (payoutBusy(now)) {
            status.push_back(kPayoutBusy);
        }
        if (auto request = tables_.takeAnnouncement()) {
            queueEvent(std::move(*request));
        }
        return pollReply(status, SIZE_MAX);
    }
    case 4: // COIN TYPE
        if (data.size() != 4) {
            return {};
        }
        coinEnable_ = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
        manualEnable_ = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
        return {BusAnswer::Ack(), {}};
    case 5: { // DISPENSE
        if (data.size() != 1) {
            return {};
        }
        const int type = data[0] & 0x0F;
        const int wanted = data[0] >> 4;
        if (known(type) && settings_.coins[static_cast<std::size_t>(type)].tube) {
            const int n = std::min(wanted, settings_.coins[static_cast<std::size_t>(type)].count);
            payOut(std::vector<int>(static_cast<std::size_t>(std::max(n, 0)), type), now);
        }
        return {BusAnswer::Ack(), {}};
    }
    case 7:
        if (settings_.level >= 3 && !data.empty()) {
            return expansion(data, now);
        }
        return {};
    default:
        return {};
    }
}

// ALTERNATIVE PAYOUT: the value in scaled units, paid largest coins first from the tubes.
MdbPeripheral::Reply CoinChanger::alternativePayout(unsigned value, platform::Milliseconds now) {
    std::vector<int> order;
    for (std::size_t t = 0; t < settings_.coins.size(); ++t) {
        if (settings_.coins[t].tube && settings_.coins[t].credit != kToken &&
            settings_.coins[t].credit != 0) {
            order.push_back(static_cast<int>(t));
        }
    }
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return settings_.coins[static_cast<std::size_t>(a)].credit >
               settings_.coins[static_cast<std::size_t>(b)].credit;
    });
    unsigned remaining = value;
    std::vector<int> coins;
    for (const int t : order) {
        const auto& coin = settings_.coins[static_cast<std::size_t>(t)];
        int available = coin.count;
        while (remaining >= coin.credit && available > 0) {
            remaining -= coin.credit;
            --available;
            coins.push_back(t);
        }
    }
    const std::span<const int> paid = payOut(coins, now);
    // A short payout over-reports unless it is the truthful kind.
    altPaid_.fill(0);
    for (const int t : settings_.faultShortPayout ? std::span<const int>(coins) : paid) {
        ++altPaid_[static_cast<std::size_t>(t)];
    }
    return {BusAnswer::Ack(), {}};
}

// The maker's commands: 12 security coin acceptance, 15 expansion tube status.
MdbPeripheral::Reply CoinChanger::makersCommand(std::span<const std::uint8_t> data) {
    if (data.size() == 4 && data[1] == 0x12) {
        securityTypes_ = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
        return {BusAnswer::Ack(), {}};
    }
    if (data.size() != 2 || data[1] != 0x15) {
        return {};
    }
    std::vector<std::uint8_t> d(32, 0);
    for (std::size_t t = 0; t < settings_.coins.size(); ++t) {
        if (settings_.coins[t].tube) {
            d[t] = CountByte(settings_.coins[t].count);
            d[16 + t] = CountByte(settings_.coins[t].capacity);
        }
    }
    return Data(d);
}

MdbPeripheral::Reply CoinChanger::expansion(std::span<const std::uint8_t> data, platform::Milliseconds now) {
    switch (data[0]) {
    case 0x00: // IDENTIFICATION
        return Data(identification());
    case 0x01: // FEATURE ENABLE
        if (data.size() != 5) {
            return {};
        }
        featureEnable_ = (std::uint32_t{data[1]} << 24) | (std::uint32_t{data[2]} << 16) |
                         (std::uint32_t{data[3]} << 8) | data[4];
        return {BusAnswer::Ack(), {}};
    case 0x02: // ALTERNATIVE PAYOUT
        if (data.size() != 2) {
            return {};
        }
        return alternativePayout(data[1], now);
    case 0x03: // PAYOUT STATUS
        if (payoutBusy(now)) {
            return {BusAnswer::Ack(), {}};
        }
        return Data(Counts(altPaid_), [this] { altPaid_.fill(0); });
    case 0x04: { // PAYOUT VALUE POLL
        if (!payoutBusy(now)) {
            return {BusAnswer::Ack(), {}};
        }
        const unsigned soFar = paidValueSoFar(now);
        const unsigned fresh = soFar - valueReported_;
        return Data({static_cast<std::uint8_t>(std::min(fresh, 255U))},
                    [this, soFar] { valueReported_ = soFar; });
    }
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFD:
    case 0xFE:
        return fileTransfer(data);
    case 0x05: // DIAGNOSTIC STATUS
        return Data({settings_.diagnostic1, settings_.diagnostic2});
    case 0x06: // MANUAL FILL REPORT
        return Data(Counts(manualFilled_), [this] { manualFilled_.fill(0); });
    case 0x07: // MANUAL PAYOUT REPORT
        return Data(Counts(manualDispensed_), [this] { manualDispensed_.fill(0); });
    case 0xFF: // maker's commands
        return makersCommand(data);
    default:
        return {};
    }
}

MdbPeripheral::Reply CoinChanger::fileTransfer(std::span<const std::uint8_t> data) {
    std::vector<double> fill;
    for (const ChangerCoin& coin : settings_.coins) {
        if (coin.tube) {
            fill.push_back(coin.capacity > 0 ? static_cast<double>(coin.count) / coin.capacity : 0.0);
        }
    }
    tables_.setTubeFill(std::move(fill));
    MakerTables::Answer a = tables_.message(data);
    switch (a.kind) {
    case MakerTables::Answer::Kind::Ack:
        return {BusAnswer::Ack(), {}};
    case MakerTables::Answer::Kind::Nak:
        return {BusAnswer::Nak(), {}};
    case MakerTables::Answer::Kind::Data:
        if (a.data.front() == 0x1D) {
            return Data(std::move(a.data), [this] { tables_.blockTaken(); });
        }
        return Data(std::move(a.data));
    case MakerTables::Answer::Kind::Silent:
        break;
    }
    return {};
}

} // namespace tolvan::sim
