#pragma once

#include "link/link_context.h"

#include <cstdint>
#include <span>
#include <string>

namespace tolvan::link {

inline constexpr const char* kHidLibraryFile = "libZekHidAPI.so";

// Binds the HID library once, by absolute path; a library missing one of the three entry points
// is released and USB stays unavailable. Later calls return at once while it is bound.
bool HidLibraryLoad(LinkContext& context);

// The adapter's handle, or hidlib::kInvalidHandle.
[[nodiscard]] std::int32_t HidOpen(LinkContext& context, const std::string& productName);
bool HidRead(LinkContext& context, std::int32_t handle, std::span<std::uint8_t> buffer,
             std::uint32_t& received, std::uint32_t timeoutMs, std::int32_t reserved);
bool HidWrite(LinkContext& context, std::int32_t handle, std::span<const std::uint8_t> data,
              std::uint32_t& written);

} // namespace tolvan::link
