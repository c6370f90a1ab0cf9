#pragma once

#include "platform/registry_store.h"

#include <cstdint>

namespace tolvan::platform {

inline constexpr std::uint32_t kDebugTraceUsb = 0x0001;
inline constexpr std::uint32_t kDebugTraceSerial = 0x0002;
inline constexpr std::uint32_t kDebugFlagsRead = 0x8000;

inline constexpr const char* kTolvanRegistryKey = "SOFTWARE\\ZEK\\Tolvan";

// The adapter trace switch: DWORD value DEBUG of the current user's key, else the machine's.
// Bits 0 and 1 are taken; 0x8000 marks that the registry has been read.
[[nodiscard]] std::uint32_t ReadDebugFlags(const RegistryStore& registry);

} // namespace tolvan::platform
