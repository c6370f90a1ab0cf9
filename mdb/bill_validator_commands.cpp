#include "mdb/bill_validator_commands.h"

#include "mdb/mdb_exchange.h"

#include <algorithm>
#include <array>

namespace tolvan::mdb {
namespace {

constexpr platform::Milliseconds kStepPause{100};
constexpr platform::Milliseconds kEscrowPause{50};
constexpr platform::Milliseconds kAfterSilentPoll{1000};
constexpr int kStartupPolls = 6;

} // namespace

int BvReset(Bus& bus) {
    return AckResult(Exchange(bus, {0x30}), kBvNoAnswer);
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

void BvPollEvents(Bus& bus, const std::function<bool(int code)>& each) {
    const int first = BvPoll(bus);
    std::array<int, kPollEventCapacity> events = bus.changer.PollEvents;
    events[0] = first;
    const auto count = std::min(static_cast<std::size_t>(bus.changer.PollEventCount) + 1, events.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!each(i == 0 ? events[0] : BillEvent(bus, events[i]))) {
            return;
        }
    }
}

} // namespace tolvan::mdb
