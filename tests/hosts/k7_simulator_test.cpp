// The K7 simulator against the in-process virtual Tester on virtual time, and against scripted
// answers where the validator's side of an exchange matters.
#include "hosts/k7_optional_features.h"
#include "hosts/k7_poll_event.h"
#include "hosts/k7_simulator.h"
#include "kit/credit_text.h"
#include "mdb/changer_commands.h"
#include "mdb/mdb_transaction.h"
#include "mdb/sessions.h"
#include "tests/mdb/bus_fixture.h"
#include "tests/service/sim_bus.h"
#include "tests/simulators/log_lines.h"
#include "tests/simulators/numbered_texts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tolvan::simulators {
namespace {

using test::Bytes;

K7SimulatorSettings NumberedSettings(int programMode = 0) {
    return {programMode, tolvan::test::NumberedTexts(), tolvan::test::NumberedTexts()};
}

sim::SimConfig WithK7() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.k7 = sim::K7Settings{};
    return config;
}

struct K7Fixture {
    explicit K7Fixture(sim::SimConfig config = WithK7())
        : sim(std::move(config)), simulator(NumberedSettings()) {
        simulator.start(bus(), mdb::OpenK7Session(bus(), 1));
    }
    mdb::Bus& bus() { return sim.bus; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            sim.clock.advance(platform::Milliseconds{200});
            simulator.tick(bus());
        }
    }
    std::string run(const std::string& line) { return sim.tester.execute(line); }
    [[nodiscard]] bool logged(const std::string& c, const std::string& a) const {
        return test::Logged(simulator.view(), c, a);
    }

    test::SimBus sim;
    K7Simulator simulator;
};

TEST(K7PollByte, EachRangeOfTheAnswerByteHasItsLine) {
    const SimulatorTexts texts(tolvan::test::NumberedTexts());
    struct Case {
        std::uint8_t b;
        int kind;
        std::string line;
    };
    const Case cases[] = {
        {0x00, 2, "ACK"},
        {0x02, 2, "T43"},
        {0x07, 2, "T48"},
        {0x10, 2, "T49"},
        {0x11, 2, "Status not known"},
        {0x25, 2, "Slugcounter : 5"},
        {0x41, 2, "T43"},
        {0x42, 2, "T50"},
        {0x47, 2, "T42"},
        {0x48, 2, "T55"},
        {0x4F, 2, "Error not known"},
        {0x40, 2, "Error not known"},
        {0x60, 1, "T62"},
        {0x6C, 1, "T63"},
        {0x65, 1, "T64"},
        {0x63, 1, "T65"},
        {0x61, 1, "T66"},
        {0x65, 2, "T87 5"},
        {0x83, 2, "T39 3 T68"},
        {0x92, 2, "T69"},
        {0xF0, 2, "T75"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeK7PollByte(c.b, c.kind, texts).line, c.line) << std::hex << int{c.b};
    }
    EXPECT_EQ(DecodeK7PollByte(0x83, 2, texts).acceptedCoin, 3);
    EXPECT_EQ(DecodeK7PollByte(0x92, 2, texts).acceptedCoin, -1) << "routing 1 is not credited";
    EXPECT_TRUE(DecodeK7PollByte(0x02, 2, texts).slug);
    EXPECT_TRUE(DecodeK7PollByte(0x07, 2, texts).restart);
}

