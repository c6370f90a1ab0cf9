// The monitor dialog with a million records: the first rows of a load must show within a second
// while the window keeps answering (no event-loop stall of 50 ms or more), and scrolling,
// selecting, searching and marking over all rows must stay instant.
#include "app/text_tables.h"
#include "app/ui/program_context.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "monitor/monitor_file.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/file_name_prompt.h"
#include "monitor/ui/monitor_table_view.h"
#include "platform/real_clock.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace tolvan;

constexpr std::size_t kRecords = 1000000;

// POLL 0B 0B, answer 02 00 02*, ACK 00: seven records per exchange.
std::filesystem::path MillionRecordFile() {
    static const std::filesystem::path path = [] {
        static const char* kExchange[] = {"10640b", "000a0b", "400c02", "400a00",
                                          "500a02", "000600", "10ff0b"};
        monitor::MonitorRecording rec;
        rec.dateLine = "Date : 14.12.2026  Time : 05:07";
        for (std::size_t i = 0; i < kRecords; ++i) {
            rec.coded.push_back(*monitor::ParseCodedLine(kExchange[i % 7]));
        }
        auto file = std::filesystem::temp_directory_path() / "tolvan-bench-million.BIN";
        std::ofstream(file, std::ios::binary) << MonitorFileBytes(monitor::MonitorVariant::Mdb, rec);
        return file;
    }();
    return path;
}

struct Program {
    platform::RealClock clock;
    app::ui::ProgramContext context;
    Program() {
        context.bus.link.clock = &clock;
        context.bus.link.debugFlags = 0x8000;
        context.state.Settings.Comport = "COM9";
        context.bus.link.ports[8] = "/nonexistent/ttyBench"; // no Tester: only the display is measured
    }
};

struct LoadFigures {
    double firstRowsMs = -1;
    double maxStallMs = 0;
    double totalMs = 0;
};

// Loads the million-record file through the Load button and watches the event loop meanwhile.
LoadFigures LoadMillion(monitor::ui::CMonitor& dialog) {
    LoadFigures figures;
    QElapsedTimer since;
    QElapsedTimer gap;
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        figures.maxStallMs = std::max(figures.maxStallMs, static_cast<double>(gap.nsecsElapsed()) / 1e6);
        gap.restart();
        if (figures.firstRowsMs < 0 && dialog.table()->model()->rowCount() > 0) {
            figures.firstRowsMs = static_cast<double>(since.nsecsElapsed()) / 1e6;
        }
        if (!dialog.loading()) {
            loop.quit();
        }
    });
    since.start();
    gap.start();
    watch.start();
    app::ui::FindByCtrlId<QPushButton>(&dialog, 1434)->click();
    loop.exec();
    figures.totalMs = static_cast<double>(since.nsecsElapsed()) / 1e6;
    return figures;
}

void BM_LoadMillionRecordsInTheDialog(benchmark::State& state) {
    auto file = QString::fromStdString(MillionRecordFile().string());
    monitor::ui::SetFileNameHook([file](monitor::ui::FilePurpose) { return file; });
    Program program;
    LoadFigures worst;
    while (state.KeepRunning()) {
        monitor::ui::CMonitor dialog(program.context, 0, nullptr);
        dialog.resize(1180, 760);
        dialog.show();
        const LoadFigures f = LoadMillion(dialog);
        worst.firstRowsMs = std::max(worst.firstRowsMs, f.firstRowsMs);
        worst.maxStallMs = std::max(worst.maxStallMs, f.maxStallMs);
        worst.totalMs = std::max(worst.totalMs, f.totalMs);
        state.SetIterationTime(f.totalMs / 1000);
    }
    state.counters["first_rows_ms"] = worst.firstRowsMs;
    state.counters["max_stall_ms"] = worst.maxStallMs;
    monitor::ui::SetFileNameHook({});
}
BENCHMARK(BM_LoadMillionRecordsInTheDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One dialog with the million records loaded, for the operations on its rows.
monitor::ui::CMonitor& LoadedDialog() {
    static Program program;
    static monitor::ui::CMonitor* dialog = [] {
        auto file = QString::fromStdString(MillionRecordFile().string());
        monitor::ui::SetFileNameHook([file](monitor::ui::FilePurpose) { return file; });
        auto* d = new monitor::ui::CMonitor(program.context, 0, nullptr);
        d->resize(1180, 760);
        d->show();
        (void)LoadMillion(*d);
        return d;
    }();
    return *dialog;
}

void Settle() {
    QApplication::processEvents();
}

void BM_ScrollAcrossMillionRows(benchmark::State& state) {
    auto& dialog = LoadedDialog();
    std::size_t top = 0;
    while (state.KeepRunning()) {
        top = (top + 77777) % (dialog.display().rowCount() - 50);
        dialog.table()->setTopRow(top);
        dialog.table()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollAcrossMillionRows)->Unit(benchmark::kMillisecond);

void BM_SelectAllMillionRows(benchmark::State& state) {
    auto& dialog = LoadedDialog();
    while (state.KeepRunning()) {
        dialog.table()->selectAll();
        benchmark::DoNotOptimize(dialog.table()->firstSelectedRow());
        dialog.table()->clearSelection();
        Settle();
    }
}
BENCHMARK(BM_SelectAllMillionRows)->Unit(benchmark::kMillisecond);

void BM_SearchGoThroughMillionRows(benchmark::State& state) {
    auto& dialog = LoadedDialog();
    while (state.KeepRunning()) {
        // A text no row holds: every row is tested.
        benchmark::DoNotOptimize(dialog.display().searchGo(monitor::Column::Master, "7f* "));
    }
}
BENCHMARK(BM_SearchGoThroughMillionRows)->Unit(benchmark::kMillisecond);

void BM_MarkAndJumpInMillionRows(benchmark::State& state) {
    auto& dialog = LoadedDialog();
    auto* view = dialog.table();
    while (state.KeepRunning()) {
        view->onMarkClicked(900000);
        view->setTopRow(100);
        app::ui::FindByCtrlId<QPushButton>(&dialog, 1653)->click();
        view->onMarkClicked(900000);
        Settle();
    }
}
BENCHMARK(BM_MarkAndJumpInMillionRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0); // NOLINT(concurrency-mt-unsafe): before any thread
    QApplication application(argc, argv);
    tolvan::app::ui::SetMessageBoxHook([](QWidget*, const QString&, const QString&, QMessageBox::Icon) {});
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
