// Changer SETUP, TUBE STATUS, identification, payout reports, dispense, diagnostics, start-up.
#include "mdb/changer_commands.h"
#include "tests/mdb/bus_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::mdb {
namespace {

using test::Bytes;

struct ChangerCommandsTest : test::BusFixture, ::testing::Test {};

TEST_F(ChangerCommandsTest, SetupDecodesCountryValuesTokensAndRouting) {
    // level 3, country 19 78, scaling 5, 2 decimals, tubes for types 1, 2 and 9
    answers({0x09}, {0x03, 0x19, 0x78, 0x05, 0x02, 0x02, 0x06, 0x05, 0x0A, 0xFF, 0x32, 0x00, 0xFF, 0xFF, 0xFF,
                     0x00, 0x14});
    bus.settings.Simulator = 3;
    EXPECT_EQ(ChangerSetup(bus), 0);
    const ChangerState& c = bus.changer;
    EXPECT_EQ(c.ChangerCountry, 1978);
    EXPECT_EQ(c.HexAnswer.substr(0, 16), "0319780502020605");
    EXPECT_EQ(c.UsedCoinCount, 3);
    EXPECT_EQ((std::vector<int>{c.UsedCoinType[0], c.UsedCoinType[1], c.UsedCoinType[2]}),
              (std::vector<int>{1, 2, 9}));
    EXPECT_DOUBLE_EQ(c.CoinValue[0], 0.25);
    EXPECT_DOUBLE_EQ(c.CoinValue[1], 0.50);
    EXPECT_DOUBLE_EQ(c.CoinValue[2], kTokenMarkerA);
    EXPECT_DOUBLE_EQ(c.CoinValue[3], 2.50);
    EXPECT_DOUBLE_EQ(c.CoinValue[5], kTokenMarkerB);
    EXPECT_DOUBLE_EQ(c.CoinValue[7], kTokenMarkerA) << "a fourth token starts again at A";
    // cash box: the valued types without a tube: 0, 3, 5, 6, 7, 9? no, 9 has a tube
    EXPECT_EQ(c.CashboxTypeCount, 5);
    EXPECT_EQ(c.CashboxType[1], 3);
    EXPECT_EQ(bus.settings.Simulator, 3) << "level 3 keeps alternative payout";
}

TEST_F(ChangerCommandsTest, SetupTokensAfterTheThirdAllCountAsTokenA) {
    // six token types in a row, no tubes
    answers({0x09}, {0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(ChangerSetup(bus), 0);
    const ChangerState& c = bus.changer;
    const std::vector<double> markers(c.CoinValue.begin(), c.CoinValue.begin() + 6);
    EXPECT_EQ(markers, (std::vector<double>{kTokenMarkerA, kTokenMarkerB, kTokenMarkerC, kTokenMarkerA,
                                            kTokenMarkerA, kTokenMarkerA}));
}

TEST_F(ChangerCommandsTest, SetupEdgeCases) {
    // More than 3 decimals still scales; a short answer reads nothing past its end.
    answers({0x09}, {0x02, 0x00, 0x01, 0x64, 0x04, 0x00, 0x01, 0x05});
    bus.settings.Simulator = 2;
    EXPECT_EQ(ChangerSetup(bus), 0);
    EXPECT_DOUBLE_EQ(bus.changer.CoinValue[0], 0.05);
    EXPECT_EQ(bus.settings.Simulator, 0) << "no alternative payout below level 3";
    EXPECT_EQ(bus.changer.UsedCoinCount, 1);

    answers({0x09}, {0x03, 0x12});
    EXPECT_EQ(ChangerSetup(bus), 0);
    EXPECT_EQ(bus.changer.ChangerCountry, 1200);
    EXPECT_EQ(bus.changer.ChangerScaling, 0);
    EXPECT_DOUBLE_EQ(ChangerUnit(bus.changer), 0.0) << "callers must not divide by it";
    EXPECT_TRUE(scriptMet());
}

TEST_F(ChangerCommandsTest, NineTubeTypesKeepThePreviousPicture) {
    answers({0x09}, {0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x06, 0x01, 0x02, 0x04});
    ASSERT_EQ(ChangerSetup(bus), 0);
    answers({0x09}, {0x03, 0x19, 0x78, 0x05, 0x02, 0x01, 0xFF, 0x09, 0x09, 0x09});
    EXPECT_EQ(ChangerSetup(bus), 0);
    EXPECT_EQ(bus.changer.UsedCoinCount, 2);
    EXPECT_EQ(bus.changer.UsedCoinType[0], 1);
    EXPECT_EQ(bus.changer.UsedCoinType[1], 2);
    EXPECT_DOUBLE_EQ(bus.changer.CoinValue[0], 0.05);
    EXPECT_EQ(bus.changer.CashboxTypeCount, 0);
}

TEST_F(ChangerCommandsTest, TubeStatusReadsOnlyWhatCame) {
    bus.changer.UsedCoinCount = 2;
    bus.changer.UsedCoinType = {1, 9};
    bus.changer.TubeCount = {4, 4};
    answers({0x0A}, {0x02, 0x02, 0x00, 0x11});
    EXPECT_EQ(ChangerTubeStatus(bus, true), 0);
    EXPECT_EQ(bus.changer.TubeCount[0], 0x11);
    EXPECT_EQ(bus.changer.TubeCount[1], 4) << "type 9's count is past the answer";
    EXPECT_EQ(bus.changer.TubeFull[0], 1);
    EXPECT_EQ(bus.changer.TubeFull[1], 1);
    EXPECT_EQ(bus.changer.HexAnswer, "02020011");
    single({0x0A}, 0x00);
    EXPECT_EQ(ChangerTubeStatus(bus, false), kChangerNoAnswer);
}

TEST_F(ChangerCommandsTest, IdentificationTextsAndShortAnswers) {
    Bytes id;
    for (const char ch : std::string("ZEKSN0000000001KAP-TO V30  ")) {
        id.push_back(static_cast<std::uint8_t>(ch));
    }
    id.insert(id.end(), {0x03, 0x12});
    answers({0x0F, 0x00}, id);
    EXPECT_EQ(ChangerExpansionId(bus), 0);
    EXPECT_EQ(bus.changer.ChangerManufacturer, "ZEK");
    EXPECT_EQ(bus.changer.ChangerSerial, "SN0000000001");
    EXPECT_EQ(bus.changer.ChangerModel, "KAP-TO V30  ");
    EXPECT_EQ(bus.changer.ChangerSoftware, "0312");
    answers({0x0F, 0x00}, {'A', 'B'});
    EXPECT_EQ(ChangerExpansionId(bus), 0);
    EXPECT_EQ(bus.changer.ChangerModel, "");
    single({0x0F, 0x00}, 0x00);
    EXPECT_EQ(ChangerExpansionId(bus), kChangerNoIdentification);
}

TEST_F(ChangerCommandsTest, PayoutStatusTakesCoinsOffCreditAndTubes) {
    ChangerState& c = bus.changer;
    c.UsedCoinCount = 1;
    c.UsedCoinType = {2};
    c.CoinValue[2] = 0.20;
    c.CoinValue[4] = kTokenMarkerA;
    bus.settings.TokenA = 1.0;
    c.TubeCount[0] = 10;
    c.TubeCounter[0] = 2;
    c.VmcCredit = 3.0;
    answers({0x0F, 0x03}, {0x00, 0x00, 0x03, 0x00, 0x01});
    EXPECT_EQ(ChangerPayoutStatus(bus), 0);
    EXPECT_DOUBLE_EQ(c.VmcCredit, 3.0 - 0.60 - 1.0);
    EXPECT_EQ(c.TubeCount[0], 7);
    EXPECT_EQ(c.TubeCounter[0], 0);
    EXPECT_EQ(c.PayoutCoins[2], 3);
    single({0x0F, 0x03}, 0x00);
    EXPECT_EQ(ChangerPayoutStatus(bus), 1) << "still paying out";
}

TEST_F(ChangerCommandsTest, DispenseLowersTheCounterFirst) {
    bus.changer.TubeCounter[2] = 2;
    single({0x0D, 0x34}, 0x00);
    EXPECT_EQ(ChangerDispense(bus, 3, 4, 2), 0);
    EXPECT_EQ(bus.changer.TubeCounter[2], 0);
    silent({0x0D, 0x11});
    EXPECT_EQ(ChangerDispense(bus, 1, 1, 9), kChangerPayoutNoAnswer)
        << "a tube index out of range is ignored";
    EXPECT_TRUE(scriptMet());
}

TEST(ChangerDiagnostic, PairsMapToTheirIndex) {
    EXPECT_EQ(DiagnosticIndex(0x11, 0x41), 16);
    EXPECT_EQ(DiagnosticIndex(0x11, 0x42), 0);
    EXPECT_EQ(DiagnosticIndex(0x03, 0x77), 3);
    EXPECT_EQ(DiagnosticIndex(0x05, 0x30), 0);
    EXPECT_EQ(DiagnosticIndex(0x15, 0x04), 33);
    EXPECT_EQ(DiagnosticIndex(0x11, 0x00, false), 0) << "Z2 missing";
}

TEST_F(ChangerCommandsTest, StartupSequenceAndItsFailures) {
    single({0x08}, 0x00);
    wire->expect(Frame({0x0B}), {}); // silent first POLL: three attempts each time
    wire->expect(Frame({0x0B}), {});
    wire->expect(Frame({0x0B}), {});
    answers({0x0B}, {0x0B});
    answers({0x09}, {0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x02, 0x01, 0x02});
    single({0x0F, 0x00}, 0x00);
    const auto before = clock.now();
    EXPECT_EQ(ChangerStartup(bus), kChangerNoIdentification);
    EXPECT_GE((clock.now() - before).count(), 100 + 300 + 1000);
    EXPECT_TRUE(scriptMet());

    refuses({0x08});
    EXPECT_EQ(ChangerStartup(bus), 1) << "a NAK is sent again; the third is a refusal";
    EXPECT_TRUE(scriptMet());
}

} // namespace
} // namespace tolvan::mdb