TEST(K7Simulator, CoinsAreCreditedAndLoggedWithTheirSortingPath) {
    K7Fixture f;
    ASSERT_TRUE(f.simulator.running());
    const K7SimulatorView& v = f.simulator.view();
    EXPECT_EQ(v.answerLog.back(), "OK ");
    EXPECT_TRUE(v.model.starts_with("SIM K7")) << v.model;
    EXPECT_EQ(v.coins[3].value, "0.50") << "credit 10 x scaling 5 / 10^2";
    EXPECT_FALSE(v.sortingChecksShown) << "not an H-75: sorting numbers instead of check boxes";
    EXPECT_EQ(v.blockQuestion, "T90") << "feature bit 2: two coin blocks, on block 0";

    ASSERT_EQ(f.run("event k7 83 64"), "ok"); // coin type 3 accepted, sorted to path ML
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "T39 3 T68"));
    EXPECT_TRUE(f.logged("Poll", "T87 4"));
    EXPECT_EQ(v.credit, "0.50");
    EXPECT_TRUE(v.pictures.at(kK7PictureCoin));
    EXPECT_TRUE(v.pictures.at(kK7PictureSorting));
    EXPECT_EQ(v.commandLog.size(), v.answerLog.size());

    ASSERT_EQ(f.run("event k7 a5 85"), "ok"); // routing 2 is not credited; coin type 5 is
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "T70"));
    EXPECT_EQ(v.credit, "2.50");
    EXPECT_DOUBLE_EQ(f.bus().changer.VmcCredit, 2.5);

    f.ticks(8);
    EXPECT_FALSE(v.pictures.at(kK7PictureCoin)) << "a coin picture goes after seven ticks";
    f.simulator.clearCredit(f.bus());
    EXPECT_EQ(v.credit, "0.00");
}

TEST(K7Simulator, CoinsFromTheValidatorAgreeWithTheLedger) {
    K7Fixture f;
    ASSERT_EQ(f.run("k7 coin 3"), "ok");
    f.ticks(1);
    ASSERT_EQ(f.run("k7 coin 5 L"), "ok");
    f.ticks(1);
    ASSERT_EQ(f.run("k7 coin 2 reject"), "ok");
    f.ticks(2);
    EXPECT_GT(f.bus().changer.VmcCredit, 0.0);
    EXPECT_NEAR(f.bus().changer.VmcCredit, f.sim.ledger().coinsInValue(), 1e-6);
    EXPECT_EQ(f.simulator.view().commandLog.size(), f.simulator.view().answerLog.size());
}

