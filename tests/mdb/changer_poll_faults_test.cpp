// The changer's POLL against the virtual Tester's faults on the fake clock, at both firmware
// levels: every coin the changer took in is credited once, or reported with a lost answer.
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "tests/mdb/lost_coins.h"
#include "tests/service/sim_bus.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace tolvan::mdb {
namespace {

using Cents = std::vector<long>;

long ToCents(double value) {
    return std::lround(value * 100);
}

// One run: coins in, polls, line faults, and what came of each coin.
class ChangerRun {
public:
    ChangerRun(int firmwareMinor, sim::FaultMode mode, std::uint32_t seed,
               platform::Milliseconds latePause = {})
        : sim_(Config(firmwareMinor, mode, seed, latePause)) {
        sim_.bus.link.lost.observer = [this](std::span<const std::uint8_t> data) {
            lost_.emplace_back(data.begin(), data.end());
        };
        ready_ = OpenChangerSession(sim_.bus, 1) == 0;
    }

    [[nodiscard]] bool ready() const { return ready_; }
    std::string control(const std::string& line) { return sim_.tester.execute(line); }

    void coin(int type) {
        const double before = sim_.ledger().coinsInValue();
        EXPECT_EQ(control("coin " + std::to_string(type)), "ok");
        in_.push_back(ToCents(sim_.ledger().coinsInValue() - before));
    }
    void poll() {
        const double before = sim_.bus.changer.VmcCredit;
        ChangerPoll(sim_.bus);
        if (const long credited = ToCents(sim_.bus.changer.VmcCredit - before); credited != 0) {
            credited_.push_back(credited);
        }
    }
    // Faults off, then polls until late answers have come and the changer has nothing more to say.
    void settle() {
        EXPECT_EQ(control("fault clear"), "ok");
        for (int idle = 0, polls = 0; idle < 20 && polls < 1000; ++polls) {
            sim_.clock.advance(platform::Milliseconds{50});
            idle = ChangerPoll(sim_.bus) == 0 ? idle + 1 : 0;
        }
    }

    [[nodiscard]] Cents coinsIn() const { return sorted(in_); }
    [[nodiscard]] Cents credited() const { return sorted(credited_); }
    [[nodiscard]] Cents lost() const {
        Cents cents;
        for (const double coin : test::LostCoins(lost_, sim_.bus.changer)) {
            cents.push_back(ToCents(coin));
        }
        return sorted(cents);
    }
    // Credited and lost coins together.
    [[nodiscard]] Cents accounted() const {
        Cents all = credited_;
        const Cents l = lost();
        all.insert(all.end(), l.begin(), l.end());
        return sorted(all);
    }
    [[nodiscard]] long creditCents() const { return ToCents(sim_.bus.changer.VmcCredit); }
    [[nodiscard]] long ledgerCents() const { return ToCents(sim_.ledger().coinsInValue()); }
    [[nodiscard]] int lostAnswers() const { return sim_.bus.link.lost.count; }

private:
    static sim::SimConfig Config(int firmwareMinor, sim::FaultMode mode, std::uint32_t seed,
                                 platform::Milliseconds latePause) {
        sim::SimConfig config = sim::SimConfig::Default();
        if (latePause.count() > 0) {
            config.tester.latePause = latePause;
        }
        config.tester.firmwareMinor = static_cast<std::uint8_t>(firmwareMinor);
        config.tester.faultMode = mode;
        config.tester.seed = seed;
        return config;
    }
    static Cents sorted(Cents c) {
        std::ranges::sort(c);
        return c;
    }

