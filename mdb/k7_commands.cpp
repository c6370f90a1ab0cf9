#include "mdb/k7_commands.h"

#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

#include <algorithm>

namespace tolvan::mdb {
namespace {

constexpr int kK7NoAnswer = 4001;
constexpr platform::Milliseconds kAfterReset{100};

// Two characters as a decimal number; a missing or non-digit character counts as 0.
unsigned pairValue(std::string_view text, std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const char c = i < text.size() ? text[i] : '0';
        value = value * 10 + (c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 0U);
    }
    return value;
}

} // namespace

std::array<std::uint8_t, 9> K7SettingsBytes(std::string_view text) {
    std::array<std::uint8_t, 9> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] =
            static_cast<std::uint8_t>((16 * pairValue(text, 4 * k) + pairValue(text, 4 * k + 2)) & 0xFFU);
    }
    return bytes;
}

int K7Reset(Bus& bus) {
    return AckResult(Exchange(bus, {0x78}), kK7NoAnswer);
}

int K7Setup(Bus& bus) {
    ChangerState& c = bus.changer;
    bus.bv.BvCountryText.clear();
    c.HexAnswer.clear();
    const MdbAnswer a = Exchange(bus, {0x79});
    // A lone byte (the NAK of the last attempt) is no setup: the coin values would all read 0.
    if (a.none() || a.single()) {
        return kChangerNoAnswer;
    }
    c.HexAnswer = HexText(a.data());
    c.ChangerLevel = a.at(0);
    c.ChangerCountry = BcdNumber(a.at(1), a.at(2));
    c.ChangerScaling = a.at(3);
    c.ChangerDecimals = a.at(4);
    bus.k7.K7SetupByte = a.at(5);
    for (std::size_t i = 0; i < bus.k7.K7SetupBlock.size(); ++i) {
        bus.k7.K7SetupBlock[i] = a.at(6 + i);
    }
    for (std::size_t i = 0; i < bus.k7.K7CoinCredit.size(); ++i) {
        bus.k7.K7CoinCredit[i] = a.at(14 + i);
    }
    return 0;
}

int K7Poll(Bus& bus) {
    // Events, as the changer's POLL: an answer that comes late or cut is handed over once, or reported lost.
    const MdbAnswer a = Exchange(bus, {0x7B}, link::AnswerUse::Events);
    if (a.none()) {
        return kChangerPollNoAnswer;
    }
    if (a.first() == 0x00) {
        return 0;
    }
    const auto n = static_cast<std::size_t>(a.result);
    bus.k7.K7PollData.fill(0);
    for (std::size_t i = 0; i < n && i + 1 < bus.k7.K7PollData.size(); ++i) {
        bus.k7.K7PollData[i + 1] = a.bytes[i];
    }
    return a.result;
}

int K7WriteSettings(Bus& bus) {
    const auto d = K7SettingsBytes(bus.k7.K7SettingsText);
    return AckResult(Exchange(bus, {0x7E, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]}),
                     kChangerCoinTypeNoAnswer);
}

int K7CoinType(Bus& bus, const std::array<std::uint8_t, 4>& enable) {
    return AckResult(Exchange(bus, {0x7C, enable[0], enable[1], enable[2], enable[3]}),
                     kChangerCoinTypeNoAnswer);
}

int K7SwitchBlock(Bus& bus, int block) {
    return AckResult(Exchange(bus, {0x7F, 0x02, static_cast<std::uint8_t>(block & 1)}), kChangerNoAnswer);
}

int K7ExpansionId(Bus& bus) {
    ChangerState& c = bus.changer;
    const MdbAnswer a = Exchange(bus, {0x7F, 0x00});
    if (a.none()) {
        return kChangerNoAnswer;
    }
    if (a.single() || a.first() == 0x00) {
        return kChangerNoIdentification;
    }
    c.ChangerManufacturer = AnswerText(a, 0, 3);
    c.ChangerSerial = AnswerText(a, 3, 12);
    c.ChangerModel = AnswerText(a, 15, 12);
    const std::array<std::uint8_t, 2> software{a.at(27), a.at(28)};
    c.ChangerSoftware = HexText(software);
    bus.k7.K7Features = a.at(29);
    return 0;
}

int K7Startup(Bus& bus) {
    if (const int r = K7Reset(bus); r != 0) {
        return r;
    }
    bus.clock().sleep(kAfterReset);
    if (Exchange(bus, {0x7B}).none()) {
        return kChangerNoAnswer;
    }
    if (const int r = K7Setup(bus); r != 0) {
        return r;
    }
    if (const int r = K7ExpansionId(bus); r != 0) {
        return r;
    }
    return AckResult(Exchange(bus, {0x7C, 0xFF, 0xFF, 0xFF, 0xFF}), kChangerNoAnswer);
}

} // namespace tolvan::mdb