TEST(K7Simulator, AnUnpluggedValidatorIsStartedAgainWhenItAnswers) {
    K7Fixture f;
    f.simulator.pollButton();
    f.ticks(2);
    ASSERT_EQ(f.run("unplug k7"), "ok");
    f.ticks(6);
    EXPECT_FALSE(f.simulator.running());
    const K7SimulatorView& v = f.simulator.view();
    EXPECT_EQ(std::count(v.answerLog.begin(), v.answerLog.end(), "Time out"), 3) << "the first three misses";
    EXPECT_TRUE(v.pictures.at(kK7PictureNoConnection));
    const auto logged = v.commandLog.size();
    f.simulator.reset(f.bus());
    EXPECT_EQ(v.commandLog.size(), logged) << "no command to a lost validator";

    ASSERT_EQ(f.run("replug k7"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("T78", "OK "));
    EXPECT_TRUE(f.simulator.running());
    EXPECT_FALSE(v.pictures.at(kK7PictureNoConnection));
    ASSERT_EQ(f.run("event k7 80"), "ok");
    f.ticks(1);
    EXPECT_EQ(v.credit, "0.05");
}

TEST(K7Simulator, MissesCountSinceTheLastStartUpNotInARow) {
    K7Fixture f;
    // Each silent POLL is the transaction's every attempt unanswered.
    const auto silentPoll = [&f] {
        ASSERT_EQ(f.run("fault silence next " + std::to_string(mdb::kMdbAttempts) + " at k7"), "ok");
        f.ticks(1);
    };
    silentPoll();
    silentPoll();
    f.ticks(1); // answered
    EXPECT_FALSE(f.simulator.view().pictures.at(kK7PictureNoConnection));
    silentPoll();
    EXPECT_TRUE(f.simulator.view().pictures.at(kK7PictureNoConnection)) << "the third miss";
    EXPECT_FALSE(f.simulator.running());
}

// The answer that ends an outage of more than three polls is booked, then the validator is
// started again, once.
TEST(K7Simulator, TheAnswerAfterAnOutageIsBookedBeforeTheStartUp) {
    const struct {
        const char* name;
        const char* after;
        double credit;
    } cases[] = {
        {"a coin", "k7 coin 3", 0.50},
        {"a coin and status 7", "event k7 07 85 60", 2.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        K7Fixture f;
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(f.run("fault silence next " + std::to_string(mdb::kMdbAttempts) + " at k7"), "ok");
            f.ticks(1);
        }
        ASSERT_FALSE(f.simulator.running());
        ASSERT_EQ(f.run(c.after), "ok");
        f.ticks(1);
        const K7SimulatorView& v = f.simulator.view();
        EXPECT_EQ(v.credit, FormatCredit(c.credit));
        EXPECT_EQ(std::count(v.commandLog.begin(), v.commandLog.end(), "T78"), 1);
        EXPECT_TRUE(f.logged("T78", "OK "));
        EXPECT_TRUE(f.simulator.running());
    }
}

// Block 1 holds coin types 6 and 7 (5.00 and 10.00), block 0 does not; the values of the block in
// use count from the end of its changeover on.
TEST(K7Simulator, AfterABlockSwitchCoinsAreCreditedAtTheNewBlocksValues) {
    K7Fixture f;
    const K7SimulatorView& v = f.simulator.view();
    const struct {
        int block;
        const char* coins[2];
        const char* credit;
        const char* shown6;
    } steps[] = {
        {1, {"k7 coin 6", "k7 coin 7"}, "15.00", "5.00"},
        {0, {"k7 coin 0", "k7 coin 7"}, "15.05", "0.00"},
        {1, {"k7 coin 6", "k7 coin 2"}, "20.25", "5.00"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.block);
        f.simulator.expansion(f.bus(), K7Expansion::Setup, true);
        ASSERT_TRUE(f.logged("T83", "T" + std::to_string(94 + step.block)));
        ASSERT_EQ(f.run("k7 coin 5"), "ok"); // during the changeover: not credited
        f.ticks(12);
        for (const char* coin : step.coins) {
            ASSERT_EQ(f.run(coin), "ok");
            f.ticks(1);
        }
        EXPECT_EQ(v.credit, step.credit);
        EXPECT_EQ(v.coins[6].value, step.shown6);
        EXPECT_NEAR(f.bus().changer.VmcCredit, f.sim.ledger().coinsInValue(), 1e-6);
    }
    // Back to block 0 while each block check goes unanswered, a coin meanwhile: it is booked at
    // the value of the block that took it, never at the old block's.
    f.simulator.expansion(f.bus(), K7Expansion::Setup, true);
    f.sim.clock.advance(platform::Milliseconds{2200});
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(f.run("fault silence next " + std::to_string(mdb::kMdbAttempts) + " at k7"), "ok");
        if (i == 1) {
            ASSERT_EQ(f.run("k7 coin 0"), "ok");
        }
        f.ticks(1);
    }
    f.ticks(3);
    EXPECT_NEAR(f.bus().changer.VmcCredit, f.sim.ledger().coinsInValue(), 1e-6);
}

// Five decimal places show 99999 as the coin value; the credit is the coin's money.
TEST(K7Simulator, TheCreditIsTheCoinsMoneyWhateverItsValueShows) {
    sim::SimConfig config = WithK7();
    config.k7->decimals = 5;
    K7Fixture f(config);
    EXPECT_EQ(f.simulator.view().coins[3].value, "99999.00");
    ASSERT_EQ(f.run("k7 coin 3"), "ok");
    f.ticks(2);
    EXPECT_NEAR(f.bus().changer.VmcCredit, 0.0005, 1e-9);
    EXPECT_NEAR(f.bus().changer.VmcCredit, f.sim.ledger().coinsInValue(), 1e-9);
}

// Opened without a session (the launcher key), the window knows no K7 until one answers: not
// what an earlier session left of a changer.
TEST(K7Simulator, WithoutASessionNothingIsShownUntilAK7Answers) {
    for (const bool k7OnTheBus : {false, true}) {
        SCOPED_TRACE(k7OnTheBus);
        test::SimBus sim(k7OnTheBus ? WithK7() : sim::SimConfig::Default());
        ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0);
        K7Simulator simulator(NumberedSettings());
        simulator.start(sim.bus, kK7WithoutSession);
        EXPECT_EQ(simulator.view().answerLog.back(), "ERROR");
        EXPECT_EQ(simulator.view().model, "");
        for (int i = 0; i < 2; ++i) {
            sim.clock.advance(platform::Milliseconds{200});
            simulator.tick(sim.bus);
        }
        EXPECT_EQ(tolvan::test::Logged(simulator.view(), "T78", "OK "), k7OnTheBus);
        EXPECT_EQ(simulator.view().model.starts_with("SIM K7"), k7OnTheBus) << simulator.view().model;
    }
}

