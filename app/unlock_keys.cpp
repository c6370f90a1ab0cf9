#include "app/unlock_keys.h"

namespace tolvan::app {

mdb::UnlockKeys LoadUnlockKeys(const platform::IniFile& settings) {
    constexpr std::size_t kKeyBuffer = 64;
    mdb::UnlockKeys keys;
    keys.V20V30 = settings.read(kKeysSection, "V20V30", "", kKeyBuffer).value;
    keys.K5000 = settings.read(kKeysSection, "K5000", "", kKeyBuffer).value;
    return keys;
}

} // namespace tolvan::app
