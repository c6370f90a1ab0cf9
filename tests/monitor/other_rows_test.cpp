#include "rows_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::monitor {
namespace {

using test::Decode;
using test::Rec;
using Rows = std::vector<std::string>;

using test::M;
using test::S;

TEST(DirectionRows, SideDecidesTheColumn) {
    // BDV-SV: bit 6 marks the peripheral (slave), like MDB; JVI the other way round.
    const std::vector<Rec> recs{
        {M, false, 0x01, 5}, {M, false, 0x02}, {S, false, 0x03, 20}, {M, false, 0x04}};
    EXPECT_EQ(Decode(MonitorVariant::BdvSv, recs),
              (Rows{"01 02 ||40 us|00:00,000", "|03 |160 us|00:00,000"}));
    EXPECT_EQ(Decode(MonitorVariant::Jvi, recs), (Rows{"|01 02 ||", "03 ||160 us|00:00,000"}));
}

TEST(DirectionRows, AReplayThatStartsInTheSlaveColumnHasNoTimesOnItsFirstRow) {
    // The decoder starts as if after a slave byte: no direction change, nothing deferred.
    struct Case {
        MonitorVariant variant;
        bool slaveSide; // the status bit 6 that puts a byte into the Slave column
    };
    for (const Case c : {Case{MonitorVariant::Jvi, M}, Case{MonitorVariant::BdvSv, S},
                         Case{MonitorVariant::Dex, S}, Case{MonitorVariant::Bdp, S}}) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        const std::vector<Rec> recs{{c.slaveSide, false, 0x06, 300},
                                    {c.slaveSide, false, 0x07},
                                    {!c.slaveSide, false, 0x08, 20},
                                    {c.slaveSide, false, 0x09}};
        EXPECT_EQ(Decode(c.variant, recs), (Rows{"|06 07 ||", "08 ||160 us|00:00,002"}));
    }
}

// ccTalk: destination, length, source, header, data..., checksum (sum of all bytes 0 mod 256).
std::vector<Rec> message(bool fromSlaveBit, std::vector<std::uint8_t> bytes) {
    int sum = 0;
    for (const auto b : bytes) {
        sum += b;
    }
    bytes.push_back(static_cast<std::uint8_t>((256 - sum % 256) % 256));
    std::vector<Rec> out;
    for (const auto b : bytes) {
        out.push_back({fromSlaveBit, false, b});
    }
    return out;
}

TEST(CcTalkRows, SynchronisesOnAValidMessageOnly) {
    std::vector<Rec> recs{{S, false, 0x07}, {S, false, 0x00}};   // the tail of a message seen mid-way
    for (const auto& r : message(S, {0x02, 0x00, 0x01, 0xFE})) { // simple poll to address 2
        recs.push_back(r);
    }
    for (const auto& r : message(M, {0x01, 0x00, 0x02, 0x00})) { // its ACK
        recs.push_back(r);
    }
    const Rows rows = Decode(MonitorVariant::CcTalk, recs);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0], "02 00 01 fe ff ||80 us|00:00,000");
    EXPECT_EQ(rows[1], "|01 00 02 00 fd |80 us|00:00,000");
}

TEST(CcTalkRows, GapsAndBadDestinations) {
    std::vector<Rec> recs = message(S, {0x02, 0x00, 0x01, 0xFE});
    for (const auto b : {0x02, 0x01, 0x01}) {
        recs.push_back({S, false, static_cast<std::uint8_t>(b)});
    }
    recs.push_back({S, false, 0x0B, 512}); // a gap cuts the message
    recs.push_back({S, false, 0x00});      // 0 is no destination
    const Rows rows = Decode(MonitorVariant::CcTalk, recs);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[1], "02 01 01 ||time err|00:00,004");
    EXPECT_EQ(rows[2], "0b ||check err|00:00,004");
    EXPECT_EQ(rows[3], "00 ||check err|00:00,004");
}

} // namespace
} // namespace tolvan::monitor