// Coin block switches, coins during and after each changeover, and outages of one to five polls:
// every coin is credited once, at its value in the block in use when the validator took it.
TEST(K7Simulator, BlockSwitchesAndMissesCreditEachCoinAtItsBlocksValue) {
    K7Fixture f;
    std::mt19937 random(71); // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats the run
    int switches = 0;
    int outages = 0;
    for (int round = 0; round < 400; ++round) {
        switch (random() % 8) {
        case 0:
            f.simulator.expansion(f.bus(), K7Expansion::Setup, true);
            switches += f.simulator.view().blockSwitch.result != 100 ? 1 : 0;
            break;
        case 1: {
            const auto polls = 1 + random() % 5;
            for (unsigned i = 0; i < polls; ++i) {
                ASSERT_EQ(f.run("fault silence next " + std::to_string(mdb::kMdbAttempts) + " at k7"), "ok");
                if (random() % 3 == 0) {
                    ASSERT_EQ(f.run("k7 coin " + std::to_string(random() % 8)), "ok"); // during the outage
                }
                f.ticks(1);
            }
            ++outages;
            break;
        }
        default:
            ASSERT_EQ(f.run("k7 coin " + std::to_string(random() % 8)), "ok");
            break;
        }
        f.ticks(1 + static_cast<int>(random() % 3));
        if (round % 20 == 19) {
            f.ticks(4);
            ASSERT_NEAR(f.bus().changer.VmcCredit, f.sim.ledger().coinsInValue(), 1e-6) << "round " << round;
        }
    }
    f.ticks(12);
    EXPECT_GT(switches, 20);
    EXPECT_GT(outages, 20);
    EXPECT_GT(f.bus().changer.VmcCredit, 100.0);
    EXPECT_NEAR(f.bus().changer.VmcCredit, f.sim.ledger().coinsInValue(), 1e-6);
}

TEST(K7Simulator, ButtonsLogTheirExchangesInStep) {
    K7Fixture f;
    f.simulator.reset(f.bus());
    EXPECT_TRUE(f.logged("Reset", "ACK"));
    f.simulator.coinType(f.bus(), "0000151500000000");
    EXPECT_TRUE(f.logged("Cointype", "ACK"));
    f.simulator.status(f.bus());
    const K7SimulatorView& v = f.simulator.view();
    // 30 SETUP bytes: four lines of nine from the top, the last with " h", beside "Status".
    EXPECT_EQ(v.commandLog.front(), "Status");
    EXPECT_EQ(v.answerLog.front(), "011978050200000000");
    EXPECT_EQ(v.answerLog[3], "000000 h");
    f.simulator.expansion(f.bus(), K7Expansion::Identification);
    EXPECT_EQ(v.commandLog.front(), "T4");
    EXPECT_EQ(v.optional.serial, 1);
    EXPECT_EQ(v.optional.mode, 0);
    EXPECT_EQ(v.optional.hexAnswer, "010004") << "bytes 27..29: software, then the first feature byte";
    EXPECT_EQ(v.commandLog.size(), v.answerLog.size());
    f.simulator.clearWindow();
    EXPECT_TRUE(v.commandLog.empty());

    ASSERT_EQ(f.run("unplug k7"), "ok");
    f.simulator.status(f.bus());
    EXPECT_TRUE(f.logged("Status", "ERROR"));
}

struct K7ScriptedTest : test::BusFixture, ::testing::Test {
    K7Simulator simulator{NumberedSettings(2)};
    void SetUp() override { simulator.start(bus, 0); }
};

