// The virtual Tester's ccTalk coin validator behind command 8D: the echo the Tester hears, the
// headers answered from the validator's tables, the event buffer and counter, coins, faults.
#include "sim/sim_config_file.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim {
namespace {

using test::Bytes;

// The host's message with its checksum: all bytes add up to 0.
Bytes Message(std::uint8_t header, Bytes data = {}) {
    Bytes m{0x02, static_cast<std::uint8_t>(data.size()), 0x01, header};
    m.insert(m.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const auto b : m) {
        sum += b;
    }
    m.push_back(static_cast<std::uint8_t>((256U - sum % 256U) % 256U));
    return m;
}

bool SumsToZero(const Bytes& b) {
    unsigned sum = 0;
    for (const auto x : b) {
        sum += x;
    }
    return !b.empty() && sum % 256U == 0;
}

struct CcTalkSim : test::SimFixture {
    explicit CcTalkSim(SimConfig config = SimConfig::Default()) : test::SimFixture(std::move(config)) {}
    // What the PC reads after sending message through 8D: echo and answer.
    Bytes heard(const Bytes& message) {
        Bytes frame{static_cast<std::uint8_t>(message.size() + 1), 0x8D};
        frame.insert(frame.end(), message.begin(), message.end());
        return raw(frame);
    }
    // The answer alone, the whole message echoed ahead of it.
    Bytes answer(std::uint8_t header, const Bytes& data = {}) {
        const Bytes m = Message(header, data);
        const Bytes all = heard(m);
        EXPECT_GE(all.size(), m.size());
        EXPECT_TRUE(std::equal(m.begin(), m.end(), all.begin()));
        return {all.begin() + static_cast<std::ptrdiff_t>(m.size()), all.end()};
    }
    Bytes events() {
        const Bytes a = answer(229);
        return a.size() == 16 ? Bytes(a.begin() + 4, a.end() - 1) : Bytes{};
    }
};

SimConfig WithEcho(CcTalkEcho echo, int paths = 1) {
    SimConfig config = SimConfig::Default();
    config.cctalk->echo = echo;
    config.cctalk->pathsPerCoin = paths;
    return config;
}

TEST(CcTalkValidator, TheTesterHearsItsOwnMessageAsTheConfigSays) {
    const Bytes m = Message(246);
    const Bytes answer{0x01, 0x03, 0x02, 0x00, 'T', 'L', 'V'};
    struct Case {
        CcTalkEcho echo;
        Bytes echoed;
    };
    const Case cases[] = {
        {CcTalkEcho::Message, m},
        {CcTalkEcho::Frame, {0x8D, 0x02, 0x00, 0x01, 0xF6, 0x07}},
        {CcTalkEcho::Last4, {0x00, 0x01, 0xF6, 0x07}},
        {CcTalkEcho::Last3, {0x01, 0xF6, 0x07}},
        {CcTalkEcho::Last2, {0xF6, 0x07}},
        {CcTalkEcho::Last1, {0x07}},
    };
    for (const auto& c : cases) {
        CcTalkSim f(WithEcho(c.echo));
        const Bytes got = f.heard(m);
        ASSERT_EQ(got.size(), c.echoed.size() + answer.size() + 1);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.echoed.size())), c.echoed);
        EXPECT_TRUE(SumsToZero(Bytes(got.begin() + static_cast<std::ptrdiff_t>(c.echoed.size()), got.end())));
    }
}

TEST(CcTalkValidator, AnswersTheHeadersFromItsTables) {
    CcTalkSim f;
    struct Case {
        std::uint8_t header;
        Bytes data;
        std::size_t answerData;
    };
    const Case cases[] = {{254, {}, 0},  {1, {}, 0},    {4, {}, 3},   {184, {1}, 6}, {188, {}, 1},
                          {192, {}, 3},  {209, {3}, 1}, {216, {}, 5}, {221, {}, 1},  {227, {}, 1},
                          {229, {}, 11}, {230, {}, 2},  {232, {}, 1}, {236, {}, 1},  {240, {1}, 0},
                          {241, {}, 6},  {242, {}, 3},  {243, {}, 1}, {244, {}, 7},  {245, {}, 13},
                          {246, {}, 3},  {248, {}, 1},  {249, {}, 2}};
    for (const auto& c : cases) {
        const Bytes a = f.answer(c.header, c.data);
        ASSERT_EQ(a.size(), c.answerData + 5) << int{c.header};
        EXPECT_EQ(a[0], 0x01);
        EXPECT_EQ(a[2], 0x02);
        EXPECT_TRUE(SumsToZero(a)) << int{c.header};
    }
    EXPECT_EQ(f.answer(184, {6}), (Bytes{0x01, 0x06, 0x02, 0x00, 'E', 'U', '2', '0', '0', 'A', 0x8A}));
    // Unknown headers and damaged messages get no answer: only the echo comes back.
    EXPECT_TRUE(f.answer(200).empty());
    Bytes damaged = Message(254);
    damaged.back() ^= 1U;
    EXPECT_EQ(f.heard(damaged), damaged);
}

