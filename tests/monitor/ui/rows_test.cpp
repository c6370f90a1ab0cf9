// Marks, search and copy on the rows of a loaded recording.
#include "kit/ui/ctrl_id.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/monitor_table_view.h"
#include "tests/monitor/ui/monitor_bench.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace tolvan::monitor::ui::test {
namespace {

using app::ui::FindByCtrlId;

struct LoadedMonitor {
    MonitorBench bench;
    CMonitor dialog{bench.context, 0, nullptr};

    explicit LoadedMonitor(std::size_t exchanges, std::size_t odd = 1000000000) {
        dialog.resize(1100, 700);
        dialog.show();
        LoadThroughButton(bench, dialog, bench.pollFile("polls.bin", exchanges, odd));
        bench.messages.clear();
    }

    [[nodiscard]] MonitorTableView& table() const { return *dialog.table(); }
    void clickMarking(int row) {
        const QModelIndex cell = table().model()->index(row, 3);
        table().scrollTo(cell);
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, table().visualRect(cell).center());
    }
    [[nodiscard]] QString marking(int row) const { return table().model()->index(row, 3).data().toString(); }
    void search(const QString& text, bool slave, int button) {
        FindByCtrlId<QLineEdit>(&dialog, 1594)->setText(text);
        FindByCtrlId<QRadioButton>(&dialog, slave ? 1618 : 1617)->setChecked(true);
        bench.messages.clear();
        Click(dialog, button);
    }
};

TEST(MonitorRowsView, NineMarksAtMostTheLowestFreeNumberAndTheArrows) {
    LoadedMonitor m(40); // 120 rows
    for (int row = 0; row < 9; ++row) {
        m.clickMarking(row * 10);
    }
    EXPECT_EQ(m.marking(0), "1");
    EXPECT_EQ(m.marking(80), "9");
    m.clickMarking(95);
    EXPECT_TRUE(m.bench.saw(161));
    EXPECT_EQ(m.marking(95), " ");
    m.clickMarking(20); // mark 3 goes
    EXPECT_EQ(m.marking(20), " ");
    m.clickMarking(95);
    EXPECT_EQ(m.marking(95), "3");
    EXPECT_TRUE(m.table().selectedRowList().empty()) << "marking leaves the selection alone";

    m.table().setTopRow(55);
    Click(m.dialog, 1700);
    EXPECT_EQ(m.table().topRow(), 50U);
    Click(m.dialog, 1653);
    EXPECT_EQ(m.table().topRow(), 60U);
    Click(m.dialog, 1704);
    for (const int row : {0, 60, 95}) {
        EXPECT_EQ(m.marking(row), " ");
    }
    Click(m.dialog, 1700);
    EXPECT_EQ(m.table().topRow(), 60U) << "no marks: the view stays";
}

TEST(MonitorRowsView, GoAndNextOnMasterOrSlave) {
    LoadedMonitor m(40, 20); // exchange 20 polls 0f: rows 60..62
    m.search("0f* ", false, 1604);
    EXPECT_EQ(m.table().selectedRowList(), (std::vector<std::size_t>{61}));
    EXPECT_EQ(m.table().topRow(), 52U) << "the match is the tenth visible row";
    m.search("0f* ", false, 1606);
    EXPECT_TRUE(m.bench.saw(159));
    EXPECT_EQ(m.table().selectedRowList(), (std::vector<std::size_t>{61})) << "the previous selection stays";

    m.search("00* ", true, 1604);
    EXPECT_EQ(m.table().selectedRowList(), (std::vector<std::size_t>{2}));
    m.search("00* ", true, 1606);
    EXPECT_EQ(m.table().selectedRowList(), (std::vector<std::size_t>{5}));
    m.search("00* ", false, 1604);
    EXPECT_TRUE(m.bench.saw(393)) << "the slave text is not searched on Master";
    EXPECT_TRUE(m.table().selectedRowList().empty());

    m.search("0b* 0b 0b* 0b 0b* 0b 0b* 0b 0b* 0b ", false, 1604);
    EXPECT_TRUE(m.bench.saw(393));
    m.search("", false, 1604);
    EXPECT_TRUE(m.bench.saw(158));
}

TEST(MonitorRowsView, ByteColumnsHoldTheLongestLineOfTheirBus) {
    MonitorBench bench;
    const std::pair<int, QString> longest[] = {{0, "0b* 01 02 03 04 05 06 07 08 "},
                                               {1, "01 0b 02 00 07 01 01 00 00 00 00 "},
                                               {2, "01 02 03 04 05 06 07 08 09 "}};
    for (const auto& [variant, line] : longest) {
        SCOPED_TRACE(variant);
        CMonitor dialog(bench.context, variant, nullptr);
        const int needed = dialog.table()->fontMetrics().horizontalAdvance(line);
        EXPECT_GT(dialog.table()->columnWidth(0), needed);
        EXPECT_GT(dialog.table()->columnWidth(1), needed);
        for (const int column : {2, 3}) {
            const QString heading = dialog.table()->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GT(dialog.table()->columnWidth(column),
                      dialog.table()->horizontalHeader()->fontMetrics().horizontalAdvance(heading))
                << heading.toStdString();
        }
    }
}

TEST(MonitorRowsView, CopyPutsTheSelectedRowsOnTheClipboard) {
    LoadedMonitor m(5);
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(&m.dialog, Qt::Key_F1);
    EXPECT_TRUE(m.bench.messages.empty()) << "nothing selected, nothing copied";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    m.table().selectRows({1, 2});
    QTest::keyClick(&m.dialog, Qt::Key_F1);
    EXPECT_TRUE(m.bench.saw(160));
    const QString pad28 = QString(28, ' ');
    const QString expected =
        "Master                       Slave                       Response Time  Absolute Time\r\n"
        "0b* 0b " +
        QString(21, ' ') + " " + pad28 + " 80 us" + QString(10, ' ') + "00:00,001\r\n" + pad28 + " 00* " +
        QString(24, ' ') + " 1000 us" + QString(8, ' ') + "00:00,001\r\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    QGuiApplication::clipboard()->setText("before");
    const QRect cell = m.table().visualRect(m.table().model()->index(4, 0));
    QTest::mouseClick(m.table().viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected) << "the right button copies too";
}

} // namespace
} // namespace tolvan::monitor::ui::test
