// Save, load, remarks and the printed report of the monitor dialog.
#include "kit/ui/ctrl_id.h"
#include "monitor/copy_text.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/monitor_table_view.h"
#include "tests/monitor/ui/monitor_bench.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tolvan::monitor::ui::test {
namespace {

using app::ui::FindByCtrlId;

TEST(MonitorFiles, SaveAndReloadGiveIdenticalRowsAndRemarks) {
    MonitorBench bench;
    CMonitor first(bench.context, 0, nullptr);
    first.show();
    LoadThroughButton(bench, first, bench.pollFile("polls.bin", 30));
    EXPECT_TRUE(bench.saw(157));
    EXPECT_EQ(first.table()->model()->rowCount(), 90);

    OnNextModal([](QWidget* remarks) {
        FindByCtrlId<QPlainTextEdit>(remarks, 1703)->setPlainText("Changer 4711\nafter service");
        QTest::mouseClick(FindByCtrlId<QPushButton>(remarks, 1), Qt::LeftButton);
    });
    Click(first, 1698);
    EXPECT_EQ(first.display().remarks(), "Changer 4711\r\nafter service");

    bench.fileName.clear();
    Click(first, 1433);
    EXPECT_TRUE(bench.saw(98)) << "a cancelled save says so";
    bench.fileName = QString::fromStdString((bench.dir.path() / "saved.BIN").string());
    Click(first, 1433);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.saw(97); }, 20000));
    auto* path = FindByCtrlId<QLineEdit>(&first, 2205);
    EXPECT_FALSE(path->isHidden());
    EXPECT_EQ(path->text(), bench.fileName);

    CMonitor second(bench.context, 0, nullptr);
    second.show();
    LoadThroughButton(bench, second, bench.fileName);
    EXPECT_EQ(RowsAsTsv(second.display().rows()), RowsAsTsv(first.display().rows()));
    EXPECT_EQ(second.display().coded(), first.display().coded());
    EXPECT_EQ(second.display().remarks(), first.display().remarks());
    EXPECT_EQ(second.display().dateLine(), "Date : 14.12.2026  Time : 08:00");
    auto* date = FindByCtrlId<QLineEdit>(&second, 2206);
    EXPECT_FALSE(FindByCtrlId<QLineEdit>(&second, 2205)->isHidden()) << "the path beside it";
    EXPECT_EQ(date->cursorPosition(), 0) << "read from its first character";
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text())) << "not cut";
    EXPECT_TRUE(FindByCtrlId<QPushButton>(&second, 1604)->isEnabled()) << "searching may begin";

    bench.messages.clear();
    CMonitor ccTalk(bench.context, 1, nullptr);
    ccTalk.show();
    LoadThroughButton(bench, ccTalk, bench.fileName);
    ASSERT_EQ(bench.messages.size(), 1U);
    EXPECT_EQ(bench.messages[0], bench.mainText(533) + "\r\n" + bench.mainText(534));
    EXPECT_EQ(ccTalk.table()->model()->rowCount(), 0);
}

TEST(MonitorFiles, ALargeLoadShowsItsFirstRowsAndCanBeCancelled) {
    MonitorBench bench;
    const QString big = bench.pollFile("big.bin", 100000);
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.show();
    bench.fileName = big;
    Click(dialog, 1434);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.table()->model()->rowCount() > 0; }, 20000));
    auto* progress = FindByCtrlId<QProgressBar>(&dialog, 2121);
    if (dialog.loading()) {
        EXPECT_FALSE(progress->isHidden());
        EXPECT_GE(progress->value(), 10);
        for (const int button : {1433, 1434, 1601, 2207, 1585}) {
            EXPECT_FALSE(FindByCtrlId<QPushButton>(&dialog, button)->isEnabled())
                << button << " during a load";
        }
        Click(dialog, 2126);
        EXPECT_FALSE(dialog.loading());
        EXPECT_EQ(dialog.table()->model()->rowCount(), 0) << "a cancelled load leaves no part of the file";
        EXPECT_FALSE(bench.saw(157));
        ASSERT_FALSE(bench.messages.empty()) << "a cancelled load says so";
        EXPECT_TRUE(bench.messages.back().contains("cancelled")) << bench.messages.back().toStdString();
    }
    EXPECT_TRUE(progress->isHidden());

    bench.messages.clear();
    LoadThroughButton(bench, dialog, big);
    EXPECT_EQ(dialog.table()->model()->rowCount(), 300000);
    EXPECT_TRUE(bench.saw(157));
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&dialog, 1607)->text(), "300000") << "bytes received";
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&dialog, 1595)->text(), "300000") << "bytes shown";
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&dialog, 1596)->text(), "0") << "errors";
    for (const int button : {1433, 1434, 1601, 2207, 1585}) {
        EXPECT_TRUE(FindByCtrlId<QPushButton>(&dialog, button)->isEnabled()) << button << " after the load";
    }
}

TEST(MonitorFiles, TheReportGoesToPdfAndTheRangeFollowsTheSelection) {
    MonitorBench bench;
    CMonitor dialog(bench.context, 0, nullptr);
    dialog.show();
    LoadThroughButton(bench, dialog, bench.pollFile("polls.bin", 100));

    dialog.table()->selectRows({3, 4, 5});
    bool presetToRange = false;
    OnNextModal([&](QWidget* range) {
        presetToRange = FindByCtrlId<QRadioButton>(range, 1621)->isChecked();
        QTest::mouseClick(FindByCtrlId<QPushButton>(range, 2), Qt::LeftButton);
    });
    Click(dialog, 1601);
    EXPECT_TRUE(presetToRange) << "more than one selected row presets the range";

    const QString all = QString::fromStdString((bench.dir.path() / "all.pdf").string());
    const QString some = QString::fromStdString((bench.dir.path() / "some.pdf").string());
    bench.messages.clear();
    dialog.exportPdf(all, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.printing(); }, 20000))
        << "the report is made in the background";
    dialog.exportPdf(some, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.printing(); }, 20000));
    ASSERT_EQ(bench.messages.size(), 2U) << "each report says where it went";
    EXPECT_TRUE(bench.messages[0].startsWith(all + " written, ")) << bench.messages[0].toStdString();
    EXPECT_EQ(bench.messages[1], some + " written, 1 page.");
    const auto pages = [](const QString& file) {
        QFile pdf(file);
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        return bytes.count("/Type /Page\n");
    };
    EXPECT_GE(pages(all), 4) << "300 rows";
    EXPECT_EQ(pages(some), 1);
}

} // namespace
} // namespace tolvan::monitor::ui::test
