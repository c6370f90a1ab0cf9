#pragma once

#include "cli/json_writer.h"
#include "mdb/bus.h"
#include "mdb/cashless_reader.h"

namespace tolvan::cli {

// The state of each device under its own names, added to o.
void AddChangerState(JsonObject& o, const mdb::ChangerState& c);
void AddBillValidatorState(JsonObject& o, const mdb::BillValidatorState& bv, const mdb::ChangerState& c);
void AddK7State(JsonObject& o, const mdb::K7State& k7, const mdb::ChangerState& c);
void AddCashlessState(JsonObject& o, const mdb::CashlessReader& r);

} // namespace tolvan::cli
