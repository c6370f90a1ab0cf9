#include "cctalk/header_request.h"

#include "cctalk/cctalk_message.h"
#include "cctalk/cctalk_transfer.h"
#include "cctalk/header_catalogue.h"

#include <array>

namespace tolvan::cctalk {
namespace {

constexpr std::size_t kRoom = 255 + kFrameBytes;

HeaderReply Variable(link::LinkContext& context, const EchoState& echo, std::span<const std::uint8_t> message,
                     const HeaderEntry* entry) {
    std::array<std::uint8_t, kRoom> answer{};
    const int got = CcTalkTransferVariable(context, echo, message, answer);
    if (got >= 100) {
        return {got, {}};
    }
    const int n = answer[1];
    const bool lengthOk = got == n + static_cast<int>(kFrameBytes) && (entry == nullptr || entry->accepts(n));
    if (!lengthOk) {
        return {kWrongLength, {}};
    }
    return {kReplyOk, {answer.begin() + 4, answer.begin() + 4 + n}};
}

} // namespace

HeaderReply SendHeader(mdb::Bus& bus, const EchoState& echo, std::uint8_t header,
                       std::span<const std::uint8_t> data) {
    const HeaderEntry* entry = FindHeader(header);
    if (entry == nullptr) {
        return {kWrongLength, {}};
    }
    const auto message = HostMessage(header, data);
    if (!entry->fixedLength()) {
        return Variable(bus.link, echo, message, entry);
    }
    const auto n = static_cast<std::size_t>(entry->answerLengths[0]);
    std::vector<std::uint8_t> answer(n + kFrameBytes);
    const int got = CcTalkTransfer(bus.link, echo, message, answer);
    if (got >= 100) {
        return {got, {}};
    }
    if (answer[1] != n) {
        return {kWrongLength, {}};
    }
    return {kReplyOk, {answer.begin() + 4, answer.end() - 1}};
}

HeaderReply SendHeader(mdb::Bus& bus, const EchoState& echo, std::uint8_t header,
                       std::initializer_list<std::uint8_t> data) {
    return SendHeader(bus, echo, header, std::span<const std::uint8_t>{data.begin(), data.size()});
}

HeaderReply SendAnyHeader(mdb::Bus& bus, const EchoState& echo, std::uint8_t header,
                          std::span<const std::uint8_t> data) {
    return Variable(bus.link, echo, HostMessage(header, data), nullptr);
}

} // namespace tolvan::cctalk
