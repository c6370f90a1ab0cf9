#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::sim {

// A vending-machine controller behind an IrDA module, as the IrDA transfer test meets it: it
// speaks DDCMP, answers START with STACK, checks the block checks of what it receives (NAK when
// one is wrong), acknowledges the date and price messages with the answers a controller gives, and
// keeps the date and the price list it was sent. Faults: silence, a wrong answer to one kind of
// message (a NAK for a bad block check, a NAK refusing it, or an ACK of the message before, each
// keeping nothing of it), bytes dropped from an answer.
class IrdaPeer {
public:
    // The kinds of message the controller is sent, for faults aimed at one of them.
    enum class Kind { Start, Date, Confirmation, PriceStart, PriceList, PriceEnd, Count };

    void receive(std::span<const std::uint8_t> bytes);
    // Answer bytes waiting for the program; takes up to buffer.size().
    std::size_t takeReady(std::span<std::uint8_t> buffer);
    [[nodiscard]] bool hasReady() const { return !out_.empty(); }
    void discardReady() { out_.clear(); }

    // "irda silent on|off", "irda fail|refuse|misack KIND [N]", "irda drop N", "irda clear",
    // "irda ledger".
    [[nodiscard]] std::string execute(std::string_view line);

    // "05.03.21 09:07:02" as the controller's clock was set, "" before.
    [[nodiscard]] const std::string& date() const { return date_; }
    // The data-exchange lines of the last price list received.
    [[nodiscard]] const std::vector<std::string>& prices() const { return prices_; }
    [[nodiscard]] int starts() const { return starts_; }
    [[nodiscard]] int checkErrors() const { return checkErrors_; }
    [[nodiscard]] std::string ledgerJson() const;

private:
    void frame(const std::vector<std::uint8_t>& message);
    void dataMessage(const std::vector<std::uint8_t>& message);
    void answer(std::vector<std::uint8_t> bytes);
    using Counts = std::array<int, static_cast<std::size_t>(Kind::Count)>;
    static bool take(Counts& counts, Kind kind);
    bool failing(Kind kind);
    std::vector<std::uint8_t> nak(std::uint8_t response, std::uint8_t reason) const;

    std::vector<std::uint8_t> in_;
    std::deque<std::uint8_t> out_;
    std::string date_;
    std::vector<std::string> prices_;
    int starts_ = 0;
    int checkErrors_ = 0;
    bool silent_ = false;
    std::size_t dropNext_ = 0;
    Counts fail_{};
    Counts refuse_{};
    Counts misack_{};
};

} // namespace tolvan::sim
