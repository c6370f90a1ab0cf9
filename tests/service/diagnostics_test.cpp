// The changer diagnostics: the records' decoding rules, and the poll cycle against the virtual
// changers of the three families.
#include "mdb/sessions.h"
#include "service/diagnostics/changer_diagnostics.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

std::string Text(int n) {
    return "T" + std::to_string(n);
}

TEST(DiagnosticRecords, SensorBarsAndSystemVoltage) {
    struct Bar {
        int value;
        bool sensor3;
        int bitmap;
    };
    for (const Bar& c : std::vector<Bar>{{25, false, 397},
                                         {22, false, 395},
                                         {28, false, 395},
                                         {21, false, 398},
                                         {29, false, 398},
                                         {30, false, 396},
                                         {0, false, 396},
                                         {18, true, 397},
                                         {20, true, 395},
                                         {21, true, 398},
                                         {23, true, 396}}) {
        EXPECT_EQ(SensorBar(c.value, c.sensor3), c.bitmap) << c.value << (c.sensor3 ? " sensor 3" : "");
    }
    struct Volt {
        int value;
        DiagnosticFamily family;
        std::string text;
    };
    for (const Volt& c : std::vector<Volt>{{0, DiagnosticFamily::V20V30, "0"},
                                           {4, DiagnosticFamily::V20V30, "80"},
                                           {5, DiagnosticFamily::K5000, "1.0 V"},
                                           {12, DiagnosticFamily::V20V30, "2.4 V"},
                                           {123, DiagnosticFamily::V20V30, "24.6 V"},
                                           {255, DiagnosticFamily::V20V30, "51.0 V"},
                                           {240, DiagnosticFamily::R2, "48.0 V"}}) {
        EXPECT_EQ(SystemVoltageText(c.value, c.family), c.text) << c.value;
    }
}

TEST(DiagnosticRecords, SignalStatesFollowTheStatusBytes) {
    struct Case {
        int a, b, c;
        std::string cp4, cp3, ret, str;
    };
    for (const Case& k : std::vector<Case>{
             {0x00, 0x00, 0x00, "T80", "T80", "T80", "T80"},
             {0x08, 0x00, 0x00, "T76", "T80", "T80", "T80"},
             {0x80, 0x80, 0x00, "T77", "T80", "T80", "T80"},
             {0x80, 0x00, 0x02, "T78", "T80", "T80", "T80"},
             {0xF0, 0x00, 0x01, "T79", "T78", "T79", "T79"},
             {0x40, 0x60, 0x00, "T80", "T77", "T80", "T77"},
         }) {
        DiagnosticView v;
        std::vector<int> record(30, 0);
        record[1] = k.a;
        record[2] = k.b;
        record[8] = k.c;
        ShowStatusRecord(v, record, true, Text);
        EXPECT_EQ(FindReading(v.states, "CP4 cash signal")->text, k.cp4) << k.a << " " << k.b << " " << k.c;
        EXPECT_EQ(FindReading(v.states, "CP3 signal")->text, k.cp3) << k.a << " " << k.b << " " << k.c;
        EXPECT_EQ(FindReading(v.states, "Return signal")->text, k.ret);
        EXPECT_EQ(FindReading(v.states, "String signal")->text, k.str);
    }
    // Size measurement: bottom start warns with bit 2, the upper end's warning bit.
    DiagnosticView v;
    std::vector<int> record(30, 0);
    record[12] = 0x84;
    ShowStatusRecord(v, record, true, Text);
    EXPECT_EQ(FindReading(v.states, "Upper start")->text, "T76");
    EXPECT_EQ(FindReading(v.states, "Upper end")->text, "T77");
    EXPECT_EQ(FindReading(v.states, "Bottom start")->text, "T77");
    EXPECT_EQ(FindReading(v.states, "Bottom end")->text, "OK");
    // A short answer: the bytes that did not come read as 0.
    ShowStatusRecord(v, std::vector<int>{0x03, 0x08}, true, Text);
    EXPECT_EQ(FindReading(v.states, "CP4 cash signal")->text, "T76");
    EXPECT_EQ(FindLamps(v, "Single blocking")->on, std::vector<bool>(20, false));
}

struct Diagnostics : ::testing::Test {
    ChangerDiagnostics& start(const std::string& model, DiagnosticFamily family, bool customer = false,
                              sim::SimConfig config = sim::SimConfig::Default()) {
        config.changer->model = model;
        sim = std::make_unique<test::SimBus>(std::move(config));
        EXPECT_EQ(mdb::OpenChangerSession(sim->bus, 1), 0);
        diag = std::make_unique<ChangerDiagnostics>(family, customer, Text);
        return *diag;
    }
    void control(const std::string& line) { ASSERT_EQ(sim->tester.execute(line).substr(0, 2), "ok") << line; }
    [[nodiscard]] std::vector<bool> lamps(const std::string& row) const {
        const LampRow* r = FindLamps(diag->view(), row);
        return r == nullptr ? std::vector<bool>{} : r->on;
    }
    [[nodiscard]] std::string state(const std::string& name) const {
        const Reading* r = FindReading(diag->view().states, name);
        return r == nullptr ? "(none)" : r->text;
    }
    [[nodiscard]] std::string measured(const std::string& name) const {
        const Reading* r = FindReading(diag->view().measurements, name);
        return r == nullptr ? "(none)" : r->text;
    }
    std::unique_ptr<test::SimBus> sim;
    std::unique_ptr<ChangerDiagnostics> diag;
};

