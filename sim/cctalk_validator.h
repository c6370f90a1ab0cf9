#pragma once

#include "sim/cctalk_settings.h"
#include "sim/ledger.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::sim {

// Faults the control channel arms for the validator's next answers or its event counter.
enum class CcTalkFault { Silence, SilentPolls, Checksum, Short, Lost };

// A ccTalk coin validator at address 2, written from the public ccTalk conventions: messages of
// destination, length, source, header, data and a checksum that makes them add up to 0. It answers
// the headers a host uses with a coin validator from its own tables and keeps the buffer of credits
// and error events read by header 229: five events deep, newest first, with an event counter that
// starts at 0 after power-up and runs 1..255, skipping 0 when it wraps.
class CcTalkValidator {
public:
    CcTalkValidator(CcTalkSettings settings, Ledger& ledger);

    // The answer to one message on the bus; empty when the validator stays silent.
    [[nodiscard]] std::vector<std::uint8_t> answer(std::span<const std::uint8_t> message);

    // Control channel; an error text, empty on success. Coin 1..16; without a path it takes its
    // sorter path. An inhibited coin is rejected with error event 2.
    [[nodiscard]] std::string insertCoin(int coin, std::optional<int> path = std::nullopt);
    // An error event with its code.
    void errorEvent(std::uint8_t code);
    // Arms a fault for the next count answers (Lost: the counter jumps by count, 6..255).
    [[nodiscard]] std::string arm(CcTalkFault fault, int count);
    void powerUp();

    [[nodiscard]] const CcTalkSettings& settings() const { return settings_; }
    [[nodiscard]] std::uint8_t counter() const { return counter_; }
    [[nodiscard]] std::uint16_t inhibits() const { return inhibits_; }
    [[nodiscard]] bool masterEnabled() const { return masterEnabled_; }
    [[nodiscard]] std::array<std::uint8_t, 4> paths(int coin) const;

private:
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> coinData(std::uint8_t header,
                                                                    std::span<const std::uint8_t> in);
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> switchData(std::uint8_t header,
                                                                      std::span<const std::uint8_t> in);
    [[nodiscard]] std::vector<std::uint8_t> eventBuffer() const;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> identityData(std::uint8_t header) const;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> data(std::uint8_t header,
                                                                std::span<const std::uint8_t> in);
    void push(std::uint8_t a, std::uint8_t b);
    void advance(int steps);

    CcTalkSettings settings_;
    Ledger& ledger_;
    std::array<std::array<std::uint8_t, 4>, 16> paths_{};
    std::deque<std::array<std::uint8_t, 2>> events_; // newest first
    std::uint8_t counter_ = 0;
    std::uint16_t inhibits_ = 0xFFFF; // bit set: coin enabled
    bool masterEnabled_ = true;
    std::uint8_t override_ = 0xFF; // bit clear: the path is overridden
    std::uint8_t defaultPath_ = 1;
    int silent_ = 0;
    int silentPolls_ = 0; // answers to 229 only
    int damaged_ = 0;
    int shortened_ = 0;
};

[[nodiscard]] std::optional<CcTalkEcho> ParseCcTalkEcho(std::string_view word);

} // namespace tolvan::sim
