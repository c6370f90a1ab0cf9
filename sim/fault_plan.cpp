#include "sim/fault_plan.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvan::sim {

namespace {
constexpr std::array<std::pair<FaultKind, std::string_view>, 7> kNames{{
    {FaultKind::Silence, "silence"},
    {FaultKind::Nak, "nak"},
    {FaultKind::Checksum, "checksum"},
    {FaultKind::Drop, "drop"},
    {FaultKind::Split, "split"},
    {FaultKind::Late, "late"},
    {FaultKind::Ack, "ack"},
}};
} // namespace

std::optional<FaultKind> ParseFaultKind(std::string_view word) {
    for (const auto& [kind, name] : kNames) {
        if (std::equal(word.begin(), word.end(), name.begin(), name.end(),
                       [](char a, char b) { return (a | 0x20) == b; })) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view FaultName(FaultKind kind) {
    for (const auto& [k, name] : kNames) {
        if (k == kind) {
            return name;
        }
    }
    return "?";
}

std::optional<FaultKind> FaultPlan::draw(std::uint8_t address, std::initializer_list<FaultKind> kinds) {
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (std::find(kinds.begin(), kinds.end(), it->kind) == kinds.end() ||
            (it->address && *it->address != (address & 0xF8U))) {
            continue;
        }
        if (it->after > 0) {
            --it->after;
            continue;
        }
        const FaultKind kind = it->kind;
        if (it->remaining < 0) {
            if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) < it->probability) {
                return kind;
            }
            continue;
        }
        if (--it->remaining <= 0) {
            rules_.erase(it);
        }
        return kind;
    }
    return std::nullopt;
}

} // namespace tolvan::sim
