// The standard soak: every fault kind of tester-sim at once, at both firmware levels, through the
// program's real serial path. Whatever the faults do, the credit the program books plus the
// answers it reports lost must equal what the emulator's ledger counted in.
#include "link/port.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/cashless_reader.h"
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "platform/real_clock.h"
#include "tests/mdb/lost_coins.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace tolvan::mdb {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Millis = platform::Milliseconds;

enum class Device { Changer, Bill, Cashless };

struct SoakCase {
    Device device;
    int firmwareMinor; // 2.6: the program acknowledges; 2.7: the Tester does
    int polls;
    int latePauseMs = 200;
};

// Longer than late_pause_ms of the device file: a late answer has come or been dropped as stale.
constexpr Millis kQuietTail{700};
constexpr Millis kDeadline{60000};

class FaultSoak : public ::testing::TestWithParam<SoakCase> {
protected:
    void SetUp() override {
        const SoakCase& c = GetParam();
        const auto config =
            dir_.write("devices.ini", "[tester]\nfirmware = 2." + std::to_string(c.firmwareMinor) +
                                          "\nseed = 26\nlate_pause_ms = " + std::to_string(c.latePauseMs) +
                                          "\nsplit_pause_ms = 30\n"
                                          "[bill]\nescrow = no\n");
        sim_ = std::make_unique<sim::test::TesterSimProcess>(
            std::vector<std::string>{"--config", config.string()});
        const std::string path = sim_->line();
        ASSERT_EQ(path.rfind("/dev/pts/", 0), 0U) << path;
        bus_.link.clock = &clock_;
        bus_.link.debugFlags = 0x8000;
        bus_.link.ports[0] = path;
        bus_.settings.Comport = "COM1";
        bus_.link.lost.observer = [this](std::span<const std::uint8_t> data) {
            lost_.emplace_back(data.begin(), data.end());
        };
    }

    std::string ask(const std::string& command) {
        sim_->send(command + "\n");
        return sim_->line();
    }
    void armEveryFault(const char* device) {
        for (const char* kind : {"nak", "checksum", "drop", "silence", "split", "late"}) {
            ASSERT_EQ(ask(std::string("fault ") + kind + " prob 0.05 at " + device), "ok");
        }
        // A lost ACK makes the device send its answer again: the changer's POLL takes it once.
        if (std::string(device) == "changer") {
            ASSERT_EQ(ask("fault ack prob 0.05 at changer"), "ok");
        }
    }
    // Polls until no event came for a while; returns false when the deadline passed first.
    template <typename Poll>
    bool pollUntilQuiet(Poll poll) {
        const Millis start = clock_.now();
        Millis lastEvent = start;
        while (clock_.now() - lastEvent < kQuietTail) {
            if (clock_.now() - start > kDeadline) {
                return false;
            }
            if (poll()) {
                lastEvent = clock_.now();
            }
        }
        return true;
    }
    double ledger(const std::string& key) {
        const std::string json = ask("ledger");
        std::smatch m;
        return std::regex_search(json, m, std::regex("\"" + key + "\": ?([0-9.]+)")) ? std::stod(m[1]) : -1;
    }

    tolvan::test::TempDir dir_;
    std::unique_ptr<sim::test::TesterSimProcess> sim_;
    platform::RealClock clock_;
    Bus bus_;
    std::vector<Bytes> lost_;
};

