// The monitor opens from the main window's menus and its keyboard launcher.
#include "app/command_ids.h"
#include "app/ui/c_child_view.h"
#include "app/ui/c_main_frame.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/c_talk_monitor.h"
#include "monitor/ui/monitor_tools.h"
#include "monitor/ui/power_notices.h"
#include "tests/monitor/ui/monitor_bench.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

namespace tolvan::monitor::ui::test {
namespace {

namespace cmd = app::cmd;
using app::ui::test::SettingsWith;

// The variant of the monitor the next modal dialog is; closes it.
std::optional<MonitorVariant> VariantOfNextMonitor(const std::function<void()>& open) {
    std::optional<MonitorVariant> seen;
    OnNextModal([&seen](QWidget* dialog) {
        if (dialog == nullptr) {
            return;
        }
        if (auto* monitor = dynamic_cast<CMonitor*>(dialog)) {
            seen = monitor->variant();
        }
        dialog->close();
    });
    open();
    return seen;
}

TEST(MonitorTools, EveryMonitorMenuEntryOpensItsVariant) {
    MonitorBench bench;
    app::ui::CMainFrame frame(bench.context);
    MonitorTools().registerTools(frame.tools(), bench.context);
    frame.updateMenuStates();
    const std::pair<int, MonitorVariant> entries[] = {
        {cmd::kMdbMonitor, MonitorVariant::Mdb},       {cmd::kK7Monitor, MonitorVariant::Mdb},
        {cmd::kCcTalkMonitor, MonitorVariant::CcTalk}, {cmd::kJviMonitor, MonitorVariant::Jvi},
        {cmd::kBdvMonitor, MonitorVariant::BdvSv},     {cmd::kDexMonitor, MonitorVariant::Dex}};
    for (const auto& entry : entries) {
        const int command = entry.first;
        ASSERT_TRUE(frame.action(command)->isEnabled()) << command;
        EXPECT_EQ(VariantOfNextMonitor([&] { frame.action(command)->trigger(); }), entry.second) << command;
    }
}

TEST(MonitorTools, TheLauncherKeyOpensTheMdbMonitor) {
    MonitorBench bench(SettingsWith("Version", "Version=production"));
    app::ui::CMainFrame frame(bench.context);
    MonitorTools().registerTools(frame.tools(), bench.context);
    QTest::keyClick(frame.view(), 'm');
    EXPECT_EQ(VariantOfNextMonitor([&] { frame.tick(); }), MonitorVariant::Mdb);
}

TEST(MonitorTools, PowerNoticesBecomeTheMonitorsEvents) {
    std::vector<int> events;
    PowerNotices notices([&events](int event) { events.push_back(event); });
    QMetaObject::invokeMethod(&notices, "prepareForSleep", Q_ARG(bool, false)); // resumed: nothing
    QMetaObject::invokeMethod(&notices, "prepareForSleep", Q_ARG(bool, true));
    const auto level = [&notices](unsigned warning) {
        QMetaObject::invokeMethod(
            &notices, "upowerChanged", Q_ARG(QString, QStringLiteral("org.freedesktop.UPower.Device")),
            Q_ARG(QVariantMap, (QVariantMap{{QStringLiteral("WarningLevel"), warning}})),
            Q_ARG(QStringList, {}));
    };
    level(1);
    level(3);
    level(4); // still low: told once
    level(1);
    level(4);
    EXPECT_EQ(events, (std::vector<int>{PowerNotices::kSuspend, PowerNotices::kBatteryLow,
                                        PowerNotices::kBatteryLow}));
}

} // namespace
} // namespace tolvan::monitor::ui::test
