// The payment library test panel against the stand-in library: every call result and every
// report line, a library without one entry point and one that is not there.
#include "platform/fake_clock.h"
#include "simulators/payvoro/payvoro_panel.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::simulators {
namespace {

// The call list top to bottom, without the blanks beside message lines.
std::vector<std::string> Calls(const PayvoroView& v) {
    std::vector<std::string> out;
    for (const auto& line : v.calls) {
        if (line != " ") {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> Messages(const PayvoroView& v) {
    std::vector<std::string> out;
    for (auto it = v.messages.rbegin(); it != v.messages.rend(); ++it) { // oldest first
        if (*it != " ") {
            out.push_back(*it);
        }
    }
    return out;
}

// The library outlives every panel and reports to whichever panel is open: a run an earlier case
// left going must end (its reporting thread joined) before the next panel exists.
bool EndEarlierRun() {
    std::string error;
    const PayvoroEntryPoints* e = LoadPayvoro(PAYVORO_STANDIN, error);
    if (e == nullptr) {
        return false;
    }
    static_cast<void>(e->stop());
    return true;
}

struct PanelFixture {
    PanelFixture() {
        script(0, 0);
        script(1, 3);
        script(2, 0);
        script(3, 0);
        moneyTypes(5);
        script(6, 0);
    }
    // A payout returns paid from now on.
    void payoutReturns(int paid) { script(5, paid); }
    // The library knows n money types from now on.
    void moneyTypes(int n) { script(4, n); }
    // Entry point k returns value from now on.
    void script(int k, int value) {
        std::string error;
        const PayvoroEntryPoints* e = LoadPayvoro(PAYVORO_STANDIN, error);
        ASSERT_NE(e, nullptr) << error;
        ASSERT_EQ(e->set(9, k, value, 0), 0);
    }
    // Open, start with the given script (through Param 3) and stop again, so that every report is in.
    void run(int scriptNumber) {
        panel.open();
        panel.setAutoStart(false);
        panel.setParam(3, std::to_string(scriptNumber));
        panel.start();
        panel.stop();
        panel.tick();
    }
    bool quiet = EndEarlierRun();
    platform::FakeClock clock;
    PayvoroPanel panel{PAYVORO_STANDIN, clock};
};

TEST(PayvoroPanel, EveryResultOfOpenStartStopAndClose) {
    struct Case {
        int entry; // 0 open, 1 start, 2 stop, 3 close
        int result;
        std::vector<std::string> lines; // top to bottom
    };
    const std::vector<Case> cases{
        {0, 0, {"OpenPV = 0 - OK"}},
        {0, 1000, {"OpenPV = 1000 - ", "No ZEKHidAPI DLL found"}},
        {0, 1001, {"OpenPV = 1001 - ", "No communication with adapter"}},
        {0, 7, {"OpenPV = 7 Error"}},
        {1, 0, {"= 0 -> No device found"}},
        {1, 3, {"= 3 -> changer + bill v. initialized"}},
        {1, 1, {"= 1 -> changer initialized"}},
        {1, 2, {"= 2 -> bill validator initialized"}},
        {1, 2000, {"= 2000 -> No Open before start"}},
        {1, 2001, {"= 2001 -> No Com to adapter"}},
        {1, 2002, {"= 2002 -> No Com to adapter"}},
        {1, 3000, {"= 3000 Error"}},
        {2, 0, {"StopPV = 0 - OK"}},
        {2, 4, {"StopPV = 4 Error"}},
        {3, 0, {"ClosePV = 0 - OK"}},
        {3, 1, {"ClosePV = 1 - Invalid handle"}},
        {3, 6, {"ClosePV = 6 Error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        PanelFixture f;
        f.script(c.entry, c.result);
        f.panel.open();
        if (c.entry >= 1) {
            f.panel.start();
        }
        if (c.entry == 2) {
            f.panel.stop();
        }
        if (c.entry == 3) {
            f.panel.close();
        }
        const auto calls = Calls(f.panel.view());
        const std::size_t from = c.entry == 1 ? 1 : 0; // below the call text "StartPV(...)"
        ASSERT_GE(calls.size(), from + c.lines.size());
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(from),
                                           calls.begin() + static_cast<long>(from + c.lines.size())),
                  c.lines);
        const PayvoroView& v = f.panel.view();
        if (c.entry == 0) {
            EXPECT_EQ(v.openEnabled, c.result != 0);
            EXPECT_EQ(v.startEnabled, c.result == 0);
        }
        if (c.entry == 1) {
            const bool started = c.result > 0 && c.result < 1000;
            EXPECT_EQ(v.stopEnabled, started);
            EXPECT_EQ(v.setEnabled, started);
            EXPECT_EQ(v.closeEnabled, !started);
            EXPECT_EQ(calls[0].rfind("StartPV(", 0), 0U);
            EXPECT_NE(calls[0].find(",1025,0,0,0)"), std::string::npos);
        }
        if (c.entry == 3 && c.result == 0) {
            EXPECT_TRUE(v.openEnabled);
            EXPECT_FALSE(v.startEnabled || v.stopEnabled || v.closeEnabled);
        }
    }
}

TEST(PayvoroPanel, EveryReportLine) {
    PanelFixture f;
    f.panel.setAutoSetUp(false); // no money types: the ready reports read nothing
    f.run(1);
    const std::vector<std::string> expected{"M(1,0)-changer found",
                                            "M(1,1)-changer ready",
                                            "M(1,2)-changer out of order",
                                            "M(1,3)-changer not found",
                                            "M(1,4)-tube empty warning",
                                            "M(2,0)-Bill validator found",
                                            "M(2,1)-Bill validator ready",
                                            "M(2,2)-Bill validator out of order",
                                            "M(2,3)-Bill validator not found",
                                            "M(17,50)-Coin in 0.50",
                                            "M(18,500)-Bill in 5.00",
                                            "M(33,20)-Changer payout 0.20",
                                            "M(49,0)-Escrow lever activation",
                                            "M(7,9)",
                                            "M(65,0)-Changer communication error",
                                            "M(65,1)-Changer was reset",
                                            "M(65,5)-Changer tube jam",
                                            "M(65,8)-Changer ROM checksum error",
                                            "M(65,10)-Changer tube sensor defect",
                                            "M(65,12)-Changer Acceptor unplugged",
                                            "M(65,13)-Changer coin jam",
                                            "M(65,14)-Changer Coin routing error",
                                            "M(65,99)-Error from changer",
                                            "M(66,0)-Bill v. communication error",
                                            "M(66,2)-Bill validator was reset",
                                            "M(66,9)-BV cashbox out of position",
                                            "M(66,11)-Bill v. unit disabled",
                                            "M(66,99)-Error from Bill validator"};
    EXPECT_EQ(Messages(f.panel.view()), expected) << "(1,9) and (49,1) are passed over";
    // 0.50 + 5.00 - 0.20, then the escrow lever paid it all back: 5.30 asked, 5.30 paid.
    EXPECT_EQ(Calls(f.panel.view()).front(), "SetPV(1,0,530,0) = Paid 5.30");
    EXPECT_EQ(f.panel.creditCents(), 0);
    EXPECT_EQ(f.panel.view().credit, "0.00");
    EXPECT_EQ(f.panel.view().calls.size(), f.panel.view().messages.size()) << "the lists move in step";
}

TEST(PayvoroPanel, AutomaticRunReadsTheMoneyTypesAndPricesPayTheChange) {
    PanelFixture f;
    f.panel.automaticRun();
    const PayvoroView& v = f.panel.view();
    EXPECT_EQ(f.panel.moneyTypeCount(), 5);
    ASSERT_TRUE(v.tableVisible);
    EXPECT_EQ(v.rowsShown, 5U);
    EXPECT_EQ(v.rows[0].value, "0.05");
    EXPECT_EQ(v.rows[3].value, "Token");
    EXPECT_EQ(v.rows[4].kind, "bill");
    EXPECT_EQ(v.rows[0].store, "tube");
    EXPECT_EQ(v.rows[2].store, "cashbox");
    EXPECT_FALSE(v.rows[3].enabled);
    EXPECT_EQ(Calls(v).front(), "SetPV(0,0,0,0) = 0");
    f.panel.enabledClicked(3, true);
    EXPECT_EQ(Calls(v).front(), "SetPV(0,4,3,0) = 1");

    f.panel.setAutoPayout(false);
    f.panel.stop(); // the default script is in: 0.50 + 5.00
    f.panel.tick();
    EXPECT_EQ(v.credit, "5.50");
    f.panel.price("123.4"); // more than the credit: nothing
    EXPECT_EQ(f.panel.creditCents(), 550);
    f.panel.price("1.5");
    EXPECT_EQ(Calls(v).front(), "SetPV(1,0,400,0) = Paid 4.00");
    EXPECT_EQ(f.panel.creditCents(), 0);
}

// A payout the library reports as negative paid nothing: the credit stays as it was.
TEST(PayvoroPanel, ANegativePayoutLeavesTheCredit) {
    PanelFixture f;
    f.panel.automaticRun();
    f.panel.setAutoPayout(false);
    f.panel.stop(); // 0.50 + 5.00
    f.panel.tick();
    f.payoutReturns(-1);
    f.panel.price("1.50");
    EXPECT_EQ(Calls(f.panel.view()).front(), "SetPV(1,0,400,0) = Paid -0.01");
    EXPECT_EQ(f.panel.creditCents(), 400);
    f.panel.tick();
    EXPECT_EQ(f.panel.view().credit, "4.00");
}

TEST(PayvoroPanel, MoneyTypesPastTheTableAreAskedButOnlyRows0To16Filled) {
    struct Case {
        int known;          // money types the library knows
        int count;          // moneyTypeCount
        std::size_t rows;   // table rows shown
        std::size_t values; // SetPV(2,0,n,0) calls: up to the first 0, at most 32
    };
    const std::vector<Case> cases{{16, 16, 16, 17}, {17, 17, 17, 18}, {18, 18, 17, 19},
                                  {31, 31, 17, 32}, {32, 31, 17, 32}, {40, 31, 17, 32}};
    const auto counted = [](const PayvoroView& v, const std::string& prefix) {
        const auto calls = Calls(v);
        return static_cast<std::size_t>(std::count_if(
            calls.begin(), calls.end(), [&prefix](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.known);
        PanelFixture f;
        f.moneyTypes(c.known);
        f.panel.automaticRun();
        const PayvoroView& v = f.panel.view();
        EXPECT_EQ(f.panel.moneyTypeCount(), c.count);
        EXPECT_EQ(v.rowsShown, c.rows);
        EXPECT_EQ(counted(v, "SetPV(2,0,"), c.values);
        for (const char* form : {"SetPV(2,1,", "SetPV(2,2,", "SetPV(2,3,"}) {
            EXPECT_EQ(counted(v, form), static_cast<std::size_t>(c.count)) << form << " for every type";
        }
        const MoneyTypeRow& last = v.rows[c.rows - 1];
        EXPECT_EQ(last.value, PayvoroPanel::AmountText(100 * (static_cast<int>(c.rows) - 5)));
        EXPECT_EQ(last.kind, "coin");
        EXPECT_EQ(last.store, "tube");
        EXPECT_TRUE(last.enabled);
        if (c.rows < kMoneyTypeRows) {
            EXPECT_TRUE(v.rows[c.rows].value.empty()) << "no type, no row";
        }

        // Both ready reports read every type's state again; the rows past 16 have no check box.
        f.panel.stop();
        f.panel.tick();
        EXPECT_EQ(counted(v, "SetPV(2,3,"), 3 * static_cast<std::size_t>(c.count));
        const std::size_t before = Calls(v).size();
        f.panel.enabledClicked(kMoneyTypeRows, true);
        EXPECT_EQ(Calls(v).size(), before);
        f.panel.enabledClicked(16, false);
        if (c.rows == kMoneyTypeRows) {
            EXPECT_EQ(Calls(v).front(), "SetPV(0,5,16,0) = 1");
        }
    }
}

TEST(PayvoroPanel, ALibraryWithoutAnEntryPointOrNoLibraryIsNotLoaded) {
    platform::FakeClock clock;
    for (const std::string& file :
         {std::string(PAYVORO_WITHOUT_STOP_FILE), std::string("/nonexistent/libPayvoro.so")}) {
        SCOPED_TRACE(file);
        PayvoroPanel panel(file, clock);
        panel.open();
        const auto calls = Calls(panel.view());
        ASSERT_EQ(calls.size(), 3U);
        EXPECT_EQ(calls[0], "OpenPV = No Payvoro");
        EXPECT_EQ(calls[1], "         DLL found");
        EXPECT_EQ(calls[2], file.find("nonexistent") != std::string::npos
                                ? "Error code = no such file"
                                : "Error code = no entry point stoppayvoro");
        panel.start();
        panel.set();
        EXPECT_EQ(Calls(panel.view()).size(), 3U) << "nothing else works";
    }
}

TEST(PayvoroPanel, AmountTextAndParameterFields) {
    EXPECT_EQ(PayvoroPanel::AmountText(5), "0.05");
    EXPECT_EQ(PayvoroPanel::AmountText(50), "0.50");
    EXPECT_EQ(PayvoroPanel::AmountText(1230), "12.30");
    EXPECT_EQ(PayvoroPanel::AmountText(-5), "-0.05");
    platform::FakeClock clock;
    PayvoroPanel panel(PAYVORO_STANDIN, clock);
    EXPECT_EQ(panel.view().paramEnabled, (std::array<bool, 5>{false, false, false, false, false}));
    panel.setAutoStart(false);
    EXPECT_EQ(panel.view().paramEnabled, (std::array<bool, 5>{false, false, true, true, true}));
    panel.setAutoSetUp(false);
    EXPECT_EQ(panel.view().paramEnabled, (std::array<bool, 5>{true, true, true, true, true}));
}

} // namespace
} // namespace tolvan::simulators
