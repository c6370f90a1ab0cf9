// POLL of the changer: coin events, status bytes and the file-transfer request.
#include "mdb/answer_decoders.h"
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

#include <algorithm>
#include <optional>

namespace tolvan::mdb {
namespace {

constexpr std::uint8_t kFileTransferRequest = 0x1F;
constexpr std::size_t kLastEventPosition = 17;
constexpr int kCounterWrap = 999;

void appendEvent(ChangerState& c, int code) {
    if (c.PollEventCount + 1 < kPollEventCapacity) {
        ++c.PollEventCount;
        c.PollEvents[static_cast<std::size_t>(c.PollEventCount)] = code;
    }
}

// A coin event (1yyyxxxx dispensed, 01yyxxxx deposited) with its tube count byte, if it came.
int coinEvent(ChangerState& c, const VmcSettings& settings, std::uint8_t event,
              std::optional<std::uint8_t> count) {
    const int type = event & 0x0F;
    const int tube = TubeIndexOf(c, type);
    c.EventCoinType = type;
    if ((event & 0x80U) != 0) {
        const int coins = (event >> 4U) & 0x07;
        if (tube >= 0) {
            if (count) {
                c.TubeCount[static_cast<std::size_t>(tube)] = *count;
            }
            int& counter = c.TubeCounter[static_cast<std::size_t>(tube)];
            counter = std::max(0, counter - coins);
        }
        return kPollDispensedManually;
    }
    switch ((event >> 4U) & 0x03) {
    case 0:
        c.VmcCredit += CreditValue(c, settings, type);
        return kPollCoinToCashbox;
    case 1:
        c.VmcCredit += CreditValue(c, settings, type);
        if (tube >= 0) {
            if (count) {
                c.TubeCount[static_cast<std::size_t>(tube)] = *count;
            }
            int& counter = c.TubeCounter[static_cast<std::size_t>(tube)];
            counter = counter + 1 > kCounterWrap ? 0 : counter + 1;
        }
        return kPollCoinToTube;
    default:
        // 3 is a rejected coin; 2 is unused by MDB: nowhere the VMC may credit, so treated alike.
        return kPollCoinRejected;
    }
}

bool isCoinEvent(std::uint8_t b) {
    return (b & 0xC0U) != 0;
}

} // namespace

int DecodeChangerPoll(std::span<const std::uint8_t> received, ChangerState& c, const VmcSettings& settings) {
    c.PollEventCount = 0;
    const AnswerBytes a{received};
    c.PollRefused = a.single() && a.first() == kMdbNak;
    if (a.none()) {
        return kChangerPollNoAnswer;
    }
    if (a.single()) {
        return kPollIdle; // ACK, or a lone NAK that reports nothing
    }
    const std::uint8_t a0 = a.at(0);
    if (a0 == 0x00) {
        return kPollIdle;
    }
    if (a0 == kFileTransferRequest) {
        c.PollEvents[0] = a.at(4);
        return kPollIdle;
    }
    const std::size_t last = std::min(a.size(), kLastEventPosition + 1);
    int code = 0;
    std::size_t next = 1;
    if (isCoinEvent(a0)) {
        code = coinEvent(c, settings, a0, a.size() > 1 ? std::optional{a.at(1)} : std::nullopt);
        c.PollEventTypes[0] = c.EventCoinType;
        next = 2;
    } else {
        code = a0 + kPollStatusOffset;
    }
    while (next < last) {
        const std::uint8_t b = a.at(next);
        if (isCoinEvent(b) && next + 1 < a.size()) {
            appendEvent(c, coinEvent(c, settings, b, a.at(next + 1)));
            c.PollEventTypes[static_cast<std::size_t>(c.PollEventCount)] = c.EventCoinType;
            next += 2;
        } else {
            appendEvent(c, b + kPollStatusOffset);
            ++next;
        }
    }
    return code;
}

int ChangerPoll(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x0B}, link::AnswerUse::Events);
    return DecodeChangerPoll(a.received(), bus.changer, bus.settings);
}

} // namespace tolvan::mdb
