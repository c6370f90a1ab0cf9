#include "mdb/changer_commands.h"

#include "mdb/mdb_exchange.h"

#include <algorithm>
#include <cmath>

namespace tolvan::mdb {

double CreditValue(const Bus& bus, int coinType) {
    return CreditValue(bus.changer, bus.settings, coinType);
}

double CreditValue(const ChangerState& changer, const VmcSettings& settings, int coinType) {
    if (coinType < 0 || coinType >= kCoinTypes) {
        return 0.0;
    }
    const double value = changer.CoinValue[static_cast<std::size_t>(coinType)];
    if (value < 10000) {
        return value;
    }
    if (value == kTokenMarkerB) {
        return settings.TokenB;
    }
    if (value == kTokenMarkerC) {
        return settings.TokenC;
    }
    return settings.TokenA;
}

int TubeIndexOf(const ChangerState& changer, int coinType) {
    const int used = std::clamp(changer.UsedCoinCount, 0, kTubes);
    for (int i = used - 1; i >= 0; --i) {
        if (changer.UsedCoinType[static_cast<std::size_t>(i)] == coinType) {
            return i;
        }
    }
    return -1;
}

double ChangerUnit(const ChangerState& changer) {
    return ScaledValue(1, changer.ChangerScaling, changer.ChangerDecimals);
}

int ChangerReset(Bus& bus) {
    return AckResult(Exchange(bus, {0x08}), kChangerNoAnswer);
}

int ChangerCoinType(Bus& bus) {
    const auto& c = bus.settings.Cointype;
    return AckResult(Exchange(bus, {0x0C, c[0], c[1], c[2], c[3]}), kChangerCoinTypeNoAnswer);
}

int ChangerDispense(Bus& bus, int count, int coinType, int tubeIndex) {
    if (tubeIndex >= 0 && tubeIndex < kTubes) {
        int& counter = bus.changer.TubeCounter[static_cast<std::size_t>(tubeIndex)];
        counter = std::max(0, counter - count);
    }
    const auto y = static_cast<std::uint8_t>(((static_cast<unsigned>(count) & 0x0FU) << 4U) |
                                             (static_cast<unsigned>(coinType) & 0x0FU));
    return AckResult(Exchange(bus, {0x0D, y}, link::AnswerUse::Action), kChangerPayoutNoAnswer);
}

int ChangerFeatureEnable(Bus& bus, std::uint32_t mask) {
    const MdbAnswer a = Exchange(
        bus, {0x0F, 0x01, static_cast<std::uint8_t>(mask >> 24U), static_cast<std::uint8_t>(mask >> 16U),
              static_cast<std::uint8_t>(mask >> 8U), static_cast<std::uint8_t>(mask)});
    if (a.none()) {
        return kChangerPayoutNoAnswer;
    }
    return a.first() == 0x00 ? 0 : 2;
}

int ChangerAltPayout(Bus& bus, std::uint8_t value) {
    return AckResult(Exchange(bus, {0x0F, 0x02, value}, link::AnswerUse::Action), kChangerPayoutNoAnswer);
}

int ChangerPayoutValuePoll(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x0F, 0x04});
    if (a.size() > 0) {
        return 3;
    }
    return AckResult(a, kChangerPayoutNoAnswer);
}

int ChangerExpansionTubeStatus(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x0F, 0xFF, 0x15});
    if (a.none()) {
        return kChangerNoAnswer;
    }
    if (a.single() && a.first() == 0x00) {
        return kChangerNoIdentification;
    }
    for (std::size_t j = 0; j < 16; ++j) {
        bus.changer.ExpansionTubeStatusA[j] = a.at(j);
        bus.changer.ExpansionTubeStatusB[j] = a.at(16 + j);
    }
    return 0;
}

} // namespace tolvan::mdb
