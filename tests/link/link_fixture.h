#pragma once

#include "link/link_context.h"
#include "link/scripted_link.h"
#include "platform/debug_output.h"
#include "platform/fake_clock.h"

#include <memory>
#include <string>
#include <vector>

namespace tolvan::test {

using link::Bytes;
using link::ScriptedLink;

// A link context whose open connection is a scripted link on a fake clock, trace off, pair mode.
struct LinkFixture {
    platform::FakeClock clock;
    link::LinkContext context;
    ScriptedLink* wire = nullptr;

    LinkFixture() {
        context.clock = &clock;
        context.debugFlags = 0x8000;
        context.tester.TesterReadMode = 1;
        auto scripted = std::make_unique<ScriptedLink>(clock);
        wire = scripted.get();
        context.link.connection = std::move(scripted);
    }
};

// Collects what goes to the debugger output while it lives.
class DebugCapture {
public:
    DebugCapture() {
        platform::SetDebugOutputObserver([this](std::string_view text) { lines_.emplace_back(text); });
    }
    ~DebugCapture() { platform::SetDebugOutputObserver({}); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

} // namespace tolvan::test
