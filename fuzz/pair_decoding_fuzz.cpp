// Answers from a device: whatever the Tester sends back to an MDB frame, cut into reads as the
// input says, through TesterTransfer's pair collection and MdbTransaction's decoding.
#include "link/scripted_link.h"
#include "mdb/bus.h"
#include "mdb/mdb_transaction.h"
#include "platform/debug_flags.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace tolvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    platform::FakeClock clock;
    mdb::Bus bus;
    bus.link.clock = &clock;
    bus.link.debugFlags = platform::kDebugFlagsRead;
    bus.link.tester.TesterReadMode = 1;
    bus.link.tester.TesterAcksMdb = data[0] & 1U;
    const std::size_t answerRoom = data[1] % 80;
    auto scripted = std::make_unique<link::ScriptedLink>(clock);
    // Chunks: a length byte, then that many bytes; FF fails the read, FE is a quiet gap.
    std::vector<link::ScriptedLink::Reply> replies;
    for (std::size_t i = 2; i < size;) {
        const std::uint8_t n = data[i++];
        if (n == 0xFF) {
            replies.push_back(link::ScriptedLink::Fail());
        } else if (n == 0xFE) {
            replies.push_back(link::ScriptedLink::Gap());
        } else {
            const std::size_t take = std::min<std::size_t>(n, size - i);
            replies.push_back(link::ScriptedLink::Data({data + i, data + i + take}));
            i += take;
        }
    }
    // The answer follows the first frame: bytes waiting before a frame are dropped as stale.
    scripted->expect({0x02, 0x88, 0x0B}, std::move(replies));
    link::ScriptedLink& wire = *scripted;
    bus.link.link.connection = std::move(scripted);

    std::array<std::uint8_t, 80> answer{};
    const std::array<std::uint8_t, 1> poll{0x0B};
    int attempts = 0;
    const int result = mdb::MdbTransaction(bus.link, poll, std::span{answer}.first(answerRoom), attempts);
    if (result < 0 || static_cast<std::size_t>(result) > std::min<std::size_t>(answerRoom, 38) ||
        attempts > 3) {
        std::abort();
    }
    for (const auto& w : wire.writes()) {
        // Only the MDB frame and the acknowledge ever go out.
        if (w != link::Bytes{0x02, 0x88, 0x0B} && w != link::Bytes{0x02, 0x86, 0x00}) {
            std::abort();
        }
    }
    return 0;
}
