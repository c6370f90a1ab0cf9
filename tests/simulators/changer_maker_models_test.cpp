// The maker's changer families: model recognition, tube level sensors, emptying with the sensors
// and the production buttons.
#include "mdb/sessions.h"
#include "simulators/changer_simulator.h"
#include "tests/service/sim_bus.h"
#include "tests/simulators/numbered_texts.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::simulators {
namespace {

struct MakerFixture {
    explicit MakerFixture(const std::string& model, std::uint16_t country = 0x1978, int programMode = 0)
        : sim(WithCountry(test::WithModel(model), country)),
          simulator({programMode, 0, 0, tolvan::test::NumberedTexts()}, &records) {
        simulator.start(sim.bus, mdb::OpenChangerSession(sim.bus, 1));
    }
    static sim::SimConfig WithCountry(sim::SimConfig config, std::uint16_t country) {
        config.changer->country = country;
        return config;
    }
    [[nodiscard]] std::vector<int> shownModelPictures() const {
        std::vector<int> shown;
        for (const int p : kModelPictures) {
            if (simulator.view().pictures.at(p)) {
                shown.push_back(p);
            }
        }
        return shown;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            sim.clock.advance(platform::Milliseconds{200});
            simulator.tick(sim.bus);
        }
    }

    test::SimBus sim;
    service::ProductionRecords records;
    ChangerSimulator simulator;
};

TEST(ChangerMakerModels, RecognitionByModelTextAndCountry) {
    struct Case {
        std::string model;
        std::uint16_t country;
        int code;
        bool sensors;
        std::vector<int> pictures;
    };
    const std::vector<Case> cases{
        {"KAP-TO V30", 0x1840, 5, true, {1161, 1163, 2182}},
        {"KAP-TO V30", 0x1124, 5, true, {1162, 1163, 2182}},
        {"KAP-TO V30", 0x1978, 5, true, {1159, 1160, 2182}},
        {"H-71 K5000", 0x1978, 4, false, {1749, 2182}},
        {"H-71 R2", 0x1978, 3, false, {1201, 2182}} /* the first matching row wins */,
        {"H-38", 0x1978, 1, false, {2104}},
        {"R2 ZX", 0x1978, 6, true, {1160, 2321, 2322}},
        {"SIM CHANGER", 0x1978, 0, false, {2182}},
    };
    for (const Case& c : cases) {
        MakerFixture f{c.model, c.country};
        EXPECT_EQ(f.simulator.view().changerModelCode, c.code) << c.model;
        EXPECT_EQ(f.simulator.view().sensorEquipped, c.sensors) << c.model;
        EXPECT_EQ(f.shownModelPictures(), c.pictures) << c.model;
        EXPECT_EQ(f.simulator.view().sensors.visible, c.sensors) << c.model;
    }
}

TEST(ChangerMakerModels, TubeLevelSensorsFollowTheTubes) {
    MakerFixture v30{"KAP-TO V30"};
    const SensorView& four = v30.simulator.view().sensors;
    EXPECT_FALSE(four.sixColumns);
    EXPECT_EQ(four.diagnostics, "OK");
    // Tubes of 20 coins out of 80: the "empty" sensors are covered, nothing above.
    EXPECT_EQ(four.lit[3], (std::array<bool, 6>{false, true, true, true, true, false}));
    EXPECT_EQ(four.lit[2], (std::array<bool, 6>{}));
    ASSERT_EQ(v30.sim.tester.execute("fill 1 30"), "ok"); // 50 of 80 in tube L
    v30.simulator.refreshSensors(v30.sim.bus);
    EXPECT_TRUE(v30.simulator.view().sensors.lit[2][1]);
    EXPECT_FALSE(v30.simulator.view().sensors.lit[1][1]);

    MakerFixture r2{"R2 ZX"};
    EXPECT_TRUE(r2.simulator.view().sensors.sixColumns);
    EXPECT_TRUE(r2.simulator.view().sensors.lit[3][0]) << "tube A covers its empty sensor";
}

TEST(ChangerMakerModels, SensorsAreReadEverySixteenTicks) {
    MakerFixture f{"KAP-TO V30"};
    ASSERT_EQ(f.sim.tester.execute("fill 1 60"), "ok");
    f.ticks(16);
    EXPECT_EQ(f.simulator.view().timerMs, 1);
    EXPECT_EQ(f.simulator.pendingAction(), kReadSensors);
    f.ticks(1);
    EXPECT_TRUE(f.simulator.view().sensors.lit[0][1]) << "80 of 80: full";
    EXPECT_EQ(f.simulator.view().timerMs, 200);
}

TEST(ChangerMakerModels, CoinsReportedDuringTheSensorReadAreLoggedAndPictured) {
    MakerFixture f{"KAP-TO V30"};
    ASSERT_EQ(f.sim.tester.execute("coin 3"), "ok");
    ASSERT_EQ(f.sim.tester.execute("coin 0"), "ok");
    f.simulator.refreshSensors(f.sim.bus);
    const auto& a = f.simulator.view().answerLog;
    EXPECT_NE(std::find(a.begin(), a.end(), "T314 3 T315"), a.end());
    EXPECT_NE(std::find(a.begin(), a.end(), "T314 0 T313"), a.end()) << "the second coin of that answer";
    EXPECT_TRUE(f.simulator.view().pictures.at(kPictureCoinAccepted));
    EXPECT_TRUE(f.simulator.view().sensors.visible) << "read again after the coins";
}