TEST(CcTalkValidator, ModifyHeadersAreReadBack) {
    CcTalkSim f(WithEcho(CcTalkEcho::Message, 4));
    EXPECT_EQ(f.answer(231, {0xFE, 0x01}).size(), 5U);
    EXPECT_EQ(f.answer(230)[4], 0xFE);
    EXPECT_EQ(f.answer(230)[5], 0x01);
    EXPECT_EQ(f.answer(210, {2, 5, 6, 7, 8}).size(), 5U);
    const Bytes paths = f.answer(209, {2});
    EXPECT_EQ(Bytes(paths.begin() + 4, paths.end() - 1), (Bytes{5, 6, 7, 8}));
    EXPECT_EQ(f.answer(222, {0xFB}).size(), 5U);
    EXPECT_EQ(f.answer(221)[4], 0xFB);
    EXPECT_EQ(f.answer(189, {4}).size(), 5U);
    EXPECT_EQ(f.answer(188)[4], 4);
    EXPECT_EQ(f.answer(228, {0}).size(), 5U);
    EXPECT_EQ(f.answer(227)[4], 0);
}

TEST(CcTalkValidator, CoinsAndErrorsFillAFiveDeepBufferWhoseCounterSkipsZero) {
    CcTalkSim f;
    EXPECT_EQ(f.events(), Bytes(11, 0));
    EXPECT_EQ(f.run("cctalk coin 3"), "ok");
    EXPECT_EQ(f.run("cctalk coin 6 2"), "ok");
    EXPECT_EQ(f.events(), (Bytes{2, 6, 2, 3, 2, 0, 0, 0, 0, 0, 0}));
    // Inhibited coins are rejected with error event 2, and not booked as accepted.
    (void)f.answer(231, {0xFB, 0xFF});
    EXPECT_EQ(f.run("cctalk coin 3"), "ok");
    EXPECT_EQ(f.events(), (Bytes{3, 0, 2, 6, 2, 3, 2, 0, 0, 0, 0}));
    EXPECT_EQ(f.tester.ledger().ccTalkAccepted(), 2);
    EXPECT_EQ(f.tester.ledger().ccTalkRejected(), 1);
    EXPECT_NE(f.run("cctalk coin 9").find("error"), std::string::npos); // not programmed
    for (int i = 0; i < 251; ++i) {
        f.run("cctalk error 1");
    }
    EXPECT_EQ(f.events()[0], 254);
    f.run("cctalk coin 1");
    f.run("cctalk coin 2");
    EXPECT_EQ(f.events(), (Bytes{1, 2, 1, 1, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_NE(f.tester.ledgerJson().find(
                  R"("cctalk_coins": {"1": 1, "2": 1, "3": 1, "6": 1}, "cctalk_rejected": 1)"),
              std::string::npos)
        << f.tester.ledgerJson();
    (void)f.answer(1);
    EXPECT_EQ(f.events(), Bytes(11, 0));
}

TEST(CcTalkValidator, FaultsSilenceDamageShortenOrLoseEvents) {
    CcTalkSim f;
    EXPECT_EQ(f.run("cctalk fault silence"), "ok");
    EXPECT_TRUE(f.answer(254).empty());
    EXPECT_EQ(f.answer(254).size(), 5U);
    EXPECT_EQ(f.run("cctalk fault checksum"), "ok");
    const Bytes damaged = f.answer(229);
    EXPECT_EQ(damaged.size(), 16U);
    EXPECT_FALSE(SumsToZero(damaged));
    EXPECT_EQ(f.run("cctalk fault short 2"), "ok");
    EXPECT_EQ(f.answer(229).size(), 14U);
    EXPECT_EQ(f.answer(246).size(), 6U);
    EXPECT_TRUE(SumsToZero(f.answer(246)));
    f.run("cctalk coin 1");
    EXPECT_EQ(f.run("cctalk fault lost 7"), "ok");
    EXPECT_EQ(f.events()[0], 8);
    EXPECT_NE(f.run("cctalk fault lost 3").find("error"), std::string::npos);
    EXPECT_EQ(f.tester.ledger().ccTalkAccepted(), 1);
}

TEST(CcTalkValidator, TheDeviceFileChoosesEchoAndPathsOrLeavesTheValidatorOut) {
    const auto load = ParseSimConfig("[cctalk]\necho = last3\npaths = 4\n");
    EXPECT_TRUE(load.problems.empty());
    ASSERT_TRUE(load.config->cctalk);
    EXPECT_EQ(load.config->cctalk->echo, CcTalkEcho::Last3);
    EXPECT_EQ(load.config->cctalk->pathsPerCoin, 4);
    EXPECT_FALSE(ParseSimConfig("[cctalk]\nenabled = no\n").config->cctalk);
    EXPECT_FALSE(ParseSimConfig("[cctalk]\necho = loud\npaths = 2\n").problems.empty());
    CcTalkSim none(*ParseSimConfig("[cctalk]\nenabled = no\n").config);
    EXPECT_EQ(none.heard(Message(254)), Message(254));
    EXPECT_NE(none.run("cctalk coin 1").find("error"), std::string::npos);
}

} // namespace
} // namespace tolvan::sim
