// Monitor mode: after a start command the Tester streams three bytes per bus byte until 91.
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::SimFixture;

TEST(MonitorMode, MdbStreamsTheControllersExchangesUntilMonitorOff) {
    SimFixture sim;
    EXPECT_TRUE(sim.raw({0x01, 0x92}).empty());
    sim.clock.advance(1s);
    const Bytes stream = sim.ready();
    ASSERT_GE(stream.size(), 30U);
    ASSERT_EQ(stream.size() % 3, 0U);
    // RESET: the address byte with its ninth bit, then its checksum, then the changer's ACK.
    EXPECT_EQ(stream[0] & 0x50, 0x10);
    EXPECT_EQ(stream[2], 0x08);
    EXPECT_EQ(stream[3] & 0x50, 0x00);
    EXPECT_EQ(stream[5], 0x08);
    EXPECT_EQ(stream[6] & 0x50, 0x50);
    EXPECT_EQ(stream[8], 0x00);
    EXPECT_EQ(stream[0] & 0x20, 0x20) << "100 ms before the first byte counts in coarse units";

    EXPECT_EQ(sim.raw({0x01, 0x91}), Bytes{'.'});
    sim.clock.advance(1s);
    EXPECT_TRUE(sim.ready().empty()) << "nothing after monitor off";
    EXPECT_EQ(sim.raw({0x02, 0x91, 0x00}), Bytes{'.'});
    EXPECT_EQ(sim.raw({0x02, 0x91, 0x01}), Bytes{'.'});
    EXPECT_EQ(sim.raw({0x01, 0x80}), Bytes{'.'});
}

TEST(MonitorMode, RateMultipliesTheStream) {
    auto countIn = [](int rate) {
        SimConfig config = SimConfig::Default();
        config.tester.monitorRate = rate;
        SimFixture sim(config);
        (void)sim.raw({0x01, 0x98});
        sim.clock.advance(1s);
        std::size_t bytes = 0;
        for (std::size_t n = sim.ready().size(); n > 0; n = sim.ready().size()) {
            bytes += n;
        }
        return bytes / 3;
    };
    const std::size_t normal = countIn(1);
    EXPECT_GT(normal, 50U);
    EXPECT_GT(countIn(100), normal * 50);
}

// The bus bytes of the stream: (bit 6 of the status, data byte) per record.
struct BusByte {
    bool bit6;
    std::uint8_t data;
};

std::vector<BusByte> streamed(SimFixture& sim, std::chrono::milliseconds span) {
    sim.clock.advance(span);
    const Bytes all = sim.drain();
    std::vector<BusByte> out;
    for (std::size_t i = 0; i + 2 < all.size(); i += 3) {
        out.push_back({(all[i] & 0x40) != 0, all[i + 2]});
    }
    return out;
}

// The bytes of the first run of records with the given bit 6, from index from on.
Bytes run(const std::vector<BusByte>& bytes, std::size_t& from) {
    Bytes out;
    const bool side = bytes.at(from).bit6;
    for (; from < bytes.size() && bytes[from].bit6 == side; ++from) {
        out.push_back(bytes[from].data);
    }
    return out;
}

TEST(MonitorMode, AnUnpluggedTesterFallsSilentAndStreamsAgainOnlyAfterAStart) {
    SimFixture sim;
    (void)sim.raw({0x01, 0x92});
    EXPECT_FALSE(streamed(sim, 1s).empty());
    EXPECT_EQ(sim.run("unplug tester"), "ok");
    EXPECT_TRUE(streamed(sim, 5s).empty());
    EXPECT_EQ(sim.run("replug tester"), "ok");
    EXPECT_TRUE(streamed(sim, 5s).empty()) << "back on power it is out of monitor mode";
    (void)sim.raw({0x01, 0x92});
    EXPECT_FALSE(streamed(sim, 1s).empty());
}

