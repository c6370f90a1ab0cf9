#pragma once

#include "mdb/bill_validator_state.h"
#include "mdb/changer_state.h"

#include <cstdint>

namespace tolvan::mdb {

// Keeps BillEscrow in step with the validator's POLL events. Pure bookkeeping: no exchange.

// A bill routing byte 1yyyxxxx: routing yyy, bill type xxxx.
void NoteBillRouting(BillEscrow& escrow, int routing, int type);
// A status byte 01..7F.
void NoteBvStatus(BillEscrow& escrow, std::uint8_t status);
// A bill of type known to be stacked: its value credited, or counted when the type has none.
void CreditStackedBill(BillValidatorState& bv, ChangerState& changer, int type);

} // namespace tolvan::mdb
