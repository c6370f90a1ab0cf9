// The live capture's pcap stream is the export of the same records: packet for packet and byte for
// byte, across silences and the analysis' fresh starts, only moved to the wall clock.
#include "monitor/analysis/live_mdb_pcap.h"
#include "monitor/analysis/mdb_pcap.h"
#include "tests/monitor/analysis/recording_builder.h"

#include <gtest/gtest.h>

namespace tolvan::monitor::analysis {
namespace {

using test::MakeRecord;
using test::RecordingBuilder;

TEST(LiveMdbPcap, StreamsTheExportsPacketsAcrossSilencesAndFreshStarts) {
    constexpr MicroSeconds kStart = 1'700'000'000'000'000;
    const std::size_t exchanges = LiveMdbPcap::kExchangesPerAnalysis * 2 + 100;
    const std::size_t silenceAfter = 1000; // the bus falls silent after this exchange
    RecordingBuilder b;
    std::vector<std::size_t> ends; // the records each exchange ends after
    ends.reserve(exchanges);
    for (std::size_t i = 0; i < exchanges; ++i) {
        if (i % 5 == 4) {
            b.command({0x0F, 0x00}).answer({0x01, 0x02, 0x03}).reply();
        } else if (i % 5 == 3) {
            b.command({0x33}); // no answer
        } else {
            b.command({0x0B}, i == silenceAfter + 1 ? 0x10000 | 200 : 10).lone(0x00);
        }
        ends.push_back(b.recs.size());
    }
    std::vector<CaptureRecord> records;
    records.reserve(b.recs.size());
    for (const auto& r : b.recs) {
        records.push_back(MakeRecord(r));
    }

    LiveMdbPcap live(kStart);
    std::string streamed;
    for (std::size_t i = 0; i < records.size(); ++i) {
        live.add(records[i]);
        if (i + 1 == ends[silenceAfter]) {
            live.idle();
        }
        streamed += live.take();
    }
    live.idle();
    streamed += live.take();

    const auto batch = AnalyseMdbRecords(records);
    ASSERT_EQ(batch->exchanges().size(), exchanges);
    std::string expected = MdbPcapHead();
    for (std::size_t i = 0; i < exchanges; ++i) {
        AppendMdbPcapPackets(expected, *batch, i, kStart);
    }
    EXPECT_EQ(live.exchanges(), static_cast<long long>(exchanges));
    ASSERT_EQ(streamed.size(), expected.size());
    EXPECT_TRUE(streamed == expected);
}

TEST(LiveMdbPcap, AnExchangeWaitsForTheNextAddressByteOrASilence) {
    LiveMdbPcap live(0);
    const std::string header = live.take();
    EXPECT_EQ(header, MdbPcapHead());
    RecordingBuilder b;
    b.command({0x0B}).lone(0x00);
    for (const auto& r : b.recs) {
        live.add(MakeRecord(r));
    }
    EXPECT_EQ(live.take(), "") << "the answer may still go on";
    live.idle();
    EXPECT_EQ(live.exchanges(), 1);
    const std::string packets = live.take();
    // POLL 0B 0B to the changer, its ACK from address 08.
    EXPECT_NE(packets.find(std::string("\x00\xFF\x0B\x0B", 4)), std::string::npos);
    EXPECT_NE(packets.find(std::string("\x00\xFE\x08\x00", 4)), std::string::npos);
    live.idle();
    EXPECT_EQ(live.take(), "") << "a second silence writes nothing";
}

} // namespace
} // namespace tolvan::monitor::analysis
