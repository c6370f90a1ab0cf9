#pragma once

#include "platform/fake_clock.h"
#include "sim/virtual_tester.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvan::sim::test {

using Bytes = std::vector<std::uint8_t>;

// A virtual Tester on a fake clock, talked to frame by frame as the PC would.
struct SimFixture {
    explicit SimFixture(SimConfig config = SimConfig::Default())
        : tester(clock, std::move(config), [this](const std::string& c) { complaints.push_back(c); }) {}

    // Writes raw bytes and returns what the Tester has ready at once (fast timing: the whole answer).
    Bytes raw(const Bytes& bytes) {
        tester.receive(bytes);
        return ready();
    }
    Bytes ready() {
        Bytes out(512);
        out.resize(tester.takeReady(out));
        return out;
    }
    // Everything the Tester has ready, however many reads it takes.
    Bytes drain() {
        Bytes all;
        for (Bytes part = ready(); !part.empty(); part = ready()) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
    // One MDB message through command 88; the answer as (flag, data) pairs.
    Bytes pairs(const Bytes& message) {
        Bytes frame{static_cast<std::uint8_t>(message.size() + 1), 0x88};
        frame.insert(frame.end(), message.begin(), message.end());
        return raw(frame);
    }
    // One MDB message, the answer's data bytes with the pair flags checked: the mode bit on the last.
    Bytes mdb(const Bytes& message) {
        const Bytes p = pairs(message);
        Bytes data;
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
            const std::uint8_t expectedFlag = i + 2 == p.size() ? 1 : 0;
            if (p[i] != expectedFlag) {
                return {0xEE, 0xEE, 0xEE}; // impossible as an answer: shows a bad flag
            }
            data.push_back(p[i + 1]);
        }
        return data;
    }
    void ack() { (void)raw({0x02, 0x86, 0x00}); }
    std::string run(const std::string& line) { return tester.execute(line); }

    platform::FakeClock clock;
    std::vector<std::string> complaints;
    VirtualTester tester;
};

// Data bytes followed by their checksum, as a peripheral sends them.
inline Bytes WithChecksum(Bytes data) {
    unsigned sum = 0;
    for (const auto b : data) {
        sum += b;
    }
    data.push_back(static_cast<std::uint8_t>(sum & 0xFFU));
    return data;
}

inline const Bytes kAck{0x00};

} // namespace tolvan::sim::test
