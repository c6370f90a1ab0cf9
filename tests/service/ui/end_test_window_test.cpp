// The automatic end test window offscreen against the in-process virtual Tester's hopper-fed V30,
// driven by control id on virtual time.
#include "app/ui/kit/ctrl_id.h"
#include "service/ui/c_automatik_test.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace tolvan::service::ui {
namespace {

using app::ui::FindByCtrlId;
using simulators::ui::test::SimulatorWindow;

constexpr int kStart = 1652;
constexpr int kSettings = 1650;
constexpr int kList = 1600;
constexpr int kProgress = 1601;
constexpr int kIncoming = 1700;
constexpr int kCashbox = 1701;
constexpr int kTubes = 1702;
constexpr int kPaid = 1703;
constexpr int kSecurity = 1704;
constexpr int kRejected = 1705;
constexpr int kPassed = 2101;
constexpr int kFailed = 2102;
constexpr int kRunning = 2103;

sim::SimConfig HopperFedV30() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = "KAP-TO V30";
    for (sim::ChangerCoin& coin : config.changer->coins) {
        coin.count = 0;
    }
    config.hopper = sim::HopperSettings{};
    return config;
}

struct EndTestWindow : SimulatorWindow {
    explicit EndTestWindow(const sim::SimConfig& config)
        : SimulatorWindow(config), dialog(
                                       context, [this](QWidget*) { ++settingsOpened; }, nullptr) {
        context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        context.production.goodsOutLoaded = true;
        context.production.customerLoaded = true;
        dialog.setAutomaticTicks(false);
        dialog.show();
    }
    void runToVerdict() {
        Click(dialog, kStart);
        finishRun();
    }
    // A tick every 200 ms of virtual time until the verdict.
    void finishRun() {
        ASSERT_NE(dialog.shown().step, 0);
        for (int tick = 0; tick < 5000 && dialog.shown().step != 0; ++tick) {
            Tick(dialog);
            fake.sleep(platform::Milliseconds{EndTest::kTickMs});
        }
        ASSERT_EQ(dialog.shown().step, 0) << "no verdict";
    }
    [[nodiscard]] QStringList lines() const {
        QStringList out;
        const auto* list = FindByCtrlId<QListWidget>(&dialog, kList);
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }
    [[nodiscard]] bool pictureShown(int id) const { return FindByCtrlId<QLabel>(&dialog, id)->isVisible(); }
    [[nodiscard]] QString field(int id) const { return Edit(dialog, id); }

    int settingsOpened = 0;
    CAutomatikTest dialog;
};

TEST(EndTestWindow, AGoodChangerPassesWithTheNewestLineOnTopAndTheTotals) {
    EndTestWindow w{HopperFedV30()};
    EXPECT_EQ(w.dialog.windowTitle(), QStringLiteral("V20 MDB - Automatischer End -Test"));
    EXPECT_FALSE(w.pictureShown(kPassed) || w.pictureShown(kFailed) || w.pictureShown(kRunning));

    SimulatorWindow::Click(w.dialog, kStart);
    EXPECT_TRUE(w.pictureShown(kRunning));
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&w.dialog, kSettings)->isEnabled()) << "only while idle";
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&w.dialog, kStart)->isEnabled());

    w.finishRun();
    const QStringList lines = w.lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.front().toStdString(), "Endtest erfolgreich bestanden !");
    EXPECT_EQ(lines[1].toStdString(), "Kundeeinstellung -> geladen");
    EXPECT_EQ(lines.back().toStdString(), "Initialisierung V20 -> OK");
    EXPECT_EQ(lines.count(QStringLiteral("Hopper zahlt aus")), 13) << "twelve coins and the empty hopper";
    const auto* progress = FindByCtrlId<QProgressBar>(&w.dialog, kProgress);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 100);
    EXPECT_TRUE(w.pictureShown(kPassed));
    EXPECT_FALSE(w.pictureShown(kRunning) || w.pictureShown(kFailed));

    const sim::Ledger ledger = w.tester.ledger();
    EXPECT_EQ(w.field(kIncoming), QString::number(ledger.hopperValue(), 'f', 2));
    EXPECT_EQ(w.field(kCashbox), QStringLiteral("0.00"));
    EXPECT_EQ(w.field(kTubes), QStringLiteral("0.00"));
    EXPECT_NEAR(w.field(kPaid).toDouble() + w.field(kSecurity).toDouble(), ledger.coinsPaidValue(), 1e-9)
        << "the credit and the security stock are what the changer paid";
    EXPECT_EQ(w.field(kRejected), QStringLiteral("0"));

    SimulatorWindow::Click(w.dialog, kSettings);
    EXPECT_EQ(w.settingsOpened, 1);
}

TEST(EndTestWindow, AShortPayoutShowsTheFailurePictureAndItsLine) {
    sim::SimConfig config = HopperFedV30();
    config.changer->faultShortPayout = true;
    EndTestWindow w{config};
    w.runToVerdict();
    EXPECT_EQ(w.lines().front().toStdString(), "GW Auszahlung fehlerhaft");
    EXPECT_TRUE(w.pictureShown(kFailed));
    EXPECT_FALSE(w.pictureShown(kRunning) || w.pictureShown(kPassed));
    EXPECT_FALSE(FindByCtrlId<QProgressBar>(&w.dialog, kProgress)->isVisible());
    EXPECT_TRUE(FindByCtrlId<QPushButton>(&w.dialog, kStart)->isEnabled());
}

} // namespace
} // namespace tolvan::service::ui
