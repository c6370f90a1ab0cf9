// End to end: the real tester-sim binary on a pseudo-terminal, driven with plain termios I/O.
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvan::sim::test {
namespace {

using Bytes = std::vector<unsigned char>;

// One command over the control socket; the reply line, or "" after a second.
std::string AskControl(const std::string& socketPath, const std::string& command) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
    std::string reply;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::write(fd, command.data(), command.size()) == static_cast<ssize_t>(command.size())) {
        pollfd p{fd, POLLIN, 0};
        char buf[2048];
        while (reply.find('\n') == std::string::npos && ::poll(&p, 1, 1000) > 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            reply.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return reply.substr(0, reply.find('\n'));
}

TEST(TesterSimEndToEnd, ServesThePortAcrossReopeningAndTakesStdinCommands) {
    const tolvan::test::TempDir dir;
    const auto link = dir.path() / "ttyTester";
    const auto control = dir.path() / "control.sock";
    TesterSimProcess sim({"--link", link.string(), "--control", control.string()});
    const std::string path = sim.line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0U) << path;
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), path);
    {
        SerialEnd port(link.string());
        ASSERT_TRUE(port.open());
        EXPECT_EQ(port.exchange({0x02, 0x85, 0x0A}, 1), Bytes{'.'});
        EXPECT_EQ(port.exchange({0x02, 0x88, 0x08}, 2), (Bytes{0x01, 0x00}));
        EXPECT_EQ(port.exchange({0x02, 0x88, 0x0B}, 4), (Bytes{0x00, 0x0B, 0x01, 0x0B}));
    }
    SerialEnd port(path); // the program closed the port and opens it again
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.exchange({0x06, 0x88, 0x0C, 0x00, 0x3F, 0x00, 0x00}, 2), (Bytes{0x01, 0x00}));
    sim.send("coin 1\nno such thing\n");
    EXPECT_EQ(sim.line(), "ok");
    EXPECT_EQ(sim.line(), "error: unknown command 'no such thing'; try help");
    EXPECT_EQ(port.exchange({0x02, 0x88, 0x0B}, 6), (Bytes{0x00, 0x51, 0x00, 0x15, 0x01, 0x66}));
    // Garbage and a frame cut short do not stop the service.
    EXPECT_TRUE(port.exchange({0xFF, 0x00, 0x09, 0x88}, 1, 200).empty());
    EXPECT_EQ(port.exchange({0x02, 0x90, 0x01}, 2), (Bytes{0x02, 0x07}));
    EXPECT_EQ(AskControl(control.string(), "coin 42\n"), "error: coin type must be 0..15, not '42'");
    EXPECT_EQ(AskControl(control.string(), "ledger\n").rfind("ok {\"coins\": {\"1\": {\"tube\": 1,", 0), 0U);
    sim.closeStdin();
    EXPECT_EQ(port.exchange({0x02, 0x94, 0x00}, 1), Bytes{'.'});
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(TesterSimEndToEnd, ScenarioWithAFaultPrintsTheLedgerAndStops) {
    const tolvan::test::TempDir dir;
    const auto config =
        dir.write("devices.ini", "[tester]\nfirmware = 2.6\n[bill]\nenabled = no\n"
                                 "[changer]\ncoins = 2 4 10\ntubes = 0 1\ntube_counts = 5 5\n");
    const auto scenario = dir.write("coins.txt", "# a coin while the changer is still disabled\n"
                                                 "0 coin 2\n"
                                                 "0 fault nak next 1 at changer\n"
                                                 "+1500 ledger\n"
                                                 "+1500 stop\n"); // room for the last exchange
    TesterSimProcess sim({"--config", config.string(), "--scenario", scenario.string(), "--timing", "real"});
    const std::string path = sim.line();
    SerialEnd port(path);
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.exchange({0x02, 0x88, 0x0B}, 2), (Bytes{0x01, 0xFF})) << "the scripted NAK";
    EXPECT_EQ(port.exchange({0x02, 0x88, 0x09}, 22),
              (Bytes{0x00, 0x03, 0x00, 0x19, 0x00, 0x78, 0x00, 0x05, 0x00, 0x02, 0x00,
                     0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x04, 0x00, 0x0A, 0x01, 0xAE}));
    EXPECT_TRUE(port.exchange({0x02, 0x88, 0x30}, 2, 200).empty()) << "no bill validator configured";
    // Old firmware: the PC acknowledges; the reset and the rejected coin come in one answer.
    const Bytes events = port.exchange({0x02, 0x88, 0x0B}, 8);
    EXPECT_EQ(events, (Bytes{0x00, 0x0B, 0x00, 0x72, 0x00, 0x00, 0x01, 0x7D}));
    port.exchange({0x02, 0x86, 0x00}, 0, 0);
    std::string ledger = sim.line();
    EXPECT_NE(ledger.find("\"2\": {\"tube\": 0, \"cashbox\": 0, \"reject\": 1"), std::string::npos) << ledger;
    EXPECT_EQ(port.exchange({0x02, 0x88, 0x0B}, 2), (Bytes{0x01, 0x00})) << "acknowledged: not repeated";
    EXPECT_EQ(sim.waitExit(3000), 0) << "the scenario says stop";
}

} // namespace
} // namespace tolvan::sim::test
