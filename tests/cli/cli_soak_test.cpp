// tolvan-cli's commands that move money or write tables, driven by random scenarios against
// tester-sim's V30 changer and bill validator on a pseudo-terminal: coins, bills, line faults and
// refused or unanswered file transfers between changer and bill validator polls, payouts, table
// writes, settings-table loads and card vends. After every command its exit code agrees with what the
// emulator saw: a write reported done reached the changer, one reported failed did not (or the user is told
// of the mix), nothing is written without --yes or after a reading that did not bring every table,
// a payout reported as nothing paid paid nothing, a card vend reported approved is what the reader
// charged and one reported failed charged nothing, and no credit is more than went in; afterwards the
// commands still work once the line is clean.
#include "cli/exit_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/scenario_soak.h"
#include "tests/support/soak_expect.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace tolvan::cli {
namespace {

namespace soak = tolvan::test::soak;

enum class Op {
    Coin,        // a: coin type 0..5
    Bill,        // a: bill type 0..3
    Fault,       // a: kind, b: the next b messages; c: 0 at the changer, 1 the bill validator, 2 the reader
    Ftl,         // a: 0 deny, 1 silence; b: how many file-transfer requests, c: after how many
    ChangerPoll, // a: polls
    BvPoll,      // a: polls
    Dispense,    // a: coin type 1..4, b: coins
    TableWrite,  // a: the byte the 30 bytes of table 27 hold
    Load,        // a: 0 the file as saved, 1 one field edited; b: 1 with --yes
    CardVend,    // a: the amount, b: the card's funds, in tenths; the card comes once the reader polls
};

struct Step {
    Op op = Op::ChangerPoll;
    int a = 0;
    int b = 0;
    int c = 0;
};

constexpr std::array<const char*, 6> kFaultKinds{"silence", "nak", "checksum", "drop", "split", "late"};
constexpr std::array<const char*, 10> kOpNames{"Coin",   "Bill",     "Fault",      "Ftl",  "ChangerPoll",
                                               "BvPoll", "Dispense", "TableWrite", "Load", "CardVend"};
constexpr std::array<const char*, 3> kDevices{"changer", "bill", "cashless"};
constexpr std::array<double, 6> kCoinValues{0.05, 0.10, 0.20, 0.50, 1.00, 2.00};
constexpr int kTable27 = 0x32;

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + ", " + std::to_string(s.c) + "}";
}

// The number after "key": in json, or the numbers added up; -1 when there is none.
double JsonNumber(const std::string& json, const std::string& key, bool addAll = false) {
    const std::regex number("\"" + key + "\": (-?[0-9.]+)");
    double sum = -1;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), number); it != std::sregex_iterator();
         ++it) {
        sum = (sum < 0 || !addAll ? 0 : sum) + std::stod((*it)[1]);
        if (!addAll) {
            break;
        }
    }
    return sum;
}

int TablesWritten(const std::string& ledger) {
    const auto at = ledger.find("\"tables_written\"");
    if (at == std::string::npos) {
        return 0;
    }
    const std::string tables = ledger.substr(at, ledger.find('}', at) - at);
    int n = 0;
    const std::regex count(": ([0-9]+)");
    for (auto it = std::sregex_iterator(tables.begin(), tables.end(), count); it != std::sregex_iterator();
         ++it) {
        n += std::stoi((*it)[1]);
    }
    return n;
}

int TableWrites(const std::string& ledger, int code) {
    char key[16];
    std::snprintf(key, sizeof key, "\"%02X\": ", code);
    const auto tables = ledger.find("\"tables_written\"");
    const auto at = tables == std::string::npos ? tables : ledger.find(key, tables);
    return at == std::string::npos ? 0 : std::stoi(ledger.substr(at + std::strlen(key)));
}

class CliWorld {
public:
    CliWorld() {
        std::filesystem::create_directories(dir_.path() / "base");
        std::filesystem::copy(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles",
                              dir_.path() / "base" / "Textfiles");
        sim_ = std::make_unique<sim::test::TesterSimProcess>(std::vector<std::string>{
            "--config", std::string(TOLVAN_TEST_SOURCE_DIR) + "/sim/examples/v30_changer.ini", "--link",
            (dir_.path() / "tester").string()});
        if (sim_->line().empty() || cli("settings-table save " + file("a.BIN")).status != ExitSuccess) {
            problem_ = "no tester-sim, or the settings could not be saved";
            return;
        }
        std::string text = dir_.read("a.BIN");
        if (const auto at = text.find("#15\n"); at != std::string::npos) {
            text.replace(at, 4, "#16\n"); // the hopper basis value
        }
        dir_.write("b.BIN", text);
    }

