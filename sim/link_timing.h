#pragma once

#include <chrono>
#include <cstddef>

namespace tolvan::sim {

enum class Timing { Fast, Real };

// Byte times of the two lines: MDB at 9600 baud with 11 bits a byte (start, 8 data, mode, stop)
// and the Tester link at 38400 baud with 10 bits a byte. Fast timing makes every answer ready at
// once.
class LinkTiming {
public:
    using Micros = std::chrono::microseconds;
    explicit LinkTiming(Timing timing) : real_(timing == Timing::Real) {}

    [[nodiscard]] Micros testerBytes(std::size_t n) const {
        return real_ ? Micros{n * 10 * 1000000 / 38400} : Micros{0};
    }
    [[nodiscard]] Micros mdbBytes(std::size_t n) const {
        return real_ ? Micros{n * 11 * 1000000 / 9600} : Micros{0};
    }
    // A peripheral's time between the end of the message and its first answer byte.
    [[nodiscard]] Micros response() const { return real_ ? Micros{1000} : Micros{0}; }
    [[nodiscard]] bool real() const { return real_; }

private:
    bool real_;
};

} // namespace tolvan::sim
