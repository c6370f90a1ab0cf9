#include "link/tester_frames.h"

namespace tolvan::link::frames {

TesterFrame MonitorEnd() {
    return {0x80, {}};
}
TesterFrame BdvByte(std::uint8_t b) {
    return {0x81, {b}};
}
TesterFrame PresenceCheck() {
    return {0x85, {0x0A}};
}
TesterFrame BdvStart() {
    return {0x85, {0x44, 0x04, 0x40, 0xC0}};
}
TesterFrame MdbAcknowledge() {
    return {0x86, {0x00}};
}

TesterFrame MdbMessage(std::span<const std::uint8_t> addressAndData) {
    if (addressAndData.empty() || addressAndData.size() > kMdbMaxBytes) {
        return {};
    }
    return {0x88, addressAndData};
}

TesterFrame CcTalkMessage(std::span<const std::uint8_t> message) {
    return {0x8D, message};
}

TesterFrame MonitorStartSerialLow() {
    return {0x8E, {}};
}
TesterFrame WakeUp() {
    return {0x8F, {}};
}
TesterFrame AboutNotice() {
    return {0x90, {}};
}
TesterFrame TypeQuery() {
    return {0x90, {0x00}};
}
TesterFrame VersionQuery() {
    return {0x90, {0x01}};
}
TesterFrame MonitorOff() {
    return {0x91, {}};
}
TesterFrame MonitorDialogOpen() {
    return {0x91, {0x00}};
}
TesterFrame MonitorDialogClose() {
    return {0x91, {0x01}};
}
TesterFrame MonitorStartMdb(bool firstBaudRate) {
    return {firstBaudRate ? std::uint8_t{0x92} : std::uint8_t{0x93}, {}};
}
TesterFrame SessionEnd() {
    return {0x94, {0x00}};
}
TesterFrame SessionStart() {
    return {0x94, {0x01}};
}

TesterFrame DisplayText(std::string_view text) {
    std::array<std::uint8_t, 18> data{0x03, 0x0A, 0x0D};
    for (std::size_t i = 0; i < 15; ++i) {
        data[3 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
    }
    return {0x94, data};
}

TesterFrame TalkMonitorStart() {
    return {0x95, {}};
}
TesterFrame TalkMonitorStop() {
    return {0x96, {}};
}
TesterFrame MonitorStartSerialHigh() {
    return {0x97, {}};
}
TesterFrame MonitorStartBdv() {
    return {0x98, {}};
}
TesterFrame MonitorStartDex() {
    return {0x99, {}};
}

} // namespace tolvan::link::frames
