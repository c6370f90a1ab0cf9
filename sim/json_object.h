#pragma once

#include <string>
#include <string_view>

namespace tolvan::sim {

// Builds one JSON object key by key, in insertion order.
class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view text);
    JsonObject& add(std::string_view key, long long number);
    JsonObject& add(std::string_view key, int number) { return add(key, static_cast<long long>(number)); }
    JsonObject& add(std::string_view key, double number);
    // value is JSON already.
    JsonObject& addRaw(std::string_view key, std::string_view json);
    [[nodiscard]] bool empty() const { return body_.empty(); }
    [[nodiscard]] std::string str() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_;
};

} // namespace tolvan::sim
