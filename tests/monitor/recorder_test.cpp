// Recordings over a scripted Tester stream: the continuous step, the ring and the long-term halves.
#include "monitor/long_term_store.h"
#include "monitor/monitor_recorder.h"
#include "monitor/replay.h"
#include "platform/file_io.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "tests/link/link_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <thread>

namespace tolvan::monitor {
namespace {

using test::Bytes;
using test::ScriptedLink;

const Bytes kMonitorOff{0x01, 0x91};

// n distinct master records, as the Tester streams them.
Bytes stream(std::size_t from, std::size_t n) {
    Bytes out;
    for (std::size_t i = from; i < from + n; ++i) {
        out.insert(out.end(), {static_cast<std::uint8_t>((i >> 16) & 0x0F), static_cast<std::uint8_t>(i >> 8),
                               static_cast<std::uint8_t>(i)});
    }
    return out;
}

CaptureRecord recordOf(std::size_t i) {
    return {static_cast<std::uint8_t>((i >> 16) & 0x0F), static_cast<std::uint8_t>(i >> 8),
            static_cast<std::uint8_t>(i)};
}

struct Recorder : test::LinkFixture, ::testing::Test {
    // Ticks until the recorder has received n records; the capture thread reads meanwhile.
    static void tickUntil(MonitorRecorder& r, long long n) {
        while (r.status().received < n) {
            r.tick();
            std::this_thread::yield();
        }
    }
};

TEST_F(Recorder, ContinuousMdbCompletesRecordsThatArriveInPieces) {
    wire->expect({0x01, 0x92},
                 {ScriptedLink::Data({0x10, 0x05, 0x0B}), ScriptedLink::Gap(),
                  ScriptedLink::Data({0x00, 0x02}), ScriptedLink::Gap(), ScriptedLink::Data({0x0B}),
                  ScriptedLink::Gap(), ScriptedLink::Data({0x50, 0x03})});
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    MonitorRecorder recorder(context, {MonitorVariant::Mdb, 0, false, false, 0, {}});
    ASSERT_TRUE(recorder.start("Date : 14.12.2026  Time : 05:07"));
    for (int i = 0; i < 3; ++i) {
        recorder.tick();
    }
    recorder.stop();
    const auto& coded = recorder.recording().coded;
    ASSERT_EQ(coded.size(), 3U);
    EXPECT_EQ(CodedText(coded[1]), "00020b");
    EXPECT_EQ(CodedText(coded[2]), "5003") << "an incomplete record is coded, not decoded";
    EXPECT_EQ(recorder.status().received, 3);
    EXPECT_EQ(recorder.status().errors, 1);
    EXPECT_EQ(recorder.rows().size(), 1U);
    EXPECT_TRUE(wire->scriptDone());
    EXPECT_TRUE(wire->mismatches().empty());
}

TEST_F(Recorder, ContinuousDisplayGivesUpAfterLongSilence) {
    wire->expect({0x01, 0x93}, {});
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    MonitorRecorder recorder(context, {MonitorVariant::Mdb, 0, false, false, 1, {}});
    ASSERT_TRUE(recorder.start(""));
    int ticks = 0;
    while (recorder.running() && ticks < 2000) {
        recorder.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 1501);
    EXPECT_TRUE(recorder.status().noDataStop);
    EXPECT_TRUE(wire->scriptDone());
}

TEST_F(Recorder, ATesterGoneForFiveSecondsOfFailedReadsEndsTheRecording) {
    // Ten failed reads are a disturbance; fifty in a row mean the Tester or its port is gone.
    std::vector<ScriptedLink::Reply> replies{ScriptedLink::Data(stream(0, 3))};
    replies.insert(replies.end(), 10, ScriptedLink::Fail());
    replies.push_back(ScriptedLink::Data(stream(3, 2)));
    replies.insert(replies.end(), 50, ScriptedLink::Fail());
    wire->expect({0x01, 0x8E}, replies);
    MonitorRecorder recorder(context, {MonitorVariant::CcTalk, 1, false, false, 0, {}});
    ASSERT_TRUE(recorder.start(""));
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    for (int i = 0; i < 1'000'000 && recorder.running(); ++i) {
        recorder.tick();
        std::this_thread::yield();
    }
    ASSERT_FALSE(recorder.running());
    EXPECT_TRUE(recorder.status().connectionError);
    EXPECT_EQ(recorder.status().received, 5);
    EXPECT_EQ(recorder.status().errors, 60);
}

TEST_F(Recorder, IntermediateRingKeepsTheNewestRecordsOldestFirst) {
    const std::size_t total = CaptureEngine::kRingRecords + 5;
    wire->expect({0x01, 0x8E}, {ScriptedLink::Data(stream(0, total))});
    MonitorRecorder recorder(context, {MonitorVariant::CcTalk, 0, false, false, 0, {}});
    ASSERT_TRUE(recorder.start(""));
    tickUntil(recorder, static_cast<long long>(total));
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    recorder.stop();
    const auto& coded = recorder.recording().coded;
    ASSERT_EQ(coded.size(), CaptureEngine::kRingRecords);
    EXPECT_EQ(coded.front().record, recordOf(5));
    EXPECT_EQ(coded.back().record, recordOf(total - 1));
    EXPECT_EQ(recorder.status().received, static_cast<long long>(total));
    EXPECT_EQ(recorder.status().shown, static_cast<long long>(CaptureEngine::kRingRecords));
}

TEST_F(Recorder, LongTermFallsBackToTheNextFolderForEveryFile) {
    // The monitor window offers LongTerm/ first and the base folder after it.
    const tolvan::test::TempDir dir;
    const std::size_t total = CaptureEngine::kSmallHalfRecords + 7;
    wire->expect({0x01, 0x92}, {ScriptedLink::Data(stream(0, total))});
    MonitorRecorder recorder(
        context, {MonitorVariant::Mdb, 2, false, false, 0, {dir.path() / "LongTerm", dir.path()}});
    ASSERT_TRUE(recorder.start(""));
    tickUntil(recorder, static_cast<long long>(total));
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    recorder.stop();
    EXPECT_EQ(recorder.status().fileError, "");
    ASSERT_EQ(recorder.filesWritten().size(), 2U);
    std::size_t records = 0;
    for (const auto& path : recorder.filesWritten()) {
        EXPECT_EQ(path.parent_path(), dir.path());
        records += ParseMonitorFile(MonitorVariant::Mdb, platform::ReadFileBytes(path, 1U << 24).bytes)
                       .recording.coded.size();
    }
    EXPECT_EQ(records, total);
}

TEST_F(Recorder, LongTermFillsNumberedFilesWithoutLosingARecord) {
    const tolvan::test::TempDir dir;
    dir.write("LongTerm/MDBMon0.bin", "someone else's recording");
    const std::size_t total = CaptureEngine::kSmallHalfRecords + 7;
    wire->expect({0x01, 0x92}, {ScriptedLink::Data(stream(0, total))});
    MonitorRecorder recorder(context, {MonitorVariant::Mdb, 2, false, false, 0, {dir.path() / "LongTerm"}});
    ASSERT_TRUE(recorder.start("Date : 14.12.2026  Time : 05:07"));
    tickUntil(recorder, static_cast<long long>(total));
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    recorder.stop();

    ASSERT_EQ(recorder.filesWritten().size(), 2U);
    EXPECT_EQ(recorder.filesWritten()[0], dir.path() / "LongTerm" / "MDBMon1.bin");
    EXPECT_EQ(dir.read("LongTerm/MDBMon0.bin"), "someone else's recording");
    std::size_t next = 0;
    for (const auto& path : recorder.filesWritten()) {
        const auto loaded =
            ParseMonitorFile(MonitorVariant::Mdb, platform::ReadFileBytes(path, 1U << 24).bytes);
        ASSERT_EQ(loaded.result, LoadResult::Ok);
        EXPECT_EQ(loaded.recording.dateLine, "Date : 14.12.2026  Time : 05:07");
        for (const CodedRecord& c : loaded.recording.coded) {
            ASSERT_EQ(c.record, recordOf(next)) << path;
            ++next;
        }
    }
    EXPECT_EQ(next, total);
}

// The start frames of each bus, for a scripted Tester; DEX and BDP ask 91 01 first.
void expectStart(ScriptedLink& wire, MonitorVariant variant, std::vector<ScriptedLink::Reply> stream) {
    switch (variant) {
    case MonitorVariant::Mdb:
        wire.expect({0x01, 0x92}, std::move(stream));
        return;
    case MonitorVariant::CcTalk:
    case MonitorVariant::Jvi:
        wire.expect({0x01, 0x8E}, std::move(stream));
        return;
    case MonitorVariant::BdvSv:
        wire.expect({0x01, 0x98}, std::move(stream));
        return;
    case MonitorVariant::Dex:
    case MonitorVariant::Bdp:
        wire.expect({0x02, 0x91, 0x01}, {ScriptedLink::Data({'.'})});
        wire.expect({0x01, variant == MonitorVariant::Dex ? std::uint8_t{0x99} : std::uint8_t{0x98}},
                    std::move(stream));
        return;
    }
}

// Records 0..5 where record 3 comes in two pieces, silences reads apart.
std::vector<ScriptedLink::Reply> splitStream(int silences, bool restIsNew = false) {
    const Bytes third = stream(3, 1);
    std::vector<ScriptedLink::Reply> out{ScriptedLink::Data(stream(0, 3)), ScriptedLink::Data({third[0]}),
                                         ScriptedLink::Gap()};
    for (int i = 0; i < silences; ++i) {
        out.push_back(ScriptedLink::Silence());
    }
    if (!restIsNew) {
        out.push_back(ScriptedLink::Data({third[1], third[2]}));
    }
    out.push_back(ScriptedLink::Data(stream(4, 2)));
    return out;
}

std::vector<CaptureRecord> records(const std::vector<CodedRecord>& coded) {
    std::vector<CaptureRecord> out;
    for (const CodedRecord& c : coded) {
        EXPECT_TRUE(c.complete());
        out.push_back(c.record);
    }
    return out;
}

TEST_F(Recorder, ContinuousStepsCompleteARecordSplitOverTicks) {
    for (const MonitorVariant variant : {MonitorVariant::Mdb, MonitorVariant::Jvi, MonitorVariant::BdvSv,
                                         MonitorVariant::Dex, MonitorVariant::Bdp}) {
        SCOPED_TRACE(static_cast<int>(variant));
        test::LinkFixture f;
        expectStart(*f.wire, variant, splitStream(3));
        f.wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
        MonitorRecorder recorder(f.context, {variant, 0, false, false, 0, {}});
        ASSERT_TRUE(recorder.start(""));
        for (int i = 0; i < 12; ++i) {
            recorder.tick();
        }
        recorder.stop();
        EXPECT_EQ(records(recorder.recording().coded),
                  (std::vector<CaptureRecord>{recordOf(0), recordOf(1), recordOf(2), recordOf(3), recordOf(4),
                                              recordOf(5)}));
        EXPECT_EQ(recorder.status().errors, 1) << "the split counts once";
        EXPECT_EQ(recorder.status().received, 6);
        EXPECT_TRUE(f.wire->mismatches().empty());
    }
}

TEST_F(Recorder, LongTermCompletesASplitRecordWithinASecond) {
    struct Case {
        int silences; // reads of 130 ms without a byte before the rest comes
        bool restIsNew;
        std::vector<std::size_t> kept;
    };
    for (const Case& c : {Case{3, false, {0, 1, 2, 3, 4, 5}}, Case{9, true, {0, 1, 2, 4, 5}}}) {
        SCOPED_TRACE(c.silences);
        const tolvan::test::TempDir dir;
        test::LinkFixture f;
        expectStart(*f.wire, MonitorVariant::Mdb, splitStream(c.silences, c.restIsNew));
        f.wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
        MonitorRecorder recorder(f.context, {MonitorVariant::Mdb, 2, false, false, 0, {dir.path()}});
        ASSERT_TRUE(recorder.start(""));
        tickUntil(recorder, static_cast<long long>(c.kept.size()));
        recorder.stop();
        ASSERT_EQ(recorder.filesWritten().size(), 1U);
        const auto loaded = ParseMonitorFile(
            MonitorVariant::Mdb, platform::ReadFileBytes(recorder.filesWritten()[0], 1U << 20).bytes);
        std::vector<CaptureRecord> expected;
        for (const std::size_t i : c.kept) {
            expected.push_back(recordOf(i));
        }
        EXPECT_EQ(records(loaded.recording.coded), expected);
        EXPECT_EQ(recorder.status().errors, 1);
    }
}

TEST_F(Recorder, LongTermRestartsAfterASilenceAndKeepsWhatItHeard) {
    const tolvan::test::TempDir dir;
    wire->expect({0x01, 0x92}, {ScriptedLink::Data(stream(0, 4))});
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    wire->expect({0x01, 0x92}, {ScriptedLink::Data(stream(4, 3))});
    MonitorRecorder recorder(context, {MonitorVariant::Mdb, 2, false, false, 0, {dir.path()}});
    ASSERT_TRUE(recorder.start(""));
    while (recorder.running()) {
        recorder.tick();
        std::this_thread::yield();
    }
    EXPECT_TRUE(recorder.restartPending());
    EXPECT_EQ(recorder.status().shown, 4) << "Bytes shown after the stop";
    recorder.tick();
    EXPECT_TRUE(recorder.running()) << "one tick later it records again";
    EXPECT_EQ(recorder.restarts(), 1);
    tickUntil(recorder, 3);
    wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
    recorder.stop();
    EXPECT_FALSE(recorder.restartPending());
    ASSERT_EQ(recorder.filesWritten().size(), 2U);
    EXPECT_TRUE(wire->mismatches().empty());
}

TEST_F(Recorder, BytesShownIsAtMostWhatTheRingHolds) {
    const std::size_t total = CaptureEngine::kRingRecords + 5;
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        const tolvan::test::TempDir dir;
        test::LinkFixture f;
        f.wire->expect({0x01, 0x92}, {ScriptedLink::Data(stream(0, total))});
        f.wire->expect(kMonitorOff, {ScriptedLink::Data({'.'})});
        MonitorRecorder recorder(f.context, {MonitorVariant::Mdb, mode, false, false, 0, {dir.path()}});
        ASSERT_TRUE(recorder.start(""));
        tickUntil(recorder, static_cast<long long>(total));
        recorder.stop();
        EXPECT_EQ(recorder.status().received, static_cast<long long>(total));
        EXPECT_EQ(recorder.status().shown, static_cast<long long>(CaptureEngine::kRingRecords));
    }
}

// The whole path against the virtual Tester: its controller polls its changer, a coin goes in, and
// the recording shows the coin event in the answer rows.
TEST(RecorderWithVirtualTester, IntermediateStorageShowsACoinInTheAnswers) {
    platform::FakeClock clock;
    sim::VirtualTester tester(clock, sim::SimConfig::Default());
    link::LinkContext context;
    context.clock = &clock;
    context.debugFlags = 0x8000;
    context.link.connection = std::make_unique<sim::InProcessLink>(tester);
    MonitorRecorder recorder(context, {MonitorVariant::Mdb, 1, false, false, 0, {}});
    ASSERT_TRUE(recorder.start(""));
    while (recorder.status().received < 40) {
        recorder.tick();
        std::this_thread::yield();
    }
    // The capture thread runs on its own: wait for the next 400 records after the coin went in.
    ASSERT_EQ(tester.execute("coin 2 tube").substr(0, 2), "ok");
    recorder.tick(); // counts read after the coin went in are at least where the thread was then
    const long long inserted = recorder.status().received;
    while (recorder.status().received < inserted + 400) {
        recorder.tick();
        std::this_thread::yield();
    }
    recorder.stop();
    bool coinSeen = false;
    for (std::size_t i = 0; i < recorder.rows().size(); ++i) {
        const std::string slave = recorder.rows().slaveText(i);
        coinSeen = coinSeen || slave.find("52 ") != std::string::npos;
    }
    EXPECT_TRUE(coinSeen) << "the POLL answer with the coin event is shown";
    EXPECT_EQ(recorder.status().errors, 0);
    EXPECT_GT(recorder.rows().size(), 100U);
    EXPECT_FALSE(recorder.status().connectionError);
}

TEST(LongTermStore, NeverOverwritesAndSkipsTakenNumbers) {
    const tolvan::test::TempDir dir;
    dir.write("mdbmon3.BIN", "x");
    const std::vector<std::filesystem::path> folders{dir.path() / "missing", dir.path()};
    EXPECT_EQ(NextFreeLongTermNumber(folders, MonitorVariant::Mdb, 3), 4);
    const MonitorRecording rec{"", "", {}};
    EXPECT_FALSE(StoreLongTermFile(folders, MonitorVariant::Mdb, 3, rec));
    const auto written = StoreLongTermFile(folders, MonitorVariant::Jvi, 3, rec);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, dir.path() / "JVIMon3.bin");
    EXPECT_EQ(dir.read("JVIMon3.bin"), "JVI -- Monitoring:nnnnnnnnnnnnnnnData - Coded:nn");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary left";
}

} // namespace
} // namespace tolvan::monitor
