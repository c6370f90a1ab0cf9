// How long the GUI thread stalls when the monitor window folds, filters and jumps over a loaded
// million-record MDB recording: idle POLL/ACK runs, a bill validator poll every 50 exchanges and
// one late answer. Each step runs on the GUI thread with the repaint it causes; the load itself
// (with the meaning read on the load thread) is watched by a 1 ms heartbeat.
//
//   tolvan_monitor_window_stall
#include "app/ui/program_context.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "monitor/monitor_file.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/file_name_prompt.h"
#include "monitor/ui/monitor_table_view.h"
#include "platform/real_clock.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace tolvan;

constexpr std::size_t kRecords = 1000000;
constexpr std::size_t kLateExchange = 250000;
constexpr double kLimitMs = 50;

std::filesystem::path MillionPollFile() {
    monitor::MonitorRecording rec;
    rec.dateLine = "Date : 14.12.2026  Time : 05:07";
    rec.coded.reserve(kRecords);
    for (std::size_t e = 0; rec.coded.size() + 3 <= kRecords; ++e) {
        const std::uint8_t address = e % 50 == 49 ? 0x33 : 0x0b;
        rec.coded.push_back({{0x10, 10, address}, 3});
        rec.coded.push_back({{0x00, 10, address}, 3});
        rec.coded.push_back({e == kLateExchange ? monitor::CaptureRecord{0x54, 0, 0x00}
                                                : monitor::CaptureRecord{0x50, 125, 0x00},
                             3});
    }
    auto file = std::filesystem::temp_directory_path() / "tolvan-stall-million.BIN";
    std::ofstream(file, std::ios::binary) << MonitorFileBytes(monitor::MonitorVariant::Mdb, rec);
    return file;
}

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct StallFigures {
    double wallMs = 0;
    double cpuMs = 0; // the GUI thread's own work: the wall time less what other processes took
};

// Runs step on the GUI thread with the events and the repaint it causes; its wall time is the stall.
StallFigures Stall(monitor::ui::CMonitor& dialog, const std::function<void()>& step) {
    QApplication::processEvents();
    QElapsedTimer timer;
    const double cpu = ThreadCpuMs();
    timer.start();
    step();
    dialog.table()->viewport()->repaint();
    QApplication::processEvents();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu};
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0); // NOLINT(concurrency-mt-unsafe): before any thread
    QApplication application(argc, argv);
    app::ui::SetMessageBoxHook([](QWidget*, const QString&, const QString&, QMessageBox::Icon) {});
    const auto file = QString::fromStdString(MillionPollFile().string());
    monitor::ui::SetFileNameHook([file](monitor::ui::FilePurpose) { return file; });

    platform::RealClock clock;
    app::ui::ProgramContext context;
    context.bus.link.clock = &clock;
    context.bus.link.debugFlags = 0x8000;
    context.state.Settings.Comport = "COM9";
    context.bus.link.ports[8] = "/nonexistent/ttyBench"; // no Tester: only the window is measured
    context.state.BaseDirectory = std::filesystem::temp_directory_path();
    monitor::ui::CMonitor dialog(context, 0, nullptr);
    dialog.resize(1180, 760);
    dialog.show();

    // The load, with its heartbeat.
    double loadStall = 0;
    QElapsedTimer gap;
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        loadStall = std::max(loadStall, static_cast<double>(gap.nsecsElapsed()) / 1e6);
        gap.restart();
        if (!dialog.loading()) {
            loop.quit();
        }
    });
    gap.start();
    watch.start();
    app::ui::FindByCtrlId<QPushButton>(&dialog, 1434)->click();
    loop.exec();

    auto* fold = app::ui::FindByCtrlId<QCheckBox>(&dialog, 2304);
    auto* device = app::ui::FindByCtrlId<QComboBox>(&dialog, 2305);
    auto* command = app::ui::FindByCtrlId<QComboBox>(&dialog, 2306);
    auto* findingsOnly = app::ui::FindByCtrlId<QCheckBox>(&dialog, 2307);
    auto* findings = app::ui::FindByCtrlId<QListWidget>(&dialog, 2303);
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"fold idle polls", [&] { fold->setChecked(true); }},
        {"jump to the finding (folded)", [&] { findings->setCurrentRow(0); }},
        {"unfold a run", [&] { Q_EMIT dialog.table()->doubleClicked(dialog.table()->model()->index(1, 0)); }},
        {"filter bill validator", [&] { device->setCurrentIndex(2); }},
        {"filter POLL", [&] { command->setCurrentIndex(4); }},
        {"every command", [&] { command->setCurrentIndex(0); }},
        {"every device", [&] { device->setCurrentIndex(0); }},
        {"findings only", [&] { findingsOnly->setChecked(true); }},
        {"every exchange", [&] { findingsOnly->setChecked(false); }},
        {"unfold all", [&] { fold->setChecked(false); }},
        {"jump to the finding",
         [&] {
             findings->setCurrentRow(-1);
             findings->setCurrentRow(0);
         }},
    };
    std::cout << "monitor window over " << dialog.display().rowCount() << " rows, "
              << dialog.table()->model()->rowCount() << " shown, " << findings->count() << " finding(s)\n"
              << "  load: longest GUI gap " << loadStall << " ms\n";
    StallFigures worst;
    for (const auto& s : steps) {
        const StallFigures f = Stall(dialog, s.step);
        worst.wallMs = std::max(worst.wallMs, f.wallMs);
        worst.cpuMs = std::max(worst.cpuMs, f.cpuMs);
        std::cout << "  " << s.name << ": " << f.wallMs << " ms (GUI thread CPU " << f.cpuMs << " ms), "
                  << dialog.table()->model()->rowCount() << " lines\n";
    }
    std::cout << "longest stall " << worst.wallMs << " ms, longest GUI thread CPU " << worst.cpuMs
              << " ms (limit " << kLimitMs << " ms)\n";
    monitor::ui::SetFileNameHook({});
    return worst.wallMs < kLimitMs ? 0 : 1;
}