TEST_F(K7ScriptedTest, NewDefaultsAreWrittenAndReadBack) {
    const K7DefaultValues values{0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00};
    single({0x7E, 0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00}, 0x00);
    answers({0x7F, 0x01}, {0, 0, 0, 0, 0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00});
    ASSERT_TRUE(simulator.view().testShown) << "development and production modes";
    simulator.test(bus);
    EXPECT_TRUE(scriptMet());
    const K7SimulatorView& v = simulator.view();
    EXPECT_TRUE(tolvan::test::Logged(v, "Change Default Value", "ACK"));
    EXPECT_EQ(v.commandLog[1], "055432130354320100");
    EXPECT_TRUE(v.defaultsReadBack);
    EXPECT_EQ(v.cashboxShaft, "5");
    EXPECT_EQ(v.coins[0].sorting, "5"); // 0101: ML and R
    EXPECT_EQ(v.coins[0].paths, (K7SortingPaths{false, true, false, true}));
    EXPECT_EQ(v.coins[1].paths, (K7SortingPaths{false, true, false, false}));
    EXPECT_EQ(v.coins[5].sorting, "3");

    // A short read-back: the positions it lacks are 0, not the previous values.
    single({0x7E, 0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00}, 0x00);
    answers({0x7F, 0x01}, {0, 0, 0, 0, 0x07, 0x11});
    simulator.changeDefault(bus, values);
    EXPECT_EQ(v.cashboxShaft, "7");
    EXPECT_EQ(v.coins[0].sorting, "1");
    EXPECT_EQ(v.coins[2].sorting, "0");
    EXPECT_TRUE(scriptMet());
}

TEST_F(K7ScriptedTest, FactoryDefaultsAreAcknowledgedOnlyByAnAck) {
    for (const auto& [answer, line] : {std::pair<std::uint8_t, const char*>{0x00, "ACK"}, {0xFF, "ERROR"}}) {
        single({0x7F, 0x03}, answer);
        simulator.expansion(bus, K7Expansion::Command03);
        EXPECT_EQ(simulator.view().answerLog.front(), line) << int{answer};
    }
    silent({0x7F, 0x03});
    simulator.expansion(bus, K7Expansion::Command03);
    EXPECT_EQ(simulator.view().answerLog.front(), "ERROR");
    EXPECT_TRUE(scriptMet());
}

TEST_F(K7ScriptedTest, StartMessagesTakeTheirCaptionsFromTheMainTexts) {
    K7SimulatorSettings settings = NumberedSettings();
    for (auto& t : settings.k7Texts) {
        t = "K7 " + t;
    }
    const std::pair<int, UserMessage> cases[] = {
        {mdb::kChangerPollNoAnswer, {"T271", "T81", MessageIcon::Error}},
        {mdb::kChangerNoAnswer, {"T272", "T74", MessageIcon::Error}},
    };
    for (const auto& [linkState, message] : cases) {
        K7Simulator window(settings);
        window.start(bus, linkState);
        const auto messages = window.takeMessages();
        ASSERT_EQ(messages.size(), 1U) << linkState;
        EXPECT_EQ(messages[0].text, message.text);
        EXPECT_EQ(messages[0].caption, message.caption);
    }
}

// The scripted link, noting when each write goes out.
class TimedWrites final : public platform::ByteLink {
public:
    TimedWrites(std::unique_ptr<platform::ByteLink> inner, const platform::Clock& clock,
                std::vector<platform::Milliseconds>& times)
        : inner_(std::move(inner)), clock_(clock), times_(times) {}
    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override {
        times_.push_back(clock_.now());
        return inner_->write(bytes, timeout);
    }
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override {
        return inner_->read(buffer, total, interval);
    }
    void purgeInput() override { inner_->purgeInput(); }

private:
    std::unique_ptr<platform::ByteLink> inner_;
    const platform::Clock& clock_;
    std::vector<platform::Milliseconds>& times_; // outlives the link, which the close ends
};

TEST_F(K7ScriptedTest, TheSessionEndsAPauseAfterTheLastPoll) {
    wire->expect({0x02, 0x94, 0x00}, {link::ScriptedLink::Data({'.'})});
    std::vector<platform::Milliseconds> writes;
    bus.link.link.connection =
        std::make_unique<TimedWrites>(std::move(bus.link.link.connection), clock, writes);
    const auto lastPoll = clock.now();
    K7Simulator::close(bus);
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_GE(writes[0] - lastPoll, platform::Milliseconds{100});
}

