#pragma once

#include "platform/clock.h"
#include "sim/mdb_answer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::sim {

// A peripheral on the emulated MDB bus. It keeps the conventions every MDB device shares: the
// message checksum is checked (a damaged message gets no answer), a data answer hands its content
// over only when the VMC acknowledges it, and a POLL answer the VMC did not acknowledge is sent
// again, unchanged, at the next POLL.
class MdbPeripheral {
public:
    MdbPeripheral(std::uint8_t baseAddress, std::uint8_t pollCommand, std::string name);
    virtual ~MdbPeripheral() = default;
    MdbPeripheral(const MdbPeripheral&) = delete;
    MdbPeripheral& operator=(const MdbPeripheral&) = delete;

    [[nodiscard]] std::uint8_t baseAddress() const { return base_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool addressed(std::uint8_t address) const { return (address & 0xF8U) == base_; }

    // message: the address byte, the data bytes and the checksum, as the Tester put them on the bus.
    [[nodiscard]] BusAnswer receive(std::span<const std::uint8_t> message, platform::Milliseconds now);
    // The VMC's ACK after a data answer.
    void acknowledged();
    // Power cycle or a reset from inside the device: state as after power-up, JUST RESET queued.
    virtual void powerUp() = 0;

    // Queues a raw POLL event (status bytes the control channel asks for).
    void queueEvent(std::vector<std::uint8_t> event) { events_.push_back(std::move(event)); }
    [[nodiscard]] std::size_t queuedEvents() const { return events_.size(); }
    // The money the queued events report (coins, stacked bills, card funds), the VMC has not taken.
    [[nodiscard]] virtual double queuedValue() const { return 0.0; }

protected:
    struct Reply {
        BusAnswer answer;
        // What the answer hands over, done once the VMC acknowledges it.
        std::function<void()> onAck;
    };

    [[nodiscard]] virtual Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                       platform::Milliseconds now) = 0;

    // Answer to POLL from the queued events (at most maxEvents, at most maxBytes) plus status bytes
    // that describe the present state; a lone ACK when there is nothing to say.
    [[nodiscard]] Reply pollReply(std::span<const std::uint8_t> status, std::size_t maxEvents,
                                  std::size_t maxBytes = 16);
    void clearEvents();
    [[nodiscard]] const std::deque<std::vector<std::uint8_t>>& queued() const { return events_; }
    // Drops the queued events that begin with code.
    void dropEvents(std::uint8_t code) {
        std::erase_if(events_, [code](const auto& event) { return !event.empty() && event.front() == code; });
    }
    [[nodiscard]] static Reply Data(std::vector<std::uint8_t> data, std::function<void()> onAck = {});

private:
    struct Pending {
        BusAnswer answer;
        std::function<void()> onAck;
        bool poll = false;
    };

    std::uint8_t base_;
    std::uint8_t pollCommand_;
    std::string name_;
    std::deque<std::vector<std::uint8_t>> events_;
    std::optional<Pending> pending_;
};

// Helpers for the fixed-width text and number fields of identification answers.
void AppendText(std::vector<std::uint8_t>& out, std::string_view text, std::size_t width);
void AppendWord(std::vector<std::uint8_t>& out, unsigned value);

} // namespace tolvan::sim
