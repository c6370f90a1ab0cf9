#include "platform/debug_flags.h"

namespace tolvan::platform {

std::uint32_t ReadDebugFlags(const RegistryStore& registry) {
    Hive hive = Hive::CurrentUser;
    if (!registry.keyExists(hive, kTolvanRegistryKey)) {
        hive = Hive::LocalMachine;
        if (!registry.keyExists(hive, kTolvanRegistryKey)) {
            return kDebugFlagsRead;
        }
    }
    std::uint32_t flags = 0;
    const auto value = registry.query(hive, kTolvanRegistryKey, "DEBUG");
    if (value && value->type == RegistryValue::Type::Dword) {
        flags = value->dword & (kDebugTraceUsb | kDebugTraceSerial);
    }
    return flags | kDebugFlagsRead;
}

} // namespace tolvan::platform
