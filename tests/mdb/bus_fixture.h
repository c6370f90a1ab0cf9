#pragma once

#include "link/scripted_link.h"
#include "mdb/bus.h"
#include "platform/fake_clock.h"

#include <memory>
#include <vector>

namespace tolvan::test {

using link::Bytes;
using link::ScriptedLink;

// A bus on a scripted link and a fake clock, pair mode, the Tester acknowledging answers itself.
struct BusFixture {
    platform::FakeClock clock;
    mdb::Bus bus;
    ScriptedLink* wire = nullptr;

    BusFixture() {
        bus.link.clock = &clock;
        bus.link.debugFlags = 0x8000;
        bus.link.tester.TesterReadMode = 1;
        bus.link.tester.TesterAcksMdb = 1;
        auto scripted = std::make_unique<ScriptedLink>(clock);
        wire = scripted.get();
        bus.link.link.connection = std::move(scripted);
    }

    static Bytes Frame(const Bytes& message) {
        Bytes frame{static_cast<std::uint8_t>(message.size() + 1), 0x88};
        frame.insert(frame.end(), message.begin(), message.end());
        return frame;
    }
    // data and its checksum as (flag, data) pairs.
    static Bytes DataPairs(const Bytes& data) {
        Bytes pairs;
        unsigned sum = 0;
        for (const auto b : data) {
            pairs.insert(pairs.end(), {0x00, b});
            sum += b;
        }
        pairs.insert(pairs.end(), {0x01, static_cast<std::uint8_t>(sum & 0xFFU)});
        return pairs;
    }
    // The peripheral answers message with data bytes (checksum added).
    BusFixture& answers(const Bytes& message, const Bytes& data) {
        wire->expect(Frame(message), {ScriptedLink::Data(DataPairs(data))});
        return *this;
    }
    // The peripheral answers message with one byte (00 ACK, FF NAK).
    BusFixture& single(const Bytes& message, std::uint8_t b) {
        wire->expect(Frame(message), {ScriptedLink::Data({0x01, b})});
        return *this;
    }
    // The peripheral NAKs message each time it is sent (three times).
    BusFixture& refuses(const Bytes& message) {
        for (int i = 0; i < 3; ++i) {
            single(message, 0xFF);
        }
        return *this;
    }
    // The peripheral stays silent to all three attempts.
    BusFixture& silent(const Bytes& message) {
        for (int i = 0; i < 3; ++i) {
            wire->expect(Frame(message));
        }
        return *this;
    }
    [[nodiscard]] bool scriptMet() const { return wire->scriptDone() && wire->mismatches().empty(); }
};

} // namespace tolvan::test
