#include "app/ui/bus_worker.h"

#include <QMetaObject>

namespace tolvan::app::ui {
namespace {
BusWorker* gCurrent = nullptr; // GUI thread only
} // namespace

BusWorker::BusWorker(mdb::Bus& bus) : bus_(bus), thread_([this] { run(); }) {}

BusWorker::~BusWorker() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

void BusWorker::post(std::function<void(mdb::Bus&)> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void BusWorker::post(std::function<void(mdb::Bus&)> job, QObject* receiver, std::function<void()> done) {
    post([job = std::move(job), receiver, done = std::move(done)](mdb::Bus& bus) mutable {
        job(bus);
        if (done) {
            // Dropped by Qt when the receiver is deleted before the GUI thread gets to it.
            QMetaObject::invokeMethod(receiver, std::move(done), Qt::QueuedConnection);
        }
    });
}

bool BusWorker::idle() const {
    const std::lock_guard lock(mutex_);
    return jobs_.empty() && !running_;
}

BusWorker* BusWorker::Current() {
    return gCurrent;
}

BusWorker* BusWorker::makeCurrent() {
    BusWorker* previous = gCurrent;
    gCurrent = this;
    return previous;
}

void BusWorker::restoreCurrent(BusWorker* previous) {
    gCurrent = previous;
}

void BusWorker::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return; // stopping, and every queued job has run
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        job(bus_);
        lock.lock();
        running_ = false;
    }
}

} // namespace tolvan::app::ui
