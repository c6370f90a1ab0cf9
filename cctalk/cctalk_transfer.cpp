#include "cctalk/cctalk_transfer.h"

#include "cctalk/cctalk_message.h"
#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvan::cctalk {
namespace {

constexpr std::uint8_t kManufacturerId = 246;
constexpr std::size_t kDetectionBytes = 15;
constexpr std::size_t kMaxAnswerBytes = 255 + kFrameBytes;

// A late answer must not be read as the answer to the next message.
void DropLateBytes(link::LinkContext& context, std::size_t count = 10) {
    std::vector<std::uint8_t> sink(count);
    link::PortRead(context, sink);
}

// Fills buffer through one TesterTransfer and at most one more read. Whether it filled.
bool Fill(link::LinkContext& context, std::span<const std::uint8_t> message, std::span<std::uint8_t> buffer) {
    context.tester.TesterReadMode = 0;
    const link::TesterFrame frame = link::frames::CcTalkMessage(message);
    if (frame.empty()) {
        return false;
    }
    const int got = link::TesterTransfer(context, frame, buffer);
    if (got <= 0) {
        DropLateBytes(context);
        return false;
    }
    const auto have = static_cast<std::size_t>(got);
    if (have < buffer.size()) {
        const int more = link::PortRead(context, buffer.subspan(have));
        if (more < 0 || have + static_cast<std::size_t>(more) < buffer.size()) {
            DropLateBytes(context);
            return false;
        }
    }
    return true;
}

} // namespace

int EchoLength(const EchoState& echo, std::size_t messageBytes) {
    if (echo.fixedEchoLength != 0) {
        return echo.fixedEchoLength;
    }
    const auto message = static_cast<int>(messageBytes);
    switch (echo.detectedEchoLength) {
    case 6: // the frame from its command byte 8D on
        return message + 1;
    case 1:
    case 2:
    case 4: // only the message's last bytes
        return echo.detectedEchoLength;
    default: // the whole message, or not detected yet
        return message;
    }
}

int CcTalkTransfer(link::LinkContext& context, const EchoState& echo, std::span<const std::uint8_t> message,
                   std::span<std::uint8_t> answer) {
    const auto e = static_cast<std::size_t>(EchoLength(echo, message.size()));
    std::vector<std::uint8_t> buffer(e + answer.size());
    if (answer.empty() || !Fill(context, message, buffer)) {
        return kNoAnswer;
    }
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(e), buffer.end(), answer.begin());
    // An answer of another length fails the caller's length check; only one that claims the
    // expected length can be checked as a whole.
    const bool whole = answer.size() >= kFrameBytes && answer[1] + kFrameBytes == answer.size();
    return !whole || ChecksumGood(answer) ? static_cast<int>(answer.size()) : kDamagedAnswer;
}

int CcTalkTransferVariable(link::LinkContext& context, const EchoState& echo,
                           std::span<const std::uint8_t> message, std::span<std::uint8_t> answer) {
    const auto e = static_cast<std::size_t>(EchoLength(echo, message.size()));
    std::vector<std::uint8_t> head(e + 2);
    if (answer.size() < 2 || !Fill(context, message, head)) {
        return kNoAnswer;
    }
    answer[0] = head[e];
    answer[1] = head[e + 1];
    const std::size_t total = answer[1] + kFrameBytes;
    const std::size_t kept = std::min(total, answer.size());
    const auto rest = answer.subspan(2, kept - 2);
    const int got = link::PortRead(context, rest);
    if (got < 0 || static_cast<std::size_t>(got) < rest.size()) {
        DropLateBytes(context);
        return kNoAnswer;
    }
    if (kept < total) {
        DropLateBytes(context, std::min(total - kept, kMaxAnswerBytes));
        return static_cast<int>(kept);
    }
    return ChecksumGood(answer.first(total)) ? static_cast<int>(total) : kDamagedAnswer;
}

int DetectEcho(link::LinkContext& context, EchoState& echo) {
    context.tester.TesterReadMode = 0;
    const auto message = HostMessage(kManufacturerId);
    std::array<std::uint8_t, kDetectionBytes> buffer{};
    const int got = link::TesterTransfer(context, link::frames::CcTalkMessage(message), buffer);
    if (got < 5) {
        return kNoAnswer;
    }
    DropLateBytes(context, 3);
    // The first byte shows where the Tester's echo starts in the message (or its frame).
    echo.fixedEchoLength = 0;
    switch (buffer[0]) {
    case 0x00:
        echo.detectedEchoLength = 4;
        break;
    case 0x01:
        echo.detectedEchoLength = 3;
        echo.fixedEchoLength = 3;
        break;
    case 0x07:
        echo.detectedEchoLength = 1;
        break;
    case 0x8D:
        echo.detectedEchoLength = 6;
        break;
    case 0xF6:
        echo.detectedEchoLength = 2;
        break;
    default:
        echo.detectedEchoLength = 5;
        break;
    }
    return 0;
}

} // namespace tolvan::cctalk
