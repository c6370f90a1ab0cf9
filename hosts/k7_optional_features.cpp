#include "hosts/k7_optional_features.h"

#include <algorithm>

namespace tolvan::simulators {
namespace {

// 0..9, A..F and a..f; anything else, or a digit past the end, is 0.
unsigned Digit(std::string_view digits, std::size_t i) {
    if (i >= digits.size()) {
        return 0;
    }
    const char c = digits[i];
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    return 0;
}

// The byte of digits i and i+1, counting from 1.
unsigned ByteAt(std::string_view digits, std::size_t i) {
    return 16 * Digit(digits, i - 1) + Digit(digits, i);
}

} // namespace

K7OptionalFeatures ReadOptionalFeatures(std::string_view hexAnswer) {
    const std::size_t end = std::min(hexAnswer.find(' '), hexAnswer.size());
    const std::string_view digits = hexAnswer.substr(0, end);
    K7OptionalFeatures f;
    f.lastFour = std::string(digits.substr(digits.size() - std::min<std::size_t>(4, digits.size())));
    f.firstFeature = (Digit(digits, 1) & 1U) != 0;
    f.fbyte4 = std::string(digits.substr(0, 2));
    const unsigned tubes = ByteAt(digits, 5);
    for (std::size_t b = 0; b < f.tubeFull.size(); ++b) {
        f.tubeFull[b] = (tubes & (0x08U >> b)) != 0;
    }
    const unsigned chute = ByteAt(digits, 7);
    for (std::size_t b = 0; b < f.chute.size(); ++b) {
        f.chute[b] = (chute & (0x04U >> b)) != 0;
    }
    return f;
}

} // namespace tolvan::simulators
