// Answers from devices straight into the pure decoders. The input is a run of answers, each a
// selector byte, a length byte and that many bytes as MdbTransaction would have received them
// (checksum last); the selector picks the decoder. One bus state carries from answer to answer,
// so a SETUP's routing and values shape the POLLs that follow.
#include "mdb/answer_decoders.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/bus.h"
#include "mdb/cashless_reader.h"
#include "mdb/changer_commands.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace tolvan;

namespace {

void check(bool sound) {
    if (!sound) {
        std::abort();
    }
}

void checkState(const mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    check(c.PollEventCount >= 0 && c.PollEventCount < mdb::kPollEventCapacity);
    check(c.UsedCoinCount >= 0 && c.UsedCoinCount <= mdb::kTubes);
    check(c.CashboxTypeCount >= 0 && c.CashboxTypeCount <= mdb::kCoinTypes);
    check(c.EventCoinType >= 0 && c.EventCoinType < mdb::kCoinTypes);
    for (const int counter : c.TubeCounter) {
        check(counter >= 0 && counter <= 999);
    }
    check(bus.bv.CashboxTypeCount >= 0 && bus.bv.CashboxTypeCount <= mdb::kBillTypes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mdb::Bus bus;
    bus.settings.TokenA = 0.5;
    std::array<int, mdb::kCashlessPollBytes> pollData{};
    int pollCount = 0;
    const std::span<const std::uint8_t> input{data, size};
    for (std::size_t i = 0; i + 2 <= input.size();) {
        const std::uint8_t selector = input[i];
        const std::size_t length = std::min<std::size_t>(input[i + 1], input.size() - i - 2);
        const auto received = input.subspan(i + 2, length);
        i += 2 + length;
        switch (selector % 6) {
        case 0:
            mdb::DecodeChangerSetup(received, bus.changer, bus.settings);
            break;
        case 1: {
            const int code = mdb::DecodeChangerPoll(received, bus.changer, bus.settings);
            check(code == mdb::kChangerPollNoAnswer || (code >= 0 && code <= 0xFF + mdb::kPollStatusOffset));
            break;
        }
        case 2: {
            const int r = mdb::DecodePayoutReport(received, bus.changer, bus.settings);
            check(r == mdb::kChangerNoAnswer || (r >= 0 && r <= 2));
            break;
        }
        case 3:
            mdb::DecodeBvSetup(received, bus.bv, bus.changer);
            break;
        case 4: {
            const int code = mdb::DecodeBvPoll(received, bus.bv, bus.changer);
            check(code == mdb::kBvPollNoAnswer || (code >= 0 && code <= 0x7F + mdb::kBvPollStatusOffset));
            // The bill validator side channel books the further events one by one.
            for (int e = 1; e <= bus.changer.PollEventCount; ++e) {
                mdb::BillEvent(bus, bus.changer.PollEvents[static_cast<std::size_t>(e)]);
            }
            break;
        }
        default: {
            const int r = mdb::DecodeCashlessPoll(received, pollData, pollCount);
            check(r == mdb::kCashlessPollNoAnswer || r == mdb::kCashlessPollOther || r == 0 ||
                  r == static_cast<int>(received.size()));
            check(pollCount >= 0 && static_cast<std::size_t>(pollCount) <= pollData.size());
            break;
        }
        }
        checkState(bus);
    }
    return 0;
}
