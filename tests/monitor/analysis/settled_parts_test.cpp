// A recording read as a stream, forgetting what each part settled, gives the findings, meanings,
// rows, packets and statistics of the recording read whole, however it is cut.
#include "monitor/analysis/bus_statistics.h"
#include "monitor/analysis/mdb_pcap.h"
#include "monitor/analysis/settled_parts.h"
#include "recording_builder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvan::monitor::analysis {
namespace {

using test::RecordingBuilder;

struct Read {
    std::vector<std::string> findings; // kind, row, exchange, measured, meaning
    std::vector<std::string> rows;     // the five columns and the meaning
    std::string pcap;
    std::vector<DeviceStatistics> statistics;
    bool operator==(const Read&) const = default;
};

std::string findingLine(const Finding& f, const std::string& meaning) {
    return std::string(FindingName(f.kind)) + " row " + std::to_string(f.row) + " exchange " +
           std::to_string(f.exchange) + " " + std::to_string(f.measuredUs) + ": " + meaning;
}

std::string rowLine(const MonitorRows& rows, std::size_t at, const std::string& meaning) {
    return rows.masterText(at) + "|" + rows.slaveText(at) + "|" + rows.responseText(at) + "|" +
           rows.absoluteText(at) + "|" + meaning;
}

Read whole(const std::vector<CaptureRecord>& records) {
    const auto a = AnalyseMdbRecords(records);
    Read r;
    for (const Finding& f : a->findings()) {
        r.findings.push_back(findingLine(f, a->meaning(f.exchange)));
    }
    for (std::size_t row = 0; row < a->rows().size(); ++row) {
        const auto ex = a->exchangeOfRow(row);
        r.rows.push_back(rowLine(
            a->rows(), row, ex && a->exchanges()[*ex].commandRow == row ? a->meaning(*ex) : std::string{}));
    }
    r.pcap = MdbPcapBytes(*a);
    r.statistics = BusStatistics(*a);
    return r;
}

Read streamed(const std::vector<CaptureRecord>& records, std::size_t part) {
    RecordingAnalysis a;
    Read r;
    r.pcap = MdbPcapHead();
    BusStatisticsTally tally;
    const MdbSettledSink sink{
        [&](const Finding& f, const std::string& meaning, const Exchange& e) {
            r.findings.push_back(findingLine(f, meaning));
            tally.add(f, e);
        },
        [&](const Exchange& e, const ExchangeBytes& b) {
            r.pcap += MdbPcapPackets(e, b);
            tally.add(e);
        },
        [&](std::size_t /*row*/, const MonitorRows& rows, std::size_t at, const std::string& meaning) {
            r.rows.push_back(rowLine(rows, at, meaning));
        }};
    for (std::size_t i = 0; i < records.size(); ++i) {
        a.add(records[i]);
        if ((i + 1) % part == 0) {
            TakeSettled(a, sink);
        }
    }
    a.finish();
    TakeSettled(a, sink);
    r.statistics = tally.result();
    return r;
}

TEST(SettledParts, AStreamCutAnywhereReadsAsTheWholeRecording) {
    // The changer's SETUP gives the scales later meanings use; a silence of 300 unanswered polls
    // spans many parts before the changer answers again; late, unacknowledged, NAKed and
    // retransmitted answers; the bill validator and the reader in between.
    RecordingBuilder b;
    b.exchange({0x09}, {0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x0F, 0x01, 0x02, 0x0A, 0x14});
    b.exchange({0x0B}, {0x52, 0x0C});
    for (int i = 0; i < 300; ++i) {
        b.command({0x0B}, test::kCoarse | 1);
        b.command({0x33}).lone(0x00, 40 + i % 7);
    }
    b.command({0x0B}).answer({0x43, 0x0B}, 900).reply();
    b.command({0x0B}).answer({0x52, 0x0C});
    b.command({0x0B}).answer({0x52, 0x0C}).reply(0xFF);
    b.command({0x0B}).answer({0x52, 0x0C}).reply(0xAA);
    b.answer({0x52, 0x0C}).reply();
    b.exchange({0x12}, {0x03, 0x03, 0xE8});
    b.command({0x0B}).lone(0x00);
    std::vector<CaptureRecord> records;
    for (const auto& rec : b.recs) {
        records.push_back(test::MakeRecord(rec));
    }
    const Read all = whole(records);
    ASSERT_GT(all.findings.size(), 300U);
    ASSERT_NE(std::find_if(all.findings.begin(), all.findings.end(),
                           [](const std::string& f) { return f.starts_with("silent"); }),
              all.findings.end());
    for (const std::size_t part :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}, records.size()}) {
        SCOPED_TRACE(part);
        const Read r = streamed(records, part);
        EXPECT_EQ(r.findings, all.findings);
        EXPECT_EQ(r.rows, all.rows);
        EXPECT_EQ(r.pcap, all.pcap);
        EXPECT_EQ(r.statistics, all.statistics);
    }
}

TEST(SettledParts, ACcTalkStreamCutAnywhereGivesTheSameFindings) {
    std::vector<CaptureRecord> records;
    for (int i = 0; i < 40; ++i) {
        test::AppendBytes(records, test::CcTalkMessage(2, 1, 229));
        if (i % 5 == 1) {
            test::AppendBytes(records, test::CcTalkMessage(1, 3, 0, {0})); // the wrong address
        } else if (i % 5 == 3) {
            test::AppendBytes(records, test::CcTalkMessage(1, 2, 5)); // NAK
        } else if (i % 5 != 4) {
            test::AppendBytes(records,
                              test::CcTalkMessage(
                                  1, 2, 0, {static_cast<std::uint8_t>(i + 1), 3, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
        } // and none to every fifth
    }
    const auto lines = [](std::size_t part, const std::vector<CaptureRecord>& recs) {
        CcTalkAnalysis a;
        std::vector<std::string> out;
        const auto take = [&out](const Finding& f, const std::string& meaning) {
            out.push_back(findingLine(f, meaning));
        };
        for (std::size_t i = 0; i < recs.size(); ++i) {
            a.add(recs[i]);
            if ((i + 1) % part == 0) {
                TakeSettled(a, take);
            }
        }
        a.finish();
        TakeSettled(a, take);
        return out;
    };
    const std::vector<std::string> all = lines(records.size(), records);
    ASSERT_EQ(all.size(), 23U); // 8 wrong addresses, 8 NAKs, 7 commands without an answer
    for (const std::size_t part : {std::size_t{1}, std::size_t{3}, std::size_t{17}}) {
        EXPECT_EQ(lines(part, records), all) << part;
    }
}

} // namespace
} // namespace tolvan::monitor::analysis
