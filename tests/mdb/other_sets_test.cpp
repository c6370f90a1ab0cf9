// Bill validator, K7 and cashless command sets: decoding, scaled units and start-ups.
#include "mdb/bill_validator_commands.h"
#include "mdb/cashless_reader.h"
#include "mdb/k7_commands.h"
#include "mdb/k7_expansion.h"
#include "tests/mdb/bus_fixture.h"

#include <clocale>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tolvan::mdb {
namespace {

using test::Bytes;

struct OtherSetsTest : test::BusFixture, ::testing::Test {};

TEST_F(OtherSetsTest, BillValidatorSetupPollAndStacker) {
    answers({0x31}, {0x01, 0x19, 0x78, 0x00, 0x64, 0x02, 0x01, 0xF4, 0x01, 0xFF, 0xFF, 0x01, 0x05, 0x0A});
    EXPECT_EQ(BvSetup(bus), 0);
    EXPECT_EQ(bus.bv.BvCountryText, "1978");
    EXPECT_EQ(bus.bv.BvStackerCapacity, 500);
    EXPECT_EQ(bus.bv.CashboxTypeCount, 3);
    EXPECT_DOUBLE_EQ(bus.bv.BillValue[2], 10.00);

    struct Case {
        Bytes answer;
        int code;
        double credit;
    };
    const std::vector<Case> cases{
        {{0x81}, 1, 5.00},  // type 1 stacked
        {{0x91}, 2, 5.00},  // type 1 in escrow: nothing yet
        {{0x06}, 11, 5.00}, // validator was reset
        {{0x85}, 1, 5.00},  // type 5 has no value: nothing credited, counted
    };
    for (const Case& c : cases) {
        answers({0x33}, c.answer);
        EXPECT_EQ(BvPoll(bus), c.code) << link::HexBytes(c.answer);
        EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, c.credit) << link::HexBytes(c.answer);
    }
    EXPECT_EQ(bus.bv.UncreditedBills, 1);
    EXPECT_EQ(BillEvent(bus, 0x80 + 5), 1);
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 6.00);

    answers({0x36}, {0x80, 0x2A});
    EXPECT_EQ(BvStacker(bus, true), 0);
    EXPECT_EQ(bus.bv.StackerFull, 1);
    EXPECT_EQ(bus.bv.BvStackerStatus, 0x802A);
    // One byte is no count: the last one stays.
    refuses({0x36});
    EXPECT_EQ(BvStacker(bus, false), 1);
    single({0x36}, 0x00);
    EXPECT_EQ(BvStacker(bus, false), 2);
    EXPECT_EQ(bus.bv.BvStackerStatus, 0x802A);
    EXPECT_TRUE(scriptMet());
}

TEST_F(OtherSetsTest, BillValidatorStartsAfterASecondReset) {
    single({0x30}, 0xFF).single({0x30}, 0x00);
    answers({0x33}, {0x06});
    answers({0x31}, {0x01, 0x19, 0x78, 0x00, 0x64, 0x02, 0x01, 0xF4, 0x01, 0xFF, 0xFF, 0x05});
    answers({0x36}, {0x00, 0x10});
    single({0x32, 0xFF, 0xFF}, 0x00).single({0x32, 0xFF, 0xFF}, 0x00);
    answers({0x37, 0x00}, Bytes(29, 'A'));
    single({0x34, 0xFF, 0xFF, 0xFF, 0xFF}, 0x00);
    bus.changer.VmcCredit = 2.0;
    EXPECT_EQ(BvStartup(bus), 0);
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 0.0);
    EXPECT_EQ(bus.bv.BvModel, std::string(12, 'A'));
    EXPECT_TRUE(scriptMet());
}

TEST_F(OtherSetsTest, K7SettingsTextSetupAndSilentPoll) {
    EXPECT_EQ(K7SettingsBytes("150000000000000000000000000000000000")[0], 0xF0);
    EXPECT_EQ(K7SettingsBytes("0102")[0], 0x12);
    EXPECT_EQ(K7SettingsBytes("x1")[0], 0x10) << "a non-digit counts as 0";

    single({0x78}, 0x00).silent({0x7B});
    EXPECT_EQ(K7Startup(bus), 3001);

    Bytes setup{0x01, 0x00, 0x49, 0x05, 0x02, 0xAB};
    answers({0x79}, setup);
    EXPECT_EQ(K7Setup(bus), 0);
    EXPECT_EQ(bus.changer.ChangerCountry, 49);
    EXPECT_EQ(bus.k7.K7SetupByte, 0xAB);
    EXPECT_EQ(bus.k7.K7CoinCredit[0], 0) << "past the answer";
    Bytes id(29, 'K');
    id.push_back(0x04);
    answers({0x7F, 0x00}, id);
    EXPECT_EQ(K7ExpansionId(bus), 0);
    EXPECT_EQ(bus.k7.K7Features & 0x04, 0x04);
    EXPECT_TRUE(scriptMet());
}

