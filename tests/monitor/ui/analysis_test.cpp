// The meaning column and the findings panel over a loaded recording with one late answer.
#include "kit/ui/ctrl_id.h"
#include "kit/ui/gui_delivery.h"
#include "monitor/monitor_file.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/meanings_job.h"
#include "monitor/ui/monitor_table_view.h"
#include "tests/monitor/ui/monitor_bench.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace tolvan::monitor::ui::test {
namespace {

using app::ui::FindByCtrlId;

// Twenty POLLs answered by ACK; the tenth ACK comes 8.2 ms after the poll's last byte. With a
// bill, the sixteenth POLL goes to the bill validator instead of the changer.
QString LateAckFile(MonitorBench& bench, bool bill = false) {
    MonitorRecording recording{"", "Date : 14.12.2026  Time : 08:00", {}};
    for (int i = 0; i < 20; ++i) {
        const std::uint8_t address = bill && i == 15 ? 0x33 : 0x0b;
        recording.coded.push_back({{0x10, 10, address}, 3});
        recording.coded.push_back({{0x00, 10, address}, 3});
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

// At the window's own size every column is in sight and the meaning column holds its longest text
// (a SETUP's), as far as the screen allows.
TEST(MonitorAnalysisView, TheMeaningColumnFitsItsTextAtTheDefaultSize) {
    MonitorBench bench;
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.show();
    LoadThroughButton(bench, dialog, QStringLiteral(TOLVAN_TEST_SOURCE_DIR "/tests/data/monitor/mdb.BIN"));
    const MonitorTableView& table = *dialog.table();
    QString longest;
    for (int line = 0; line < table.model()->rowCount(); ++line) {
        const QString meaning = table.model()->index(line, 5).data().toString();
        longest = meaning.size() > longest.size() ? meaning : longest;
    }
    ASSERT_TRUE(longest.startsWith("changer SETUP: level 3")) << longest.toStdString();
    if (dialog.screen()->availableGeometry().width() < dialog.sizeHint().width()) {
        GTEST_SKIP() << "the screen is narrower than the window wants (ctest gives it a wide one)";
    }
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << "no horizontal scroll bar";
    EXPECT_GE(table.columnWidth(5), table.fontMetrics().horizontalAdvance(longest));
}

// Only MDB and ccTalk records are named: the other buses show no meaning column, whatever the
// stored choice, and leave that choice alone.
TEST(MonitorAnalysisView, BusesWithoutMeaningsShowNoMeaningColumn) {
    MonitorBench bench;
    for (int variant = 0; variant <= 5; ++variant) {
        SCOPED_TRACE(variant);
        CMonitor dialog(bench.context, variant, nullptr);
        dialog.show();
        const bool named = variant <= 1;
        EXPECT_EQ(dialog.table()->isColumnHidden(5), !named);
        EXPECT_EQ(FindByCtrlId<QCheckBox>(&dialog, 2301)->isVisible(), named);
        EXPECT_TRUE(FindByCtrlId<QCheckBox>(&dialog, 2301)->isChecked()) << "the stored choice stays";
    }
}

// The lines on show: the meaning column of each.
std::vector<QString> ShownMeanings(const MonitorTableView& table) {
    std::vector<QString> out;
    for (int line = 0; line < table.model()->rowCount(); ++line) {
        out.push_back(table.model()->index(line, 5).data().toString());
    }
    return out;
}

TEST(MonitorAnalysisView, FilterFoldUnfoldAndJumpByCtrlId) {
    MonitorBench bench;
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.resize(1100, 700);
    dialog.show();
    LoadThroughButton(bench, dialog, LateAckFile(bench, true));
    MonitorTableView& table = *dialog.table();
    const int rows = table.model()->rowCount();

    auto* device = FindByCtrlId<QComboBox>(&dialog, 2305);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->count(), 3) << "all devices, changer, bill validator";
    device->setCurrentIndex(device->findText("30 bill validator"));
    ASSERT_EQ(table.model()->rowCount(), 3);
    EXPECT_EQ(table.model()->index(0, 5).data().toString(), "bill validator POLL: ACK");
    table.selectAll();
    EXPECT_EQ(table.selectedRowList(), (std::vector<std::size_t>{46, 47, 48}))
        << "copy and print see the rows";
    device->setCurrentIndex(0);
    EXPECT_EQ(table.model()->rowCount(), rows);

    auto* fold = FindByCtrlId<QCheckBox>(&dialog, 2304);
    ASSERT_NE(fold, nullptr);
    fold->setChecked(true);
    const std::vector<QString> folded = ShownMeanings(table);
    ASSERT_EQ(folded.size(), 10U) << "the first line, three runs, the late poll's and the bill poll's rows";
    EXPECT_EQ(folded[1], "POLL/ACK x 9 over 9 ms");
    EXPECT_EQ(folded[2], "changer POLL: ACK");
    EXPECT_EQ(folded[5], "POLL/ACK x 5 over 4 ms");

    // A jump from the finding selects its row inside the folded view and brings it on screen.
    auto* findings = FindByCtrlId<QListWidget>(&dialog, 2303);
    findings->setCurrentRow(0);
    EXPECT_EQ(table.selectedRowList(), (std::vector<std::size_t>{29}));
    const QModelIndex current = table.currentIndex();
    EXPECT_EQ(current.data().toString(), table.model()->index(current.row(), 0).data().toString());
    EXPECT_TRUE(table.viewport()->rect().intersects(table.visualRect(current)));

    // A double click gives the first run its rows back.
    Q_EMIT table.doubleClicked(table.model()->index(1, 1));
    EXPECT_EQ(table.model()->rowCount(), 10 + 9 * 3 - 1);
    EXPECT_EQ(table.model()->index(1, 5).data().toString(), "changer POLL: ACK");

    auto* findingsOnly = FindByCtrlId<QCheckBox>(&dialog, 2307);
    ASSERT_NE(findingsOnly, nullptr);
    findingsOnly->setChecked(true);
    EXPECT_EQ(ShownMeanings(table), (std::vector<QString>{"changer POLL: ACK", "", ""}));
}

TEST(MonitorAnalysisView, TheHiddenMeaningColumnStaysHiddenNextTime) {
    MonitorBench bench;
    {
        CMonitor dialog(bench.context, 0, nullptr);
        FindByCtrlId<QCheckBox>(&dialog, 2301)->setChecked(false);
    }
    CMonitor again(bench.context, 0, nullptr);
    EXPECT_FALSE(FindByCtrlId<QCheckBox>(&again, 2301)->isChecked());
    EXPECT_TRUE(again.table()->isColumnHidden(5));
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
    Click(dialog, 1590); // Clear data, whether or not the job is still reading
    EXPECT_FALSE(dialog.analysing());
    QCoreApplication::processEvents();
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 2303)->count(), 0);
    EXPECT_EQ(dialog.table()->model()->rowCount(), 0);
}

TEST(MeaningsJob, ACancelledJobNeverCallsBack) {
    const std::unique_ptr<QObject> delivery = app::ui::MakeGuiDelivery();
    const std::vector<CodedRecord> polls(100000, CodedRecord{{0x10, 10, 0x0b}, 3});
    int calls = 0;
    std::size_t rows = 0;
    {
        MeaningsJob done(delivery.get(), MonitorVariant::Mdb, polls, [&](const auto& meanings) {
            ++calls;
            rows = meanings->rowCount();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 20000));
        EXPECT_GT(rows, 0U);
    }
    {
        MeaningsJob cancelled(delivery.get(), MonitorVariant::Mdb, polls, [&](const auto&) { ++calls; });
        cancelled.cancel();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tolvan::monitor::ui::test
