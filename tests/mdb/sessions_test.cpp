// Session starts on a scripted Tester.
#include "link/scripted_link.h"
#include "link/tester_frames.h"
#include "mdb/sessions.h"
#include "platform/debug_flags.h"
#include "platform/fake_clock.h"
#include "tests/link/link_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace tolvan::mdb {
namespace {

using link::Bytes;
using link::ScriptedLink;

TEST(Sessions, TheWholeAnswerToTheDisplayTextIsRead) {
    // A Tester with a display may answer the text with up to 10 bytes; what is left over would be
    // taken for the answer to the RESET that follows.
    platform::FakeClock clock;
    Bus bus;
    bus.link.clock = &clock;
    bus.link.debugFlags = 0x8000;
    bus.settings.Comport = "COM1";
    auto scripted = std::make_unique<ScriptedLink>(clock);
    ScriptedLink& wire = *scripted;
    bus.link.backendFactory = [&scripted](const std::string&, int) { return std::move(scripted); };
    const auto text = link::frames::DisplayText("<<  Settings >>");
    wire.expect({0x02, 0x85, 0x0A}, {ScriptedLink::Data({'.'})})
        .expect({0x02, 0x90, 0x00}, {ScriptedLink::Data({0x03})})
        .expect(Bytes(text.bytes().begin(), text.bytes().end()), {ScriptedLink::Data({'.', 'O', 'K'})})
        .expect({0x02, 0x88, 0x08}, {ScriptedLink::Data({0x01, 0x00})});
    OpenSettingsSession(bus, 1); // the changer stays silent after its RESET
    EXPECT_EQ(bus.link.tester.TesterHasDisplay, 1);
    EXPECT_TRUE(wire.mismatches().empty());
    EXPECT_EQ(bus.link.lost.staleBytes, 0);
}

TEST(Sessions, WakeUpWaitsAndEndLeavesTheVmcModeAndClosesThePort) {
    platform::FakeClock clock;
    Bus bus;
    bus.link.clock = &clock;
    // The serial trace shows the frames after the link is gone.
    bus.link.debugFlags = platform::kDebugFlagsRead | platform::kDebugTraceSerial;
    auto scripted = std::make_unique<ScriptedLink>(clock);
    scripted->expect({0x01, 0x8F}, {ScriptedLink::Data({'.'})})
        .expect({0x02, 0x94, 0x00}, {ScriptedLink::Data({'.'})});
    bus.link.link.connection = std::move(scripted);
    const test::DebugCapture trace;
    WakeUpDevice(bus);
    EXPECT_GE(clock.now().count(), 100);
    EndSession(bus);
    EXPECT_FALSE(bus.link.link.connection);
    std::vector<std::string> writes;
    std::copy_if(trace.lines().begin(), trace.lines().end(), std::back_inserter(writes),
                 [](const std::string& line) { return line.starts_with("write"); });
    EXPECT_EQ(writes, (std::vector<std::string>{"write(02): 01 8F\n", "write(03): 02 94 00\n"}));
}

} // namespace
} // namespace tolvan::mdb
