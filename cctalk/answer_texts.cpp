#include "cctalk/answer_texts.h"

#include <string>

namespace tolvan::cctalk {

std::string_view ErrorCodeText(int code) {
    switch (code) {
    case 0:
        return "No error";
    case 1:
        return "Reject coin";
    case 2:
        return "Inhibited coin";
    case 8:
        return "2nd close coin error";
    case 10:
        return "Credit sensor not ready";
    case 14:
        return "Credit sensor blocked";
    case 16:
        return "Credit sequence error";
    case 17:
        return "Coin going backwards";
    case 20:
        return "Coin-on-string mechanism";
    case 24:
        return "5 reject coins in sequence";
    case 254:
        return "Coin return mechanism activate";
    case 255:
        return "Unspecified alarm code";
    default:
        return "Error code not known";
    }
}

std::string_view StatusText(int status) {
    switch (status) {
    case 0:
        return "OK";
    case 1:
        return "Return actuated";
    case 2:
        return "String is active";
    default:
        return "unknown";
    }
}

std::string_view SelfCheckText(int fault) {
    switch (fault) {
    case 0:
        return "no error";
    case 1:
        return "EEPROM checksum corrupt";
    case 8:
        return "fault on sorter exit sensors";
    default:
        return "unknown";
    }
}

std::string PollingPriorityText(int unit, int value) {
    std::string text = std::to_string(value);
    switch (unit) {
    case 0:
        return text + (value == 0 ? "special case" : value == 255 ? "Request Poll" : "Not Known");
    case 1:
        return text + " ms";
    case 2:
        return text + "0 ms";
    case 3:
        return text + " seconds";
    case 4:
        return text + " minutes";
    case 5:
        return text + " hours";
    case 6:
        return text + " days";
    case 7:
        return text + " weeks";
    case 8:
        return text + " months";
    case 9:
        return text + " years";
    default:
        return text + " no unit";
    }
}

std::array<bool, 16> CoinsEnabled(std::uint8_t low, std::uint8_t high) {
    std::array<bool, 16> enabled{};
    for (unsigned i = 0; i < 8; ++i) {
        enabled[i] = ((unsigned{low} >> i) & 1U) != 0;
        enabled[i + 8] = ((unsigned{high} >> i) & 1U) != 0;
    }
    return enabled;
}

std::string InhibitHexText(std::uint8_t low, std::uint8_t high) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : {low, high}) {
        text += kDigits[b >> 4U];
        text += kDigits[b & 0x0FU];
        text += ' ';
    }
    return text + "h";
}

std::array<bool, 8> OverrideTicked(std::uint8_t status) {
    std::array<bool, 8> ticked{};
    for (unsigned i = 0; i < 8; ++i) {
        ticked[i] = ((unsigned{status} >> i) & 1U) == 0;
    }
    return ticked;
}

std::uint8_t OverrideStatus(const std::array<bool, 8>& ticked) {
    unsigned status = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!ticked[i]) {
            status |= 1U << i;
        }
    }
    return static_cast<std::uint8_t>(status);
}

std::string AnswerCharacters(std::span<const std::uint8_t> data) {
    std::string text;
    for (const std::uint8_t b : data) {
        text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    }
    return text;
}

std::string AnswerNumbers(std::span<const std::uint8_t> data) {
    std::string text;
    for (const std::uint8_t b : data) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(b);
    }
    return text;
}

long SerialNumber(std::span<const std::uint8_t> data) {
    long number = 0;
    for (std::size_t i = data.size(); i > 0; --i) {
        number = number * 256 + data[i - 1];
    }
    return number;
}

std::string CreditLine(std::string_view coinWord, int language, int coin, int path) {
    // Count characters, not bytes: the German word has an umlaut.
    const std::size_t wanted = language > 0 ? 5 : 4;
    std::size_t end = 0;
    for (std::size_t chars = 0; end < coinWord.size() && chars < wanted; ++chars) {
        ++end;
        while (end < coinWord.size() && (static_cast<unsigned char>(coinWord[end]) & 0xC0U) == 0x80U) {
            ++end;
        }
    }
    return std::string(coinWord.substr(0, end)) + " " + std::to_string(coin) + " to Sorter Path " +
           std::to_string(path);
}

} // namespace tolvan::cctalk