TEST_F(OtherSetsTest, K7DefaultValuesAndBlockSwitch) {
    const std::array<std::uint8_t, 9> defaults{0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00};
    EXPECT_EQ(K7SettingsTextOf(defaults), "000505040302010300030504030200010000");
    EXPECT_EQ(K7SettingsBytes(K7SettingsTextOf(defaults)), defaults);

    answers({0x7F, 0x01}, {0x19, 0x78, 0x05, 0x02, 0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00});
    EXPECT_EQ(K7ReadDefaults(bus), 0);
    EXPECT_EQ(bus.k7.K7SetupByte, 0x05);
    EXPECT_EQ(bus.k7.K7SetupBlock, (std::array<int, 8>{0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00}));
    // A short answer leaves the positions it did not bring at 0, not at the last answer's values.
    answers({0x7F, 0x01}, {0x19, 0x78, 0x05, 0x02, 0x07, 0x11});
    EXPECT_EQ(K7ReadDefaults(bus), 0);
    EXPECT_EQ(bus.k7.K7SetupByte, 0x07);
    EXPECT_EQ(bus.k7.K7SetupBlock, (std::array<int, 8>{0x11, 0, 0, 0, 0, 0, 0, 0}));
    refuses({0x7F, 0x01}).silent({0x7F, 0x01});
    EXPECT_EQ(K7ReadDefaults(bus), 1);
    EXPECT_EQ(K7ReadDefaults(bus), 3001);

    single({0x7F, 0x02, 0x00}, 0x00).refuses({0x7F, 0x02, 0x01}).silent({0x7F, 0x02, 0x01});
    EXPECT_EQ(K7SwitchBlock(bus, 0), 0);
    EXPECT_EQ(K7SwitchBlock(bus, 1), 1);
    EXPECT_EQ(K7SwitchBlock(bus, 1), 3001);
    EXPECT_TRUE(scriptMet());
}

struct CashlessTest : test::BusFixture, ::testing::Test {
    CashlessReader reader{bus};
};

TEST_F(CashlessTest, PricesReadTheSameUnderAGermanLocale) {
    // The GUI runs in the user's locale, where "1,50" would be the decimal form.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if ((german = std::setlocale(LC_ALL, name)) != nullptr) {
            break;
        }
    }
    if (german == nullptr) {
        GTEST_SKIP() << "no de_DE locale installed (locale -a)";
    }
    reader.scaleFactor = 5;
    reader.decimalPlaces = 2;
    bus.settings.Price1 = "1.50";
    bus.settings.Price2 = "0.80";
    bus.settings.Price3 = "2.00";
    single({0x11, 0x01, 0x00, 0x28, 0x00, 0x10}, 0x00);
    const int result = reader.CashlessSetupPrices();
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(scriptMet()) << "maximum 2.00 and minimum 0.80 in units of 0.05";
}

TEST_F(CashlessTest, ScaledUnitsPricesAndFunds) {
    reader.scaleFactor = 5;
    reader.decimalPlaces = 2;
    bus.settings.Price1 = "1.50";
    bus.settings.Price2 = "0.80";
    bus.settings.Price3 = "2.00";
    single({0x11, 0x01, 0x00, 0x28, 0x00, 0x10}, 0x00);
    EXPECT_EQ(reader.CashlessSetupPrices(), 0);
    EXPECT_EQ(reader.ScaledUnits(1.45), 29) << "no loss to binary fractions";

    reader.scaleFactor = 1;
    answers({0x15, 0x00, 0x00, 0xFA}, {0x0D});
    EXPECT_EQ(reader.CashlessRevalue(2.50), 2);
    EXPECT_DOUBLE_EQ(reader.revalueTotal, 2.50);

    answers({0x12}, {0x03, 0x00, 0x64});
    EXPECT_EQ(reader.CashlessPoll(), 4);
    reader.readerLevel = 1;
    EXPECT_EQ(reader.CashlessFunds(0), 2);
    EXPECT_DOUBLE_EQ(reader.sessionFunds, 1.00);
    EXPECT_EQ(reader.CashlessFunds(3), 4) << "past the answer";
    EXPECT_DOUBLE_EQ(reader.sessionFunds, 0.0);

    reader.scaleFactor = 0;
    EXPECT_EQ(reader.CashlessVendRequest(1.0, 1), kCashlessOther) << "nothing is sent unconfigured";
    EXPECT_TRUE(scriptMet());
}

