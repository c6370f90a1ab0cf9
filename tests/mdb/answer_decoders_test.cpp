// The answer decoders alone: received bytes in, state and result out, no link.
#include "link/scripted_link.h"
#include "mdb/answer_decoders.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/cashless_reader.h"
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace tolvan::mdb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// data as MdbTransaction hands it on: the data bytes and their checksum.
Bytes Received(Bytes data) {
    data.push_back(static_cast<std::uint8_t>(std::accumulate(data.begin(), data.end(), 0U) & 0xFFU));
    return data;
}

std::vector<int> Events(const ChangerState& c) {
    return {c.PollEvents.begin() + 1, c.PollEvents.begin() + 1 + c.PollEventCount};
}

// Types 1 (0.10) and 2 (0.20) in tubes 0 and 1, type 0 (0.05) to the cash box.
struct Changer {
    ChangerState changer;
    VmcSettings settings;
    Changer() {
        changer.UsedCoinCount = 2;
        changer.UsedCoinType = {1, 2};
        changer.CoinValue[0] = 0.05;
        changer.CoinValue[1] = 0.10;
        changer.CoinValue[2] = 0.20;
        changer.TubeCount = {10, 10};
        changer.TubeCounter = {10, 10};
    }
};

TEST(AnswerDecoders, ChangerPollEventsOfOneAnswer) {
    struct Case {
        Bytes received;
        int code;
        std::vector<int> events;
        double credit;
        std::array<int, 2> tubeCounts;
    };
    const std::vector<Case> cases{
        // Two coins and a status in one answer: both credited, both tubes counted.
        {Received({0x51, 0x0B, 0x52, 0x0C, 0x0B}),
         kPollCoinToTube,
         {kPollCoinToTube, kPollJustReset},
         0.30,
         {11, 12}},
        // A coin to the cash box, then one paid by hand from tube 1.
        {Received({0x40, 0x00, 0x92, 0x07}), kPollCoinToCashbox, {kPollDispensedManually}, 0.05, {10, 7}},
        // Cut after the coin byte: credited, the tube count that did not come stays.
        {Received({0x52}), kPollCoinToTube, {}, 0.20, {10, 10}},
        // Status bytes no changer defines still give their code.
        {Received({0x3F, 0x20}), 0x3F + kPollStatusOffset, {0x20 + kPollStatusOffset}, 0.0, {10, 10}},
        {Received({0x00}), kPollIdle, {}, 0.0, {10, 10}},
        {{0xFF}, kPollIdle, {}, 0.0, {10, 10}},
        {{}, kChangerPollNoAnswer, {}, 0.0, {10, 10}},
    };
    for (const Case& c : cases) {
        Changer f;
        const std::string label = link::HexBytes(c.received);
        EXPECT_EQ(DecodeChangerPoll(c.received, f.changer, f.settings), c.code) << label;
        EXPECT_EQ(Events(f.changer), c.events) << label;
        EXPECT_DOUBLE_EQ(f.changer.VmcCredit, c.credit) << label;
        EXPECT_EQ(f.changer.TubeCount[0], c.tubeCounts[0]) << label;
        EXPECT_EQ(f.changer.TubeCount[1], c.tubeCounts[1]) << label;
    }
}

