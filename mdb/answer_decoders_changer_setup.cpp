// SETUP, TUBE STATUS and IDENTIFICATION of the changer, decoded into the changer state.
#include "mdb/answer_decoders.h"
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvan::mdb {
namespace {

constexpr std::uint8_t kTokenCredit = 0xFF;
constexpr int kSimulatorAltPayoutBit = 0x02;

// Types routed to tubes: 0..7 from the low routing byte, then 8..15 from the high one.
std::vector<int> routedTypes(std::uint8_t high, std::uint8_t low) {
    std::vector<int> types;
    for (int t = 0; t < kCoinTypes; ++t) {
        const unsigned bits = t < 8 ? low : high;
        if (((bits >> static_cast<unsigned>(t % 8)) & 1U) != 0) {
            types.push_back(t);
        }
    }
    return types;
}

} // namespace

int DecodeChangerSetup(std::span<const std::uint8_t> received, ChangerState& c, VmcSettings& settings) {
    c.HexAnswer.clear();
    const AnswerBytes a{received};
    if (a.none()) {
        return kChangerNoAnswer;
    }
    if (a.single()) {
        // NAK'd at every send, or an ACK: no setup, and the changer's picture stays.
        return a.first() == kMdbNak ? 1 : 2;
    }
    c.HexAnswer = HexText(a.data());
    c.ChangerLevel = a.at(0);
    if (c.ChangerLevel < 3) {
        settings.Simulator &= ~kSimulatorAltPayoutBit; // in memory only
    }
    c.ChangerCountry = BcdNumber(a.at(1), a.at(2));
    c.ChangerScaling = a.at(3);
    c.ChangerDecimals = a.at(4);
    c.CashboxTypeCount = 0;

    const std::vector<int> routed = routedTypes(a.at(5), a.at(6));
    if (routed.size() > kTubes) {
        // More tubes than the picture holds: the previous routing and values stay.
        return 0;
    }
    c.UsedCoinType.fill(0);
    std::copy(routed.begin(), routed.end(), c.UsedCoinType.begin());
    c.UsedCoinCount = static_cast<int>(routed.size());

    constexpr std::array<double, 3> kMarkers{kTokenMarkerA, kTokenMarkerB, kTokenMarkerC};
    std::size_t tokensMet = 0;
    const std::size_t types = std::min<std::size_t>(a.size() > 7 ? a.size() - 7 : 0, kCoinTypes);
    for (std::size_t k = 0; k < types; ++k) {
        const std::uint8_t credit = a.at(7 + k);
        double value = 0.0;
        if (credit == kTokenCredit) {
            // A, B, C for the first three token types; every further one counts as token A.
            value = tokensMet < kMarkers.size() ? kMarkers.at(tokensMet) : kTokenMarkerA;
            ++tokensMet;
        } else {
            value = ScaledValue(credit, c.ChangerScaling, c.ChangerDecimals);
        }
        c.CoinValue[k] = value;
        const int type = static_cast<int>(k);
        if (value != 0.0 && std::find(routed.begin(), routed.end(), type) == routed.end()) {
            c.CashboxType[static_cast<std::size_t>(c.CashboxTypeCount)] = type;
            c.CashboxValue[static_cast<std::size_t>(c.CashboxTypeCount)] = value;
            ++c.CashboxTypeCount;
        }
    }
    return 0;
}

int ChangerSetup(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x09});
    return DecodeChangerSetup(a.received(), bus.changer, bus.settings);
}

int ChangerTubeStatus(Bus& bus, bool makeHex) {
    ChangerState& c = bus.changer;
    c.TubeFull.fill(0);
    const MdbAnswer a = Exchange(bus, {0x0A});
    if (a.result < 3) {
        return kChangerNoAnswer;
    }
    if (makeHex) {
        c.HexAnswer = HexText(a.data());
    }
    const int used = std::clamp(c.UsedCoinCount, 0, kTubes);
    for (std::size_t i = 0; i < static_cast<std::size_t>(used); ++i) {
        const auto t = static_cast<unsigned>(c.UsedCoinType[i]);
        if (2 + t < a.size()) {
            c.TubeCount[i] = a.at(2 + t);
        }
        const unsigned flags = t >= 8 ? a.at(0) : a.at(1);
        c.TubeFull[i] = static_cast<std::uint8_t>((flags >> (t % 8)) & 1U);
    }
    return 0;
}

int ChangerExpansionId(Bus& bus) {
    ChangerState& c = bus.changer;
    const MdbAnswer a = Exchange(bus, {0x0F, 0x00});
    if (a.none()) {
        return kChangerNoAnswer;
    }
    if (a.single() || a.first() == 0x00) {
        return kChangerNoIdentification; // a lone NAK carries no identification either
    }
    for (std::size_t i = 0; i < c.ChangerIdRaw.size(); ++i) {
        c.ChangerIdRaw[i] = a.at(i);
    }
    c.ChangerManufacturer = AnswerText(a, 0, 3);
    c.ChangerSerial = AnswerText(a, 3, 12);
    c.ChangerModel = AnswerText(a, 15, 12);
    const std::array<std::uint8_t, 2> software{a.at(27), a.at(28)};
    c.ChangerSoftware = HexText(software);
    return 0;
}

} // namespace tolvan::mdb
