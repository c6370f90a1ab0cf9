// Every tool of the program, opened from the main window the way the user opens it (its launcher
// key, and its menu entry being live), on the in-process virtual Tester: its window comes up and
// closes again.
#include "app/command_ids.h"
#include "app/tool_commands.h"
#include "app/ui/c_child_view.h"
#include "app/ui/c_main_frame.h"
#include "app/ui/program_tools.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace tolvan::app::ui {
namespace {

using simulators::ui::test::SimulatorWindow;

// A maker's changer, so the diagnostics and the settings have a window to open.
sim::SimConfig MakerChanger() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = "KAP-TO V30";
    return config;
}

// The launcher key of tool in production mode, nullopt when it has none.
std::optional<char> KeyOf(Tool tool) {
    for (const char key : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) {
        const auto request = ToolForPendingCode(PendingCodeForKey(key, 2));
        if (request && request->tool == tool) {
            return key;
        }
    }
    return std::nullopt;
}

TEST(EveryTool, OpensItsWindowFromTheMainWindowAndClosesItCleanly) {
    for (int value = 0; value <= static_cast<int>(Tool::EndTest); ++value) {
        const Tool tool = static_cast<Tool>(value);
        SCOPED_TRACE("Tool " + std::to_string(value));
        SimulatorWindow w(MakerChanger());
        w.context.state.ProgramMode = 2; // every key of the launcher
        w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        CMainFrame frame(w.context);
        for (const ToolPackage& package : ProgramTools()) {
            package.registerTools(frame.tools(), w.context);
        }
        ASSERT_NE(frame.tools().find(tool), nullptr) << "no window registered";
        frame.updateMenuStates();
        for (int command = cmd::kChangerSimulator - 64; command < cmd::kChangerSimulator + 256; ++command) {
            const auto request = ToolForCommand(command);
            if (request && request->tool == tool && frame.action(command) != nullptr) {
                EXPECT_TRUE(frame.action(command)->isEnabled()) << "menu command " << command;
            }
        }
        const auto key = KeyOf(tool);
        ASSERT_TRUE(key.has_value()) << "no launcher key";

        QString title;
        bool closing = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || closing) {
                return;
            }
            closing = true;
            title = dialog->windowTitle();
            dialog->reject();
        });
        closer.start(20);
        frame.show();
        QTest::keyClick(frame.view(), *key);
        ASSERT_NE(w.context.state.PendingDialog, 0) << "the key is not live";
        frame.tick();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return closing && QApplication::activeModalWidget() == nullptr; }, 20000))
            << "no window opened, or it did not close";
        EXPECT_FALSE(title.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.busBusy(); }));
    }
}

} // namespace
} // namespace tolvan::app::ui
