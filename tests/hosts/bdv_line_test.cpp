#include "hosts/bdv_amounts.h"
#include "hosts/bdv_line.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace tolvan::hosts {
namespace {

// The answers the changer's bytes get, in order; -1 for none.
std::vector<int> Send(BdvLine& line, std::initializer_list<int> bytes) {
    std::vector<int> answers;
    for (const int b : bytes) {
        const auto a = line.answer(static_cast<std::uint8_t>(b));
        answers.push_back(a ? *a : -1);
        line.takeDataBlock();
        line.takeAuditRecord();
    }
    return answers;
}

// A BDV data block sent nibble by nibble (low nibble first), opened by 3D and closed by 39.
int SendBdvBlock(BdvLine& line, const std::vector<std::uint8_t>& block) {
    EXPECT_EQ(line.answer(0x3D), 0xFD);
    for (const std::uint8_t b : block) {
        EXPECT_EQ(line.answer(static_cast<std::uint8_t>(0x20 | (b & 0x0F))), 0xFD);
        EXPECT_EQ(line.answer(static_cast<std::uint8_t>(0x20 | (b >> 4))), 0xFD);
    }
    const int closing = *line.answer(0x39);
    line.takeDataBlock();
    return closing;
}

// "System Credit": credit 1.25 (125), decimal position 3, base value 5.
const std::vector<std::uint8_t> kSystemCredit{0x00, 0x08, 0x0B, 0x25, 0x01, 0x30, 0x05, 0x00};

TEST(BdvLine, BdvSystemCreditAndPriceOneFiftyAsTheChangerFetchesIt) {
    BdvLine line(BdvInterface::Bdv);
    EXPECT_EQ(SendBdvBlock(line, kSystemCredit), 0xFD);
    EXPECT_EQ(line.credit(), 125);
    EXPECT_EQ(line.decimalPosition(), 3);
    EXPECT_EQ(line.baseValue(), 5);
    EXPECT_FALSE(line.tubeEmpty());
    EXPECT_EQ(BdvAmountText(line.credit(), line.decimalPosition()), "1.25");

    EXPECT_EQ(Send(line, {0x33}), std::vector<int>{0xA0}) << "no vend before a price";
    ASSERT_EQ(line.requestPrice(1, "1.50"), BdvPriceRequest::Queued);
    EXPECT_EQ(Send(line, {0x3A, 0x3A, 0x3A, 0x3A, 0x3A, 0x3A, 0x3A}),
              (std::vector<int>{0x50, 0x01, 0x00, 0x01, 0x0E, 0xA0, 0xFE}));
    EXPECT_EQ(Send(line, {0x3C, 0x3C, 0x33}), (std::vector<int>{0xFD, 0x00, 0x20}));
    EXPECT_EQ(line.vends(), 1);
    EXPECT_EQ(line.priceRequests(), 1);
}

TEST(BdvLine, SimplexVDataTransferAndPriceInBaseValues) {
    BdvLine line(BdvInterface::SimplexV);
    EXPECT_EQ(line.requestPrice(1, "1.50"), BdvPriceRequest::NotAPrice) << "no base value reported yet";
    EXPECT_EQ(Send(line, {0x32}), std::vector<int>{0xFE});
    // N0..N7: credit 0x0019 base values, base value 5, decimal position 3, tube empty.
    EXPECT_EQ(Send(line, {0x38, 0x29, 0x21, 0x20, 0x20, 0x25, 0x20, 0x23, 0x21, 0x39}),
              (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(line.baseValue(), 5);
    EXPECT_EQ(line.decimalPosition(), 3);
    EXPECT_EQ(line.credit(), 125);
    EXPECT_TRUE(line.tubeEmpty());
    ASSERT_EQ(line.requestPrice(1, "1.50"), BdvPriceRequest::Queued);
    EXPECT_EQ(Send(line, {0x32, 0x32, 0x33}), (std::vector<int>{0x1E, 0xFE, 0x00}));
    EXPECT_EQ(line.vends(), 1);

    line.setInterface(BdvInterface::Bdv);
    EXPECT_EQ(Send(line, {0x51, 0x55, 0x57}), (std::vector<int>{0x20, -1, 0xFD})) << "switched at once";
}

// A price the changer's five digits or the Simplex V byte (base values) cannot hold is refused and
// nothing is queued: it would be sold at another price.
TEST(BdvLine, PricesTheLineCannotCarryAreRefused) {
    const struct {
        BdvInterface interface;
        const char* text;
        BdvPriceRequest result;
    } cases[] = {
        {BdvInterface::Bdv, "1234", BdvPriceRequest::Refused},
        {BdvInterface::Bdv, "999", BdvPriceRequest::Queued},
        {BdvInterface::Bdv, "123.5", BdvPriceRequest::Queued},
        {BdvInterface::SimplexV, "15.00", BdvPriceRequest::Refused},
        {BdvInterface::SimplexV, "12.75", BdvPriceRequest::Queued},
        {BdvInterface::SimplexV, "12.80", BdvPriceRequest::Refused},
        {BdvInterface::SimplexV, "1234", BdvPriceRequest::Refused},
    };
    for (const auto& c : cases) {
        BdvLine line(c.interface);
        if (c.interface == BdvInterface::Bdv) {
            SendBdvBlock(line, kSystemCredit); // decimal position 3, base value 5
        } else {
            Send(line, {0x38, 0x29, 0x21, 0x20, 0x20, 0x25, 0x20, 0x23, 0x21, 0x39});
        }
        EXPECT_EQ(line.requestPrice(1, c.text), c.result) << c.text;
        EXPECT_EQ(line.pendingPrice().empty(), c.result == BdvPriceRequest::Refused) << c.text;
        EXPECT_EQ(line.priceRequests(), c.result == BdvPriceRequest::Queued ? 1 : 0) << c.text;
    }
    BdvLine whole(BdvInterface::Bdv);
    EXPECT_EQ(whole.requestPrice(1, "1.50"), BdvPriceRequest::Queued)
        << "decimal position 0 keeps the places";
    EXPECT_FALSE(BdvPriceCarried("1.50", 1)) << "whole units lose the fifty";
    EXPECT_TRUE(BdvPriceCarried("1.00", 1));
    EXPECT_FALSE(BdvPriceCarried("123.5", 4)) << "thousandths: the hundreds are lost";
}

TEST(BdvLine, AuditRecordsAddToTheirTotals) {
    BdvLine line(BdvInterface::Bdv);
    SendBdvBlock(line, kSystemCredit);
    EXPECT_EQ(Send(line, {0x59, 0x47, 0x40, 0x45, 0x42, 0x40, 0x40, 0x40, 0x40, 0x59}),
              (std::vector<int>{0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0x20}));
    EXPECT_EQ(line.total(0), 25);
    EXPECT_EQ(BdvAmountText(line.total(0), line.decimalPosition()), "0.25");
    EXPECT_EQ(line.balance(), 25);
    // A ninth byte is refused and restarts the record; sent again it is its first entry.
    EXPECT_EQ(Send(line, {0x4B, 0x4B, 0x40, 0x40, 0x40, 0x41, 0x40, 0x40, 0x40, 0x59}),
              (std::vector<int>{0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0x20}));
    EXPECT_EQ(line.total(2), 100) << "change paid, key 0B";
    EXPECT_EQ(BdvAmountText(line.balance(), 3), " - 0.75");
    line.clearAudit();
    EXPECT_EQ(line.total(0), 0);
    EXPECT_EQ(line.balance(), 0);

    BdvLine simplex(BdvInterface::SimplexV);
    Send(simplex, {0x38, 0x20, 0x20, 0x20, 0x20, 0x2A, 0x20, 0x23, 0x20, 0x39}); // base value 10
    EXPECT_EQ(Send(simplex, {0x52, 0x49, 0x40, 0x42, 0x41, 0x52, 0x4F, 0x49, 0x41, 0x42, 0x41, 0x52}),
              (std::vector<int>{0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(simplex.total(1), 0x12 * 10) << "money to the cash box";
    EXPECT_EQ(simplex.total(7), 0) << "tube filling (key 19) is BDV's only";
}

TEST(BdvLine, ADataBlockLongerThanTheBufferIsDropped) {
    BdvLine line(BdvInterface::Bdv);
    SendBdvBlock(line, kSystemCredit);
    std::vector<std::uint8_t> longBlock(60, 0x00);
    longBlock[1] = 60;
    longBlock[2] = 0x0B;
    longBlock[5] = 0x20;
    EXPECT_EQ(SendBdvBlock(line, longBlock), 0xFD) << "the changer's answers stay the same";
    EXPECT_EQ(line.decimalPosition(), 3);
    EXPECT_EQ(line.credit(), 125);
}

TEST(BdvAmounts, AmountTexts) {
    const struct {
        long long amount;
        int decimalPosition;
        const char* text;
    } cases[] = {{-150, 3, " - 1.50"}, {5, 3, "0.05"}, {150, 2, "15.0"},        {150, 0, "150"},
                 {0, 0, "0"},          {0, 3, "0.00"}, {1234567, 6, "12.34567"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BdvAmountText(c.amount, c.decimalPosition), c.text) << c.amount << " " << c.decimalPosition;
    }
}

TEST(BdvAmounts, PriceTexts) {
    using Digits = std::array<int, 5>;
    const struct {
        const char* text;
        int decimalPosition;
        std::optional<Digits> digits; // d0..d4
    } cases[] = {
        {"1.50", 3, Digits{0, 5, 1, 0, 0}},
        {"1.50", 2, Digits{5, 1, 0, 0, 0}},
        {"1.50", 1, Digits{1, 0, 0, 0, 0}},
        {"1.50", 4, Digits{0, 0, 5, 1, 0}},
        {"12.50", 3, Digits{0, 5, 2, 1, 0}},
        {"123.5", 3, Digits{0, 5, 3, 2, 1}},
        {"5", 3, Digits{0, 0, 5, 0, 0}},
        {"", 3, std::nullopt},
        {".50", 3, std::nullopt},
        {"1234.5", 3, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BdvPriceDigits(c.text, c.decimalPosition), c.digits) << c.text << " " << c.decimalPosition;
    }
    BdvLine line(BdvInterface::Bdv);
    EXPECT_EQ(line.requestPrice(2, ""), BdvPriceRequest::NotAPrice);
    EXPECT_EQ(line.priceRequests(), 0);
}

} // namespace
} // namespace tolvan::hosts
