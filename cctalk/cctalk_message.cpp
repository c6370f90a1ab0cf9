#include "cctalk/cctalk_message.h"

#include <numeric>

namespace tolvan::cctalk {

std::uint8_t CcTalkChecksum(std::span<const std::uint8_t> bytes) {
    const unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0U);
    return static_cast<std::uint8_t>((256U - sum % 256U) % 256U);
}

std::vector<std::uint8_t> HostMessage(std::uint8_t header, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> message{kValidatorAddress, static_cast<std::uint8_t>(data.size()), kHostAddress,
                                      header};
    for (const std::uint8_t b : data) {
        message.push_back(b);
    }
    message.push_back(CcTalkChecksum(message));
    return message;
}

bool ChecksumGood(std::span<const std::uint8_t> answer) {
    return !answer.empty() && CcTalkChecksum(answer) == 0;
}

} // namespace tolvan::cctalk