TEST_F(K7ScriptedTest, TheTestButtonIsOnlyForDevelopmentAndProduction) {
    for (const int mode : {0, 1}) {
        K7Simulator customer(NumberedSettings(mode));
        customer.start(bus, 0);
        EXPECT_FALSE(customer.view().testShown);
        customer.test(bus); // nothing expected on the wire
    }
    EXPECT_TRUE(scriptMet());
}

TEST_F(K7ScriptedTest, ASetupWithTwoBlocksSwitchesToTheOtherBlockOnYes) {
    bus.k7.K7Features = 0x04;
    const Bytes setup{0x01, 0x19, 0x78, 0x05, 0x02};
    // The validator's events are polled before the switch: they are the old block's coins.
    answers({0x79}, setup).single({0x7B}, 0x00).single({0x7F, 0x02, 0x01}, 0x00);
    simulator.expansion(bus, K7Expansion::Setup, true);
    EXPECT_TRUE(tolvan::test::Logged(simulator.view(), "T83", "T95"));
    EXPECT_EQ(simulator.block(), 1);
    EXPECT_EQ(simulator.view().blockSwitch.result, 1);
    EXPECT_EQ(simulator.view().blockQuestion, "T91") << "on block 1 the question offers block 0";
    answers({0x79}, setup).single({0x7B}, 0x00).single({0x7F, 0x02, 0x00}, 0xFF);
    simulator.expansion(bus, K7Expansion::Setup, true);
    EXPECT_TRUE(tolvan::test::Logged(simulator.view(), "T83", "ERROR")) << "a NAK leaves the block";
    EXPECT_EQ(simulator.block(), 1);
    EXPECT_EQ(simulator.view().blockSwitch.result, 100);
    EXPECT_EQ(simulator.view().blockSwitch.serial, 2);

    bus.k7.K7Features = 0;
    answers({0x79}, setup);
    simulator.expansion(bus, K7Expansion::Setup, true);
    const auto messages = simulator.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "T89") << "one coin block only";
    EXPECT_TRUE(scriptMet());
}

TEST_F(K7ScriptedTest, FeaturesAreReadOnlyFromTheDigitsReceived) {
    answers({0x7F, 0x04}, {0x31, 0x00, 0x0A, 0x05, 0x00});
    simulator.expansion(bus, K7Expansion::Features, false, 1);
    const K7SimulatorView& v = simulator.view();
    EXPECT_TRUE(tolvan::test::Logged(v, "T85", "31000A0500 h"));
    ASSERT_EQ(v.optional.mode, 1);
    const K7OptionalFeatures full = ReadOptionalFeatures(v.optional.hexAnswer);
    EXPECT_EQ(full.fbyte4, "31");
    EXPECT_EQ(full.lastFour, "0500");
    EXPECT_TRUE(full.firstFeature);
    EXPECT_EQ(full.tubeFull, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(full.chute, (std::array<bool, 3>{true, false, true}));

    // An identification that ends after the software version: its lines and HexAnswer end there too.
    Bytes id(27, 'K');
    id.insert(id.end(), {0x01, 0x00});
    answers({0x7F, 0x00}, id);
    simulator.expansion(bus, K7Expansion::Identification);
    EXPECT_EQ(v.answerLog[3], "0100 h");
    EXPECT_EQ(v.optional.hexAnswer, "0100");
    EXPECT_EQ(v.optional.mode, 0);

    const K7OptionalFeatures shortOne = ReadOptionalFeatures("3F0 h");
    EXPECT_EQ(shortOne.lastFour, "3F0");
    EXPECT_EQ(shortOne.tubeFull, (std::array<bool, 4>{}));
    EXPECT_EQ(shortOne.chute, (std::array<bool, 3>{}));
    EXPECT_EQ(ReadOptionalFeatures("").fbyte4, "");
    EXPECT_TRUE(ReadOptionalFeatures("0b").firstFeature) << "lowercase digits count";
    EXPECT_TRUE(scriptMet());
}

} // namespace
} // namespace tolvan::simulators
