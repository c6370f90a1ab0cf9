// Recording the virtual Tester through the dialog, and the dialog's texts and switches.
#include "kit/ui/ctrl_id.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/c_talk_monitor.h"
#include "monitor/ui/monitor_table_view.h"
#include "tests/monitor/ui/monitor_bench.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tolvan::monitor::ui::test {
namespace {

using app::ui::FindByCtrlId;
using app::ui::test::SettingsWith;

bool LightShown(const CMonitor& dialog, int id) {
    return !FindByCtrlId<QLabel>(&dialog, id)->isHidden();
}

TEST(MonitorDialog, RecordsTheVirtualTesterInContinuousDisplay) {
    MonitorBench bench(SettingsWith("Monitor", "Monitor=0"));
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "   " + bench.mainText(129));
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(dialog.table()->model()->headerData(column, Qt::Horizontal).toString(),
                  bench.mainText(130 + column));
    }
    EXPECT_TRUE(LightShown(dialog, 1586));
    EXPECT_FALSE(LightShown(dialog, 1587));
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&dialog, 1604)->isEnabled()) << "no search before data";
    EXPECT_TRUE(FindByCtrlId<QComboBox>(&dialog, 1735)->isEnabled());
    EXPECT_FALSE(FindByCtrlId<QCheckBox>(&dialog, 2116)->isEnabled()) << "restart belongs to long-term mode";

    Click(dialog, 1585);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.table()->model()->rowCount() >= 12; }, 20000));
    EXPECT_TRUE(dialog.recording());
    EXPECT_TRUE(LightShown(dialog, 1587));
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&dialog, 1433)->isEnabled()) << "no saving while recording";
    dialog.table()->selectRows({1, 2});
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_FALSE(bench.saw(160)) << "no copy while recording";
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter never closes the monitor";
    Click(dialog, 1589);
    auto* go = FindByCtrlId<QPushButton>(&dialog, 1604);
    ASSERT_TRUE(QTest::qWaitFor([&] { return go->isEnabled(); }, 20000));

    const MonitorDisplay& shown = dialog.display();
    EXPECT_EQ(shown.text(0, DisplayColumn::Master), "");
    EXPECT_EQ(shown.text(0, DisplayColumn::Slave), "");
    EXPECT_EQ(shown.text(1, DisplayColumn::Master), "08* 08 ") << "RESET";
    EXPECT_EQ(shown.text(2, DisplayColumn::Slave), "00* ");
    EXPECT_EQ(shown.text(2, DisplayColumn::Marking), " ");
    EXPECT_FALSE(shown.text(2, DisplayColumn::Absolute).empty());
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&dialog, 1607)->text().toULongLong(), shown.coded().size());
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&dialog, 1596)->text(), "0");
    auto* date = FindByCtrlId<QLineEdit>(&dialog, 2206);
    EXPECT_FALSE(date->isHidden());
    EXPECT_TRUE(date->text().startsWith("Date : "));
    EXPECT_TRUE(LightShown(dialog, 1586));

    Click(dialog, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }, 20000));
    EXPECT_FALSE(bench.context.bus.link.link.connection);
    EXPECT_EQ(bench.context.bus.link.link.UsbReadTimeout, platform::Milliseconds(30));
}

TEST(MonitorDialog, AutomaticRestartRecordsWithoutAClickAndTheOptionsAreSaved) {
    MonitorBench bench(SettingsWith("Monitor", "Monitor=2"));
    bench.context.state.Settings.Monrestart = 1;
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.show();
    auto* restart = FindByCtrlId<QCheckBox>(&dialog, 2116);
    EXPECT_TRUE(restart->isEnabled());
    EXPECT_TRUE(restart->isChecked());
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dialog, 2124)->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.recording(); }, 20000));
    dialog.powerEvent(9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.recording(); }, 20000)) << "the half reaches its file";

    Click(dialog, 2125);
    EXPECT_EQ(bench.context.state.Settings.Monrestart, 3);
    EXPECT_NE(bench.settingsFile().find("Monrestart=3"), std::string::npos);
    restart->click();
    EXPECT_NE(bench.settingsFile().find("Monrestart=2"), std::string::npos);
    dialog.reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }, 20000));
    EXPECT_FALSE(bench.context.bus.link.link.connection);
}

TEST(MonitorDialog, NoConnectionShowsTheMessageAndStaysIdle) {
    MonitorBench bench(SettingsWith("Comport", "Comport=COM5"));
    bench.context.bus.link.ports[4] = "/nonexistent/ttyNone";
    CMonitor dialog(bench.context, 4, nullptr);
    dialog.show();
    EXPECT_FALSE(FindByCtrlId<QComboBox>(&dialog, 1735)->isEnabled()) << "the baud rate is MDB's";
    Click(dialog, 1585);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.saw(154); }, 20000));
    EXPECT_FALSE(dialog.recording());
    dialog.reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }, 20000));
}

TEST(TalkMonitorDialog, StartAndStopTellTheTesterToRecordOnItsOwn) {
    MonitorBench bench;
    CTalkMonitor dialog(bench.context, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Test: 'Stand alone' - Monitoring");
    Click(dialog, 2110);
    Click(dialog, 2112);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy(); }, 20000));
    EXPECT_TRUE(bench.messages.empty());
    EXPECT_TRUE(bench.context.bus.link.link.connection);

    bench.context.state.Settings.Comport = "COM5";
    bench.context.bus.link.ports[4] = "/nonexistent/ttyNone";
    Click(dialog, 2110);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.saw(154); }, 20000));
    Click(dialog, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }, 20000));
}

} // namespace
} // namespace tolvan::monitor::ui::test