    void apply(const Step& s) {
        if (!problem_.empty()) {
            return;
        }
        switch (s.op) {
        case Op::Coin:
            static_cast<void>(control("coin " + std::to_string(s.a)));
            break;
        case Op::Bill:
            static_cast<void>(control("bill " + std::to_string(s.a)));
            break;
        case Op::Fault:
            static_cast<void>(control("fault " + std::string(kFaultKinds[static_cast<std::size_t>(s.a)]) +
                                      " next " + std::to_string(s.b) + " at " +
                                      (s.c == 0 ? "changer" : "bill")));
            break;
        case Op::Ftl:
            static_cast<void>(control(std::string("ftl ") + (s.a == 0 ? "deny " : "silence ") +
                                      std::to_string(s.b) + " after " + std::to_string(s.c)));
            break;
        case Op::ChangerPoll:
            changerPoll(s.a);
            break;
        case Op::BvPoll:
            bvPoll(s.a);
            break;
        case Op::Dispense:
            dispense(s.a, s.b);
            break;
        case Op::TableWrite:
            tableWrite(s.a);
            break;
        case Op::Load:
            load(s.a == 0 ? "a.BIN" : "b.BIN", s.b != 0);
            break;
        case Op::CardVend:
            cardVend(s.a, s.b);
            break;
        }
    }

    // The line cleaned: a changer poll and a table write succeed and do what they say.
    void finish() {
        if (!problem_.empty()) {
            return;
        }
        for (const char* clean : {"fault clear", "ftl deny 0", "ftl silence 0"}) {
            static_cast<void>(control(clean));
        }
        if (changerPoll(2) != ExitSuccess || tableWrite(7) != ExitSuccess) {
            problem_ = problem_.empty() ? "the commands fail on a clean line" : problem_;
        }
    }

    [[nodiscard]] std::optional<std::string> violation() const {
        return problem_.empty() ? std::nullopt : std::optional(problem_);
    }

private:
    [[nodiscard]] std::string file(const std::string& name) const { return (dir_.path() / name).string(); }
    test::CliRun cli(const std::string& args) const {
        return test::RunCli(args + " --port " + (dir_.path() / "tester").string() + " --base-dir " +
                                (dir_.path() / "base").string(),
                            "exec 2>/dev/null");
    }
    std::string control(const std::string& command) {
        sim_->send(command + "\n");
        return sim_->line();
    }
    std::string ledger() { return control("ledger"); }
    void fail(const std::string& what, const test::CliRun& r) {
        if (problem_.empty()) {
            problem_ = what + " (exit " + std::to_string(r.status) + "): " + r.out.substr(0, 300);
        }
    }
    // The exit code and the start-up result agree; the credit is never negative nor more than the
    // money put in so far.
    void checkPoll(const test::CliRun& r, double credit, double in) {
        const double result = JsonNumber(r.out, "Result");
        if ((r.status == ExitSuccess) != (result == 0)) {
            fail("the exit code and the start-up result disagree", r);
        }
        if (credit < -1e-6 || credit > in + 1e-6) {
            fail("a credit of " + std::to_string(credit) + " with " + std::to_string(in) + " put in", r);
        }
    }
    int changerPoll(int polls) {
        const test::CliRun r = cli("changer poll --json --count " + std::to_string(polls));
        const double in = JsonNumber(ledger(), "coins_in_value");
        credited_ += std::max(0.0, JsonNumber(r.out, "VmcCredit"));
        checkPoll(r, credited_, in);
        return r.status;
    }
    void bvPoll(int polls) {
        const test::CliRun r = cli("bv poll --json --count " + std::to_string(polls));
        const double in = JsonNumber(ledger(), "bills_stacked_value");
        stacked_ += std::max(0.0, JsonNumber(r.out, "StackedValue"));
        checkPoll(r, stacked_, in);
    }
    void dispense(int type, int count) {
        const double before = JsonNumber(ledger(), "coins_paid_value");
        const test::CliRun r =
            cli("changer dispense --json " + std::to_string(type) + " " + std::to_string(count));
        const double paid = JsonNumber(ledger(), "coins_paid_value") - before;
        if (r.out.find("nothing was paid") != std::string::npos && paid > 1e-6) {
            fail("paid " + std::to_string(paid) + " where nothing was paid", r);
        }
        if (r.status == ExitSuccess && paid > count * kCoinValues[static_cast<std::size_t>(type)] + 1e-6) {
            fail("paid " + std::to_string(paid) + " for " + std::to_string(count) + " coins", r);
        }
    }
    int tableWrite(int value) {
        const int before = TableWrites(ledger(), kTable27);
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", value & 0xFF);
        std::string data;
        for (int i = 0; i < 30; ++i) {
            data += byte;
        }
        const test::CliRun r = cli("table write 0x32 --json --data " + data);
        const int written = TableWrites(ledger(), kTable27) - before;
        if (r.status == ExitSuccess && written != 1) {
            fail("a table write reported done, written " + std::to_string(written) + " times", r);
        }
        if (r.status != ExitSuccess && written != 0) {
            fail("a table write reported failed reached the changer", r);
        }
        return r.status;
    }
    // The card is presented once the reader is enabled and polled; the vend is what the reader booked.
    void cardVend(int amount, int funds) {
        const double before = JsonNumber(ledger(), "spent");
        char args[64];
        std::snprintf(args, sizeof args, "--trace cashless vend %d.%d --json --wait 2", amount / 10,
                      amount % 10);
        test::CliProcess vend(std::string(args) + " --port " + (dir_.path() / "tester").string() +
                              " --base-dir " + (dir_.path() / "base").string());
        if (vend.waitFor("88 14 01", 10000) && vend.waitFor("88 12", 10000)) {
            char card[32];
            std::snprintf(card, sizeof card, "card %d.%d", funds / 10, funds % 10);
            static_cast<void>(control(card));
        }
        const test::CliRun r{vend.waitExit(30000), vend.output()};
        static_cast<void>(control("card remove"));
        const double spent = JsonNumber(ledger(), "spent") - before;
        if (r.status == ExitSuccess && std::abs(spent - amount / 10.0) > 1e-6) {
            fail("a card vend reported approved, the reader charged " + std::to_string(spent), r);
        }
        if (r.status != ExitSuccess && std::abs(spent) > 1e-6) {
            fail("a card vend reported failed, the reader charged " + std::to_string(spent), r);
        }
    }
    void load(const std::string& name, bool yes) {
        const int before = TablesWritten(ledger());
        const test::CliRun r =
            cli("settings-table load --json " + std::string(yes ? "--yes " : "") + file(name));
        const int written = TablesWritten(ledger()) - before;
        if (!yes && written != 0) {
            fail("tables written without --yes", r);
        }
        if (r.out.find("could not all be read") != std::string::npos && written != 0) {
            fail("tables written after a reading that did not bring them all", r);
        }
        if (r.out.find("nothing written") != std::string::npos && written != 0) {
            fail("tables written where nothing was", r);
        }
        if (r.status != ExitSuccess && written != 0 &&
            r.out.find("mix of old and new") == std::string::npos) {
            fail("a failed load wrote tables without saying so", r);
        }
    }