TEST_F(Diagnostics, V20ShowsTheChangersReadingsTubeLevelsAndASensorFault) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->coins[1].count = 0;
    ChangerDiagnostics& d = start("KAP-TO V30", DiagnosticFamily::V20V30, false, config);
    EXPECT_EQ(d.timerMs(), 1) << "the first cycle comes at once";
    d.tick(sim->bus);
    EXPECT_EQ(d.timerMs(), 1000);
    ASSERT_TRUE(d.view().statusShown);
    EXPECT_EQ(lamps("Empty"), (std::vector<bool>{false, true, true, true})) << "tube L holds no coin";
    EXPECT_EQ(FindLamps(d.view(), "Empty")->framed, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(lamps("Sensor 100%"), std::vector<bool>(4, false));
    EXPECT_EQ(state("Limit 1..7"), "OK");
    EXPECT_EQ(measured("Sensor 1"), "200");
    EXPECT_EQ(FindReading(d.view().measurements, "Sensor 1")->bar, 396);
    EXPECT_EQ(measured("Sensor 2"), "199") << "198 and its noise";
    EXPECT_EQ(measured("System voltage"), "48.0 V");
    EXPECT_EQ(measured("Sensitivity of string"), "8");

    control("coin 1 tube");
    control("ftl status 7 128"); // the 100 % sensor of tube L fails
    control("ftl status 2 1");   // checksum of limits 1..7
    d.tick(sim->bus);
    EXPECT_EQ(lamps("Empty"), (std::vector<bool>{true, true, true, true})) << "the coin covers the sensor";
    EXPECT_EQ(lamps("Sensor 100%"), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(state("Limit 1..7"), "T81");
    EXPECT_EQ(measured("Sensor 2"), "198") << "the readings move";
    control("ftl clear");
    d.tick(sim->bus);
    EXPECT_EQ(lamps("Sensor 100%"), std::vector<bool>(4, false));
    EXPECT_TRUE(d.takeMessages().empty());
}

TEST_F(Diagnostics, FramesOnlyOutsideTheCustomerMode) {
    ChangerDiagnostics& d = start("KAP-TO V20", DiagnosticFamily::V20V30, true);
    d.tick(sim->bus);
    EXPECT_EQ(FindLamps(d.view(), "Empty")->framed, std::vector<bool>(4, false));
}

TEST_F(Diagnostics, K5000AndR2ShowTheirOwnLayouts) {
    ChangerDiagnostics& k = start("H-71 K5000", DiagnosticFamily::K5000);
    k.tick(sim->bus);
    EXPECT_EQ(lamps("Empty"), std::vector<bool>(4, false)) << "active low: every tube holds coins";
    EXPECT_EQ(state("Interface module"), "T82");
    EXPECT_EQ(state("Internal BDV bus"), "1");
    EXPECT_EQ(measured("String"), "120");
    EXPECT_EQ(measured("Reference string"), "121");
    control("ftl status 5 14"); // the empty sensor of tube L drops
    k.tick(sim->bus);
    EXPECT_EQ(lamps("Empty"), (std::vector<bool>{true, false, false, false}));

    ChangerDiagnostics& r = start("R2 SIX TUBE", DiagnosticFamily::R2);
    r.tick(sim->bus);
    EXPECT_EQ(r.view().tubes.size(), 6U);
    EXPECT_EQ(state("Fehlerspeicher"), "2");
    EXPECT_EQ(measured("Motor sensor L1"), "100");
    control("ftl status 16 16"); // bit 4: tube B's 100 % sensor
    control("ftl status 2 2");
    r.tick(sim->bus);
    EXPECT_EQ(lamps("Sensor 100%"), (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(state("Checksum 1"), "defect");
    EXPECT_EQ(measured("Motor sensor L1"), "101");
}

TEST_F(Diagnostics, MessagesAfterOneCommunicationFailureAndFiveReadFailures) {
    ChangerDiagnostics& d = start("KAP-TO V30", DiagnosticFamily::V20V30);
    d.tick(sim->bus);
    control("ftl status 12 6"); // a record of the wrong layout
    for (int cycle = 1; cycle <= 6; ++cycle) {
        d.tick(sim->bus);
        const auto messages = d.takeMessages();
        EXPECT_EQ(d.view().readFailures, cycle);
        if (cycle == 5) {
            ASSERT_EQ(messages.size(), 1U);
            EXPECT_EQ(messages[0].text, 75);
            EXPECT_EQ(messages[0].caption, 74);
            EXPECT_FALSE(messages[0].error);
        } else {
            EXPECT_TRUE(messages.empty()) << "cycle " << cycle;
        }
    }
    EXPECT_TRUE(d.view().statusShown) << "the last values stay";

    control("ftl clear");
    control("unplug tester");
    for (int cycle = 1; cycle <= 2; ++cycle) {
        d.tick(sim->bus);
        const auto messages = d.takeMessages();
        EXPECT_EQ(d.view().communicationFailures, cycle);
        EXPECT_EQ(messages.size(), cycle == 1 ? 1U : 0U);
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].text, 73);
            EXPECT_EQ(messages[0].caption, 81);
            EXPECT_TRUE(messages[0].error);
        }
    }
}

} // namespace
} // namespace tolvan::service
