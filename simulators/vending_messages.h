#pragma once

#include <string>

namespace tolvan::simulators {

// The vending machine's display: 40 characters of code page 1252, line 1 then line 2.
inline constexpr int kDisplayColumns = 20;
inline constexpr int kDisplayRows = 2;
inline constexpr int kDisplayChars = kDisplayColumns * kDisplayRows;

// Display message codes of the vending machine (its message queue holds these).
enum VendingMessage : int {
    kMsgChangerConnected = 1,
    kMsgChangerNotConnected = 2,
    kMsgChangerError = 3,
    kMsgValidatorConnected = 4,
    kMsgValidatorNotConnected = 5,
    kMsgValidatorError = 6,
    kMsgManualPayout = 7,
    kMsgCredit = 8,
    kMsgTesterError = 9,
    kMsgProduct1 = 10,
    kMsgReady = 13,
    kMsgOutOfOrder = 14,
    kMsgVmcReset = 15,
    kMsgChangerNoCommunication = 16,
    kMsgValidatorNoCommunication = 17,
    kMsgChangerNoCredit = 18,
    kMsgChangerTubeSensor = 19,
    kMsgChangerAcceptorUnplugged = 20,
    kMsgChangerTubeJam = 21,
    kMsgChangerRoutingError = 22,
    kMsgChangerCoinJam = 23,
    kMsgChangerRomChecksum = 24,
    kMsgValidatorMotor = 25,
    kMsgValidatorSensor = 26,
    kMsgValidatorRomChecksum = 27,
    kMsgValidatorJammed = 28,
    kMsgValidatorBoxOut = 29,
    kMsgChangerReset = 30,
    kMsgValidatorReset = 31,
    kMsgValidatorDisabled = 32,
    kMsgCashlessConnected = 34,
    kMsgCashlessNotConnected = 35,
    kMsgCashlessError = 36,
    kMsgCashlessVendDenied = 37,
};

// The 40 display characters (code page 1252) of a message; credit is shown by the credit message.
// Unknown codes give a blank display.
[[nodiscard]] std::string VendingMessageText(int code, bool german, double credit = 0.0);
// The greeting on the first tick.
[[nodiscard]] std::string VendingWelcomeText(bool german);
// Line 1 or 2 (row 0 or 1) of a display text, as UTF-8.
[[nodiscard]] std::string DisplayLine(const std::string& display, int row);

} // namespace tolvan::simulators
