// The meaning column and the findings panel over a loaded recording with one late answer.
#include "app/ui/kit/ctrl_id.h"
#include "monitor/monitor_file.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/meanings_job.h"
#include "monitor/ui/monitor_table_view.h"
#include "tests/monitor/ui/monitor_bench.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tolvan::monitor::ui::test {
namespace {

using app::ui::FindByCtrlId;

// Twenty POLLs answered by ACK; the tenth ACK comes 8.2 ms after the poll's last byte.
QString LateAckFile(MonitorBench& bench) {
    MonitorRecording recording{"", "Date : 14.12.2026  Time : 08:00", {}};
    for (int i = 0; i < 20; ++i) {
        recording.coded.push_back({{0x10, 10, 0x0b}, 3});
        recording.coded.push_back({{0x00, 10, 0x0b}, 3});
        recording.coded.push_back(
            {i == 9 ? CaptureRecord{0x54, 0, 0x00} : CaptureRecord{0x50, 125, 0x00}, 3});
    }
    return QString::fromStdString(
        bench.dir.write("late.bin", MonitorFileBytes(MonitorVariant::Mdb, recording)).string());
}

TEST(MonitorAnalysisView, MeaningColumnAndAJumpFromTheFinding) {
    MonitorBench bench;
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.resize(1100, 700);
    dialog.show();
    LoadThroughButton(bench, dialog, LateAckFile(bench));
    MonitorTableView& table = *dialog.table();
    ASSERT_EQ(table.model()->rowCount(), 60);

    // Each poll's row is named, the answer's row is left empty (row 0 is the empty first line).
    EXPECT_EQ(table.model()->index(1, 5).data().toString(), "changer POLL: ACK");
    EXPECT_EQ(table.model()->index(2, 5).data().toString(), "");
    EXPECT_EQ(table.model()->headerData(5, Qt::Horizontal).toString(), "Meaning");

    auto* findings = FindByCtrlId<QListWidget>(&dialog, 2303);
    ASSERT_NE(findings, nullptr);
    ASSERT_EQ(findings->count(), 1);
    EXPECT_TRUE(findings->item(0)->text().startsWith("row 30: late answer: 7046 us"))
        << findings->item(0)->text().toStdString();
    findings->setCurrentRow(0);
    EXPECT_EQ(table.selectedRowList(), (std::vector<std::size_t>{29}));
    EXPECT_EQ(table.model()->index(29, 1).data().toString(), "00* ");

    auto* shown = FindByCtrlId<QCheckBox>(&dialog, 2301);
    ASSERT_NE(shown, nullptr);
    shown->setChecked(false);
    EXPECT_TRUE(table.isColumnHidden(5));
    shown->setChecked(true);
    EXPECT_FALSE(table.isColumnHidden(5));

    Click(dialog, 1590); // Clear data
    EXPECT_EQ(findings->count(), 0);
}

TEST(MonitorAnalysisView, AStoppedRecordingIsReadOffTheWindowAndAClearDropsTheResult) {
    MonitorBench bench(app::ui::test::SettingsWith("Monitor", "Monitor=0"));
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.show();
    auto* go = FindByCtrlId<QPushButton>(&dialog, 1604);
    const auto recordAndStop = [&] {
        Click(dialog, 1585);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.table()->model()->rowCount() >= 12; }, 20000));
        Click(dialog, 1589);
        ASSERT_TRUE(QTest::qWaitFor([&] { return go->isEnabled(); }, 20000));
    };
    recordAndStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.analysing(); }, 20000));
    EXPECT_EQ(dialog.table()->model()->index(1, 5).data().toString(), "changer RESET: ACK");

    recordAndStop();
    ASSERT_TRUE(dialog.analysing()) << "the rows are read on the job, not in the stop";
    Click(dialog, 1590); // Clear data
    EXPECT_FALSE(dialog.analysing());
    QCoreApplication::processEvents();
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 2303)->count(), 0);
    EXPECT_EQ(dialog.table()->model()->rowCount(), 0);
}

TEST(MeaningsJob, ACancelledJobNeverCallsBack) {
    QObject receiver;
    const std::vector<CodedRecord> polls(100000, CodedRecord{{0x10, 10, 0x0b}, 3});
    int calls = 0;
    std::size_t rows = 0;
    {
        MeaningsJob done(&receiver, MonitorVariant::Mdb, polls, [&](const auto& meanings) {
            ++calls;
            rows = meanings->rowCount();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 20000));
        EXPECT_GT(rows, 0U);
    }
    {
        MeaningsJob cancelled(&receiver, MonitorVariant::Mdb, polls, [&](const auto&) { ++calls; });
        cancelled.cancel();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tolvan::monitor::ui::test
