#pragma once

// The vending machine on the in-process virtual Tester with a changer, a bill validator and a
// cashless reader, on virtual time, and the money balance its tests check.
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "simulators/display_queue.h"
#include "simulators/vending_machine.h"
#include "tests/service/sim_bus.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tolvan::simulators {

inline const std::vector<int> kDefaultTubes{0, 20, 20, 20, 20, 0};

// Both display lines, trimmed, as "line 1 | line 2".
inline std::string Shown(const std::string& display) {
    const auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    return trim(trim(DisplayLine(display, 0)) + " | " + trim(DisplayLine(display, 1)));
}

// A step of a session at the machine: "vend K" presses product button K, "ticks N" lets N timer
// ticks pass, anything else is a tester-sim control command.
using Steps = std::vector<std::string>;

struct VendingFixture {
    explicit VendingFixture(sim::SimConfig config = sim::SimConfig::Default(), int payoutMode = 0)
        : sim(std::move(config)), machine({payoutMode, false, false}) {
        bus().settings.Price1 = "1.30";
        bus().settings.Price2 = "0.80";
        bus().settings.Price3 = "2.00";
        bus().link.lost.observer = [this](std::span<const std::uint8_t>) { ++lostAnswers; };
        machine.start(bus(), mdb::OpenChangerSession(bus(), 1));
    }
    mdb::Bus& bus() { return sim.bus; }
    std::string run(const std::string& line) { return sim.tester.execute(line); }
    void tick() {
        sim.clock.advance(platform::Milliseconds{machine.view().timerMs});
        machine.tick(bus());
        const std::string now = Shown(machine.view().display);
        if (shown.empty() || shown.back() != now) {
            shown.push_back(now);
        }
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            tick();
        }
    }
    // The step's reply: "ok" for the machine's own steps, else the control command's.
    std::string play(const std::string& step) {
        if (step.rfind("vend ", 0) == 0) {
            machine.selectProduct(bus(), std::stoi(step.substr(5)));
            return "ok";
        }
        if (step.rfind("ticks ", 0) == 0) {
            ticks(std::stoi(step.substr(6)));
            return "ok";
        }
        return run(step);
    }
    // Ticks until the display showed text (a full cycle of messages at most), true when it did.
    bool showsSoon(const std::string& text, int maxTicks = 24 * 12) {
        for (int i = 0; i < maxTicks; ++i) {
            if (Shown(machine.view().display) == text) {
                return true;
            }
            tick();
        }
        return false;
    }
    [[nodiscard]] bool wasShown(const std::string& text) const {
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }

    // Credit, tubes and card funds agree with the devices' ledger; vended is the cash kept for goods.
    void expectAgreesWithLedger(double vendedCash) {
        const auto ledger = sim.ledger();
        const double card = ledger.granted() - ledger.spent() + ledger.revalued();
        const double cash = ledger.coinsInValue() + ledger.billsStackedValue() - ledger.coinsPaidValue() -
                            vendedCash - ledger.revalued();
        EXPECT_NEAR(machine.sessionFunds(), card, 1e-6);
        EXPECT_NEAR(bus().changer.VmcCredit, cash + card, 1e-6);
        ASSERT_EQ(mdb::ChangerTubeStatus(bus(), false), 0);
        const mdb::ChangerState& c = bus().changer;
        for (int i = 0; i < c.UsedCoinCount; ++i) {
            const int type = c.UsedCoinType[static_cast<std::size_t>(i)];
            const auto coins = ledger.coins(type);
            EXPECT_EQ(c.TubeCount[static_cast<std::size_t>(i)],
                      kDefaultTubes[static_cast<std::size_t>(type)] + coins.tube - coins.paid)
                << "coin type " << type;
        }
    }

    // Empty while every unit of money is accounted for, else what is out of balance. The credit,
    // the change paid, the goods sold for cash and what the card was charged are the cash and the
    // card funds that came in, less the funds that went back with the card and the money still
    // in the devices' queues or thrown away by their resets. The cash part of the credit is never
    // negative and the machine's card funds are what the reader holds.
    [[nodiscard]] std::string moneyError() const {
        const sim::Ledger l = sim.ledger();
        const double credit = sim.bus.changer.VmcCredit;
        const double funds = machine.sessionFunds();
        const double booked = credit + l.coinsPaidValue() + machine.cashSales() + l.spent();
        const double came = l.coinsInValue() + l.billsStackedValue() + l.granted() - l.returned() -
                            sim.tester.queuedMoney() - l.voided();
        const double onCard =
            l.granted() + l.revalued() - l.spent() - l.returned() - sim.tester.queuedMoney("cashless");
        std::ostringstream out;
        if (std::abs(booked - came) > 1e-6) {
            out << "booked " << booked << " (credit " << credit << ", paid " << l.coinsPaidValue()
                << ", sold " << machine.cashSales() << ", card charged " << l.spent() << ") but came in "
                << came << "; ";
        }
        if (credit - funds < -1e-6) {
            out << "cash part " << credit - funds << " below 0; ";
        }
        if (std::abs(funds - onCard) > 1e-6) {
            out << "card funds " << funds << " but the reader holds " << onCard << "; ";
        }
        if (lostAnswers > 0) {
            out << lostAnswers << " lost answers; ";
        }
        return out.str();
    }

    // Whether a customer can still buy product 2 with coins once the devices answer again.
    bool stillVends() {
        run("fault clear");
        for (const char* device : {"changer", "bill", "cashless"}) {
            run(std::string("replug ") + device);
        }
        ticks(16 * 20);
        const int before = machine.productsVended();
        run("coin 4");
        ticks(32);
        machine.selectProduct(bus(), 2);
        ticks(32);
        return machine.productsVended() == before + 1;
    }

    test::SimBus sim;
    VendingMachine machine;
    std::vector<std::string> shown; // every display text in order
    int lostAnswers = 0;
};

} // namespace tolvan::simulators
