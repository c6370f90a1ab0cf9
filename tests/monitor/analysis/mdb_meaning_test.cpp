// Each exchange named and decoded, with the SETUP answers seen earlier for scaling and values.
#include "recording_builder.h"

#include <gtest/gtest.h>

namespace tolvan::monitor::analysis {
namespace {

using test::Bytes;
using test::RecordingBuilder;

struct Case {
    Bytes command; // without checksum
    Bytes answer;  // data without checksum; empty for a lone ACK
    const char* meaning;
};

TEST(MdbMeaning, NamesCommandsAndDecodesAnswersWithTheScalesSeenBefore) {
    const std::vector<Case> cases{
        {{0x0B}, {0x52, 0x0C}, "changer POLL: coin type 2 to tube 2 (12 in tube)"},
        {{0x08}, {}, "changer RESET: ACK"},
        // level 3, country 1978, scaling 5, 2 decimals, routing, credits 1 2 10 20
        {{0x09},
         {0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x0F, 0x01, 0x02, 0x0A, 0x14},
         "changer SETUP: level 3, scaling 5, 2 decimals"},
        {{0x0A}, {0x00, 0x03, 0x0C, 0x05, 0x00}, "changer TUBE STATUS: tube full 0003, counts 12 5 0"},
        {{0x0C, 0x00, 0x0F, 0xFF, 0xFF}, {}, "changer COIN TYPE: ACK"},
        {{0x0B}, {0x52, 0x0C}, "changer POLL: coin 0.50 to tube 2 (12 in tube)"},
        {{0x0B}, {0x43, 0x0B}, "changer POLL: coin 1.00 to cash box"},
        {{0x0B}, {0xA1, 0x09}, "changer POLL: 2 coins 0.10 paid out by hand from tube 1 (9 in tube)"},
        {{0x0B}, {0x0B, 0x23}, "changer POLL: changer was reset, 3 slugs"},
        {{0x0D, 0x21}, {}, "changer DISPENSE 2 of type 1: ACK"},
        {{0x0F, 0x00}, {0x41}, "changer EXPANSION IDENTIFICATION: 41"},
        // level 1, country, scaling 100, 2 decimals, stacker 500, security, escrow, credits 5 10
        {{0x31},
         {0x01, 0x19, 0x78, 0x00, 0x64, 0x02, 0x01, 0xF4, 0xFF, 0xFF, 0xFF, 0x05, 0x0A},
         "bill validator SETUP: level 1, scaling 100, 2 decimals"},
        {{0x33}, {0x80}, "bill validator POLL: bill 5.00 stacked"},
        {{0x33}, {0x91}, "bill validator POLL: bill 10.00 in escrow"},
        {{0x35, 0x01}, {}, "bill validator ESCROW stack: ACK"},
        {{0x33}, {0x0F}, "bill validator POLL: unknown event 0x0f"},
        // reader configuration: level 3, country, scale 1, 2 decimals, 5 s maximum response
        {{0x11, 0x00, 0x03, 0x00, 0x00, 0x00},
         {0x01, 0x03, 0x19, 0x78, 0x01, 0x02, 0x05, 0x00},
         "cashless SETUP CONFIG DATA: reader config level 3"},
        {{0x12}, {0x03, 0x03, 0xE8}, "cashless POLL: begin session funds 10.00"},
        {{0x13, 0x00, 0x00, 0x96, 0x00, 0x03}, {}, "cashless VEND REQUEST 1.50 item 3: ACK"},
        {{0x12}, {0x05, 0x00, 0x96}, "cashless POLL: vend approved 1.50"},
        {{0x14, 0x01}, {}, "cashless READER ENABLE: ACK"},
        {{0x12}, {0x07}, "cashless POLL: end session"},
        {{0x0E}, {}, "changer unknown command 6"},
        {{0x48}, {}, "device 0x48 unknown command 0"},
    };
    RecordingBuilder b;
    for (const Case& c : cases) {
        b.exchange(c.command, c.answer);
    }
    const auto a = b.analyse();
    ASSERT_EQ(a->exchanges().size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(a->meaning(i), cases[i].meaning) << "exchange " << i;
    }
}

TEST(MdbMeaning, SaysWhatIsMissingOrDamagedInsteadOfGuessing) {
    RecordingBuilder b;
    b.command({0x0B});                                        // nobody answers
    b.command({0x0B}).recs.push_back({test::S, false, 0x52}); // the answer ends without its ninth bit
    b.command({0x0B}).lone(0xFF);
    b.recs.push_back({test::M, true, 0x0B});
    b.recs.push_back({test::M, false, 0x0C}); // wrong command checksum
    b.lone(0x00);
    b.command({0x0B}).recs.push_back({test::S, false, 0x52});
    b.recs.push_back({test::S, true, 0x00}); // wrong answer checksum
    const auto a = b.analyse();
    const std::vector<std::string> expected{"changer POLL: no answer", "changer POLL: answer incomplete",
                                            "changer POLL: NAK", "changer POLL: command checksum error",
                                            "changer POLL: answer checksum error"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(a->meaning(i), expected[i]) << "exchange " << i;
    }
}

} // namespace
} // namespace tolvan::monitor::analysis
