#include "cli/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tolvan::cli {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                std::array<char, 8> buf{};
                std::snprintf(buf.data(), buf.size(), "\\u%04x", static_cast<unsigned>(c));
                out += buf.data();
            } else {
                out.push_back(c);
            }
        }
    }
    out += '"';
    return out;
}

void JsonObject::key(std::string_view key) {
    if (!body_.empty()) {
        body_ += ", ";
    }
    body_ += JsonString(key);
    body_ += ": ";
}

void JsonObject::line(std::string_view key, std::string_view value) {
    text_ += "  ";
    text_ += key;
    text_ += ": ";
    text_ += value;
    text_ += '\n';
}

JsonObject& JsonObject::add(std::string_view k, std::string_view text) {
    key(k);
    body_ += JsonString(text);
    line(k, text);
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, long long number) {
    key(k);
    body_ += std::to_string(number);
    line(k, std::to_string(number));
    return *this;
}

JsonObject& JsonObject::add(std::string_view k, double number) {
    key(k);
    if (!std::isfinite(number)) {
        body_ += "null";
        line(k, "none");
        return *this;
    }
    std::array<char, 64> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), number);
    body_.append(buf.data(), result.ptr);
    line(k, std::string_view(buf.data(), static_cast<std::size_t>(result.ptr - buf.data())));
    return *this;
}

JsonObject& JsonObject::addRaw(std::string_view k, std::string_view json) {
    key(k);
    body_ += json;
    line(k, json);
    return *this;
}

double Cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

} // namespace tolvan::cli
