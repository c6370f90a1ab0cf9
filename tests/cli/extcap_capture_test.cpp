// End to end: Wireshark's extcap program captures the virtual Tester's MDB monitor stream into a
// FIFO, and every packet read from it is checked against a recording of the same stream.
#include "cli/exit_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tolvan::cli::test::CliProcess;

constexpr int kDeadlineMs = 30000;

struct Packet {
    std::int64_t us = 0; // timestamp
    std::vector<std::uint8_t> body;
};

std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8U) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// The packets of a little-endian microsecond pcap file of link type 300; a failure for anything
// else, a record cut short included.
std::vector<Packet> parsePcap(const std::string& b) {
    std::vector<Packet> out;
    if (b.size() < 24 || le32(b, 0) != 0xA1B2C3D4U || le32(b, 20) != 300) {
        ADD_FAILURE() << "not an MDB pcap file (" << b.size() << " bytes)";
        return out;
    }
    std::size_t at = 24;
    while (at + 16 <= b.size()) {
        const std::uint32_t length = le32(b, at + 8);
        if (length != le32(b, at + 12) || at + 16 + length > b.size()) {
            ADD_FAILURE() << "packet " << out.size() + 1 << " is cut short";
            return out;
        }
        Packet p;
        p.us = std::int64_t{le32(b, at)} * 1000000 + le32(b, at + 4);
        p.body.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 16),
                      b.begin() + static_cast<std::ptrdiff_t>(at + 16 + length));
        out.push_back(p);
        at += 16 + length;
    }
    EXPECT_EQ(at, b.size()) << "bytes after the last packet";
    return out;
}

// The dissector's rules for each packet: pseudo header version 0; FF (to the peripheral) with at
// least one byte, FE (to the controller) with the address of the command it answers and at least
// one byte, FD (bus reset) with none.
void checkPackets(const std::vector<Packet>& live) {
    ASSERT_FALSE(live.empty());
    int lastAddress = -1;
    for (std::size_t i = 0; i < live.size(); ++i) {
        const std::vector<std::uint8_t>& b = live[i].body;
        ASSERT_GE(b.size(), 2U) << "packet " << i + 1;
        EXPECT_EQ(b[0], 0x00) << "pseudo header version, packet " << i + 1;
        switch (b[1]) {
        case 0xFF:
            ASSERT_GE(b.size(), 3U) << "packet " << i + 1;
            if (b.size() > 3 || (b[2] != 0x00 && b[2] != 0xAA && b[2] != 0xFF)) {
                lastAddress = b[2] & 0xF8; // a command, not the controller's ACK, RET or NAK
            }
            break;
        case 0xFE:
            ASSERT_GE(b.size(), 4U) << "packet " << i + 1;
            EXPECT_EQ(b[2], lastAddress) << "the address byte of the answer in packet " << i + 1;
            break;
        case 0xFD:
            EXPECT_EQ(b.size(), 2U) << "packet " << i + 1;
            break;
        default:
            ADD_FAILURE() << "event " << int{b[1]} << " in packet " << i + 1;
        }
    }
}

// Then the packets' bytes, events and time steps are those of the recording, as far as both go.
void checkAgainstRecording(const std::vector<Packet>& live, const std::vector<Packet>& recorded) {
    checkPackets(live);
    ASSERT_FALSE(recorded.empty());
    const std::size_t common = std::min(live.size(), recorded.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (i + 1 == live.size() && live[i].body.size() < recorded[i].body.size()) {
            // The stop cut the last exchange: what was heard of it is there.
            EXPECT_TRUE(std::equal(live[i].body.begin(), live[i].body.end(), recorded[i].body.begin()))
                << "packet " << i + 1;
        } else {
            EXPECT_EQ(live[i].body, recorded[i].body) << "packet " << i + 1;
        }
        EXPECT_EQ(live[i].us - live[0].us, recorded[i].us - recorded[0].us) << "time of packet " << i + 1;
    }
}

// The reading end of the FIFO, opened before the capture so that its writer never waits.
class FifoReader {
public:
    explicit FifoReader(const std::filesystem::path& path) {
        ::mkfifo(path.c_str(), 0600);
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~FifoReader() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Reads until at least bytes arrived, the writer closed its end, or the time-out passed.
    const std::string& readUntil(std::size_t bytes, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (data_.size() < bytes && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 50);
            char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                data_.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 && !data_.empty()) {
                break; // the writer is gone
            }
        }
        return data_;
    }
    void clear() { data_.clear(); }

private:
    int fd_ = -1;
    std::string data_;
};

// Enough bytes for at least 50 packets (none is longer than 40 bytes): the start-up exchanges and
// a good run of polls.
constexpr std::size_t kSomePackets = 24 + 50 * 40;

struct ExtcapE2e : ::testing::Test {
    ExtcapE2e() : sim({"--config", config.string(), "--link", link.string()}) {}

    [[nodiscard]] std::string capture(const std::string& more = "") const {
        return "--capture --extcap-interface tolvan-COM1 --port " + link.string() + " --fifo " +
               fifo.string() + " " + more;
    }
    // A recording of the stream from its start, exported by the monitor's own pcap writer.
    std::vector<Packet> recorded() const {
        const auto rec = tolvan::cli::test::RunCli("monitor record --port " + link.string() +
                                                   " --duration 2 --dir " + dir.path().string());
        EXPECT_EQ(rec.status, 0) << rec.out;
        const auto exported =
            tolvan::cli::test::RunCli("monitor export " + (dir.path() / "Monitor.BIN").string() +
                                      " --to pcap -o " + (dir.path() / "rec.pcap").string());
        EXPECT_EQ(exported.status, 0) << exported.out;
        return parsePcap(dir.read("rec.pcap"));
    }

