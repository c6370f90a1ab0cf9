// SETUP and POLL of the bill validator, decoded into its state and the shared credit and events.
#include "mdb/answer_decoders.h"
#include "mdb/bill_escrow.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/mdb_exchange.h"

#include <algorithm>

namespace tolvan::mdb {
namespace {

constexpr std::size_t kLastEventPosition = 17;

// A bill routing byte 1yyyxxxx: a stacked bill of a known type is credited.
int billRouting(BillValidatorState& bv, ChangerState& c, std::uint8_t raw) {
    const int type = raw & 0x0F;
    const int routing = (raw >> 4U) & 0x07;
    c.EventCoinType = type;
    if (routing == 0) {
        CreditStackedBill(bv, c, type);
    }
    NoteBillRouting(bv.escrow, routing, type);
    return routing + 1;
}

void appendEvent(ChangerState& c, int code) {
    if (c.PollEventCount + 1 < kPollEventCapacity) {
        ++c.PollEventCount;
        c.PollEvents[static_cast<std::size_t>(c.PollEventCount)] = code;
    }
}

} // namespace

int DecodeBvSetup(std::span<const std::uint8_t> received, BillValidatorState& bv, ChangerState& changer) {
    bv.BvCountryText.clear();
    changer.HexAnswer.clear();
    const AnswerBytes a{received};
    if (a.none()) {
        return kBvNoAnswer;
    }
    if (a.single()) {
        return a.first() == 0xFF ? 1 : 2; // no SETUP: the bills could not be told apart
    }
    changer.HexAnswer = HexText(a.data());
    const std::array<std::uint8_t, 2> country{a.at(1), a.at(2)};
    bv.BvCountryText = HexText(country);
    bv.BvLevel = a.at(0);
    bv.BvScaling = a.at(3) * 256 + a.at(4);
    bv.BvDecimals = a.at(5);
    bv.BvStackerCapacity = a.at(6) * 256 + a.at(7);
    bv.BvEscrowCapable = a.at(10) == 0xFF ? 1 : 0;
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

int DecodeBvPoll(std::span<const std::uint8_t> received, BillValidatorState& bv, ChangerState& c) {
    c.PollEventCount = 0;
    const AnswerBytes a{received};
    if (a.none()) {
        return kBvPollNoAnswer;
    }
    if (a.single() || a.at(0) == 0x00) {
        return kBvPollIdle;
    }
    const std::uint8_t a0 = a.at(0);
    if ((a0 & kBvBillRouting) == 0) {
        NoteBvStatus(bv.escrow, a0);
    }
    const int code = (a0 & kBvBillRouting) != 0 ? billRouting(bv, c, a0) : a0 + kBvPollStatusOffset;
    const std::size_t last = std::min(a.size(), kLastEventPosition + 1);
    for (std::size_t i = 1; i < last; ++i) {
        appendEvent(c, a.at(i) + kBvPollStatusOffset);
    }
    return code;
}

int BvSetup(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x31});
    return DecodeBvSetup(a.received(), bus.bv, bus.changer);
}

int BvPoll(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x33}, link::AnswerUse::Events);
    return DecodeBvPoll(a.received(), bus.bv, bus.changer);
}

int BillEvent(Bus& bus, int code) {
    const int raw = code - kBvPollStatusOffset;
    if (raw < 0 || raw > 0xFF) {
        return code;
    }
    if (raw < kBvBillRouting) {
        NoteBvStatus(bus.bv.escrow, static_cast<std::uint8_t>(raw));
        return code;
    }
    return billRouting(bus.bv, bus.changer, static_cast<std::uint8_t>(raw));
}

} // namespace tolvan::mdb