TEST(AnswerDecoders, PayoutReportTakesWhatCameAndNoMore) {
    struct Case {
        Bytes received;
        int result;
        double credit;
        std::array<int, 2> tubeCounts;
    };
    const std::vector<Case> cases{
        {Received({0x01, 0x02, 0x03}), 0, 1.00 - 0.05 - 0.20 - 0.60, {8, 7}},
        {Received({0x00, 0x01}), 0, 0.90, {9, 10}}, // cut after type 1: types 2.. paid nothing
        {{0x00}, 1, 1.00, {10, 10}},                // still paying out
        {{0xFF}, 2, 1.00, {10, 10}},
        {{}, kChangerNoAnswer, 1.00, {10, 10}},
    };
    for (const Case& c : cases) {
        Changer f;
        f.changer.VmcCredit = 1.00;
        f.changer.PayoutCoins.fill(9);
        const std::string label = link::HexBytes(c.received);
        EXPECT_EQ(DecodePayoutReport(c.received, f.changer, f.settings), c.result) << label;
        EXPECT_NEAR(f.changer.VmcCredit, c.credit, 1e-9) << label;
        EXPECT_EQ(f.changer.TubeCount[0], c.tubeCounts[0]) << label;
        EXPECT_EQ(f.changer.TubeCount[1], c.tubeCounts[1]) << label;
        EXPECT_EQ(f.changer.PayoutCoins[5], 0) << label << ": the last report's coins are gone";
    }
}

TEST(AnswerDecoders, ChangerSetupCutShortKeepsWhatCame) {
    Changer f;
    f.settings.Simulator = 0x03;
    // Level 2, country 1978, scaling 5, 2 decimals, tubes for types 0 and 3, one coin value.
    EXPECT_EQ(
        DecodeChangerSetup(Received({0x02, 0x19, 0x78, 0x05, 0x02, 0x00, 0x09, 0x01}), f.changer, f.settings),
        0);
    EXPECT_EQ(f.changer.ChangerCountry, 1978);
    EXPECT_EQ(f.changer.UsedCoinCount, 2);
    EXPECT_EQ(f.changer.UsedCoinType[1], 3);
    EXPECT_DOUBLE_EQ(f.changer.CoinValue[0], 0.05);
    EXPECT_DOUBLE_EQ(f.changer.CoinValue[1], 0.10) << "values that did not come stay";
    EXPECT_EQ(f.settings.Simulator, 0x01) << "below level 3 there is no alternative payout";
    EXPECT_EQ(f.changer.HexAnswer, "02197805020009"
                                   "01");
}

// A SETUP NAK'd at every send once read as a changer of level 0 without scaling or tubes: its
// start-up went on and no change could be paid any more.
TEST(AnswerDecoders, ChangerSetupOfOneByteIsNoSetup) {
    struct Case {
        std::uint8_t single;
        int result;
    };
    for (const Case c : {Case{kMdbNak, 1}, Case{0x00, 2}}) {
        Changer f;
        f.settings.Simulator = 0x03;
        ASSERT_EQ(DecodeChangerSetup(Received({0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x09, 0x01}), f.changer,
                                     f.settings),
                  0);
        EXPECT_EQ(DecodeChangerSetup(Bytes{c.single}, f.changer, f.settings), c.result);
        EXPECT_EQ(f.changer.ChangerLevel, 3) << int{c.single};
        EXPECT_EQ(f.changer.ChangerScaling, 5);
        EXPECT_EQ(f.changer.UsedCoinCount, 2);
        EXPECT_EQ(f.settings.Simulator, 0x03) << "alternative payout stays";
    }
}

TEST(AnswerDecoders, BillValidatorPollAndItsFurtherEvents) {
    struct Case {
        Bytes received;
        int code;
        std::vector<int> events;
        double credit;
        int uncredited;
    };
    const std::vector<Case> cases{
        // Stacked bill of type 1, then a reset: the reset is left to the caller's BillEvent.
        {Received({0x81, 0x06}), kBvPollBillStacked, {kBvPollJustReset}, 5.00, 0},
        {Received({0x92}), kBvPollBillInEscrow, {}, 0.0, 0},
        // A stacked bill of a type without a value is counted, not credited.
        {Received({0x87, 0x81}), kBvPollBillStacked, {0x81 + kBvPollStatusOffset}, 0.0, 1},
        {Received({0x45}), 0x45 + kBvPollStatusOffset, {}, 0.0, 0}, // five attempts while disabled
        {Received({0x3E, 0x7F}), 0x3E + kBvPollStatusOffset, {0x7F + kBvPollStatusOffset}, 0.0, 0},
        {{0xFF}, kBvPollIdle, {}, 0.0, 0},
        {{}, kBvPollNoAnswer, {}, 0.0, 0},
    };
    for (const Case& c : cases) {
        BillValidatorState bv;
        bv.CashboxTypeCount = 1;
        bv.CashboxType[0] = 1;
        bv.BillValue[0] = 5.00;
        ChangerState changer;
        const std::string label = link::HexBytes(c.received);
        EXPECT_EQ(DecodeBvPoll(c.received, bv, changer), c.code) << label;
        EXPECT_EQ(Events(changer), c.events) << label;
        EXPECT_DOUBLE_EQ(changer.VmcCredit, c.credit) << label;
        EXPECT_EQ(bv.UncreditedBills, c.uncredited) << label;
    }
}

