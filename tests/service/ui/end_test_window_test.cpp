// The automatic end test window offscreen against the in-process virtual Tester's hopper-fed V30,
// driven by control id on virtual time.
#include "kit/ui/ctrl_id.h"
#include "service/ui/end_test/c_automatik_test.h"
#include "tests/simulators/ui/simulator_window.h"

#include <functional>
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

namespace tolvan::service::ui {
namespace {

using app::ui::FindByCtrlId;
using simulators::ui::test::SimulatorWindow;

constexpr int kStart = 1652;
constexpr int kSettings = 1650;
constexpr int kStop = 1651;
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
                                       context, production, [this](QWidget*) { ++settingsOpened; }, nullptr) {
        context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        production.goodsOutLoaded = true;
        production.customerLoaded = true;
        dialog.setAutomaticTicks(false);
        dialog.show();
    }
    // Ticks until the run got that far.
    void runUntil(const std::function<bool(const EndTestView&)>& far) {
        for (int tick = 0; tick < 5000 && dialog.shown().step != 0 && !far(dialog.shown()); ++tick) {
            Tick(dialog);
            fake.sleep(platform::Milliseconds{EndTest::kTickMs});
        }
        ASSERT_TRUE(far(dialog.shown()));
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

    ProductionRecords production; // the run's, which the test reads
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

TEST(EndTestWindow, StopEndsARunAndSaysWhatTheChangerWasLeftWith) {
    EndTestWindow w{HopperFedV30()};
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&w.dialog, kStop)->isEnabled()) << "nothing to stop";
    SimulatorWindow::Click(w.dialog, kStart);
    w.runUntil([](const EndTestView& v) { return v.coinsTested == 1; });
    ASSERT_TRUE(FindByCtrlId<QPushButton>(&w.dialog, kStop)->isEnabled());
    SimulatorWindow::Click(w.dialog, kStop);

    EXPECT_EQ(w.dialog.shown().step, 0);
    EXPECT_EQ(w.lines().front().toStdString(),
              "Endtest abgebrochen: GW hat die Warenausgangseinstellung, keine "
              "Kundeneinstellung, Testmünzen in den Tuben: 0.10");
    EXPECT_FALSE(w.pictureShown(kPassed) || w.pictureShown(kFailed) || w.pictureShown(kRunning))
        << "no verdict";
    EXPECT_TRUE(FindByCtrlId<QPushButton>(&w.dialog, kStart)->isEnabled());
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&w.dialog, kStop)->isEnabled());
    const int lines = static_cast<int>(w.lines().size());
    SimulatorWindow::Tick(w.dialog);
    EXPECT_EQ(w.lines().size(), lines) << "the run does not go on";
    EXPECT_TRUE(w.dialog.isVisible());
}

TEST(EndTestWindow, ClosingDuringARunStopsItAndTellsTheChangersStateFirst) {
    EndTestWindow w{HopperFedV30()};
    SimulatorWindow::Click(w.dialog, kStart);
    w.runUntil([](const EndTestView& v) {
        return !v.lines.empty() && v.lines.front() == "Warenausgang -> geladen";
    });
    QTest::keyClick(&w.dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dialog.isVisible(); }));
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(
        w.messages[0].toStdString(),
        "Endtest abgebrochen: GW hat die Warenausgangseinstellung, keine Kundeneinstellung, Tuben leer");
    EXPECT_EQ(w.tester.ledger().tablesWritten(0x3A), 1) << "the goods-out record only";

    EndTestWindow idle{HopperFedV30()};
    QTest::keyClick(&idle.dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !idle.dialog.isVisible(); }));
    EXPECT_TRUE(idle.messages.empty()) << "no run, nothing to tell";
}

} // namespace
} // namespace tolvan::service::ui
