// Session starts on a scripted Tester.
#include "link/scripted_link.h"
#include "link/tester_frames.h"
#include "mdb/sessions.h"
#include "platform/fake_clock.h"

#include <gtest/gtest.h>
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
    bus.clock = &clock;
    bus.debugFlags = 0x8000;
    bus.settings.Comport = "COM1";
    auto scripted = std::make_unique<ScriptedLink>(clock);
    ScriptedLink& wire = *scripted;
    bus.backendFactory = [&scripted](const std::string&, int) { return std::move(scripted); };
    const auto text = link::frames::DisplayText("<<  Settings >>");
    wire.expect({0x02, 0x85, 0x0A}, {ScriptedLink::Data({'.'})})
        .expect({0x02, 0x90, 0x00}, {ScriptedLink::Data({0x03})})
        .expect(Bytes(text.bytes().begin(), text.bytes().end()), {ScriptedLink::Data({'.', 'O', 'K'})})
        .expect({0x02, 0x88, 0x08}, {ScriptedLink::Data({0x01, 0x00})});
    OpenSettingsSession(bus, 1); // the changer stays silent after its RESET
    EXPECT_EQ(bus.tester.TesterHasDisplay, 1);
    EXPECT_TRUE(wire.mismatches().empty());
    EXPECT_EQ(bus.lost.staleBytes, 0);
}

} // namespace
} // namespace tolvan::mdb
