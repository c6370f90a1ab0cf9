// monitor analyse gates on a recording's findings; monitor export writes every row with its times
// and meaning, or a pcap Wireshark's MDB dissector reads.
#include "cli/exit_codes.h"
#include "cli/monitor_analyse.h"
#include "monitor/monitor_file.h"
#include "platform/file_io.h"
#include "tests/cli/cli_process.h"
#include "tests/monitor/analysis/recording_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace tolvan::cli {
namespace {

using monitor::analysis::test::RecordingBuilder;

// A reset, a poll answered with a coin after answerTicks, an idle poll, and the next address byte.
std::string recordingFile(int answerTicks) {
    RecordingBuilder b;
    b.exchange({0x08}, {});
    b.command({0x0B}).answer({0x52, 0x0C}, answerTicks).reply();
    b.command({0x0B}).lone(0x00);
    b.recs.push_back({monitor::test::M, true, 0x0B});
    monitor::MonitorRecording rec;
    for (const auto& r : b.recs) {
        rec.coded.push_back({monitor::analysis::test::MakeRecord(r), 3});
    }
    return monitor::MonitorFileBytes(monitor::MonitorVariant::Mdb, rec);
}

struct Result {
    int rc;
    std::string out;
};

Result analyse(const std::filesystem::path& file, const std::string& format, const std::string& failOn) {
    std::ostringstream out;
    std::ostringstream err;
    const int rc = AnalyseMonitorFile({file, format, failOn}, out, err);
    return {rc, out.str() + err.str()};
}

TEST(MonitorAnalyse, ExitsNonZeroOnAFindingOfTheChosenSeverityAndNamesItsRow) {
    const tolvan::test::TempDir dir;
    const auto clean = dir.write("clean.BIN", recordingFile(768));
    const auto late = dir.write("late.BIN", recordingFile(769));

    const Result ok = analyse(clean, "text", "error");
    EXPECT_EQ(ok.rc, 0) << ok.out;
    EXPECT_NE(ok.out.find("Findings: 0\n"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("changer (08): 4 exchanges, 3 polls, 1 events, 0 errors"), std::string::npos)
        << ok.out;

    const Result bad = analyse(late, "text", "error");
    EXPECT_EQ(bad.rc, ExitDevice);
    EXPECT_NE(
        bad.out.find("  row 6  error  late answer: 5006 us, limit 5000 us  (changer POLL: coin type 2 to "
                     "tube 2 (12 in tube))\n"),
        std::string::npos)
        << bad.out;
    EXPECT_EQ(analyse(late, "text", "never").rc, 0);

    const Result json = analyse(late, "json", "warning");
    EXPECT_EQ(json.rc, ExitDevice);
    EXPECT_NE(
        json.out.find("{\"Findings\": [{\"Row\": 6, \"Severity\": \"error\", \"Finding\": \"late answer\", "
                      "\"MeasuredUs\": 5006, \"LimitUs\": 5000, \"Meaning\": \"changer POLL: coin type 2 to "
                      "tube 2 (12 in tube)\"}]"),
        std::string::npos)
        << json.out;

    // the real program, as a factory script calls it
    EXPECT_EQ(test::RunCli("monitor analyse " + clean.string()).status, 0);
    const test::CliRun run = test::RunCli("monitor analyse " + late.string());
    EXPECT_EQ(run.status, ExitDevice);
    EXPECT_NE(run.out.find("row 6  error  late answer"), std::string::npos) << run.out;
}

// A ccTalk buffered credit poll answered after answerCoarseTicks steps of 8.192 ms, and a simple poll.
std::string ccTalkFile(int answerCoarseTicks) {
    using monitor::analysis::test::Bytes;
    std::vector<monitor::test::Rec> recs;
    const auto message = [&](Bytes m, int firstTicks) {
        m.push_back(static_cast<std::uint8_t>(0x100 - monitor::analysis::test::Sum(m)));
        for (std::size_t i = 0; i < m.size(); ++i) {
            recs.push_back({monitor::test::S, false, m[i], i == 0 ? firstTicks : 130});
        }
    };
    message({2, 0, 1, 229}, 0x300);
    message({1, 11, 2, 0, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
            answerCoarseTicks | monitor::analysis::test::kCoarse);
    message({2, 0, 1, 254}, 0x300);
    message({1, 0, 2, 0}, 0x300);
    monitor::MonitorRecording rec;
    for (const auto& r : recs) {
        rec.coded.push_back({monitor::analysis::test::MakeRecord(r), 3});
    }
    return monitor::MonitorFileBytes(monitor::MonitorVariant::CcTalk, rec);
}

TEST(MonitorAnalyse, ACcTalkRecordingGatesOnItsFindingsToo) {
    const tolvan::test::TempDir dir;
    const Result ok = analyse(dir.write("clean.BIN", ccTalkFile(6)), "text", "error");
    EXPECT_EQ(ok.rc, 0) << ok.out;
    EXPECT_EQ(ok.out, "Findings: 0\n");

    const Result late = analyse(dir.write("late.BIN", ccTalkFile(7)), "json", "error");
    EXPECT_EQ(late.rc, ExitDevice);
    EXPECT_EQ(late.out,
              "{\"Findings\": [{\"Row\": 2, \"Severity\": \"error\", \"Finding\": \"late answer\", "
              "\"MeasuredUs\": 56302, \"LimitUs\": 50000, \"Meaning\": \"from 2: Read Buffered Credit or "
              "Error Codes: event counter 3\"}], \"Statistics\": []}\n");
}

// Read a few bytes at a time, forgetting what each block settled, the reports are those of one read.
TEST(MonitorAnalyse, AFileReadInSmallBlocksGivesTheSameReports) {
    RecordingBuilder b;
    b.exchange({0x09}, {0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x0F, 0x01, 0x02, 0x0A, 0x14});
    for (int i = 0; i < 40; ++i) {
        b.command({0x0B}).answer({0x52, 0x0C}, i % 3 == 0 ? 800 : 10);
        if (i % 4 != 1) {
            b.reply(i % 5 == 0 ? 0xFF : 0x00);
        }
        b.command({0x33}, monitor::analysis::test::kCoarse | 40);
    }
    b.command({0x0B}).lone(0x00);
    monitor::MonitorRecording rec;
    for (const auto& r : b.recs) {
        rec.coded.push_back({monitor::analysis::test::MakeRecord(r), 3});
    }
    const tolvan::test::TempDir dir;
    const auto file = dir.write("rec.BIN", monitor::MonitorFileBytes(monitor::MonitorVariant::Mdb, rec));
    const auto reports = [&file](std::size_t blockBytes) {
        std::string all;
        for (const char* format : {"text", "json"}) {
            std::ostringstream out;
            std::ostringstream err;
            AnalyseMonitorFile({file, format, "never", blockBytes}, out, err);
            all += out.str() + err.str();
        }
        for (const char* to : {"csv", "jsonl", "pcap"}) {
            std::ostringstream out;
            std::ostringstream err;
            ExportMonitorFile({file, to, {}, blockBytes}, out, err);
            all += out.str() + err.str();
        }
        return all;
    };
    const std::string whole = reports(std::size_t{1} << 20);
    ASSERT_NE(whole.find("late answer"), std::string::npos) << whole;
    ASSERT_NE(whole.find("missing ACK"), std::string::npos) << whole;
    for (const std::size_t block : {std::size_t{1}, std::size_t{13}, std::size_t{64}}) {
        EXPECT_EQ(reports(block), whole) << block;
    }
}

// What is not a regular file is refused, not waited on: a FIFO without a writer never ends.
TEST(MonitorAnalyse, AFifoOrAFolderIsRefusedAtOnce) {
    const tolvan::test::TempDir dir;
    const auto fifo = dir.path() / "fifo.BIN";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {"monitor analyse " + fifo.string(), "cannot read " + fifo.string() + ": not a regular file"},
        {"monitor export --to csv " + fifo.string(), "cannot read " + fifo.string() + ": not a regular file"},
        {"monitor analyse " + dir.path().string(), "not a regular file"},
        {"monitor export --to pcap " + (dir.path() / "none.BIN").string(), "No such file or directory"},
    };
    for (const Case& c : cases) {
        test::CliProcess cli(c.args);
        EXPECT_EQ(cli.waitExit(10000), ExitData) << c.args << '\n' << cli.output();
        EXPECT_NE(cli.output().find(c.says), std::string::npos) << c.args << '\n' << cli.output();
    }
}

TEST(MonitorExport, WritesEveryRowWithItsTimesAndMeaning) {
    const tolvan::test::TempDir dir;
    const auto file = dir.write("rec.BIN", recordingFile(10));
    for (const std::string to : {"csv", "jsonl"}) {
        SCOPED_TRACE(to);
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(ExportMonitorFile({file, to, {}}, out, err), 0) << err.str();
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) {
            lines.push_back(l);
        }
        if (to == "csv") {
            ASSERT_EQ(lines.size(), 11U);
            EXPECT_EQ(lines[0], "Row,Master,Slave,Response,Absolute,Meaning");
            EXPECT_EQ(lines[1], "1,\"\",\"\",\"\",\"\",\"\"")
                << "the empty row before the first address byte";
            EXPECT_EQ(lines[2], "2,\"08* 08 \",\"\",\"80 us\",\"00:00,000\",\"changer RESET: ACK\"");
            EXPECT_EQ(lines[5],
                      "5,\"0b* 0b \",\"\",\"80 us\",\"00:00,000\",\"changer POLL: coin type 2 to tube 2 "
                      "(12 in tube)\"");
            EXPECT_EQ(lines[6], "6,\"\",\"52 0c 5e* \",\"80 us\",\"00:00,000\",\"\"");
            EXPECT_EQ(lines[7], "7,\"00 \",\"\",\"80 us\",\"00:00,000\",\"\"") << "the controller's ACK";
        } else {
            ASSERT_EQ(lines.size(), 10U);
            EXPECT_EQ(lines[1],
                      "{\"Row\": 2, \"Master\": \"08* 08 \", \"Slave\": \"\", \"Response\": \"80 us\", "
                      "\"Absolute\": \"00:00,000\", \"Meaning\": \"changer RESET: ACK\"}");
        }
    }
}

TEST(MonitorExport, PcapCarriesTheDissectorsPseudoHeaderAndLinkType) {
    const tolvan::test::TempDir dir;
    const auto file = dir.write("rec.BIN", recordingFile(10));
    const auto pcap = dir.path() / "rec.pcap";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(ExportMonitorFile({file, "pcap", pcap}, out, err), 0) << err.str();
    const std::string bytes = platform::ReadFileBytes(pcap, 1 << 20).bytes;
    const auto u8 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(at)));
    };
    const auto u32 = [&](std::size_t at) {
        return u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24;
    };
    ASSERT_GE(bytes.size(), 24U);
    EXPECT_EQ(u32(0), 0xA1B2C3D4U) << "microsecond pcap, little-endian";
    EXPECT_EQ(u8(4) | u8(5) << 8, 2U);
    EXPECT_EQ(u8(6) | u8(7) << 8, 4U);
    EXPECT_EQ(u32(20), 300U) << "LINKTYPE_MDB";
    // RESET: the controller's packet, then the changer's ACK with its address in the pseudo header
    std::size_t at = 24;
    const auto packet = [&]() {
        const std::size_t length = u32(at + 8);
        EXPECT_EQ(u32(at + 12), length);
        std::vector<unsigned> body;
        for (std::size_t i = 0; i < length; ++i) {
            body.push_back(u8(at + 16 + i));
        }
        at += 16 + length;
        return body;
    };
    EXPECT_EQ(packet(), (std::vector<unsigned>{0x00, 0xFF, 0x08, 0x08}));
    EXPECT_EQ(packet(), (std::vector<unsigned>{0x00, 0xFE, 0x08, 0x00}));
    EXPECT_EQ(packet(), (std::vector<unsigned>{0x00, 0xFF, 0x0B, 0x0B}));
    EXPECT_EQ(packet(), (std::vector<unsigned>{0x00, 0xFE, 0x08, 0x52, 0x0C, 0x5E}));
    EXPECT_EQ(packet(), (std::vector<unsigned>{0x00, 0xFF, 0x00})) << "the controller's ACK";
}

} // namespace
} // namespace tolvan::cli
