// tester check and mdb send end to end: the real tolvan-cli on a pseudo-terminal whose other end
// this test answers as a Tester would.
#include "tests/cli/cli_process.h"
#include "tests/support/pty_peer.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers each complete frame from a table and records every byte it received.
class PtyTester {
public:
    explicit PtyTester(std::map<Bytes, Bytes> answers) : answers_(std::move(answers)) {
        peer_ = std::thread([this] { serve(); });
    }
    ~PtyTester() { static_cast<void>(received()); }
    PtyTester(const PtyTester&) = delete;
    PtyTester& operator=(const PtyTester&) = delete;

    [[nodiscard]] const std::string& path() const { return pty_.path(); }
    [[nodiscard]] Bytes received() {
        stop_ = true;
        if (peer_.joinable()) {
            peer_.join();
        }
        return received_;
    }

private:
    void serve() {
        Bytes frame;
        while (!stop_) {
            const auto b = pty_.receiveByte(std::chrono::milliseconds(20));
            if (!b) {
                continue;
            }
            received_.push_back(*b);
            frame.push_back(*b);
            if (frame.size() == static_cast<std::size_t>(frame[0]) + 1) {
                const auto answer = answers_.find(frame);
                if (answer != answers_.end()) {
                    static_cast<void>(pty_.send(answer->second));
                }
                frame.clear();
            }
        }
    }

    std::map<Bytes, Bytes> answers_;
    tolvan::test::PtyPeer pty_;
    std::thread peer_;
    std::atomic<bool> stop_{false};
    Bytes received_;
};

using tolvan::cli::test::CliRun;

CliRun runCli(const std::string& args) {
    return tolvan::cli::test::RunCli(args, "exec 2>/dev/null");
}

const Bytes kCheck{0x02, 0x85, 0x0A};
const Bytes kVersion{0x02, 0x90, 0x01};

TEST(LinkCommands, TesterCheckThroughAPortMappedOnTheCommandLine) {
    PtyTester tester({{kCheck, {'X'}}, {kVersion, {0x02, 0x07}}});
    const tolvan::test::TempDir dir;
    const CliRun r = runCli("tester check --port COM3 --json --port-map COM3=" + tester.path() +
                            " --base-dir " + dir.path().string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, R"({"Port": "COM3", "PortOpen": 0, "TesterCheck": 0, "TesterVersion": "2.7", )"
                     R"("TesterAcksMdb": 1})"
                     "\n");
    EXPECT_EQ(tester.received(), (Bytes{0x02, 0x85, 0x0A, 0x02, 0x90, 0x01}));
}

TEST(LinkCommands, MdbSendAcknowledgesASoundAnswer) {
    PtyTester tester({{kCheck, {'.'}},
                      {{0x02, 0x94, 0x01}, {'.'}},
                      {kVersion, {0x02, 0x06}},
                      {{0x02, 0x88, 0x0B}, {0x00, 0x02, 0x00, 0x03, 0x01, 0x05}},
                      {{0x02, 0x94, 0x00}, {'.'}}});
    const tolvan::test::TempDir dir;
    const CliRun r = runCli("mdb send --port " + tester.path() + " 0B --base-dir " + dir.path().string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "Answer 020305 (3 bytes with the check byte, 1 attempt)\n");
    EXPECT_EQ(tester.received(), (Bytes{0x02, 0x85, 0x0A, 0x02, 0x94, 0x01, 0x02, 0x90, 0x01, 0x02, 0x88,
                                        0x0B, 0x02, 0x86, 0x00, 0x02, 0x94, 0x00}));
}

TEST(LinkCommands, UnknownPortsAndBadMapsAreRefused) {
    const tolvan::test::TempDir dir;
    const std::string base = " --base-dir " + dir.path().string();
    CliRun r = runCli("tester check --port LPT1 --json" + base);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, R"({"Port": "LPT1", "PortOpen": 1001, "TesterCheck": 1001, "TesterVersion": "", )"
                     R"("TesterAcksMdb": 0, "Error": "1001: LPT1 names no port )"
                     "(COM1..COM9, USB1 or a device path)\", \"Exit\": 3}\n");
    EXPECT_EQ(runCli("tester check --port COM1 --port-map COM1=pts/3" + base).status, 2);
    EXPECT_EQ(runCli("mdb send --port COM1 0G" + base).status, 2);
}

} // namespace
