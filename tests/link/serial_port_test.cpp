// The serial backend end to end over a pseudo-terminal pair: the test plays the Tester on the
// master side. Real time-outs, kept short.
#include "link/port.h"
#include "link/tester_checks.h"
#include "platform/real_clock.h"
#include "platform/serial_posix.h"
#include "tests/support/pty_peer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <thread>

namespace tolvan::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

class PtyPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer_.ok()) << peer_.error();
        slavePath_ = peer_.path();
        context_.clock = &clock_;
        context_.debugFlags = 0x8000;
        context_.ports[0] = slavePath_;
    }
    void TearDown() override { PortClose(context_); }
    void peerSends(const Bytes& bytes) const { ASSERT_TRUE(peer_.send(bytes)); }
    // What the program wrote, as far as it arrived within 200 ms.
    [[nodiscard]] Bytes peerReceives(std::size_t count) const {
        return peer_.receive(count, std::chrono::milliseconds(200));
    }

    platform::RealClock clock_;
    LinkContext context_;
    test::PtyPeer peer_;
    std::string slavePath_;
};

TEST_F(PtyPair, TesterCheckOverTheMappedPort) {
    peerSends({'?'});
    ASSERT_EQ(PortOpen(context_, "COM1", kDefaultBaudRate), 0);
    EXPECT_EQ(context_.link.portName, "COM1");
    ::tcflush(peer_.fd(), TCIFLUSH); // the echo of the still cooked line before the open
    peerSends({'.'});                // waiting before the frame: an earlier answer, dropped
    Bytes frame;
    std::thread tester([this, &frame] {
        frame = peerReceives(3);
        peerSends({'.'});
    });
    EXPECT_EQ(TesterCheck(context_), 0) << "bytes sent before the open are purged";
    tester.join();
    EXPECT_EQ(frame, (Bytes{0x02, 0x85, 0x0A}));
}

TEST_F(PtyPair, ReadsEndOnTheIntervalOrTheTotalTimeOut) {
    ASSERT_EQ(PortOpenDevice(context_, slavePath_, kDefaultBaudRate), 0);
    std::array<std::uint8_t, 10> buffer{};
    EXPECT_EQ(PortRead(context_, std::span{buffer}.first(2)), 0);
    peerSends({0x01, 0x00});
    const auto before = clock_.now();
    EXPECT_EQ(PortRead(context_, buffer), 2);
    EXPECT_LT((clock_.now() - before).count(), 190) << "the line went quiet: no wait for the total";
    EXPECT_EQ(buffer[0], 0x01);
}

TEST_F(PtyPair, TheDeviceIsOpenedExclusively) {
    ASSERT_EQ(PortOpen(context_, "COM1", kDefaultBaudRate), 0);
    platform::SerialOpenError error = platform::SerialOpenError::None;
    EXPECT_FALSE(platform::SerialPort::Open(slavePath_, kDefaultBaudRate, clock_, error));
    EXPECT_EQ(error, platform::SerialOpenError::CannotOpen);
}

TEST_F(PtyPair, AHangUpIsAReadError) {
    ASSERT_EQ(PortOpen(context_, "COM1", kDefaultBaudRate), 0);
    peer_.hangUp();
    std::array<std::uint8_t, 2> buffer{};
    EXPECT_EQ(PortRead(context_, buffer), -1);
}

TEST(SerialOpen, ResultsForThingsThatAreNoPort) {
    platform::RealClock clock;
    LinkContext context;
    context.clock = &clock;
    const test::TempDir dir;
    EXPECT_EQ(PortOpenDevice(context, (dir.path() / "missing").string(), kDefaultBaudRate), kPortOpenFailed);
    EXPECT_EQ(PortOpenDevice(context, dir.write("plain", "x").string(), kDefaultBaudRate),
              kPortStateUnreadable);
    EXPECT_FALSE(context.link.connection);
}

} // namespace
} // namespace tolvan::link
