#pragma once

#include "mdb/changer_state.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tolvan::mdb {

// The coins a lost changer POLL answer held, as far as its bytes that arrived tell: events 01yyxxxx
// to the cash box or a tube, each followed by its tube's count. data: the answer's data bytes.
[[nodiscard]] std::vector<double> CoinsOfLostAnswer(std::span<const std::uint8_t> data,
                                                    const ChangerState& c);

} // namespace tolvan::mdb
