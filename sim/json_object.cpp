#include "sim/json_object.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tolvan::sim {

namespace {
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> buf{};
            std::snprintf(buf.data(), buf.size(), "\\u%04x",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buf.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}
} // namespace

void JsonObject::key(std::string_view name) {
    if (!body_.empty()) {
        body_ += ", ";
    }
    body_ += Quoted(name) + ": ";
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) {
    key(name);
    body_ += Quoted(text);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, long long number) {
    key(name);
    body_ += std::to_string(number);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, double number) {
    key(name);
    if (!std::isfinite(number)) {
        body_ += "null";
        return *this;
    }
    // Money: two decimals are exact enough and compare as text.
    std::array<char, 48> buf{};
    std::snprintf(buf.data(), buf.size(), "%.2f", number);
    body_ += buf.data();
    return *this;
}

JsonObject& JsonObject::addRaw(std::string_view name, std::string_view json) {
    key(name);
    body_ += json;
    return *this;
}

} // namespace tolvan::sim
