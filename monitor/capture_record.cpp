#include "monitor/capture_record.h"

#include "platform/hex_text.h"

#include <algorithm>

namespace tolvan::monitor {
namespace {

using platform::HexDigitValue;

} // namespace

std::string CodeBytes(std::span<const std::uint8_t> bytes) {
    return platform::HexText(bytes, {}, platform::HexCase::Lower);
}

std::string CodeRecord(const CaptureRecord& record) {
    const std::uint8_t bytes[] = {record.status, record.time, record.data};
    return CodeBytes(bytes);
}

std::string CodedText(const CodedRecord& coded) {
    const std::uint8_t bytes[] = {coded.record.status, coded.record.time, coded.record.data};
    return CodeBytes(std::span(bytes).first(std::min<std::size_t>(coded.count, 3)));
}

std::optional<CodedRecord> ParseCodedLine(std::string_view line) {
    std::uint8_t bytes[3] = {};
    std::uint8_t count = 0;
    for (; count < 3 && 2U * count + 1 < line.size(); ++count) {
        const int high = HexDigitValue(line[2U * count]);
        const int low = HexDigitValue(line[2U * count + 1]);
        if (high < 0 || low < 0) {
            break;
        }
        bytes[count] = static_cast<std::uint8_t>(high * 16 + low);
    }
    if (count == 0) {
        return std::nullopt;
    }
    return CodedRecord{{bytes[0], bytes[1], bytes[2]}, count};
}

std::optional<CaptureRecord> ParseCodedRecord(std::string_view line) {
    if (line.size() < 6) {
        return std::nullopt;
    }
    std::uint8_t bytes[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const int high = HexDigitValue(line[2 * i]);
        const int low = HexDigitValue(line[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return CaptureRecord{bytes[0], bytes[1], bytes[2]};
}

} // namespace tolvan::monitor
