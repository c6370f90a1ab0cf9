#include "sim/changer_settings.h"

namespace tolvan::sim {

ChangerSettings ChangerSettings::Default() {
    ChangerSettings s;
    s.coins = {{1, false, 0, 80},  {2, true, 20, 80},  {4, true, 20, 80},
               {10, true, 20, 80}, {20, true, 20, 60}, {40, false, 0, 80}};
    return s;
}

} // namespace tolvan::sim
