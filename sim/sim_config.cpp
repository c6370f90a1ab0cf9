/*
 * Builds the default device set; K7 and hopper stay unset, so they are absent.
 */
#include "sim/sim_config.h"

namespace tolvan::sim {

SimConfig SimConfig::Default() {
    SimConfig c;
    c.changer = ChangerSettings::Default();
    c.billValidator = BillValidatorSettings{};
    c.cashless = CashlessSettings{};
    c.cctalk = CcTalkSettings{};
    return c;
}

} // namespace tolvan::sim
