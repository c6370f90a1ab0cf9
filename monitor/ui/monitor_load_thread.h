#pragma once

#include "monitor/analysis/row_meanings.h"
#include "monitor/monitor_file_loader.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QObject>

namespace tolvan::monitor::ui {

// Loads a monitor file on a thread of its own and hands the pieces to the GUI thread, and at the
// end the meaning of the rows, read on the same thread as they were made.
// Threading: the loader and its file bytes belong to the thread; the head, every chunk and the
// end travel to the GUI thread through delivery (dropped once it is gone).
// cancel() stops the thread between chunks and silences it: after it no callback runs. The
// destructor cancels and joins.
class MonitorLoadThread {
public:
    struct Callbacks {
        std::function<void(FileLoad result, const MonitorRecording& head, std::size_t records)> opened;
        std::function<void(const std::shared_ptr<LoadChunk>& chunk)> chunk;
        // The whole file was read.
        std::function<void(const std::shared_ptr<const analysis::RowMeanings>& meanings)> finished;
    };

    MonitorLoadThread(QObject* delivery, MonitorVariant variant, std::filesystem::path path,
                      Callbacks callbacks);
    ~MonitorLoadThread();
    MonitorLoadThread(const MonitorLoadThread&) = delete;
    MonitorLoadThread& operator=(const MonitorLoadThread&) = delete;

    void cancel();

    // Records of the first chunk (the first rows show at once) and of the later ones.
    static constexpr std::size_t kFirstChunk = 2000;
    static constexpr std::size_t kChunk = 40000;

private:
    // Shared with the queued calls, which may outlive this object; once cancelled none calls back.
    struct Shared {
        Callbacks callbacks;
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        std::condition_variable taken;
        int inFlight = 0; // chunks posted but not yet taken by the GUI thread
    };
    static void Run(QObject* delivery, const std::shared_ptr<Shared>& shared, MonitorVariant variant,
                    const std::filesystem::path& path);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace tolvan::monitor::ui
