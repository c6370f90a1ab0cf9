#include "app/vmc_settings_of.h"

#include "app/cointype.h"

namespace tolvan::app {

mdb::VmcSettings VmcSettingsOf(const SettingsRecord& s) {
    mdb::VmcSettings v;
    v.Comport = s.Comport;
    v.Cointype = CointypeBytes(s.Cointype);
    v.Simulator = s.Simulator;
    v.TokenA = s.TokenAValue;
    v.TokenB = s.TokenBValue;
    v.TokenC = s.TokenCValue;
    v.Price1 = s.Price1;
    v.Price2 = s.Price2;
    v.Price3 = s.Price3;
    return v;
}

} // namespace tolvan::app
