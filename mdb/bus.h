#pragma once

#include "link/link_context.h"
#include "mdb/bill_validator_state.h"
#include "mdb/changer_data_store.h"
#include "mdb/changer_state.h"
#include "mdb/k7_state.h"
#include "mdb/vmc_settings.h"

namespace tolvan::mdb {

// The program's one bus context: the link, the settings the commands use and the peripheral state.
// The link is a member, not a base: what holds a bus reaches the device through the protocol
// functions, which hand the link down.
struct Bus {
    link::LinkContext link;
    VmcSettings settings;
    ChangerState changer;
    BillValidatorState bv;
    K7State k7;
    ChangerDataStore store;
    UnlockKeys keys;

    // Every wait of the bus is measured on the link's clock (set before the first exchange).
    [[nodiscard]] platform::Clock& clock() const { return *link.clock; }
};

} // namespace tolvan::mdb
