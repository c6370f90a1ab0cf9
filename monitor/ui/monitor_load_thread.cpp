#include "monitor/ui/monitor_load_thread.h"

#include "kit/ui/gui_delivery.h"

namespace tolvan::monitor::ui {
namespace {

// The thread stays at most this many chunks ahead of the GUI, so the GUI's queue stays short.
constexpr int kMaxInFlight = 2;

} // namespace

MonitorLoadThread::MonitorLoadThread(QObject* delivery, MonitorVariant variant, std::filesystem::path path,
                                     Callbacks callbacks)
    : shared_(std::make_shared<Shared>()) {
    shared_->callbacks = std::move(callbacks);
    thread_ = std::thread([delivery, shared = shared_, variant, path = std::move(path)] {
        Run(delivery, shared, variant, path);
    });
}

MonitorLoadThread::~MonitorLoadThread() {
    cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MonitorLoadThread::cancel() {
    const std::lock_guard lock(shared_->mutex);
    shared_->cancel = true;
    shared_->taken.notify_all();
}

void MonitorLoadThread::Run(QObject* delivery, const std::shared_ptr<Shared>& shared, MonitorVariant variant,
                            const std::filesystem::path& path) {
    MonitorFileLoader loader(variant, path);
    const FileLoad result = loader.open();
    auto head = std::make_shared<MonitorRecording>(loader.head());
    const std::size_t records = loader.totalRecords();
    app::ui::Deliver(delivery, [shared, result, head, records] {
        if (!shared->cancel) {
            shared->callbacks.opened(result, *head, records);
        }
    });
    if (result != FileLoad::Ok) {
        return;
    }
    auto meanings = std::make_shared<analysis::RowMeanings>(variant);
    std::size_t size = kFirstChunk;
    while (!shared->cancel) {
        auto chunk = std::make_shared<LoadChunk>();
        if (!loader.nextChunk(size, *chunk)) {
            break;
        }
        meanings->add(chunk->coded);
        size = kChunk;
        {
            const std::lock_guard lock(shared->mutex);
            ++shared->inFlight;
        }
        app::ui::Deliver(delivery, [shared, chunk] {
            {
                const std::lock_guard lock(shared->mutex);
                --shared->inFlight;
                shared->taken.notify_all();
            }
            if (!shared->cancel) {
                shared->callbacks.chunk(chunk);
            }
        });
        std::unique_lock lock(shared->mutex);
        shared->taken.wait(lock, [&] { return shared->inFlight < kMaxInFlight || shared->cancel; });
    }
    if (shared->cancel) {
        return;
    }
    meanings->finish();
    app::ui::Deliver(delivery,
                     [shared, meanings = std::shared_ptr<const analysis::RowMeanings>(std::move(meanings))] {
                         if (!shared->cancel) {
                             shared->callbacks.finished(meanings);
                         }
                     });
}

} // namespace tolvan::monitor::ui