TEST(MonitorMode, EachBusStreamsItsOwnFrames) {
    {
        SCOPED_TRACE(
            "JVI at 4800 baud: STX command ETX BCC from the controller (bit 6), ACK and a frame back");
        SimFixture sim;
        (void)sim.raw({0x01, 0x97});
        const auto bytes = streamed(sim, 1s);
        std::size_t at = 0;
        const Bytes request = run(bytes, at);
        ASSERT_EQ(request.size(), 4U);
        EXPECT_TRUE(bytes[0].bit6);
        EXPECT_EQ(request[0], 0x02);
        EXPECT_EQ(request[2], 0x03);
        EXPECT_EQ(request[3], request[1] ^ request[2]);
        const Bytes answer = run(bytes, at);
        EXPECT_EQ(answer.front(), 0x06);
        EXPECT_EQ(answer.at(1), 0x02);
    }
    {
        SCOPED_TRACE("BDP: 91 01 then 98; a framed request, a framed answer from the address | 80");
        SimFixture sim;
        (void)sim.raw({0x02, 0x91, 0x01});
        (void)sim.raw({0x01, 0x98});
        const auto bytes = streamed(sim, 1s);
        std::size_t at = 0;
        for (const bool device : {false, true}) {
            const Bytes frame = run(bytes, at);
            ASSERT_GE(frame.size(), 5U);
            EXPECT_EQ(frame[0], 0x02);
            EXPECT_EQ(frame[1], frame.size() - 3) << "length of address, command and data";
            EXPECT_EQ((frame[2] & 0x80) != 0, device);
            EXPECT_EQ(frame.back(), test::WithChecksum(Bytes(frame.begin(), frame.end() - 1)).back());
        }
    }
    {
        SCOPED_TRACE("BDV-SV: 98 alone");
        SimFixture sim;
        (void)sim.raw({0x01, 0x98});
        const auto bytes = streamed(sim, 1s);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0].data, 0x05);
        EXPECT_FALSE(bytes[0].bit6);
    }
    {
        SCOPED_TRACE("DEX/UCS: the handheld's ENQ, DLE 0, its SOH block, then the machine's audit blocks");
        SimFixture sim;
        (void)sim.raw({0x02, 0x91, 0x01});
        (void)sim.raw({0x01, 0x99});
        const auto bytes = streamed(sim, 3s);
        std::size_t at = 0;
        EXPECT_EQ(run(bytes, at), Bytes{0x05});
        EXPECT_EQ(run(bytes, at), (Bytes{0x10, '0'}));
        const Bytes first = run(bytes, at);
        EXPECT_EQ(first[0], 0x10);
        EXPECT_EQ(first[1], 0x01);
        std::string machine;
        for (const BusByte& b : bytes) {
            if (b.bit6) {
                machine.push_back(static_cast<char>(b.data));
            }
        }
        EXPECT_NE(machine.find("DXS*"), std::string::npos);
        EXPECT_NE(machine.find("DXE*1*1"), std::string::npos);
        // Every block ends DLE ETX/ETB and a CRC-16 over its text and that character.
        const std::size_t stx = machine.find(std::string{0x10, 0x02} + "DXS*");
        const std::size_t end = machine.find('\x10', stx + 2);
        ASSERT_NE(end, std::string::npos);
        Bytes covered(machine.begin() + static_cast<std::ptrdiff_t>(stx + 2),
                      machine.begin() + static_cast<std::ptrdiff_t>(end));
        covered.push_back(static_cast<std::uint8_t>(machine[end + 1]));
        const std::uint16_t crc = DexCrc(covered);
        EXPECT_EQ(static_cast<std::uint8_t>(machine[end + 2]), crc & 0xFF);
        EXPECT_EQ(static_cast<std::uint8_t>(machine[end + 3]), crc >> 8);
    }
}

TEST(MonitorMode, DexCrcIsTheReflectedCrc16) {
    const std::string check = "123456789";
    EXPECT_EQ(DexCrc(Bytes(check.begin(), check.end())), 0xBB3D); // the CRC-16/ARC check value
}

TEST(MonitorMode, EncodesGapsInFineOrCoarseTicks) {
    EXPECT_EQ(EncodeMonitorRecord(1146us, false, true, 0x0B), (MonitorRecordBytes{0x10, 143, 0x0B}));
    EXPECT_EQ(EncodeMonitorRecord(32760us, true, false, 0x01), (MonitorRecordBytes{0x4F, 0xFF, 0x01}));
    EXPECT_EQ(EncodeMonitorRecord(100000us, false, false, 0x00), (MonitorRecordBytes{0x20, 12, 0x00}));
}

} // namespace
} // namespace tolvan::sim