    test::SimBus sim_;
    bool ready_ = false;
    Cents in_;
    Cents credited_;
    std::vector<std::vector<std::uint8_t>> lost_;
};

// Each answer carries one coin at most here (a coin every 40 polls), so the credit of a POLL is
// the value of the coin it reported.
TEST(ChangerPollFaults, ALateCoinAnswerIsCreditedOnce) {
    for (const int minor : {6, 7}) {
        for (const int late : {3, 5}) {
            for (const int pause : {200, 500}) {
                ChangerRun run(minor, sim::FaultMode::Single, 1, platform::Milliseconds{pause});
                ASSERT_TRUE(run.ready());
                for (int coin = 0; coin < 8; ++coin) {
                    ASSERT_EQ(run.control("fault late next " + std::to_string(late) + " at changer"), "ok");
                    run.coin(4);
                    for (int i = 0; i < 40; ++i) {
                        run.poll();
                    }
                }
                run.settle();
                const std::string what = "firmware 2." + std::to_string(minor) + ", late next " +
                                         std::to_string(late) + " pause " + std::to_string(pause);
                EXPECT_EQ(run.credited(), run.coinsIn()) << what;
                EXPECT_EQ(run.lostAnswers(), 0) << what << ": every late answer came whole";
            }
        }
    }
}

TEST(ChangerPollFaults, ALostAckMakesTheChangerSendItsAnswerAgainWhichIsNotCreditedAgain) {
    ChangerRun run(6, sim::FaultMode::Single, 1);
    ASSERT_TRUE(run.ready());
    for (int coin = 0; coin < 6; ++coin) {
        ASSERT_EQ(run.control("fault ack next " + std::to_string(1 + coin % 3) + " at changer"), "ok");
        run.coin(1 + coin % 5);
        for (int i = 0; i < 10; ++i) {
            run.poll();
        }
    }
    run.settle();
    EXPECT_EQ(run.credited(), run.coinsIn());
    EXPECT_EQ(run.lostAnswers(), 0);
}

struct SoakCase {
    int firmwareMinor;
    sim::FaultMode mode;
    std::uint32_t seed;
    int latePauseMs;
};

// Every fault kind at once at 5 % each, 2,000 polls, a coin every 40 polls. With one fault at most
// per message the program knows what the Tester acknowledged: credit and reported losses account
// for every coin exactly. With independent faults a damaged answer can also be cut (counted lost,
// then sent again and credited), and lost bytes on answers in a row can leave the stream
// ambiguous: the credit still never holds a coin twice.
class ChangerPollSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(ChangerPollSoak, EveryCoinIsCreditedOnceOrReportedLost) {
    const SoakCase& c = GetParam();
    ChangerRun run(c.firmwareMinor, c.mode, c.seed, platform::Milliseconds{c.latePauseMs});
    ASSERT_TRUE(run.ready());
    for (const char* kind : {"nak", "checksum", "drop", "silence", "split", "late", "ack"}) {
        ASSERT_EQ(run.control(std::string("fault ") + kind + " prob 0.05 at changer"), "ok");
    }
    for (int i = 0; i < 2000; ++i) {
        if (i % 40 == 0) {
            run.coin(i / 40 % 6);
        }
        run.poll();
    }
    run.settle();
    const Cents in = run.coinsIn();
    EXPECT_TRUE(std::ranges::includes(in, run.credited())) << "a coin credited that never came, or twice";
    if (c.mode == sim::FaultMode::Single) {
        EXPECT_EQ(run.accounted(), in);
        const Cents lost = run.lost();
        // Only coin answers carry data here: a lost answer without its coin was no answer at all.
        EXPECT_EQ(run.lostAnswers(), static_cast<int>(lost.size()))
            << "a lost answer counted for bytes of no answer";
        EXPECT_EQ(run.creditCents() + std::accumulate(lost.begin(), lost.end(), 0L), run.ledgerCents());
    }
    if (c.firmwareMinor == 6) {
        EXPECT_EQ(run.lostAnswers(), 0) << "the program acknowledges only what it read whole";
    }
}

std::vector<SoakCase> Cases() {
    std::vector<SoakCase> cases;
    for (const int minor : {6, 7}) {
        for (const auto mode : {sim::FaultMode::Single, sim::FaultMode::Independent}) {
            for (const std::uint32_t seed : {1U, 26U, 39U}) {
                for (const int latePause : {200, 500}) {
                    cases.push_back({minor, mode, seed, latePause});
                }
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFaultAtOnce, ChangerPollSoak, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SoakCase>& p) {
                             return "Firmware2" + std::to_string(p.param.firmwareMinor) +
                                    (p.param.mode == sim::FaultMode::Single ? "Single" : "Independent") +
                                    "Seed" + std::to_string(p.param.seed) + "Late" +
                                    std::to_string(p.param.latePauseMs);
                         });

} // namespace
} // namespace tolvan::mdb
