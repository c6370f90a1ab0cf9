#include "platform/json_writer.h"

#include <gtest/gtest.h>
#include <limits>

namespace tolvan::platform {
namespace {

TEST(JsonObject, EscapesAndKeepsOrder) {
    JsonObject o;
    o.add("b", "a\"b\\c\n\x01\xC3\xA4").add("a", 12).add("d", 0.5).addRaw("e", "[1, 2]");
    EXPECT_EQ(o.str(), R"({"b": "a\"b\\c\n\u0001ä", "a": 12, "d": 0.5, "e": [1, 2]})");
    EXPECT_EQ(JsonObject{}.str(), "{}");
}

TEST(JsonObject, TheSameFieldsAsTextLines) {
    JsonObject o;
    o.add("Model", "KAP-TO V30").add("Level", 3).add("Credit", 1.5).addRaw("Tubes", "[1, 2]");
    EXPECT_EQ(o.text(), "  Model: KAP-TO V30\n  Level: 3\n  Credit: 1.5\n  Tubes: [1, 2]\n");
}

TEST(JsonObject, MoneyWithFixedDecimals) {
    JsonObject o;
    o.addFixed("paid", 0.1 + 0.2, 2).addFixed("none", std::numeric_limits<double>::infinity(), 2);
    EXPECT_EQ(o.str(), R"({"paid": 0.30, "none": null})");
    EXPECT_EQ(o.text(), "  paid: 0.30\n  none: none\n");
}

} // namespace
} // namespace tolvan::platform
