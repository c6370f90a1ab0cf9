#include "hosts/crc16.h"
#include "hosts/irda_answer.h"
#include "hosts/irda_messages.h"
#include "platform/hex_text.h"

#include <gtest/gtest.h>
#include <string_view>

namespace tolvan::hosts {
namespace {

std::string Hex(const IrdaBytes& bytes) {
    return platform::HexText(bytes, " ");
}

TEST(Crc16, GivesTheStandardCheckValue) {
    constexpr std::string_view kCheck = "123456789";
    const std::vector<std::uint8_t> bytes(kCheck.begin(), kCheck.end());
    EXPECT_EQ(Crc16(bytes), 0xBB3D);
}

// The date the message templates carry: 24.02.04 13:42:17.
constexpr IrdaDate kTemplateDate{24, 2, 4, 13, 42, 17};

TEST(IrdaMessages, AreTheControllersMessagesByteForByte) {
    const std::string priceRecords = Hex(IrdaBytes(kIrdaPriceRecords.begin(), kIrdaPriceRecords.end()));
    const struct {
        const char* name;
        IrdaBytes message;
        std::string expected; // a prefix when the table leaves the data check out
        std::size_t size;
    } cases[] = {
        {"START", IrdaStart(), "05 06 40 00 00 01 5C 55", 8},
        {"STACK", IrdaStack(), "05 07 40 00 00 01 61 95", 8},
        {"date", IrdaDateMessage(kTemplateDate),
         "81 10 40 00 01 01 0A 42 77 E0 00 00 2D 01 BC 24 02 04 13 42 17 00 00 00", 26},
        {"date confirmation", IrdaDateConfirmation(kTemplateDate),
         "05 01 40 01 00 01 B8 55 81 18 40 01 02 01 BA B3 77 E1 00 00 00 00 00 24 02 04 13 42 17 00 00 00 30 "
         "30 "
         "30 31 00 00 00 00",
         42},
        {"date end", IrdaDateEnd(), "05 01 40 02 00 01 48 55", 8},
        {"price start", IrdaPriceStart(), "81 06 40 02 03 01 E3 21 77 E3 00 40 31 00 DB 15", 16},
        {"price list", IrdaPriceList(),
         "05 01 40 03 00 01 19 95 81 33 C0 03 04 01 15 15 99 00 " + priceRecords + " 55 43", 69},
        {"price end", IrdaPriceEnd(), "81 02 40 03 05 01 40 81 77 FF 67 B0", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.size(), c.size);
        EXPECT_EQ(Hex(c.message).substr(0, c.expected.size()), c.expected);
        // Every block followed by its right check leaves the register at 0.
        EXPECT_EQ(Crc16(c.message), 0);
    }
}

TEST(IrdaMessages, CarryTheDateInBcdAndComputeTheDataCheckAnew) {
    const IrdaDate date{5, 3, 21, 9, 7, 2};
    const IrdaBytes message = IrdaDateMessage(date);
    EXPECT_EQ(Hex(IrdaBytes(message.begin() + 15, message.begin() + 21)), "05 03 21 09 07 02");
    EXPECT_EQ(Crc16(message), 0);
    const IrdaBytes confirmation = IrdaDateConfirmation(date);
    EXPECT_EQ(Hex(IrdaBytes(confirmation.begin() + 23, confirmation.begin() + 29)), "05 03 21 09 07 02");
    EXPECT_EQ(Crc16(std::span(confirmation).subspan(8)), 0);
    EXPECT_EQ(IrdaDateText(date), "05.03.21  09:07:02");
}

// An answer counts only as the acknowledgement its step expects: an ACK of that message number
// with a good check, then at most one whole data message.
TEST(IrdaAcknowledges, OnlyTheAckOfTheMessageSent) {
    const auto hex = [](std::string_view text) { return *platform::ParseHex(text); };
    const struct {
        const char* answer;
        std::uint8_t number;
        bool acknowledges;
    } cases[] = {
        {"05 01 40 03 00 01 19 95", 3, true},
        {"05 01 40 03 00 01 19 95", 4, false},             // the message before
        {"05 02 48 03 00 01 5F F5", 3, false},             // NAK, no buffer
        {"05 01 40 03 00 01 19 96", 3, false},             // header check
        {"81 02 40 03 05 01 40 81 77 FF 67 B0", 3, false}, // a data message, no ACK
        {"05 01 40 03 00 01 19 95 81 02 40 03 05 01 40 81 77 FF 67 B0", 3, true},
        {"05 01 40 03 00 01 19 95 81 02 40 03 05 01 40 81 77 FF 67 B1", 3, false}, // data check
        {"05 01 40 03 00 01 19 95 81 02 40 03 05 01 40 81 77 FF", 3, false},       // cut short
        {"05 01 40 03", 3, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IrdaAcknowledges(hex(c.answer), c.number), c.acknowledges) << c.answer;
    }
    EXPECT_TRUE(IrdaAcknowledges(IrdaDateEnd(), 2)) << "the program's own ACK of message 2";
}

} // namespace
} // namespace tolvan::hosts
