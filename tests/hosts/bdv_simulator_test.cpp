#include "hosts/bdv_simulator.h"
#include "link/scripted_link.h"
#include "platform/fake_clock.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::hosts {
namespace {

using link::Bytes;
using link::ScriptedLink;

const Bytes kSessionStart{0x02, 0x94, 0x01};
const Bytes kBdvStart{0x05, 0x85, 0x44, 0x04, 0x40, 0xC0};
const Bytes kDot{'.'};

Bytes AnswerFrame(std::uint8_t a) {
    return {0x02, 0x81, a};
}

// The simulator on COM1, its Tester a scripted link, in virtual time.
struct BdvFixture {
    platform::FakeClock clock;
    mdb::Bus bus;
    link::LinkContext& context = bus.link;
    ScriptedLink* wire = nullptr;
    BdvSimulator simulator;

    explicit BdvFixture(int simplexV = 0) : simulator(Settings(simplexV)) {
        context.clock = &clock;
        context.debugFlags = 0x8000;
    }
    static BdvSimulatorSettings Settings(int simplexV) {
        BdvSimulatorSettings s;
        s.prices = {"1.50", "2.00", "0.50"};
        s.SimplexV = simplexV;
        return s;
    }
    // Opens the port, then scripts the Tester before the start runs.
    template <class Script>
    void start(Script script) {
        context.backendFactory = [this, script](const std::string&,
                                                int) -> std::unique_ptr<platform::ByteLink> {
            auto scripted = std::make_unique<ScriptedLink>(clock);
            wire = scripted.get();
            script(*scripted);
            return scripted;
        };
        simulator.start(bus);
    }
    void startHeard(std::uint8_t ready) {
        start([ready](ScriptedLink& w) {
            w.expect(kSessionStart, {ScriptedLink::Data(kDot)});
            w.expect(kBdvStart, {ScriptedLink::Data(kDot)});
            w.expect(AnswerFrame(0xFF), {ScriptedLink::Data({'Q'})});
            w.expect(AnswerFrame(ready));
        });
    }
    // The changer sends b; one tick answers it. The frame written, if any.
    Bytes send(std::uint8_t b) {
        const std::size_t before = wire->writes().size();
        wire->queue({ScriptedLink::Data({b})});
        simulator.tick(bus);
        return wire->writes().size() > before ? wire->writes().back() : Bytes{};
    }
    [[nodiscard]] int written(const Bytes& frame) const {
        return static_cast<int>(std::count(wire->writes().begin(), wire->writes().end(), frame));
    }
};

TEST(BdvSimulator, HandshakeThroughTheTesterThenEachByteIsAnswered) {
    for (const int simplexV : {0, 1}) {
        SCOPED_TRACE(simplexV);
        BdvFixture f(simplexV);
        f.startHeard(simplexV == 1 ? 0x00 : 0x20);
        EXPECT_TRUE(f.wire->mismatches().empty()) << f.wire->mismatches().front();
        EXPECT_TRUE(f.wire->scriptDone());
        EXPECT_EQ(f.simulator.linkLost(), 0);
        EXPECT_TRUE(f.simulator.view().running);
        EXPECT_EQ(f.send(0x51), AnswerFrame(simplexV == 1 ? 0x00 : 0x20));
        EXPECT_FALSE(f.simulator.view().pictures.at(kBdvPictureNoConnection));
    }
}

TEST(BdvSimulator, TheHandshakeEndsWithinAboutASecondWhateverTheTesterDoes) {
    const struct {
        const char* name;
        std::vector<ScriptedLink::Reply> line;
    } cases[] = {
        {"still streaming",
         [] {
             std::vector<ScriptedLink::Reply> r;
             for (int i = 0; i < 400; ++i) {
                 r.push_back(ScriptedLink::Data({0, 0, 0, 0, 0}));
                 r.push_back(ScriptedLink::Gap());
             }
             return r;
         }()},
        {"silent", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BdvFixture f;
        f.start([&c](ScriptedLink& w) {
            w.expect(kSessionStart, {ScriptedLink::Data(kDot)});
            w.queue(c.line);
        });
        EXPECT_LT(f.clock.now().count(), 2500);
        EXPECT_EQ(f.simulator.linkLost(), 1000);
        EXPECT_EQ(f.written(kBdvStart), 1);
        EXPECT_EQ(f.written(AnswerFrame(0x20)), 0) << "nothing more without the changer's 1 or Q";
        EXPECT_TRUE(f.simulator.view().pictures.at(kBdvPictureNoConnection));
    }
}

TEST(BdvSimulator, ATesterThatDoesNotStartEndsTheWindow) {
    BdvFixture f;
    f.start([](ScriptedLink& w) { w.expect(kSessionStart, {ScriptedLink::Data({'X'})}); });
    EXPECT_TRUE(f.simulator.view().closeRequested);
    ASSERT_EQ(f.simulator.view().messages.size(), 1U);
    EXPECT_EQ(f.simulator.view().messages[0].text, "Initialisation error !");
}

TEST(BdvSimulator, SilenceLosesTheLinkAndRestartsTheTesterEvery51Ticks) {
    BdvFixture f;
    f.startHeard(0x20);
    for (int tick = 1; tick <= 5; ++tick) {
        f.simulator.tick(f.bus);
    }
    EXPECT_EQ(f.simulator.linkLost(), 1) << "more than 4 silent ticks on a serial port";
    EXPECT_TRUE(f.simulator.view().pictures.at(kBdvPictureNoConnection));
    const int startsBefore = f.written(kSessionStart);
    for (int tick = 6; tick <= 100; ++tick) {
        f.simulator.tick(f.bus);
    }
    EXPECT_EQ(f.written(kSessionStart), startsBefore);
    f.simulator.tick(f.bus);
    EXPECT_EQ(f.written(kSessionStart), startsBefore + 1);
    EXPECT_EQ(f.written(AnswerFrame(0xFF)), 1) << "the FF handshake is not repeated";
    for (int tick = 102; tick <= 152; ++tick) {
        f.simulator.tick(f.bus);
    }
    EXPECT_EQ(f.written(kSessionStart), startsBefore + 2);

    EXPECT_EQ(f.send(0x31), AnswerFrame(0x20));
    EXPECT_EQ(f.simulator.linkLost(), 0);
    f.simulator.tick(f.bus);
    EXPECT_FALSE(f.simulator.view().pictures.at(kBdvPictureNoConnection)) << "heard again";
}

TEST(BdvSimulator, PriceVendAndAuditShowInTheLogsAndFields) {
    BdvFixture f;
    f.startHeard(0x20);
    // System Credit: credit 1.25, decimal position 3, base value 5 (nibbles low first).
    f.send(0x3D);
    for (const std::uint8_t b : Bytes{0x00, 0x08, 0x0B, 0x25, 0x01, 0x30, 0x05, 0x00}) {
        f.send(static_cast<std::uint8_t>(0x20 | (b & 0x0F)));
        f.send(static_cast<std::uint8_t>(0x20 | (b >> 4)));
    }
    EXPECT_EQ(f.send(0x39), AnswerFrame(0xFD));
    const BdvSimulatorView& v = f.simulator.view();
    EXPECT_EQ(v.credit, "1.25");
    EXPECT_EQ(v.decimalPosition, "3");
    EXPECT_EQ(v.commandLog.front(), "OK");
    EXPECT_EQ(v.answerLog.front(), "System Credit");

    f.simulator.price(1);
    EXPECT_EQ(v.commandLog.front(), "Price 1 requested");
    EXPECT_EQ(v.priceRequests, "1");
    Bytes fetched;
    for (int i = 0; i < 6; ++i) {
        fetched.push_back(f.send(0x3A)[2]);
    }
    EXPECT_EQ(fetched, (Bytes{0x50, 0x01, 0x00, 0x01, 0x0E, 0xA0}));
    EXPECT_EQ(f.send(0x33), AnswerFrame(0x20));
    EXPECT_EQ(v.commandLog.front(), "Vend succeeded");
    EXPECT_TRUE(v.pictures.at(kBdvPictureVend));

    for (const std::uint8_t b : Bytes{0x47, 0x40, 0x45, 0x42, 0x40, 0x40, 0x40, 0x40}) {
        f.send(b);
    }
    EXPECT_EQ(f.send(0x59), AnswerFrame(0x20));
    EXPECT_EQ(v.totals[0], "0.25");
    EXPECT_EQ(v.balance, "0.25");
    f.simulator.clearAudit();
    EXPECT_EQ(v.totals[0], "0");
    EXPECT_EQ(v.priceRequests, "0");
}

} // namespace
} // namespace tolvan::hosts
