// The search dialog and the About box over pseudo-terminals: tester-sim answers on one COM
// name, another terminal stays silent, the rest do not exist.
#include "app/ui/c_about_dlg.h"
#include "app/ui/c_com_search.h"
#include "kit/ui/ctrl_id.h"
#include "platform/child_process.h"
#include "platform/pseudo_terminal.h"
#include "tests/app/ui/gui_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace tolvan::app::ui::test {
namespace {

using namespace std::chrono_literals;

struct PortBench : GuiFixture {
    std::string error;
    std::optional<platform::PseudoTerminal> silent = platform::PseudoTerminal::Open(error);

    explicit PortBench(const std::string& settings = kSettings) : GuiFixture(settings) {
        context.bus.link.hid.searchFolders = {"/nonexistent"}; // no real USB adapter takes part
        for (std::size_t n = 0; n < context.bus.link.ports.size(); ++n) {
            context.bus.link.ports[n] = "/nonexistent/ttyTest" + std::to_string(n + 1);
        }
    }
};

void ClickCtrl(const QWidget& window, int id) {
    auto* button = FindByCtrlId<QPushButton>(&window, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(ComSearchDialog, FindsTheVirtualTesterOnComFourAndStoresIt) {
    PortBench bench;
    ASSERT_TRUE(bench.silent) << bench.error;
    platform::ChildProcess tester(std::string(TOLVAN_TEST_BIN_DIR) + "/tester-sim", {});
    const std::string terminal = tester.readLine(5s);
    ASSERT_FALSE(terminal.empty());
    bench.context.bus.link.ports[1] = bench.silent->slavePath(); // COM2 opens but nobody answers
    bench.context.bus.link.ports[3] = terminal;                  // COM4: the Tester

    CComSearch dialog(bench.context, nullptr);
    dialog.show();
    auto* status = FindByCtrlId<QLineEdit>(&dialog, 1653);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), bench.mainText(23));
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, 1651)->text(), bench.mainText(22));
    EXPECT_EQ(dialog.windowTitle(), "   " + bench.mainText(21));

    ClickCtrl(dialog, 1652);
    EXPECT_EQ(status->text(), "Searching for the Tester ...") << "not the idle text while it searches";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() != bench.mainText(23); }));
    EXPECT_EQ(status->text(), "Tester found at Com Port 4");
    EXPECT_EQ(FindByCtrlId<QPushButton>(&dialog, 1)->text(), "Save + E&xit");

    ClickCtrl(dialog, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.searchResult(), 4);
    EXPECT_NE(bench.settingsFile().find("Comport=COM4"), std::string::npos);
    EXPECT_EQ(bench.context.state.InterfaceSelection, Interface::Comx);
    EXPECT_EQ(bench.context.state.ComxNumber, 4);
    EXPECT_FALSE(bench.context.bus.link.link.connection);
}

TEST(ComSearchDialog, GermanTextsAndClosingWithoutTakingOver) {
    PortBench bench(SettingsWith("Sprache", "Sprache=1"));
    ASSERT_TRUE(bench.silent);
    bench.context.bus.link.ports[0] = bench.silent->slavePath();
    const std::string before = bench.settingsFile();

    CComSearch dialog(bench.context, nullptr);
    dialog.show();
    ClickCtrl(dialog, 1652);
    auto* status = FindByCtrlId<QLineEdit>(&dialog, 1653);
    EXPECT_EQ(status->text(), QString("Suche nach dem Prüfgerät ..."));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return status->text() == QString("Prüfgerät nicht gefunden"); }, 20000));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isHidden(); }));
    EXPECT_EQ(dialog.searchResult(), 0);
    EXPECT_EQ(bench.settingsFile(), before);
}

TEST(ComSearchDialog, CancelStopsBetweenTwoPortsAndSaysWhere) {
    PortBench bench;
    auto second = platform::PseudoTerminal::Open(bench.error);
    ASSERT_TRUE(bench.silent && second) << bench.error;
    bench.context.bus.link.ports[0] = bench.silent->slavePath(); // COM1 and COM2 open and stay silent
    bench.context.bus.link.ports[1] = second->slavePath();
    CComSearch dialog(bench.context, nullptr);
    dialog.show();
    auto* cancel = FindByCtrlId<QPushButton>(&dialog, 1654);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled()) << "nothing to cancel before Start";
    ClickCtrl(dialog, 1652);
    auto* progress = FindByCtrlId<QProgressBar>(&dialog, 1655);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->format() == "COM2"; }, 20000)); // COM1 tried
    ClickCtrl(dialog, 1654); // runs once COM2 has had its try
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy() && !progress->isVisible(); }, 20000));
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&dialog, 1653)->text(), "Cancelled after COM2: no Tester");
    EXPECT_TRUE(FindByCtrlId<QPushButton>(&dialog, 1652)->isEnabled()) << "Start again";
    EXPECT_FALSE(cancel->isEnabled());
}

std::vector<std::uint8_t> Received(platform::PseudoTerminal& terminal, std::size_t wanted) {
    std::vector<std::uint8_t> got;
    (void)QTest::qWaitFor([&] {
        std::array<std::uint8_t, 64> buffer{};
        const long n = terminal.read(buffer);
        if (n > 0) {
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        }
        return got.size() >= wanted;
    });
    return got;
}

TEST(AboutBox, GreetsTheTesterWithCommand90OnOpeningAndClosing) {
    PortBench bench;
    ASSERT_TRUE(bench.silent);
    bench.context.bus.link.ports[0] = bench.silent->slavePath(); // the configured COM1
    CAboutDlg about(bench.context, nullptr);
    EXPECT_EQ(FindByCtrlId<QLabel>(&about, 1649)->text(), "Beta 1.10.17");
    EXPECT_EQ(FindByCtrlId<QLabel>(&about, 1727)->text(), bench.mainText(381));
    EXPECT_EQ(about.windowTitle(), bench.mainText(380));

    about.show();
    EXPECT_EQ(Received(*bench.silent, 2), (std::vector<std::uint8_t>{0x01, 0x90}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about.busBusy(); }, 5000));
    ClickCtrl(about, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return about.isHidden(); }, 5000));
    EXPECT_EQ(Received(*bench.silent, 2), (std::vector<std::uint8_t>{0x01, 0x90}));
    EXPECT_FALSE(bench.context.bus.link.link.connection);
}

} // namespace
} // namespace tolvan::app::ui::test
