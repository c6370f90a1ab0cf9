#include "simulators/value_wheels.h"

namespace tolvan::simulators {

void ValueWheels::fill(const std::string& text) {
    std::string t = text;
    const std::size_t point = t.rfind('.');
    if (point != std::string::npos && point + 3 >= t.size()) {
        t.append(point + 3 - t.size(), '0'); // "1.5" → "1.50", "1." → "1.00"
    } else {
        t += "00"; // no point among the last three characters: whole units
    }
    std::string digits;
    for (const char c : t) {
        if (c != '.') {
            digits += c;
        }
    }
    if (digits.size() > kDigits) {
        digits = digits.substr(digits.size() - kDigits); // the rightmost six
    }
    digits.insert(0, kDigits - digits.size(), '0');
    for (int n = 1; n <= kDigits; ++n) {
        const char c = digits[static_cast<std::size_t>(kDigits - n)];
        digits_[static_cast<std::size_t>(n - 1)] = c >= '0' && c <= '9' ? c - '0' : 0;
    }
    lock1_ = false;
    lock2_ = false;
}

void ValueWheels::turn(int digit, int step) {
    if (digit < 1 || digit > kDigits || locked(digit)) {
        return;
    }
    int& d = digits_[static_cast<std::size_t>(digit - 1)];
    d = (d + step + 10) % 10;
}

void ValueWheels::up(int digit) {
    turn(digit, 1);
}

void ValueWheels::down(int digit) {
    turn(digit, -1);
}

void ValueWheels::settle() {
    if (digit(6) != 0) {
        digits_[0] = 0;
        digits_[1] = 0;
        lock1_ = true;
        lock2_ = true;
    } else if (digit(5) != 0) {
        digits_[0] = 0;
        lock1_ = true;
        lock2_ = false;
    } else {
        lock1_ = false;
        lock2_ = false;
    }
}

std::string ValueWheels::text() const {
    const auto c = [this](int n) { return static_cast<char>('0' + digit(n)); };
    std::string t;
    bool written = false;
    for (int n = 6; n >= 4; --n) {
        if (digit(n) != 0 || written) {
            t += c(n);
            written = true;
        }
    }
    t += c(3);
    if (digit(6) == 0) {
        t += '.';
        t += c(2);
        if (digit(5) == 0) {
            t += c(1);
        }
    }
    return t;
}

} // namespace tolvan::simulators
