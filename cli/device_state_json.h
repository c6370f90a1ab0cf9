#pragma once

#include "mdb/bus.h"
#include "mdb/cashless_reader.h"
#include "platform/json_writer.h"

namespace tolvan::cli {

// The state of each device under its own names, added to o.
void AddChangerState(platform::JsonObject& o, const mdb::ChangerState& c);
void AddBillValidatorState(platform::JsonObject& o, const mdb::BillValidatorState& bv,
                           const mdb::ChangerState& c);
void AddK7State(platform::JsonObject& o, const mdb::K7State& k7, const mdb::ChangerState& c);
void AddCashlessState(platform::JsonObject& o, const mdb::CashlessReader& r);

} // namespace tolvan::cli
