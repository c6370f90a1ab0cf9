#include "link/trace_lines.h"

#include "platform/hex_text.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tolvan::link {
namespace {

constexpr std::size_t kReadTraceBytes = 40;
constexpr std::size_t kWriteTraceBytes = 30;

void appendHex(std::string& line, std::span<const std::uint8_t> bytes, std::size_t limit) {
    for (const std::uint8_t b : bytes.first(std::min(bytes.size(), limit))) {
        line += ' ';
        platform::AppendHexByte(line, b);
    }
    line += '\n';
}

std::string twoDigits(std::size_t n) {
    std::array<char, 24> text{};
    std::snprintf(text.data(), text.size(), "%02zu", n);
    return text.data();
}

} // namespace

std::string ReadTraceLine(std::size_t count, std::span<const std::uint8_t> received) {
    std::string line = "read(" + twoDigits(count) + "/" + twoDigits(received.size()) + "):    ";
    appendHex(line, received, kReadTraceBytes);
    return line;
}

std::string StaleTraceLine(std::size_t dropped, std::span<const std::uint8_t> bytes) {
    std::string line = "stale(" + twoDigits(dropped) + "):   ";
    appendHex(line, bytes, kReadTraceBytes);
    return line;
}

std::string LostAnswerLine(std::span<const std::uint8_t> data) {
    std::string line = "lost answer(" + twoDigits(data.size()) + "):";
    appendHex(line, data, kReadTraceBytes);
    line.pop_back();
    return line + " (acknowledged by the Tester, never read whole)\n";
}

std::string WriteTraceLine(std::span<const std::uint8_t> bytes) {
    std::string line = "write(" + twoDigits(bytes.size()) + "):";
    const std::span<const std::uint8_t> shown = bytes.first(std::min(bytes.size(), kWriteTraceBytes));
    // The unlock block of a changer table write (FE 50 and the key text): the key never shows.
    std::size_t secretFrom = shown.size();
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i] == 0xFE && shown[i + 1] == 0x50) {
            secretFrom = i + 2;
            break;
        }
    }
    appendHex(line, shown.first(secretFrom), kWriteTraceBytes);
    if (secretFrom < shown.size()) {
        line.pop_back();
        for (std::size_t i = secretFrom; i < shown.size(); ++i) {
            line += " **";
        }
        line += '\n';
    }
    return line;
}

} // namespace tolvan::link