    tolvan::test::TempDir dir_;
    std::unique_ptr<sim::test::TesterSimProcess> sim_;
    double credited_ = 0; // by the changer polls so far
    double stacked_ = 0;  // by the bill validator polls so far
    std::string problem_;
};

Step DrawStep(std::mt19937_64& r, const std::vector<int>& kinds) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int roll = pick(100);
    if (roll < 12) {
        return {Op::Coin, pick(6), 0, 0};
    }
    if (roll < 18) {
        return {Op::Bill, pick(4), 0, 0};
    }
    if (roll < 36) {
        return {Op::Fault, kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))], 1 + pick(4),
                pick(4) == 0 ? 1 + pick(2) : 0};
    }
    if (roll < 46) {
        return {Op::Ftl, pick(2), pick(3) == 0 ? 1000 : 1 + pick(3), pick(16)};
    }
    if (roll < 58) {
        return {Op::ChangerPoll, 1 + pick(20), 0, 0};
    }
    if (roll < 64) {
        return {Op::BvPoll, 1 + pick(20), 0, 0};
    }
    if (roll < 72) {
        return {Op::Dispense, 1 + pick(4), 1 + pick(3), 0};
    }
    if (roll < 82) {
        return {Op::TableWrite, pick(256), 0, 0};
    }
    if (roll < 92) {
        return {Op::Load, pick(2), pick(4) == 0 ? 0 : 1, 0};
    }
    return {Op::CardVend, 1 + pick(30), 5 + pick(46), 0};
}

std::vector<Step> Smaller(const Step& s) {
    std::vector<Step> out;
    if ((s.op == Op::ChangerPoll || s.op == Op::BvPoll) && s.a > 1) {
        out.push_back({s.op, s.a / 2, s.b, s.c});
    }
    if ((s.op == Op::Fault || s.op == Op::Ftl) && s.b > 1) {
        out.push_back({s.op, s.a, s.op == Op::Ftl && s.b == 1000 ? 3 : s.b / 2, s.c});
    }
    return out;
}

std::optional<soak::Violation> Play(const std::vector<Step>& steps) {
    return soak::RunSteps<CliWorld>(steps, [] { return std::make_unique<CliWorld>(); });
}

TEST(CliSoak, CommandsThatMoveMoneyOrWriteTablesSayWhatTheEmulatorSaw) {
    const soak::Budget budget = soak::Budget::FromEnvironment(3);
    // The fixed slice leaves split and late answers to the random runs.
    const std::vector<int> kinds =
        budget.duration.count() > 0 ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 1, 2, 3};
    soak::Tool<Step> tool{"tolvan-cli", 8,        [kinds](std::mt19937_64& r) { return DrawStep(r, kinds); },
                          Play,         StepText, Smaller};
    soak::ExpectNoneFound(tool, budget);
}

} // namespace
} // namespace tolvan::cli
