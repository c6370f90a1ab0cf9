#include "hosts/irda_answer.h"

#include "hosts/crc16.h"

namespace tolvan::hosts {
namespace {

constexpr std::size_t kHeader = 8; // with its check
constexpr std::size_t kCheck = 2;
constexpr std::uint8_t kControl = 0x05;
constexpr std::uint8_t kData = 0x81;
constexpr std::uint8_t kAck = 0x01;

bool DataMessage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeader + kCheck || bytes[0] != kData || Crc16(bytes.first(kHeader)) != 0) {
        return false;
    }
    const std::size_t count = bytes[1] | ((bytes[2] & 0x3FU) << 8U);
    return bytes.size() == kHeader + count + kCheck && Crc16(bytes.subspan(kHeader)) == 0;
}

} // namespace

bool IrdaAcknowledges(std::span<const std::uint8_t> answer, std::uint8_t number) {
    if (answer.size() < kHeader || answer[0] != kControl || answer[1] != kAck || answer[3] != number ||
        Crc16(answer.first(kHeader)) != 0) {
        return false;
    }
    return answer.size() == kHeader || DataMessage(answer.subspan(kHeader));
}

} // namespace tolvan::hosts
