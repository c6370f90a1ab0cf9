#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace tolvan::link {

// One command frame to the Tester: length L (bytes that follow), command code, data.
class TesterFrame {
public:
    static constexpr std::size_t kMaxBytes = 256;
    // The refused frame: empty, never sent.
    constexpr TesterFrame() = default;
    constexpr TesterFrame(std::uint8_t command, std::span<const std::uint8_t> data) {
        if (data.size() + 2 > kMaxBytes) {
            return; // refused: an empty frame is never sent
        }
        bytes_[0] = static_cast<std::uint8_t>(data.size() + 1);
        bytes_[1] = command;
        for (std::size_t i = 0; i < data.size(); ++i) {
            bytes_[2 + i] = data[i];
        }
        size_ = data.size() + 2;
    }
    constexpr TesterFrame(std::uint8_t command, std::initializer_list<std::uint8_t> data)
        : TesterFrame(command, std::span<const std::uint8_t>{data.begin(), data.size()}) {}

    [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
    operator std::span<const std::uint8_t>() const { return bytes(); } // NOLINT: frames pass as bytes

private:
    std::array<std::uint8_t, kMaxBytes> bytes_{};
    std::size_t size_ = 0;
};

// The Tester's command catalogue. Each frame is named after its use; "write only" frames are sent
// with PortWrite and no answer is read.
namespace frames {

inline constexpr std::size_t kMdbMaxBytes = 38;

// 01 80: the monitor dialog closes (after MonitorDialogClose); up to 10 bytes answer, ignored.
[[nodiscard]] TesterFrame MonitorEnd();
// 02 81 b: one byte to the BDV/SimplexV device (write only).
[[nodiscard]] TesterFrame BdvByte(std::uint8_t b);
// 02 85 0A: presence and mode check; "." or "X".
[[nodiscard]] TesterFrame PresenceCheck();
// 05 85 44 04 40 C0: the BDV/SimplexV simulator starts (write only; "." read separately).
[[nodiscard]] TesterFrame BdvStart();
// 02 86 00: the MDB acknowledge 00 to the peripheral.
[[nodiscard]] TesterFrame MdbAcknowledge();
// L 88 a d1..dn: one MDB message (address and up to 37 data bytes, 38 in all); empty when longer.
[[nodiscard]] TesterFrame MdbMessage(std::span<const std::uint8_t> addressAndData);
// L 8D f1..fn: one complete ccTalk message; empty when it does not fit a frame.
[[nodiscard]] TesterFrame CcTalkMessage(std::span<const std::uint8_t> message);
// 01 8E: monitor start for ccTalk and JVI/VCCS at the first two baud rates (write only).
[[nodiscard]] TesterFrame MonitorStartSerialLow();
// 01 8F: the "Wake up" button of the changer and bill validator simulators.
[[nodiscard]] TesterFrame WakeUp();
// 01 90: the About box opens or closes.
[[nodiscard]] TesterFrame AboutNotice();
// 02 90 00: Tester type: "." or "X" without display, a number 2 or more with one.
[[nodiscard]] TesterFrame TypeQuery();
// 02 90 01: firmware version, 2 bytes d1 d2.
[[nodiscard]] TesterFrame VersionQuery();
// 01 91: monitor off; "." answer.
[[nodiscard]] TesterFrame MonitorOff();
// 02 91 00: the monitor dialog opens.
[[nodiscard]] TesterFrame MonitorDialogOpen();
// 02 91 01: the monitor dialog closes, and before a monitor start for bus kinds 4 and above.
[[nodiscard]] TesterFrame MonitorDialogClose();
// 01 92 / 01 93: MDB monitor start at the first baud rate / otherwise (write only).
[[nodiscard]] TesterFrame MonitorStartMdb(bool firstBaudRate);
// 02 94 00: a session ends; also the USB adapter's presence check.
[[nodiscard]] TesterFrame SessionEnd();
// 02 94 01: an MDB, cashless, ccTalk or BDV/SimplexV session starts.
[[nodiscard]] TesterFrame SessionStart();
// 13 94 03 0A 0D + 15 characters (padded with blanks, cut when longer): a display text.
[[nodiscard]] TesterFrame DisplayText(std::string_view text);
// 01 95 / 01 96: start / stop of the ccTalk talk monitor (write only).
[[nodiscard]] TesterFrame TalkMonitorStart();
[[nodiscard]] TesterFrame TalkMonitorStop();
// 01 97: monitor start for ccTalk and JVI/VCCS at the higher baud rates (write only).
[[nodiscard]] TesterFrame MonitorStartSerialHigh();
// 01 98: monitor start for BDV and bus kinds 5 and above (write only).
[[nodiscard]] TesterFrame MonitorStartBdv();
// 01 99: monitor start for DEX/UCS (write only).
[[nodiscard]] TesterFrame MonitorStartDex();

} // namespace frames
} // namespace tolvan::link