TEST(AnswerDecoders, BillValidatorSetupCutShort) {
    BillValidatorState bv;
    bv.CashboxTypeCount = 3;
    ChangerState changer;
    EXPECT_EQ(DecodeBvSetup(Received({0x01, 0x19, 0x78, 0x00, 0x64}), bv, changer), 0);
    EXPECT_EQ(bv.BvCountryText, "1978");
    EXPECT_EQ(bv.BvScaling, 100);
    EXPECT_EQ(bv.BvStackerCapacity, 0);
    EXPECT_EQ(bv.CashboxTypeCount, 0) << "no bill values came";
    EXPECT_EQ(DecodeBvSetup({}, bv, changer), kBvNoAnswer);
    EXPECT_EQ(changer.HexAnswer, "");
    EXPECT_EQ(DecodeBvSetup(Bytes{0xFF}, bv, changer), 1) << "a NAK is no SETUP";
    EXPECT_EQ(DecodeBvSetup(Bytes{0x00}, bv, changer), 2) << "nor is an ACK";
}

TEST(AnswerDecoders, CashlessPollKeepsTheBytesItHasRoomFor) {
    std::array<int, kCashlessPollBytes> pollData{};
    int pollCount = 0;
    EXPECT_EQ(DecodeCashlessPoll(Received({kCashlessBeginSession, 0x00, 0x64}), pollData, pollCount), 4);
    EXPECT_EQ(pollCount, 4);
    EXPECT_EQ(pollData[0], kCashlessBeginSession);
    EXPECT_EQ(pollData[2], 0x64);
    EXPECT_EQ(pollData[4], -1);

    // Single bytes leave the last answer's bytes alone.
    EXPECT_EQ(DecodeCashlessPoll(Bytes{0x00}, pollData, pollCount), 0);
    EXPECT_EQ(DecodeCashlessPoll(Bytes{0x55}, pollData, pollCount), kCashlessPollOther);
    EXPECT_EQ(DecodeCashlessPoll({}, pollData, pollCount), kCashlessPollNoAnswer);
    EXPECT_EQ(pollCount, 4);

    // Long answers are kept whole, their checksum last and never read as data.
    for (std::size_t n = 41; n <= 49; ++n) {
        const Bytes answer = Received(Bytes(n - 1, 0x11));
        EXPECT_EQ(DecodeCashlessPoll(answer, pollData, pollCount), static_cast<int>(n)) << n;
        EXPECT_EQ(pollCount, static_cast<int>(n)) << n;
        EXPECT_EQ(pollData[n - 1], answer.back()) << n;
        EXPECT_EQ(pollData[n], -1) << n;
    }
    // Longer than any exchange brings (the decoder fed directly): its length is reported, the room
    // filled, the checksum last.
    const Bytes longAnswer = Received(Bytes(90, 0x11));
    EXPECT_EQ(DecodeCashlessPoll(longAnswer, pollData, pollCount), 91);
    EXPECT_EQ(pollCount, static_cast<int>(kCashlessPollBytes));
    EXPECT_EQ(pollData[kCashlessPollBytes - 2], 0x11);
    EXPECT_EQ(pollData.back(), longAnswer.back());
}

} // namespace
} // namespace tolvan::mdb
