#pragma once

#include "link/link_context.h"

#include <cstdint>

namespace tolvan::link {

// The adapter on USB, through the bound HID library. The context must outlive the link.
class HidLink final : public platform::ByteLink {
public:
    HidLink(LinkContext& context, std::int32_t handle) : context_(context), handle_(handle) {}

    // Counts payload bytes, like the serial link (the library itself counts 9 per report).
    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override;
    // The library has one time-out per call; interval does not apply.
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override;
    void purgeInput() override {}

private:
    LinkContext& context_;
    std::int32_t handle_;
};

} // namespace tolvan::link
