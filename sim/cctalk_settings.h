#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tolvan::sim {

// What the PC hears of its own message on the single-wire ccTalk bus before the answer: the whole
// message, the message with the Tester's command byte 8D ahead of it, or only its last N bytes.
enum class CcTalkEcho { Message, Frame, Last4, Last3, Last2, Last1 };

// The ccTalk coin validator at address 2 and how the Tester echoes on its bus.
struct CcTalkSettings {
    CcTalkEcho echo = CcTalkEcho::Message;
    int pathsPerCoin = 1; // 1 or 4: the length of the sorter-path answer
    // Six characters per coin: country, value, issue; empty for a coin position not programmed.
    std::array<std::string, 16> coinIds{"EU005A", "EU010A", "EU020A", "EU050A", "EU100A", "EU200A"};
    std::array<std::uint8_t, 16> sorterPaths{1, 1, 2, 2, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::string manufacturer = "TLV";
    std::string equipment = "Coin Acceptor";
    std::string product = "SIMCV01";
    std::string buildCode = "STD";
    std::string software = "1.0.01";
    std::array<std::uint8_t, 3> serial{0x39, 0x30, 0x00}; // 12345, least significant byte first
    std::uint8_t database = 1;
    std::array<std::uint8_t, 2> pollingPriority{2, 20}; // 200 ms
    std::array<std::uint8_t, 3> commsRevision{1, 4, 2};
    std::array<std::uint8_t, 5> storage{0, 0, 0, 0, 0};
    std::uint8_t selfCheck = 0; // fault code
    std::uint8_t opto = 0;
    std::uint8_t defaultPath = 1;
};

} // namespace tolvan::sim
