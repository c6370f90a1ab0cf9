#pragma once

#include "mdb/bus.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QObject>

namespace tolvan::app::ui {

// The bus thread of one dialog (and one of the main window). The rules every dialog keeps:
// - No exchange with the adapter runs on the GUI thread: it is a job posted here.
// - Jobs run one at a time in the order posted, so a button's exchange never overlaps a tick.
// - A job may use the Bus and the dialog's presenter; meanwhile the GUI thread touches neither and
//   renders the copy of the view state the job hands to its done function.
// - done runs on the GUI thread after its job; once the worker is gone, pending ones are dropped.
// - The destructor lets the queued jobs finish (closing frames must reach the adapter), then joins.
// - stop() is the end for a worker whose jobs use an owner that is about to go: queued jobs are
//   dropped, a running one is waited for, and later posts are ignored.
// - Current() is the worker of the window on top, where device-change notices go (GUI thread).
class BusWorker {
public:
    explicit BusWorker(mdb::Bus& bus);
    ~BusWorker();
    BusWorker(const BusWorker&) = delete;
    BusWorker& operator=(const BusWorker&) = delete;

    void post(std::function<void(mdb::Bus&)> job);
    // done runs on the GUI thread after the job, as long as this worker still lives.
    void post(std::function<void(mdb::Bus&)> job, std::function<void()> done);

    // A long job (the adapter search) asks this between its steps; set when its window closes.
    void requestCancel() { cancel_ = true; }
    [[nodiscard]] bool cancelRequested() const { return cancel_; }
    // No job queued or running, and no done function waiting for the GUI thread.
    [[nodiscard]] bool idle() const;
    // Drops the queued jobs, waits for the running one and ends the thread (GUI thread; idempotent).
    void stop();

    [[nodiscard]] static BusWorker* Current();
    // Makes this worker the current one until the returned previous one is restored.
    BusWorker* makeCurrent();
    static void restoreCurrent(BusWorker* previous);

private:
    void run();

    mdb::Bus& bus_;
    std::unique_ptr<QObject> delivery_; // lives on the GUI thread, runs the done functions
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(mdb::Bus&)>> jobs_;
    bool running_ = false;
    bool stop_ = false;
    bool dropped_ = false; // stop(): nothing more runs
    bool stopped_ = false; // the same for done functions (GUI thread only)
    std::atomic<bool> cancel_{false};
    std::atomic<int> pendingDone_{0};
    std::thread thread_;
};

} // namespace tolvan::app::ui
