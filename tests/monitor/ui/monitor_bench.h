#pragma once

#include "monitor/capture_record.h"
#include "monitor/ui/c_monitor.h"
#include "platform/fake_clock.h"
#include "sim/virtual_tester.h"
#include "tests/app/ui/gui_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace tolvan::monitor::ui::test {

// The GUI fixture with the virtual Tester answering on COM1 in this process, both on a fake clock,
// and the monitor's file dialogs answered by fileName.
struct MonitorBench : app::ui::test::GuiFixture {
    platform::FakeClock fake;
    sim::VirtualTester tester{fake, sim::SimConfig::Default()};
    QString fileName;

    explicit MonitorBench(const std::string& settings = app::ui::test::kSettings);
    ~MonitorBench();
    MonitorBench(const MonitorBench&) = delete;
    MonitorBench& operator=(const MonitorBench&) = delete;

    [[nodiscard]] bool saw(int text) const;
    // A monitor file of n POLL exchanges answered by ACK (three rows each); exchange `odd` polls
    // address 0x0f instead of 0x0b.
    QString pollFile(const std::string& name, std::size_t n, std::size_t odd = 1000000000);
};

void Click(const QWidget& window, int id);
// Runs act on the next modal dialog once it is shown.
void OnNextModal(const std::function<void(QWidget* dialog)>& act);
// Loads the file through the Load button and waits for the end of the load.
void LoadThroughButton(MonitorBench& bench, CMonitor& dialog, const QString& path);

} // namespace tolvan::monitor::ui::test