// A reader of 19 or more decimal places makes every amount more units than 16 bits carry: nothing
// is sent, and no conversion leaves the range of its type.
TEST_F(CashlessTest, AmountsBeyondSixteenBitsOfUnitsAreNotSent) {
    reader.scaleFactor = 1;
    bus.settings.Price1 = "1.50";
    for (const int decimals : {5, 19, 30, 255}) {
        reader.decimalPlaces = decimals;
        EXPECT_GT(reader.ScaledUnits(1.50), kCashlessMostUnits) << decimals;
        EXPECT_EQ(reader.CashlessVendRequest(1.50, 1), kCashlessOther) << decimals;
        EXPECT_EQ(reader.CashlessSetupPrices(), kCashlessOther) << decimals;
    }
    reader.decimalPlaces = 2;
    EXPECT_EQ(reader.ScaledUnits(-1.0), -1);
    EXPECT_EQ(reader.ScaledUnits(std::numeric_limits<double>::infinity()), 2147483648L);
    EXPECT_EQ(reader.ScaledUnits(std::numeric_limits<double>::quiet_NaN()), 2147483648L);
    EXPECT_TRUE(scriptMet()) << "nothing was sent";
}

TEST_F(CashlessTest, SessionCompleteIsSentAgainAfterASingleByteThatIsNeitherAckNorNak) {
    // An END SESSION whose checksum the line lost reads as the single byte 07.
    single({0x13, 0x04}, 0x07);
    answers({0x13, 0x04}, {0x07});
    EXPECT_EQ(reader.CashlessSessionComplete(), 2);
    single({0x13, 0x04}, 0x07);
    single({0x13, 0x04}, 0x07);
    EXPECT_EQ(reader.CashlessSessionComplete(), 2) << "END SESSION to both sends, cut both times";
    single({0x13, 0x04}, 0x55);
    single({0x13, 0x04}, 0x55);
    EXPECT_EQ(reader.CashlessSessionComplete(), kCashlessOtherByte);
    single({0x13, 0x04}, 0x00);
    EXPECT_EQ(reader.CashlessSessionComplete(), 0) << "END SESSION comes with a later POLL";
    EXPECT_TRUE(scriptMet()) << (wire->mismatches().empty() ? "" : wire->mismatches().front());
}

TEST_F(CashlessTest, VendSuccessIsSentAgainOnceAfterASingleByteThatIsNeitherAckNorNak) {
    single({0x13, 0x02, 0x00, 0x01}, 0x01);
    single({0x13, 0x02, 0x00, 0x01}, 0x00);
    EXPECT_EQ(reader.CashlessVendSuccess(), 0);
    single({0x13, 0x02, 0x00, 0x01}, 0x07);
    single({0x13, 0x02, 0x00, 0x01}, 0x07);
    EXPECT_EQ(reader.CashlessVendSuccess(), kCashlessOtherByte) << "twice at most";
    EXPECT_TRUE(scriptMet()) << (wire->mismatches().empty() ? "" : wire->mismatches().front());
}

TEST_F(CashlessTest, StartupFetchesTheConfigurationByPollAndSkipsOptionsBelowLevel3) {
    bus.settings.Price1 = "1.00";
    single({0x10}, 0x00);
    answers({0x12}, {0x00});
    single({0x11, 0x00, 0x03, 0x10, 0x02, 0x01}, 0x00);
    answers({0x12}, {0x01, 0x02, 0x19, 0x78, 0x01, 0x02, 0x05, 0x00});
    single({0x11, 0x01, 0x00, 0x64, 0x00, 0x00}, 0x00);
    Bytes id{0x09};
    id.resize(30, 'R');
    Bytes request{0x17, 0x00};
    for (const char ch : std::string("ZEK123456789012PROBEVMC")) {
        request.push_back(static_cast<std::uint8_t>(ch));
    }
    request.insert(request.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    answers(request, id);
    single({0x14, 0x01}, 0x00);
    EXPECT_EQ(reader.CashlessStartup(), 0);
    EXPECT_EQ(reader.readerState, 3);
    EXPECT_EQ(reader.readerLevel, 2);
    EXPECT_EQ(reader.peripheralId.size(), 29U);
    EXPECT_TRUE(scriptMet()) << (wire->mismatches().empty() ? "" : wire->mismatches().front());
}

} // namespace
} // namespace tolvan::mdb
