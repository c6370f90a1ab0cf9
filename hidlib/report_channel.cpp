#include "hidlib/report_channel.h"

#include <algorithm>

namespace tolvan::hidlib {

std::int32_t ReportChannel::write(HidDevice& device, const std::uint8_t* data, std::uint32_t length,
                                  std::uint32_t* written) {
    if (written != nullptr) {
        *written = 0;
    }
    if (length > kMaxLength) {
        return 0;
    }
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t piece = std::min<std::uint32_t>(7, length - done);
        send_[0] = 0;
        send_[1] = static_cast<std::uint8_t>(piece);
        std::copy_n(data + done, piece, send_.begin() + 2);
        if (device.writeReport(send_) != static_cast<long>(kReportBytes)) {
            return 0;
        }
        done += piece;
        if (written != nullptr) {
            *written += kReportBytes;
        }
    }
    return 1;
}

ReportChannel::Poll ReportChannel::poll(HidDevice& device, std::uint32_t waitMs) {
    static constexpr std::array<std::uint8_t, kReportBytes> kPollReport{};
    const long w = device.writeReport(kPollReport);
    if (w != static_cast<long>(kReportBytes)) {
        debug_(w < 0 ? "...error on write(io)\n" : "...error on write(len)\n");
        return Poll::Failed;
    }
    const long r = device.readReport(receive_, waitMs);
    if (r < 0) {
        debug_("...error on read(io)\n");
        return Poll::Failed;
    }
    readPos_ = 2;
    endPos_ = 2;
    if (r == 0) {
        receive_[1] = 0; // no answer to the poll within the time left: an empty report
        return Poll::Empty;
    }
    if (r != static_cast<long>(kReportBytes)) {
        debug_("...error on read(len)\n");
        return Poll::Failed;
    }
    endPos_ = 2 + (receive_[1] & 0x0FU);
    return endPos_ == 2 ? Poll::Empty : Poll::Payload;
}

std::int32_t ReportChannel::read(HidDevice& device, std::uint8_t* buffer, std::uint32_t length,
                                 std::uint32_t* count, std::uint32_t timeout, std::int32_t stopWhenIdle) {
    length = std::min(length, kMaxLength);
    if (count != nullptr) {
        *count = 0;
    }
    std::uint32_t delivered = 0;
    std::uint32_t elapsed = 0;
    while (delivered < length) {
        if (readPos_ < endPos_) {
            buffer[delivered++] = receive_[readPos_++];
            continue;
        }
        if (delivered > 0 && (receive_[1] & 0x80U) == 0 && stopWhenIdle != 0) {
            break;
        }
        bool timeUp = false;
        for (;;) {
            // Wait for the answer to a poll at most the time left, but never less than one empty-poll pause.
            const std::uint32_t left = timeout > elapsed ? timeout - elapsed : 0;
            const Poll p = poll(device, std::max(left, kEmptyPollWaitMs));
            if (p == Poll::Failed) {
                return 0;
            }
            if (p == Poll::Payload) {
                if (endPos_ > kReportBytes) {
                    endPos_ = 2; // claims more than 7 bytes: discarded
                    timeUp = true;
                }
                break;
            }
            device.sleepMs(kEmptyPollWaitMs);
            elapsed += kEmptyPollWaitMs;
            if (!(elapsed < timeout || elapsed == kEmptyPollWaitMs)) {
                timeUp = true;
                break;
            }
        }
        if (timeUp) {
            if (delivered == 0) {
                return 0;
            }
            break;
        }
    }
    if (count != nullptr) {
        *count = delivered;
    }
    return 1;
}

bool ProductMatches(const char* product, const wchar_t* productString) {
    if (product == nullptr || productString == nullptr) {
        return false;
    }
    for (std::size_t i = 0; product[i] != '\0'; ++i) {
        if (productString[i] == L'\0' ||
            (static_cast<unsigned>(productString[i]) & 0xFFU) != static_cast<unsigned char>(product[i])) {
            return false;
        }
    }
    return true;
}

} // namespace tolvan::hidlib
