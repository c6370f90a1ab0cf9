#pragma once

#include "hosts/irda_date.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvan::hosts {

using IrdaBytes = std::vector<std::uint8_t>;

// The DDCMP messages of the IrDA transfer test, byte for byte, their checks computed by Crc16.
[[nodiscard]] IrdaBytes IrdaStart();
[[nodiscard]] IrdaBytes IrdaStack();
[[nodiscard]] IrdaBytes IrdaDateMessage(const IrdaDate& date);
// The acknowledgement of the controller's first message, then the date once more.
[[nodiscard]] IrdaBytes IrdaDateConfirmation(const IrdaDate& date);
[[nodiscard]] IrdaBytes IrdaDateEnd();
[[nodiscard]] IrdaBytes IrdaPriceStart();
// The acknowledgement of the controller's third message, then the test price list.
[[nodiscard]] IrdaBytes IrdaPriceList();
[[nodiscard]] IrdaBytes IrdaPriceEnd();

// The test price list as data-exchange records: machine id, then two prices.
inline constexpr std::string_view kIrdaPriceRecords =
    "ID101*140964\r\nPA1*1*50*001*50\r\nPA1*2*100*002*50\r\n";

// Answer lengths the controller gives.
inline constexpr int kIrdaDateAnswer = 39;
inline constexpr int kIrdaConfirmationAnswer = 33;
inline constexpr int kIrdaPriceStartAnswer = 21;
inline constexpr int kIrdaAckAnswer = 8;

} // namespace tolvan::hosts
