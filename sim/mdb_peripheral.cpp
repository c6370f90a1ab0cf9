/*
 * Checks and splits each incoming message, lets the derived device's answer() build the reply, and
 * holds a data answer as pending until the VMC's ACK. acknowledged() then runs the reply's onAck,
 * which for pollReply() removes the delivered events from the queue. Without that ACK a POLL
 * answer is repeated at the next POLL, while another command drops it and leaves its events
 * queued.
 */
#include "sim/mdb_peripheral.h"

#include <algorithm>

namespace tolvan::sim {

MdbPeripheral::MdbPeripheral(std::uint8_t baseAddress, std::uint8_t pollCommand, std::string name)
    : base_(baseAddress), pollCommand_(pollCommand), name_(std::move(name)) {}

BusAnswer MdbPeripheral::receive(std::span<const std::uint8_t> message, platform::Milliseconds now) {
    if (message.size() < 2 || MdbChecksum(message.first(message.size() - 1)) != message.back()) {
        return BusAnswer::Silence();
    }
    // The low three bits are the command, the upper five the address: 0x0B is command 3 at base
    // 0x08.
    const std::uint8_t command = message.front() & 0x07U;
    if (pending_) {
        if (pending_->poll && command == pollCommand_) {
            return pending_->answer;
        }
        pending_.reset();
    }
    Reply reply = answer(command, message.subspan(1, message.size() - 2), now);
    if (reply.answer.bytes.size() > 1) {
        pending_ = Pending{reply.answer, std::move(reply.onAck), command == pollCommand_};
    } else if (reply.onAck) {
        // The bus passes on no ACK for a one-byte answer, so the action runs at once.
        reply.onAck();
    }
    return reply.answer;
}

void MdbPeripheral::acknowledged() {
    if (pending_) {
        // Moved out before the reset, so the action outlives it and may itself call clearEvents().
        auto onAck = std::move(pending_->onAck);
        pending_.reset();
        if (onAck) {
            onAck();
        }
    }
}

MdbPeripheral::Reply MdbPeripheral::pollReply(std::span<const std::uint8_t> status, std::size_t maxEvents,
                                              std::size_t maxBytes) {
    std::vector<std::uint8_t> data;
    std::size_t taken = 0;
    for (const auto& event : events_) {
        // The byte limit never stops the first event; with 16 bytes, events of 10 and 8 take two
        // answers.
        if (taken == maxEvents || (taken > 0 && data.size() + event.size() > maxBytes)) {
            break;
        }
        // An event longer than an answer may be is cut rather than left to block the queue.
        data.insert(data.end(), event.begin(),
                    event.begin() + static_cast<std::ptrdiff_t>(std::min(event.size(), maxBytes)));
        ++taken;
    }
    for (const std::uint8_t s : status) {
        if (data.size() < maxBytes) {
            data.push_back(s);
        }
    }
    if (data.empty()) {
        return {BusAnswer::Ack(), {}};
    }
    return Data(std::move(data), [this, taken] {
        // Events queued since the answer was built sit behind these, so the front ones are those
        // just delivered.
        const std::size_t n = std::min(taken, events_.size());
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
    });
}

void MdbPeripheral::clearEvents() {
    events_.clear();
    pending_.reset();
}

MdbPeripheral::Reply MdbPeripheral::Data(std::vector<std::uint8_t> data, std::function<void()> onAck) {
    return {BusAnswer::Data(data), std::move(onAck)};
}

void AppendText(std::vector<std::uint8_t>& out, std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '});
    }
}

void AppendWord(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFU));
    out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
}

} // namespace tolvan::sim
