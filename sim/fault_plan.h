#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::sim {

enum class FaultKind {
    Silence,  // the peripheral does not answer
    Nak,      // the peripheral answers NAK instead of doing the command
    Checksum, // the peripheral's data answer carries a wrong checksum
    Drop,     // the last byte of the answer is lost on the Tester link
    Split,    // the answer reaches the PC in two parts with a pause between them
    Late,     // the whole answer reaches the PC late
    Ack,      // the PC's ACK (86 00) never reaches the peripheral, which sends its answer again
};

// Single: one fault at most per message, so that the PC can tell what the Tester acknowledged (a
// damaged answer is never also cut on the link). Independent: every kind is drawn on its own, as
// on a real line that can damage a message twice.
enum class FaultMode { Single, Independent };

[[nodiscard]] std::optional<FaultKind> ParseFaultKind(std::string_view word);
[[nodiscard]] std::string_view FaultName(FaultKind kind);

// Faults armed for the next N MDB messages or with a probability per message, optionally only for
// one peripheral address block and only after M messages it could hit went by untouched.
// Deterministic for a given seed.
class FaultPlan {
public:
    struct Rule {
        FaultKind kind = FaultKind::Silence;
        int remaining = 0;                   // messages still to hit; -1 with a probability
        double probability = 0.0;            // used when remaining is -1
        std::optional<std::uint8_t> address; // base address, or every peripheral
        int after = 0;                       // messages it lets pass before it starts
    };

    explicit FaultPlan(std::uint32_t seed = 1) : random_(seed) {}

    void add(Rule rule) { rules_.push_back(rule); }
    void setMode(FaultMode mode) { mode_ = mode; }
    [[nodiscard]] FaultMode mode() const { return mode_; }
    void clear() { rules_.clear(); }
    [[nodiscard]] const std::vector<Rule>& rules() const { return rules_; }

    // The fault that hits this message, among the kinds asked for; a counted rule is used up.
    [[nodiscard]] std::optional<FaultKind> draw(std::uint8_t address, std::initializer_list<FaultKind> kinds);

private:
    std::vector<Rule> rules_;
    std::mt19937 random_;
    FaultMode mode_ = FaultMode::Single;
};

} // namespace tolvan::sim
