#pragma once

#include <string>
#include <string_view>

namespace tolvan::cli {

// Builds one JSON object, key by key, in insertion order.
class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view text);
    JsonObject& add(std::string_view key, const char* text) { return add(key, std::string_view{text}); }
    JsonObject& add(std::string_view key, long long number);
    JsonObject& add(std::string_view key, int number) { return add(key, static_cast<long long>(number)); }
    JsonObject& add(std::string_view key, double number);
    // value is already JSON (an array or a nested object).
    JsonObject& addRaw(std::string_view key, std::string_view json);
    [[nodiscard]] std::string str() const { return body_.empty() ? "{}" : "{" + body_ + "}"; }
    // The same fields for a reader: one "  Key: value" line each, texts unquoted.
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    void key(std::string_view key);
    void line(std::string_view key, std::string_view value);
    std::string body_;
    std::string text_;
};

[[nodiscard]] std::string JsonString(std::string_view text);
// Money rounded to whole cents, so a number shows 3.85 rather than 3.8499999999999996.
[[nodiscard]] double Cents(double value);

} // namespace tolvan::cli
