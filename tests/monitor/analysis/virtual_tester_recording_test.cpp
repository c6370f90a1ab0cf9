// A recording of the virtual Tester's MDB monitor stream, read for its meaning: a clean bus has no
// findings, the commands are named and an inserted coin shows with its value.
#include "monitor/analysis/recording_analysis.h"
#include "tests/sim/sim_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::monitor::analysis {
namespace {

using namespace std::chrono_literals;

std::vector<CaptureRecord> streamed(sim::test::SimFixture& sim, std::chrono::milliseconds span) {
    sim.clock.advance(span);
    std::vector<CaptureRecord> out;
    for (sim::test::Bytes part = sim.ready(); !part.empty(); part = sim.ready()) {
        for (std::size_t i = 0; i + 2 < part.size(); i += 3) {
            out.push_back({part[i], part[i + 1], part[i + 2]});
        }
    }
    return out;
}

TEST(VirtualTesterRecording, CleanBusHasNoFindingsAndEveryExchangeIsNamed) {
    sim::test::SimFixture sim;
    (void)sim.raw({0x01, 0x92});
    std::vector<CaptureRecord> records = streamed(sim, 2s);
    EXPECT_EQ(sim.run("coin 3"), "ok");
    const std::vector<CaptureRecord> more = streamed(sim, 2s);
    records.insert(records.end(), more.begin(), more.end());

    const auto a = AnalyseMdbRecords(records);
    ASSERT_GT(a->exchanges().size(), 10U);
    for (const Finding& f : a->findings()) {
        ADD_FAILURE() << FindingText(f) << " at row " << f.row;
    }
    std::vector<std::string> meanings;
    for (std::size_t i = 0; i < a->exchanges().size(); ++i) {
        meanings.push_back(a->meaning(i));
        EXPECT_EQ(meanings.back().find("unknown"), std::string::npos) << meanings.back();
    }
    const auto seen = [&](const std::string& text) {
        return std::find(meanings.begin(), meanings.end(), text) != meanings.end();
    };
    EXPECT_TRUE(seen("changer RESET: ACK"));
    EXPECT_TRUE(seen("changer SETUP: level 3, scaling 5, 2 decimals"));
    EXPECT_TRUE(seen("changer POLL: ACK"));
    EXPECT_TRUE(std::any_of(meanings.begin(), meanings.end(), [](const std::string& m) {
        return m.starts_with("changer POLL: coin 0.50 to tube 3 (");
    })) << "the coin's value from the SETUP answer";
}

// Each fault of the monitor stream, armed once, is found once, at a row of the exchange it hit.
TEST(VirtualTesterRecording, InjectedStreamFaultsAreFound) {
    const std::pair<std::string, FindingKind> cases[] = {
        {"monitor late", FindingKind::LateAnswer},
        {"monitor noack", FindingKind::MissingAck},
        {"monitor checksum", FindingKind::ChecksumError},
    };
    for (const auto& [command, kind] : cases) {
        sim::test::SimFixture sim;
        (void)sim.raw({0x01, 0x92});
        std::vector<CaptureRecord> records = streamed(sim, 500ms);
        EXPECT_EQ(sim.run(command), "ok");
        const std::vector<CaptureRecord> more = streamed(sim, 2s);
        records.insert(records.end(), more.begin(), more.end());

        const auto a = AnalyseMdbRecords(records);
        ASSERT_EQ(a->findings().size(), 1U) << command;
        const Finding& f = a->findings().front();
        EXPECT_EQ(f.kind, kind) << command;
        const Exchange& e = a->exchanges().at(f.exchange);
        EXPECT_EQ(f.row, e.answerRow) << command;
        EXPECT_GT(e.start, 500000) << command << ": after the fault was armed";
    }
}

} // namespace
} // namespace tolvan::monitor::analysis
