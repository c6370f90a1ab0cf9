#include "kit/ui/bus_worker.h"

#include "kit/ui/gui_delivery.h"

#include <QObject>

namespace tolvan::app::ui {
namespace {

BusWorker* gCurrent = nullptr; // GUI thread only

} // namespace

BusWorker::BusWorker(mdb::Bus& bus) : bus_(bus), delivery_(MakeGuiDelivery()), thread_([this] { run(); }) {}

BusWorker::~BusWorker() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

void BusWorker::stop() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        dropped_ = true;
        jobs_.clear();
    }
    cancel_ = true;
    stopped_ = true;
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    pendingDone_ = 0;
}

void BusWorker::post(std::function<void(mdb::Bus&)> job) {
    {
        const std::lock_guard lock(mutex_);
        if (dropped_) {
            return;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void BusWorker::post(std::function<void(mdb::Bus&)> job, std::function<void()> done) {
    {
        const std::lock_guard lock(mutex_);
        if (dropped_) {
            return;
        }
    }
    QObject* delivery = delivery_.get();
    if (done) {
        ++pendingDone_;
        done = [this, done = std::move(done)] {
            if (stopped_) {
                return; // its owner is going
            }
            --pendingDone_;
            done();
        };
    }
    post([job = std::move(job), delivery, done = std::move(done)](mdb::Bus& bus) mutable {
        job(bus);
        if (done) {
            // Dropped with the delivery object if the worker goes first.
            Deliver(delivery, std::move(done));
        }
    });
}

bool BusWorker::idle() const {
    const std::lock_guard lock(mutex_);
    return jobs_.empty() && !running_ && pendingDone_ == 0;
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
