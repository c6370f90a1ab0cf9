#include "service/settings/r2_settings_form.h"

#include <algorithm>
#include <cstdlib>

namespace tolvan::service {
namespace {

// Tubes A..F sit in the records in the order A, C, D, F, B, E.
constexpr std::array<std::size_t, 6> kTubeSlot{0, 4, 1, 2, 5, 3};
constexpr std::size_t kSecurityStock = 13;
constexpr std::size_t kMaxNumber = 19;
constexpr std::size_t kFloatLevel = 25;
constexpr std::size_t kOptions = 2;
constexpr std::size_t kCurrency = 2;
constexpr std::size_t kBaseValue = 4;
constexpr std::size_t kWakeUp = 42;
constexpr std::array<unsigned, 4> kOptionBit{0, 2, 4, 7};
constexpr std::uint8_t kKeysByMachine = 0x04;
constexpr std::uint8_t kKeysDisabled = 0x08;
constexpr std::uint8_t kBlockCashBox = 0x20;
constexpr std::size_t kInhibitHigh = 8; // channels 9..16
constexpr std::size_t kInhibitLow = 9;  // channels 1..8
constexpr std::size_t kSecurityLevels = 12;

std::string chars(std::span<const std::uint8_t> id, std::size_t from, std::size_t count) {
    std::string s;
    for (std::size_t i = from; i < from + count && i < id.size(); ++i) {
        s += static_cast<char>(id[i]);
    }
    return s;
}

std::string bcd(std::uint8_t high, std::uint8_t low) {
    std::string s;
    const unsigned h = high;
    const unsigned l = low;
    for (const unsigned nibble : {h >> 4U, h & 0x0FU, l >> 4U, l & 0x0FU}) {
        s += std::to_string(nibble);
    }
    return s;
}

// Padded on the left to four characters; the low four bits of each of the first four.
std::array<std::uint8_t, 2> bcdBytes(const std::string& text) {
    std::string t = text;
    if (t.size() < 4) {
        t.insert(0, 4 - t.size(), '0');
    }
    const auto nib = [&t](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(t[i])) & 0x0FU;
    };
    return {static_cast<std::uint8_t>((nib(0) << 4U) | nib(1)),
            static_cast<std::uint8_t>((nib(2) << 4U) | nib(3))};
}

std::uint8_t number(const std::string& text) {
    return static_cast<std::uint8_t>(static_cast<unsigned long>(std::strtol(text.c_str(), nullptr, 10)) &
                                     0xFFU);
}

std::uint8_t withBit(std::uint8_t byte, unsigned bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1U << bit);
    return static_cast<std::uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

bool digits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A BCD field into its two bytes when its text changed from what was stored last (a nibble above
// 9 shows as two digits that four characters cannot carry back); false for a text that is no
// four-digit number, which leaves the bytes as they are.
bool storeBcd(const std::string& text, const std::string& stored, std::uint8_t& high, std::uint8_t& low) {
    if (text == stored) {
        return true;
    }
    if (text.size() > 4 || !digits(text)) {
        return false;
    }
    const auto bytes = bcdBytes(text);
    high = bytes[0];
    low = bytes[1];
    return true;
}

void storeTubes(R2SettingsForm& stored, const R2SettingsForm& f, R2Record& a) {
    for (std::size_t t = 0; t < 6; ++t) {
        a[kMaxNumber + kTubeSlot[t]] = number(f.tubes[t].maxNumber);
        a[kSecurityStock + kTubeSlot[t]] = number(f.tubes[t].securityStock);
        a[kFloatLevel + kTubeSlot[t]] = number(f.tubes[t].floatLevel);
    }
    if (f.tubeOptions != stored.tubeOptions) {
        std::uint8_t options = a[kOptions];
        for (std::size_t i = 0; i < kOptionBit.size(); ++i) {
            options = withBit(options, kOptionBit[i], f.tubeOptions[i]);
        }
        a[kOptions] = options;
        stored.tubeOptions = f.tubeOptions;
    }
}

void storeCoins(const R2SettingsForm& f, R2Record& b) {
    for (unsigned ch = 0; ch < 16; ++ch) {
        std::uint8_t& byte = b[ch < 8 ? kInhibitLow : kInhibitHigh];
        byte = withBit(byte, ch % 8, f.inhibited[ch]);
        const int level = f.securityLevel[ch] == 1 || f.securityLevel[ch] == 2 ? f.securityLevel[ch] : 0;
        std::uint8_t& pair = b[kSecurityLevels + ch / 2];
        pair = ch % 2 == 0 ? static_cast<std::uint8_t>((pair & 0x0FU) | (static_cast<unsigned>(level) << 4U))
                           : static_cast<std::uint8_t>((pair & 0xF0U) | static_cast<unsigned>(level));
    }
}

bool storeMisc(R2SettingsForm& stored, const R2SettingsForm& f, R2Record& a, R2Record& b) {
    const bool currency = storeBcd(f.currencyCode, stored.currencyCode, a[kCurrency], a[kCurrency + 1]);
    if (currency) {
        stored.currencyCode = f.currencyCode;
    }
    const bool base = storeBcd(f.baseValue, stored.baseValue, a[kBaseValue], a[kBaseValue + 1]);
    if (base) {
        stored.baseValue = f.baseValue;
    }
    a[kWakeUp] = number(f.wakeUpTime);
    std::uint8_t options = b[0];
    options = withBit(options, 5, f.blockCashBoxCoins);
    options = withBit(options, 3, f.keys == R2Keys::Disabled);
    options = withBit(options, 2, f.keys == R2Keys::ByMachine);
    b[0] = options;
    return currency && base;
}

} // namespace

R2SettingsForm R2FormFromRecords(std::span<const std::uint8_t> id, const R2Record& a, const R2Record& b) {
    R2SettingsForm f;
    f.deviceNumber = chars(id, 3, 12);
    f.model = chars(id, 15, 12);
    if (id.size() > 28) {
        const std::string v = bcd(id[27], id[28]);
        f.softwareVersion = v.substr(0, 2) + "." + v.substr(2);
    }
    for (std::size_t t = 0; t < 6; ++t) {
        f.tubes[t] = {std::to_string(a[kMaxNumber + kTubeSlot[t]]),
                      std::to_string(a[kSecurityStock + kTubeSlot[t]]),
                      std::to_string(a[kFloatLevel + kTubeSlot[t]])};
    }
    for (std::size_t i = 0; i < kOptionBit.size(); ++i) {
        f.tubeOptions[i] = ((static_cast<unsigned>(a[kOptions]) >> kOptionBit[i]) & 1U) != 0;
    }
    for (unsigned ch = 0; ch < 16; ++ch) {
        f.inhibited[ch] = ((unsigned{b[ch < 8 ? kInhibitLow : kInhibitHigh]} >> (ch % 8)) & 1U) != 0;
        const std::uint8_t pair = b[kSecurityLevels + ch / 2];
        const unsigned level = ch % 2 == 0 ? pair >> 4U : pair & 0x0FU;
        f.securityLevel[ch] = level <= 2 ? static_cast<int>(level) : -1;
    }
    f.currencyCode = bcd(a[kCurrency], a[kCurrency + 1]);
    f.baseValue = bcd(a[kBaseValue], a[kBaseValue + 1]);
    f.wakeUpTime = std::to_string(a[kWakeUp]);
    f.blockCashBoxCoins = (b[0] & kBlockCashBox) != 0;
    f.keys = (b[0] & kKeysDisabled) != 0    ? R2Keys::Disabled
             : (b[0] & kKeysByMachine) != 0 ? R2Keys::ByMachine
                                            : R2Keys::Enabled;
    return f;
}

bool StoreR2Page(R2Page page, R2SettingsForm& stored, const R2SettingsForm& form, R2Record& a, R2Record& b) {
    switch (page) {
    case R2Page::TubeData:
        storeTubes(stored, form, a);
        break;
    case R2Page::Coins:
        storeCoins(form, b);
        break;
    case R2Page::Misc:
        return storeMisc(stored, form, a, b);
    case R2Page::Device:
        break;
    }
    return true;
}

} // namespace tolvan::service
