#pragma once

#include <array>
#include <string>

namespace tolvan::simulators {

// One value of the price and token editors as six digit wheels: digit 1 (hundredths) to digit 6
// (thousands). At most four significant digits: a digit 5 or 6 in use locks the lowest ones at 0.
class ValueWheels {
public:
    static constexpr int kDigits = 6;

    // Wheels from a stored text such as "1.50", "1.5" or "15": two decimals made up, the point
    // removed, the rightmost six digits kept. Characters that are not digits read as 0.
    void fill(const std::string& text);
    // Arrow of digit 1..6: up 0→1→…→9→0, down the other way, no carry. A locked digit does not turn.
    void up(int digit);
    void down(int digit);
    // The timer's step: locks set from digits 5 and 6 (a locked digit goes to 0).
    void settle();

    [[nodiscard]] int digit(int n) const { return digits_[static_cast<std::size_t>(n - 1)]; }
    [[nodiscard]] bool locked(int n) const { return (n == 1 && lock1_) || (n == 2 && lock2_); }
    // The value as text: "1.50", "12.30", "123.4", "1234".
    [[nodiscard]] std::string text() const;

private:
    void turn(int digit, int step);

    std::array<int, kDigits> digits_{}; // index 0 = digit 1
    bool lock1_ = false;
    bool lock2_ = false;
};

} // namespace tolvan::simulators
