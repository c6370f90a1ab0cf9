#pragma once

#include "mdb/changer_data_store.h"

#include <string>
#include <string_view>

namespace tolvan::service {

// The K5000 settings file: "[K5000]", then 37 lines "tabelle<n>=<value>", each with its line end.
// Lines in this order (table, bytes as the changer keeps them):
//   1..5   table 25 bytes 0..4: coin combination, inhibits of channels 9..16 and 1..8, the change
//          slider, the display picture
//   6..9   table 37 bytes 0..3: token values 1 and 2 (cents, high byte first)
//   10..12 table 36 bytes 0..2: subsidy amount (cents, high byte first), subsidy on
//   13..21 table 43 bytes 0..8: acceptance limit, highest change (cents, high byte first), happy
//          hour from and to (hour, minute), happy-hour discount
//   22..37 table 40: tubes L, ML, MR, R, each coin type, maximum number, security stock, float level
[[nodiscard]] std::string WriteK5000SettingsFile(const mdb::ChangerDataStore& store);
// 0 with the values in the store; 102 (not a K5000 file) or 101 (a line missing or wrong, its
// number in wrongLine, 1 the header) with the store as it was.
[[nodiscard]] int ReadK5000SettingsFile(std::string_view text, mdb::ChangerDataStore& store,
                                        int* wrongLine = nullptr);

} // namespace tolvan::service
