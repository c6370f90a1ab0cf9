#pragma once

#include "mdb/bill_validator_state.h"
#include "mdb/changer_state.h"
#include "mdb/vmc_settings.h"

#include <array>
#include <cstdint>
#include <span>

namespace tolvan::mdb {

// The decoders of device answers, apart from the exchange so that any bytes can be fed to them.
// received is what MdbTransaction received: empty for no answer, one single byte, or the data
// bytes followed by their checksum. Each returns what its command returns.

// 0B POLL: the event code of the first event; further events in PollEvents.
int DecodeChangerPoll(std::span<const std::uint8_t> received, ChangerState& changer,
                      const VmcSettings& settings);
// 09 SETUP; a changer below level 3 switches the alternative payout off in settings.
int DecodeChangerSetup(std::span<const std::uint8_t> received, ChangerState& changer, VmcSettings& settings);
// 0F 03 PAYOUT STATUS and the manual fill and payout reports: 0 after bookkeeping, 1 an ACK, 2
// another single byte.
int DecodePayoutReport(std::span<const std::uint8_t> received, ChangerState& changer,
                       const VmcSettings& settings);
// 33 POLL: routing + 1 for a bill event, status + 5 otherwise; further events in the changer
// state's PollEvents, which also keeps the credit.
int DecodeBvPoll(std::span<const std::uint8_t> received, BillValidatorState& bv, ChangerState& changer);
// 31 SETUP; HexAnswer is the changer state's.
int DecodeBvSetup(std::span<const std::uint8_t> received, BillValidatorState& bv, ChangerState& changer);
// 12 POLL of the cashless reader: 0 ACK, 3000 another single byte, 3100 none, else the number of
// answer bytes (checksum included), kept in pollData (pollCount of them, -1 after them). An answer
// longer than pollData (room for two bytes at least) keeps its first data bytes and its checksum.
int DecodeCashlessPoll(std::span<const std::uint8_t> received, std::span<int> pollData, int& pollCount);

} // namespace tolvan::mdb
