// The monitor dialog's bus side against the in-process virtual Tester on a fake clock.
#include "link/scripted_link.h"
#include "monitor/monitor_presenter.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace tolvan::monitor {
namespace {

struct TesterBench {
    platform::FakeClock clock;
    sim::VirtualTester tester{clock, sim::SimConfig::Default()};
    link::LinkContext context;

    TesterBench() {
        context.clock = &clock;
        context.debugFlags = 0x8000;
        context.backendFactory = [this](const std::string& name, int) -> std::unique_ptr<platform::ByteLink> {
            if (name != "COM1") {
                return nullptr;
            }
            return std::make_unique<sim::InProcessLink>(tester);
        };
    }
};

TEST(MonitorPresenter, ContinuousRecordingHandsOverRowsAndCodedLinesAsTheyArrive) {
    TesterBench bench;
    MonitorPresenter presenter({MonitorVariant::Mdb, 0, 0, "COM1", {}});
    presenter.open(bench.context);
    presenter.start(bench.context, 0);
    MonitorUpdate first = presenter.takeUpdate();
    EXPECT_TRUE(first.running);
    EXPECT_TRUE(first.replaceData);
    EXPECT_TRUE(first.statisticsChanged);
    EXPECT_EQ(first.received, "") << "Start empties the statistics";
    EXPECT_EQ(first.dateLine.rfind("Date : ", 0), 0U);

    MonitorRows rows;
    std::size_t coded = first.coded.size();
    rows.appendRows(first.rows);
    for (int i = 0; i < 40; ++i) {
        presenter.tick(bench.context, 0);
        MonitorUpdate u = presenter.takeUpdate();
        EXPECT_FALSE(u.replaceData);
        rows.appendRows(u.rows);
        coded += u.coded.size();
    }
    presenter.stop(bench.context);
    MonitorUpdate last = presenter.takeUpdate();
    EXPECT_FALSE(last.running);
    EXPECT_TRUE(last.stopped);
    EXPECT_TRUE(last.dataReady);
    EXPECT_EQ(last.received, std::to_string(coded));
    EXPECT_EQ(last.errors, "0");
    EXPECT_EQ(last.light, MonitorLight::Idle);
    ASSERT_GE(rows.size(), 4U);
    EXPECT_EQ(rows.masterText(0), "") << "the first address byte gives an empty first row";
    EXPECT_EQ(rows.masterText(1), "08* 08 ");
    EXPECT_EQ(rows.slaveText(2), "00* ");
}

TEST(MonitorPresenter, AutomaticRestartStartsOnTheFirstTickAndIntermediateRowsComeAtStop) {
    TesterBench bench;
    MonitorPresenter presenter({MonitorVariant::Mdb, 1, kOptionAutoRestart, "COM1", {}});
    presenter.open(bench.context);
    EXPECT_FALSE(presenter.running());
    presenter.tick(bench.context, 0);
    EXPECT_TRUE(presenter.running()) << "no click needed";
    MonitorUpdate during = presenter.takeUpdate();
    EXPECT_EQ(during.rows.size(), 0U) << "intermediate storage decodes at Stop";
    // The capture thread reads meanwhile; the receiving light shows the first record.
    while (presenter.takeUpdate().light != MonitorLight::Receiving) {
        presenter.tick(bench.context, 0);
        std::this_thread::yield();
    }
    presenter.stop(bench.context);
    const MonitorUpdate stopped = presenter.takeUpdate();
    EXPECT_TRUE(stopped.stopped);
    EXPECT_GT(stopped.rows.size(), 0U);
    EXPECT_EQ(stopped.shown, stopped.received);
}

TEST(MonitorPresenter, SuspendOrLowBatteryEndsALongTermRecordingWithAutomaticRestart) {
    TesterBench bench;
    tolvan::test::TempDir dir;
    MonitorPresenter presenter({MonitorVariant::Mdb, 2, kOptionAutoRestart, "COM1", {dir.path()}});
    presenter.start(bench.context, 0);
    presenter.powerEvent(5); // another notice
    presenter.tick(bench.context, 0);
    EXPECT_TRUE(presenter.running());
    presenter.powerEvent(0);
    presenter.tick(bench.context, 0);
    EXPECT_FALSE(presenter.running());
    EXPECT_TRUE(presenter.takeUpdate().stopped);
}

TEST(MonitorPresenter, AFileThatCannotBeWrittenIsReportedOnceWhileRecording) {
    TesterBench bench;
    // Not even root may create files here.
    MonitorPresenter presenter({MonitorVariant::Mdb, 2, 0, "COM1", {"/proc/tolvan-nowhere"}});
    presenter.start(bench.context, 0);
    std::vector<std::string> errors;
    // The capture thread meets the file on its own time: wait for it, however loaded the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (errors.empty() && std::chrono::steady_clock::now() < deadline) {
        presenter.tick(bench.context, 0);
        std::this_thread::yield();
        if (MonitorUpdate u = presenter.takeUpdate(); !u.fileError.empty()) {
            errors.push_back(u.fileError);
        }
    }
    presenter.stop(bench.context);
    if (MonitorUpdate u = presenter.takeUpdate(); !u.fileError.empty()) {
        errors.push_back(u.fileError);
    }
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("cannot write /proc/tolvan-nowhere"), std::string::npos) << errors[0];
}

