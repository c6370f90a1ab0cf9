/*
 * Turns one byte of a poll answer into a log line plus the flags the simulator acts on.
 * DecodeK7PollByte picks the branch by comparing the byte with rising range starts, and three of
 * the branches leave the choice of text to a helper. Nothing is kept between calls.
 */
#include "hosts/k7_poll_event.h"

namespace tolvan::simulators {
namespace {

constexpr std::uint8_t kSlugCounterFirst = 0x20;
constexpr std::uint8_t kErrorLetterFirst = 0x40;
constexpr std::uint8_t kSortingFirst = 0x60;
constexpr std::uint8_t kCoinFirst = 0x80;

std::string StatusLine(std::uint8_t b, const SimulatorTexts& texts) {
    if (b >= 1 && b <= 7) {
        return texts(41 + b);
    }
    if (b == 0x10) {
        return texts(49);
    }
    return "Status not known";
}

// A and G share the texts of status 2 and status 1; B to F take texts 50 to 54, H to N take 55 to
// 61.
std::string ErrorLetterLine(char letter, const SimulatorTexts& texts) {
    if (letter == 'A') {
        return texts(43);
    }
    if (letter >= 'B' && letter <= 'F') {
        return texts(50 + (letter - 'B'));
    }
    if (letter == 'G') {
        return texts(42);
    }
    if (letter >= 'H' && letter <= 'N') {
        return texts(55 + (letter - 'H'));
    }
    return "Error not known";
}

std::string SortingLine(int flags, int kind, const SimulatorTexts& texts) {
    if (kind != 1) {
        return texts(87) + " " + std::to_string(flags);
    }
    if (flags == 0) {
        return texts(62);
    }
    // The highest set bit decides: 0x0C gives text 63 and its 0x04 goes unreported.
    if ((flags & 0x08) != 0) {
        return texts(63);
    }
    if ((flags & 0x04) != 0) {
        return texts(64);
    }
    return texts((flags & 0x02) != 0 ? 65 : 66);
}

} // namespace

K7PollEvent DecodeK7PollByte(std::uint8_t b, int kind, const SimulatorTexts& texts) {
    K7PollEvent e;
    // The range tests must stay in rising order, as each relies on the earlier ones having failed.
    if (b == 0x00) {
        e.line = "ACK";
    } else if (b < kSlugCounterFirst) {
        e.line = StatusLine(b, texts);
        e.slug = b == 2;
        e.restart = b == 7;
    } else if (b < kErrorLetterFirst) {
        e.line = "Slugcounter : " + std::to_string(b & 0x1F);
    } else if (b < kSortingFirst) {
        e.line = ErrorLetterLine(static_cast<char>(b), texts); // 41 is "A"
    } else if (b < kCoinFirst) {
        e.line = SortingLine(b & 0x0F, kind, texts);
        e.sortingShown = true;
    } else {
        // 0x83 is route 0 with coin type 3, an accepted coin; 0x93 is route 1, which shows text 69
        // and leaves acceptedCoin at -1.
        const int route = (b >> 4) & 0x07;
        const int coinType = b & 0x0F;
        if (route == 0) {
            e.coinShown = true;
            e.acceptedCoin = coinType;
            e.line = texts(39).substr(0, 8) + " " + std::to_string(coinType) + " " + texts(68);
        } else {
            e.line = texts(68 + route);
        }
    }
    return e;
}

} // namespace tolvan::simulators