TEST_P(FaultSoak, CreditAndReportedLossesMatchTheLedger) {
    const SoakCase& c = GetParam();
    double credit = 0;
    double lostValue = 0;
    double ledgerValue = 0;
    switch (c.device) {
    case Device::Changer: {
        ASSERT_EQ(OpenChangerSession(bus_, 1), 0);
        armEveryFault("changer");
        for (int i = 0; i < c.polls; ++i) {
            if (i % 3 == 0) {
                ASSERT_EQ(ask("coin " + std::to_string(2 + i % 4)), "ok");
            }
            ChangerPoll(bus_);
        }
        ASSERT_EQ(ask("fault clear"), "ok");
        ASSERT_TRUE(pollUntilQuiet([this] { return ChangerPoll(bus_) != 0; }));
        credit = bus_.changer.VmcCredit;
        for (const double coin : test::LostCoins(lost_, bus_.changer)) {
            lostValue += coin;
        }
        ledgerValue = ledger("coins_in_value");
        break;
    }
    case Device::Bill: {
        ASSERT_EQ(OpenBillValidatorSession(bus_, 1), 0);
        armEveryFault("bill");
        for (int i = 0; i < c.polls; ++i) {
            if (i % 3 == 0) {
                ASSERT_EQ(ask("bill " + std::to_string(i % 2)), "ok");
            }
            BvPoll(bus_);
        }
        ASSERT_EQ(ask("fault clear"), "ok");
        ASSERT_TRUE(pollUntilQuiet([this] { return BvPoll(bus_) != 0; }));
        credit = bus_.changer.VmcCredit;
        for (const Bytes& a : lost_) {
            for (const std::uint8_t b : a) {
                lostValue += (b & 0xF0U) == 0x80U ? bus_.bv.BillValue[b & 0x0FU] : 0.0;
            }
        }
        ledgerValue = ledger("bills_stacked_value");
        break;
    }
    case Device::Cashless: {
        ASSERT_EQ(OpenMdbSession(bus_, 1), 0);
        CashlessReader reader{bus_};
        ASSERT_EQ(reader.CashlessStartup(), 0);
        armEveryFault("cashless");
        // A session begun is ended at once; a card refused because one is still open ends it too.
        const auto poll = [&] {
            const int r = reader.CashlessPoll();
            if (r > 1 && r < kCashlessPollOther && reader.pollData[0] == 0x03) {
                reader.CashlessFunds(0);
                credit += reader.sessionFunds;
                reader.CashlessSessionComplete();
                return true;
            }
            return r != 0;
        };
        for (int i = 0; i < c.polls; ++i) {
            if (i % 3 == 0 && ask("card 1.50") != "ok") {
                reader.CashlessSessionComplete();
            }
            poll();
        }
        ASSERT_EQ(ask("fault clear"), "ok");
        ASSERT_TRUE(pollUntilQuiet(poll));
        for (const Bytes& a : lost_) {
            if (a.size() >= 3 && a[0] == 0x03) {
                lostValue += ((a[1] << 8U) | a[2]) / 100.0; // scale 1, 2 decimal places
            }
        }
        ledgerValue = ledger("granted");
        break;
    }
    }
    EXPECT_GT(ledgerValue, 0.0);
    EXPECT_NEAR(credit + lostValue, ledgerValue, 1e-6)
        << "credit " << credit << ", lost " << lostValue << " in " << lost_.size() << " answers, stale bytes "
        << bus_.link.lost.staleBytes;
    if (c.firmwareMinor == 6) {
        EXPECT_TRUE(lost_.empty()) << "the program acknowledges only what it read whole";
    }
}

// A coin answer held back by the line, five messages in a row, four times over: the changer
// sends it again at 2.6 and the Tester has acknowledged it at 2.7; either way it is credited once.
class LateCoinAnswer : public FaultSoak {};

TEST_P(LateCoinAnswer, IsCreditedOnce) {
    ASSERT_EQ(OpenChangerSession(bus_, 1), 0);
    for (int coin = 0; coin < 4; ++coin) {
        ASSERT_EQ(ask("fault late next 5 at changer"), "ok");
        ASSERT_EQ(ask("coin 4"), "ok");
        for (int i = 0; i < 40; ++i) {
            ChangerPoll(bus_);
        }
    }
    ASSERT_TRUE(pollUntilQuiet([this] { return ChangerPoll(bus_) != 0; }));
    EXPECT_NEAR(bus_.changer.VmcCredit, ledger("coins_in_value"), 1e-6);
    EXPECT_EQ(bus_.link.lost.count, 0) << "every late answer arrived whole";
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& param) {
    static constexpr std::array<const char*, 3> kDevices{"Changer", "BillValidator", "Cashless"};
    return std::string(kDevices[static_cast<std::size_t>(param.param.device)]) + "Firmware2" +
           std::to_string(param.param.firmwareMinor);
}

INSTANTIATE_TEST_SUITE_P(EveryFaultAtOnce, FaultSoak,
                         ::testing::Values(SoakCase{Device::Changer, 6, 120},
                                           SoakCase{Device::Changer, 7, 120}, SoakCase{Device::Bill, 6, 120},
                                           SoakCase{Device::Bill, 7, 120}, SoakCase{Device::Cashless, 6, 120},
                                           SoakCase{Device::Cashless, 7, 120}),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(FiveMessagesLate, LateCoinAnswer,
                         ::testing::Values(SoakCase{Device::Changer, 6, 0, 500},
                                           SoakCase{Device::Changer, 7, 0, 200}),
                         CaseName);

} // namespace
} // namespace tolvan::mdb
