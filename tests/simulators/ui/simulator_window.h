#pragma once

// A simulator window offscreen, driven by control id, with the virtual Tester in the same process
// on virtual time.
#include "app/vmc_settings_of.h"
#include "kit/ui/ctrl_id.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "tests/app/ui/gui_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tolvan::simulators::ui::test {

struct SimulatorWindow : app::ui::test::GuiFixture {
    platform::FakeClock fake;
    sim::VirtualTester tester;

    explicit SimulatorWindow(sim::SimConfig config = sim::SimConfig::Default())
        : tester(fake, std::move(config)) {
        context.bus.link.clock = &fake;
        context.bus.link.backendFactory = [this](const std::string&, int) {
            return std::make_unique<sim::InProcessLink>(tester);
        };
        context.bus.settings = app::VmcSettingsOf(context.state.Settings);
    }
    template <class Dialog>
    static void Wait(const Dialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy(); }));
    }
    template <class Dialog>
    static void Click(Dialog& dialog, int id) {
        auto* b = app::ui::FindByCtrlId<QPushButton>(&dialog, id);
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
        Wait(dialog);
    }
    template <class Dialog>
    static void Tick(Dialog& dialog) {
        dialog.tickNow();
        Wait(dialog);
    }
    template <class Dialog>
    static QString Edit(const Dialog& dialog, int id) {
        return app::ui::FindByCtrlId<QLineEdit>(&dialog, id)->text();
    }
};

} // namespace tolvan::simulators::ui::test
