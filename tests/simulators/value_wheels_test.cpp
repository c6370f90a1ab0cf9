// The digit wheels of the price and token editors.
#include "simulators/value_wheels.h"

#include <gtest/gtest.h>

namespace tolvan::simulators {
namespace {

std::string Digits(const ValueWheels& w) {
    std::string s;
    for (int n = 6; n >= 1; --n) {
        s += static_cast<char>('0' + w.digit(n));
    }
    return s;
}

TEST(ValueWheels, FillsFromStoredTexts) {
    struct Case {
        const char* stored;
        const char* digits;
        const char* text;
    };
    for (const Case& c :
         {Case{"1.50", "000150", "1.50"}, Case{"1.5", "000150", "1.50"}, Case{"15", "001500", "15.00"},
          Case{"1.", "000100", "1.00"}, Case{"", "000000", "0.00"}, Case{"5", "000500", "5.00"},
          Case{"123456", "345600", "3456"}, Case{"123.4", "012340", "123.4"},
          Case{"1234", "123400", "1234"}}) {
        SCOPED_TRACE(c.stored);
        ValueWheels w;
        w.fill(c.stored);
        EXPECT_EQ(Digits(w), c.digits);
        w.settle();
        EXPECT_EQ(w.text(), c.text);
    }
}

TEST(ValueWheels, ArrowsTurnWithoutCarryAndLockedDigitsStay) {
    ValueWheels w;
    w.fill("0.09");
    w.up(1);
    EXPECT_EQ(Digits(w), "000000") << "9 turns to 0, nothing carried";
    w.down(1);
    EXPECT_EQ(w.digit(1), 9);
    w.down(3);
    EXPECT_EQ(w.digit(3), 9);

    w.fill("1.57");
    w.up(5);
    w.settle();
    EXPECT_EQ(w.digit(1), 0) << "a digit 5 in use locks digit 1 at 0";
    EXPECT_EQ(w.text(), "101.5");
    w.up(1);
    EXPECT_EQ(w.digit(1), 0);
    w.up(2);
    EXPECT_EQ(w.digit(2), 6) << "digit 2 still turns";

    w.up(6);
    w.settle();
    EXPECT_TRUE(w.locked(1) && w.locked(2));
    EXPECT_EQ(w.text(), "1101");
    w.down(6);
    w.down(5);
    w.settle();
    EXPECT_FALSE(w.locked(1) || w.locked(2));
    EXPECT_EQ(w.text(), "1.00");
}

TEST(ValueWheels, HighestValues) {
    ValueWheels w;
    w.fill("99.99");
    w.settle();
    EXPECT_EQ(w.text(), "99.99");
    w.fill("0");
    for (int n = 3; n <= 6; ++n) {
        w.down(n);
    }
    w.settle();
    EXPECT_EQ(w.text(), "9999");
}

} // namespace
} // namespace tolvan::simulators
