#include "monitor/monitor_marks.h"

namespace tolvan::monitor {

MonitorMarks::Toggle MonitorMarks::toggle(std::size_t row) {
    for (auto& slot : slots_) {
        if (slot == row) {
            slot.reset();
            return Toggle::Removed;
        }
    }
    if (count() >= kMaxMarks) {
        return Toggle::Full;
    }
    for (auto& slot : slots_) {
        if (!slot) {
            slot = row;
            break;
        }
    }
    return Toggle::Added;
}

void MonitorMarks::clear() {
    slots_.fill(std::nullopt);
}

int MonitorMarks::count() const {
    int n = 0;
    for (const auto& slot : slots_) {
        n += slot ? 1 : 0;
    }
    return n;
}

std::optional<int> MonitorMarks::markOf(std::size_t row) const {
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        if (slots_[k] == row) {
            return static_cast<int>(k) + 1;
        }
    }
    return std::nullopt;
}

std::string MonitorMarks::text(std::size_t row) const {
    const auto mark = markOf(row);
    return mark ? std::to_string(*mark) : std::string(" ");
}

std::optional<std::size_t> MonitorMarks::above(std::size_t topRow) const {
    std::optional<std::size_t> best;
    for (const auto& slot : slots_) {
        if (slot && *slot < topRow && (!best || *slot > *best)) {
            best = slot;
        }
    }
    return best;
}

std::optional<std::size_t> MonitorMarks::below(std::size_t topRow) const {
    std::optional<std::size_t> best;
    for (const auto& slot : slots_) {
        if (slot && *slot > topRow && (!best || *slot < *best)) {
            best = slot;
        }
    }
    return best;
}

} // namespace tolvan::monitor