TEST(MonitorPresenter, ALongTermRecordingStartsAgainAfterASilence) {
    // A Tester that streams a few records and then goes quiet; each Start opens the port anew.
    platform::FakeClock clock;
    link::LinkContext context;
    context.clock = &clock;
    context.debugFlags = 0x8000;
    int opened = 0;
    context.backendFactory = [&](const std::string&, int) -> std::unique_ptr<platform::ByteLink> {
        auto wire = std::make_unique<link::ScriptedLink>(clock);
        wire->expect({0x01, 0x92}, {link::ScriptedLink::Data({0x10, 0x05, 0x0B, 0x00, 0x05, 0x0B})});
        wire->expect({0x01, 0x91}, {link::ScriptedLink::Data({'.'})});
        ++opened;
        return wire;
    };
    tolvan::test::TempDir dir;
    MonitorPresenter presenter({MonitorVariant::Mdb, 2, 0, "COM1", {dir.path()}});
    // The capture thread reads on its own: the first tick may already find the silence.
    const auto untilStopped = [&](MonitorUpdate u) {
        while (!u.stopped) {
            presenter.tick(context, 0);
            std::this_thread::yield();
            u = presenter.takeUpdate();
        }
        return u;
    };
    presenter.start(context, 0);
    MonitorUpdate first = presenter.takeUpdate();
    ASSERT_TRUE(first.started);
    const MonitorUpdate stopped = untilStopped(std::move(first));
    EXPECT_EQ(stopped.message, 0) << "a silence is no fault";
    EXPECT_EQ(stopped.shown, "2");
    presenter.tick(context, 0);
    MonitorUpdate again = presenter.takeUpdate();
    EXPECT_TRUE(again.started) << "one tick later it records again";
    EXPECT_TRUE(again.replaceData);
    EXPECT_EQ(opened, 2);
    (void)untilStopped(std::move(again));
    presenter.stop(context);
    presenter.tick(context, 0);
    EXPECT_FALSE(presenter.running()) << "Stop calls off a restart";
    EXPECT_EQ(opened, 2);
}

TEST(MonitorPresenter, NoConnectionIsReportedAndTheDialogStaysIdle) {
    TesterBench bench;
    for (const MonitorVariant variant : {MonitorVariant::Mdb, MonitorVariant::Dex}) {
        MonitorPresenter presenter({variant, 1, 0, "COM7", {}});
        bench.context.ports[6] = "/nonexistent/ttyNone";
        presenter.start(bench.context, 0);
        const MonitorUpdate u = presenter.takeUpdate();
        EXPECT_FALSE(u.running);
        EXPECT_EQ(u.message, kNoConnectionText);
    }
}

TEST(MonitorPresenter, ExitEndsTheRecordingAndRestoresTheUsbTimeout) {
    TesterBench bench;
    MonitorPresenter presenter({MonitorVariant::Mdb, 1, 0, "COM1", {}});
    presenter.open(bench.context);
    EXPECT_EQ(bench.context.link.UsbReadTimeout, platform::Milliseconds(100));
    presenter.start(bench.context, 1);
    presenter.exit(bench.context);
    EXPECT_FALSE(presenter.running());
    EXPECT_FALSE(bench.context.link.connection);
    EXPECT_EQ(bench.context.link.UsbReadTimeout, platform::Milliseconds(30));
    presenter.end(bench.context);
    EXPECT_FALSE(bench.context.link.connection);
}

} // namespace
} // namespace tolvan::monitor