    tolvan::test::TempDir dir;
    std::filesystem::path config = dir.write("sim.ini", "[tester]\nmonitor_rate = 20\n");
    std::filesystem::path link = dir.path() / "tester";
    std::filesystem::path fifo = dir.path() / "capture.fifo";
    tolvan::sim::test::TesterSimProcess sim;
};

TEST_F(ExtcapE2e, ThePortATesterAnswersOnIsAnInterfaceOfLinkTypeMdb) {
    ASSERT_FALSE(sim.line().empty());
    const auto extcap = [](const std::string& args) {
        CliProcess p(args, "exec 2>/dev/null", "tolvan-extcap");
        EXPECT_EQ(p.waitExit(kDeadlineMs), 0);
        return p.output();
    };
    const std::string interfaces = extcap("--extcap-interfaces --port-map COM3=" + link.string());
    EXPECT_NE(interfaces.find("interface {value=tolvan-COM3}"), std::string::npos) << interfaces;
    EXPECT_EQ(interfaces.find("tolvan-demo"), std::string::npos) << "the demo only when asked";
    EXPECT_NE(extcap("--extcap-interfaces --demo").find("interface {value=tolvan-demo}"), std::string::npos);
    EXPECT_EQ(extcap("--extcap-dlts --extcap-interface tolvan-COM3"),
              "dlt {number=300}{name=MDB}{display=MDB (Multi-Drop Bus)}\n");
    EXPECT_NE(extcap("--extcap-config --extcap-interface tolvan-COM3")
                  .find("{call=--port}{display=Port}"
                        "{type=string}{default=COM3}"),
              std::string::npos);
}

TEST_F(ExtcapE2e, EveryPacketMatchesTheRecordingAndAStoppedCaptureStartsAgain) {
    ASSERT_FALSE(sim.line().empty());
    FifoReader reader(fifo);
    std::vector<std::vector<Packet>> runs;
    for (int run = 0; run < 2; ++run) {
        reader.clear();
        CliProcess extcap(capture(), "", "tolvan-extcap");
        ASSERT_GE(reader.readUntil(kSomePackets, kDeadlineMs).size(), kSomePackets) << extcap.output();
        extcap.signal(SIGTERM); // Wireshark's stop
        EXPECT_EQ(extcap.waitExit(kDeadlineMs), 0) << extcap.output();
        // Once stopped the Tester is out of monitor mode: its check answers alone, nothing streams.
        {
            tolvan::sim::test::SerialEnd port(link.string());
            EXPECT_EQ(port.exchange({0x02, 0x85, 0x0A}, 2, 300), std::vector<unsigned char>{'.'});
        }
        runs.push_back(parsePcap(reader.readUntil(SIZE_MAX, 2000)));
    }
    const std::vector<Packet> rec = recorded();
    for (const auto& live : runs) {
        ASSERT_GE(live.size(), 50U);
        ASSERT_GE(rec.size(), live.size());
        // Each start brings the controller's RESET first.
        EXPECT_EQ(live.front().body, (std::vector<std::uint8_t>{0x00, 0xFF, 0x08, 0x08}));
        checkAgainstRecording(live, rec);
    }
}

TEST_F(ExtcapE2e, ATesterThatDisappearsEndsTheCaptureWithAMessage) {
    ASSERT_FALSE(sim.line().empty());
    FifoReader reader(fifo);
    {
        // Unplugged: the stream stops and the Tester answers nothing any more.
        CliProcess extcap(capture("--monitor-restart"), "", "tolvan-extcap");
        ASSERT_FALSE(reader.readUntil(kSomePackets, kDeadlineMs).empty()) << extcap.output();
        sim.send("unplug tester\n");
        EXPECT_EQ(extcap.waitExit(kDeadlineMs), tolvan::cli::ExitTester);
        EXPECT_NE(extcap.output().find("does not answer"), std::string::npos) << extcap.output();
        checkPackets(parsePcap(reader.readUntil(SIZE_MAX, 2000)));
    }
    sim.send("replug tester\n");
    reader.clear();
    {
        // The port goes away with the Tester's process.
        CliProcess extcap(capture(), "", "tolvan-extcap");
        ASSERT_FALSE(reader.readUntil(kSomePackets, kDeadlineMs).empty()) << extcap.output();
        (void)sim.stop();
        EXPECT_EQ(extcap.waitExit(kDeadlineMs), tolvan::cli::ExitPort);
        EXPECT_NE(extcap.output().find("was lost"), std::string::npos) << extcap.output();
    }
}

// A capture written elsewhere, by Wireshark's tshark through the installed extcap program (as pcap),
// checked the same way: TOLVAN_CAPTURE_FILE=FILE.
TEST_F(ExtcapE2e, ACaptureFileOfWiresharkMatchesTheRecording) {
    const char* file = std::getenv("TOLVAN_CAPTURE_FILE"); // NOLINT(concurrency-mt-unsafe): one thread
    if (file == nullptr) {
        GTEST_SKIP() << "TOLVAN_CAPTURE_FILE names no capture";
    }
    ASSERT_FALSE(sim.line().empty());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::vector<Packet> live = parsePcap(bytes);
    checkAgainstRecording(live, recorded());
    std::cout << file << ": " << live.size() << " packets match the recording\n";
}

} // namespace
