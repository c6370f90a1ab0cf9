#pragma once

#include "link/link_context.h"
#include "mdb/bill_validator_state.h"
#include "mdb/changer_data_store.h"
#include "mdb/changer_state.h"
#include "mdb/k7_state.h"
#include "mdb/vmc_settings.h"

namespace tolvan::mdb {

// The program's one bus context: the link, the settings the commands use and the peripheral state.
struct Bus : link::LinkContext {
    VmcSettings settings;
    ChangerState changer;
    BillValidatorState bv;
    K7State k7;
    ChangerDataStore store;
    UnlockKeys keys;
};

} // namespace tolvan::mdb