TEST(ChangerMakerModels, EmptyingWithTheSensorsSetsAndRestoresTheChangerSetting) {
    MakerFixture f{"KAP-TO V30"};
    f.simulator.emptyTubes(2);
    ASSERT_EQ(f.simulator.pendingAction(), kEmptyTubesWithSensors);
    f.ticks(1);
    EXPECT_EQ(f.simulator.extraEmptyCoins(), 6) << "min(max(min(3, 4), 2, 5), 8) + 1";
    const auto& c = f.simulator.view().commandLog;
    const auto& a = f.simulator.view().answerLog;
    EXPECT_EQ(c[0], "T329");
    EXPECT_EQ(a[0], "OK");
    EXPECT_EQ(a[1], "T333") << "tubes empty";
    EXPECT_EQ(f.sim.ledger().tablesWritten(0x3A), 2) << "table 35 written twice: set, then restored";
    EXPECT_EQ(f.sim.tester.execute("coin 1"), "ok");
    f.ticks(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(f.sim.bus.changer.TubeCount[static_cast<std::size_t>(i)], 1);
    }
    EXPECT_EQ(f.simulator.view().credit, "0.10") << "emptying cleared the credit before the coin";
}

TEST(ChangerMakerModels, PlainEmptyingAndWhatTheDialogOffers) {
    MakerFixture plain{"SIM CHANGER"};
    plain.simulator.emptyTubes(2);
    EXPECT_EQ(plain.simulator.pendingAction(), kNoAction) << "no sensors, no sensor emptying";
    plain.simulator.emptyTubes(1);
    plain.ticks(1);
    EXPECT_EQ(plain.simulator.view().answerLog[0], "T333");
    const auto ledger = plain.sim.ledger();
    int paidTwenty = 0;
    for (int type = 0; type < 16; ++type) {
        paidTwenty += ledger.coins(type).paid == 20 ? 1 : 0;
    }
    EXPECT_GE(paidTwenty, 1) << "a tube of 20 coins emptied";
}

TEST(ChangerMakerModels, ProductionButtonsWithoutAndWithLoadedRecords) {
    MakerFixture f{"KAP-TO V30", 0x1978, 2};
    EXPECT_TRUE(f.simulator.view().productionVisible);
    f.simulator.writeProduction(f.sim.bus, ProductionRecord::GoodsOut, false);
    auto messages = f.simulator.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Noch keine Warenausgang Daten geladen !");

    f.records.goodsOutLoaded = true;
    f.records.goodsOut.fill(7);
    EXPECT_EQ(ProductionQuestion(&f.records, ProductionRecord::GoodsOut, 0, 0), "");
    f.simulator.writeProduction(f.sim.bus, ProductionRecord::GoodsOut, false);
    messages = f.simulator.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Warenausgang Daten geschrieben !");
    EXPECT_EQ(f.simulator.view().goodsOutWrites, 1);
    EXPECT_EQ(f.sim.ledger().tablesWritten(0x3A), 1);

    // A second goods-out write before the customer record asks first; Cancel writes nothing.
    EXPECT_FALSE(ProductionQuestion(&f.records, ProductionRecord::GoodsOut, 1, 0).empty());
    f.simulator.writeProduction(f.sim.bus, ProductionRecord::GoodsOut, false);
    EXPECT_EQ(f.simulator.takeMessages().at(0).text, "Daten wurden nicht geschrieben");
    EXPECT_EQ(f.simulator.view().goodsOutWrites, 1);
}

TEST(ChangerMakerModels, ProductionWritesARecordOnlyIntoAChangerOfItsFamily) {
    struct Case {
        const char* model;
        ProductionRecord record;
        const char* message;
    };
    for (const Case c :
         {Case{"KAP-TO V30", ProductionRecord::GoodsOut, "Keine V20 Warenausgangseinstellungen"},
          Case{"KAP-TO V30", ProductionRecord::Customer, "Keine V20 Kundeneinstellungen"},
          Case{"H-71 K5000", ProductionRecord::GoodsOut, "Keine K5000 Warenausgangseinstellungen"}}) {
        SCOPED_TRACE(c.message);
        MakerFixture f{c.model, 0x1978, 2};
        const bool k5000 = std::string(c.model).ends_with("K5000");
        using service::ProductionFamily;
        const ProductionFamily other = k5000 ? ProductionFamily::V20V30 : ProductionFamily::K5000;
        f.records.goodsOutLoaded = f.records.customerLoaded = true;
        f.records.goodsOutFamily = f.records.customerFamily = other;
        f.simulator.writeProduction(f.sim.bus, c.record, true);
        const auto messages = f.simulator.takeMessages();
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(f.sim.ledger().tablesWritten(0x3A) + f.sim.ledger().tablesWritten(0x3E) +
                      f.sim.ledger().tablesWritten(0x3F),
                  0);
    }
}

TEST(ChangerMakerModels, ProductionWritesTheLoadedRecordByteForByte) {
    MakerFixture f{"KAP-TO V30", 0x1978, 2};
    f.records.goodsOutLoaded = true;
    for (std::size_t i = 0; i < f.records.goodsOut.size(); ++i) {
        f.records.goodsOut[i] = static_cast<int>(i + 1); // float levels and wake-up differ from the changer's
    }
    f.simulator.writeProduction(f.sim.bus, ProductionRecord::GoodsOut, false);
    const auto writes = f.sim.ledger().tableWrites(0x3A);
    ASSERT_EQ(writes.size(), 1U);
    ASSERT_GE(writes[0].size(), f.records.goodsOut.size());
    for (std::size_t i = 0; i < f.records.goodsOut.size(); ++i) {
        EXPECT_EQ(writes[0][i], f.records.goodsOut[i]) << "byte " << i;
    }
}

} // namespace
} // namespace tolvan::simulators
