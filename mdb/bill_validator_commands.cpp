#include "mdb/bill_validator_commands.h"

#include "mdb/mdb_exchange.h"

#include <algorithm>

namespace tolvan::mdb {
namespace {

constexpr std::size_t kLastEventPosition = 17;
constexpr platform::Milliseconds kStepPause{100};
constexpr platform::Milliseconds kEscrowPause{50};
constexpr platform::Milliseconds kAfterSilentPoll{1000};
constexpr int kStartupPolls = 6;

// A bill routing byte 1yyyxxxx: a stacked bill of a known type is credited.
int billRouting(Bus& bus, std::uint8_t raw) {
    BillValidatorState& bv = bus.bv;
    const int type = raw & 0x0F;
    const int routing = (raw >> 4U) & 0x07;
    bus.changer.EventCoinType = type;
    if (routing == 0) {
        const auto count = static_cast<std::size_t>(std::clamp(bv.CashboxTypeCount, 0, kBillTypes));
        std::size_t slot = 0;
        while (slot < count && bv.CashboxType[slot] != type) {
            ++slot;
        }
        if (slot < count) {
            bus.changer.VmcCredit += bv.BillValue[slot];
        } else {
            ++bv.UncreditedBills;
        }
    }
    return routing + 1;
}

void appendEvent(ChangerState& c, int code) {
    if (c.PollEventCount + 1 < kPollEventCapacity) {
        ++c.PollEventCount;
        c.PollEvents[static_cast<std::size_t>(c.PollEventCount)] = code;
    }
}

} // namespace

int BvReset(Bus& bus) {
    return AckResult(Exchange(bus, {0x30}), kBvNoAnswer);
}

int BvSetup(Bus& bus) {
    BillValidatorState& bv = bus.bv;
    bv.BvCountryText.clear();
    bus.changer.HexAnswer.clear();
    const MdbAnswer a = Exchange(bus, {0x31});
    if (a.none()) {
        return kBvNoAnswer;
    }
    bus.changer.HexAnswer = HexText(a.data());
    const std::array<std::uint8_t, 2> country{a.at(1), a.at(2)};
    bv.BvCountryText = HexText(country);
    bv.BvLevel = a.at(0);
    bv.BvScaling = a.at(3) * 256 + a.at(4);
    bv.BvDecimals = a.at(5);
    bv.BvStackerCapacity = a.at(6) * 256 + a.at(7);
    bv.CashboxTypeCount = 0;
    bv.CashboxType.fill(0);
    bv.BillValue.fill(0.0);
    const std::size_t types = std::min<std::size_t>(a.size() > 11 ? a.size() - 11 : 0, kBillTypes);
    for (std::size_t j = 0; j < types; ++j) {
        const std::uint8_t credit = a.at(11 + j);
        if (credit != 0) {
            const auto slot = static_cast<std::size_t>(bv.CashboxTypeCount++);
            bv.CashboxType[slot] = static_cast<int>(j);
            bv.BillValue[slot] = ScaledValue(credit, bv.BvScaling, bv.BvDecimals);
        }
    }
    return 0;
}

int BvExpansionId(Bus& bus) {
    if (Exchange(bus, {0x32, 0xFF, 0xFF}).none()) {
        return kBvNoAnswer;
    }
    const MdbAnswer a = Exchange(bus, {0x37, 0x00});
    if (a.none()) {
        return kBvNoAnswer;
    }
    if (a.single() || a.first() == 0x00) {
        return kBvNoIdentification;
    }
    BillValidatorState& bv = bus.bv;
    bv.BvManufacturer = AnswerText(a, 0, 3);
    bv.BvSerial = AnswerText(a, 3, 12);
    bv.BvModel = AnswerText(a, 15, 12);
    const std::array<std::uint8_t, 2> software{a.at(27), a.at(28)};
    bv.BvSoftware = HexText(software);
    return 0;
}

int BvPoll(Bus& bus) {
    ChangerState& c = bus.changer;
    c.PollEventCount = 0;
    const MdbAnswer a = Exchange(bus, {0x33});
    if (a.none()) {
        return kBvPollNoAnswer;
    }
    if (a.single() || a.at(0) == 0x00) {
        return 0;
    }
    const std::uint8_t a0 = a.at(0);
    const int code = (a0 & 0x80U) != 0 ? billRouting(bus, a0) : a0 + 5;
    const std::size_t last = std::min(a.size(), kLastEventPosition + 1);
    for (std::size_t i = 1; i < last; ++i) {
        appendEvent(c, a.at(i) + 5);
    }
    return code;
}

int BillEvent(Bus& bus, int code) {
    const int raw = code - 5;
    if (raw < 0x80 || raw > 0xFF) {
        return code;
    }
    return billRouting(bus, static_cast<std::uint8_t>(raw));
}

int BvBillType(Bus& bus) {
    const auto& c = bus.settings.Cointype;
    return AckResult(Exchange(bus, {0x34, c[0], c[1], c[2], c[3]}), kBvBillTypeNoAnswer);
}

int BvEscrow(Bus& bus, int accept) {
    bus.clock->sleep(kEscrowPause);
    return AckResult(Exchange(bus, {0x35, static_cast<std::uint8_t>(accept > 0 ? 1 : 0)}), kBvEscrowNoAnswer);
}

int BvStacker(Bus& bus, bool makeHex) {
    BillValidatorState& bv = bus.bv;
    bv.StackerFull = 0;
    const MdbAnswer a = Exchange(bus, {0x36});
    if (a.none()) {
        return kBvNoAnswer;
    }
    if (makeHex) {
        const std::array<std::uint8_t, 2> two{a.at(0), a.at(1)};
        bus.changer.HexAnswer = HexText(two);
    }
    bv.StackerFull = (a.at(0) & 0x80U) != 0 ? 1 : 0;
    bv.BvStackerStatus = a.at(0) * 256 + a.at(1);
    return 0;
}

int BvStartup(Bus& bus) {
    bus.changer.VmcCredit = 0.0;
    if (BvReset(bus) != 0) {
        if (const int r = BvReset(bus); r != 0) {
            return r;
        }
    }
    bus.clock->sleep(kStepPause);
    for (int i = 0; i < kStartupPolls; ++i) {
        if (!Exchange(bus, {0x33}).none()) {
            break;
        }
        bus.clock->sleep(kAfterSilentPoll);
    }
    if (const int r = BvSetup(bus); r != 0) {
        return r;
    }
    bus.clock->sleep(kStepPause);
    if (const int r = BvStacker(bus, false); r != 0) {
        return r;
    }
    bus.clock->sleep(kStepPause);
    if (const int r = AckResult(Exchange(bus, {0x32, 0xFF, 0xFF}), kBvNoAnswer); r != 0) {
        return r;
    }
    bus.clock->sleep(kStepPause);
    if (const int r = BvExpansionId(bus); r != 0) {
        return r;
    }
    bus.clock->sleep(kStepPause);
    const int r = AckResult(Exchange(bus, {0x34, 0xFF, 0xFF, 0xFF, 0xFF}), kBvNoAnswer);
    bus.clock->sleep(kStepPause);
    return r;
}

} // namespace tolvan::mdb
