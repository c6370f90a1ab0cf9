#pragma once

#include <cstdint>

namespace tolvan::mdb {

// Results from here on are no ACK/NAK class and no POLL event: 1000 an unexpected single byte, above
// it the failures of the port, the Tester or the device (1001.., 2001, 3001..).
inline constexpr int kFailureResults = 1000;

// Changer POLL event codes: the coin events, then each status byte of the answer + 4.
inline constexpr int kPollStatusOffset = 4;
inline constexpr int kPollIdle = 0;
inline constexpr int kPollDispensedManually = 1;
inline constexpr int kPollCoinToCashbox = 2;
inline constexpr int kPollCoinToTube = 3;
inline constexpr int kPollCoinRejected = 4;
inline constexpr int kPollEscrowRequest = 5;
inline constexpr int kPollPayoutBusy = 6;
inline constexpr int kPollNoCredit = 7;
inline constexpr int kPollTubeSensorDefect = 8;
inline constexpr int kPollDoubleArrival = 9;
inline constexpr int kPollAcceptorUnplugged = 10;
inline constexpr int kPollTubeJam = 11;
inline constexpr int kPollRomChecksumError = 12;
inline constexpr int kPollRoutingError = 13;
inline constexpr int kPollChangerBusy = 14;
inline constexpr int kPollJustReset = 15;
inline constexpr int kPollCoinJam = 16;

// Bill validator POLL event codes: a bill's routing + 1, else the status byte + 5. The two ranges
// overlap from 6 on; the first answer byte tells which one a code belongs to.
inline constexpr int kBvPollStatusOffset = 5;
inline constexpr int kBvPollIdle = 0;
inline constexpr int kBvPollBillStacked = 1;
inline constexpr int kBvPollBillInEscrow = 2;
inline constexpr int kBvPollBillReturned = 3;
inline constexpr int kBvPollBillToRecycler = 4;
inline constexpr int kBvPollDisabledBillRejected = 5;
inline constexpr int kBvPollBillToRecyclerManualFill = 6;
inline constexpr int kBvPollManualDispense = 7;
inline constexpr int kBvPollRecyclerToCashbox = 8;
inline constexpr int kBvPollDefectiveMotor = 6;
inline constexpr int kBvPollSensorProblem = 7;
inline constexpr int kBvPollValidatorBusy = 8;
inline constexpr int kBvPollRomChecksumError = 9;
inline constexpr int kBvPollValidatorJammed = 10;
inline constexpr int kBvPollJustReset = 11;
inline constexpr int kBvPollBillRemoved = 12;
inline constexpr int kBvPollCashboxOutOfPosition = 13;
inline constexpr int kBvPollValidatorDisabled = 14;
inline constexpr int kBvPollInvalidEscrowRequest = 15;
inline constexpr int kBvPollBillRejected = 16;
inline constexpr int kBvPollCreditedBillRemoval = 17;
// Attempts to insert a bill while disabled: 40..5F + 5.
inline constexpr int kBvPollFirstDisabledAttempts = 0x40 + kBvPollStatusOffset;
inline constexpr int kBvPollLastDisabledAttempts = 0x5F + kBvPollStatusOffset;
// The bill routing byte 1yyyxxxx.
inline constexpr std::uint8_t kBvBillRouting = 0x80;

// Cashless POLL: the first byte of a longer answer names what it carries.
inline constexpr std::uint8_t kCashlessJustReset = 0x00;
inline constexpr std::uint8_t kCashlessConfigData = 0x01;
inline constexpr std::uint8_t kCashlessDisplayRequest = 0x02;
inline constexpr std::uint8_t kCashlessBeginSession = 0x03;
inline constexpr std::uint8_t kCashlessSessionCancelRequest = 0x04;
inline constexpr std::uint8_t kCashlessVendApproved = 0x05;
inline constexpr std::uint8_t kCashlessVendDenied = 0x06;
inline constexpr std::uint8_t kCashlessEndSession = 0x07;
inline constexpr std::uint8_t kCashlessCancelled = 0x08;
inline constexpr std::uint8_t kCashlessPeripheralId = 0x09;
inline constexpr std::uint8_t kCashlessMalfunction = 0x0A;
inline constexpr std::uint8_t kCashlessOutOfSequence = 0x0B;
inline constexpr std::uint8_t kCashlessRevalueApproved = 0x0D;
inline constexpr std::uint8_t kCashlessRevalueDenied = 0x0E;
inline constexpr std::uint8_t kCashlessRevalueLimit = 0x0F;
inline constexpr std::uint8_t kCashlessUserFileData = 0x10;
inline constexpr std::uint8_t kCashlessTimeDateRequest = 0x11;
inline constexpr std::uint8_t kCashlessDiagnosticsResponse = 0xFF;
// Cashless POLL results: 0 ACK, then the number of answer bytes kept; these two are no answer bytes.
inline constexpr int kCashlessPollOther = 3000;
inline constexpr int kCashlessPollNoAnswer = 3100;

} // namespace tolvan::mdb
