#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace tolvan::monitor {

// Up to nine numbered marks on display rows. A new mark takes the lowest free number.
class MonitorMarks {
public:
    static constexpr int kMaxMarks = 9;
    enum class Toggle { Added, Removed, Full };

    Toggle toggle(std::size_t row);
    void clear();

    [[nodiscard]] int count() const;
    // The mark number of row, if it carries one.
    [[nodiscard]] std::optional<int> markOf(std::size_t row) const;
    // The Marking column's text: the mark number, or one blank.
    [[nodiscard]] std::string text(std::size_t row) const;
    // The nearest marked row above / below the top row, for the arrows.
    [[nodiscard]] std::optional<std::size_t> above(std::size_t topRow) const;
    [[nodiscard]] std::optional<std::size_t> below(std::size_t topRow) const;

private:
    std::array<std::optional<std::size_t>, 10> slots_{}; // slot k holds the row of mark k + 1
};

inline constexpr int kMarksFullText = 161;

} // namespace tolvan::monitor
