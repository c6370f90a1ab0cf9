#include "monitor/ui/meanings_job.h"

#include "kit/ui/gui_delivery.h"

#include <algorithm>

namespace tolvan::monitor::ui {

MeaningsJob::MeaningsJob(QObject* delivery, MonitorVariant variant, std::vector<CodedRecord> coded, Done done)
    : shared_(std::make_shared<Shared>()) {
    shared_->done = std::move(done);
    thread_ = std::thread([delivery, shared = shared_, variant, coded = std::move(coded)] {
        auto meanings = std::make_shared<analysis::RowMeanings>(variant);
        const std::span<const CodedRecord> all(coded);
        for (std::size_t at = 0; at < all.size(); at += kPiece) {
            if (shared->cancel) {
                return;
            }
            meanings->add(all.subspan(at, std::min(kPiece, all.size() - at)));
        }
        meanings->finish();
        app::ui::Deliver(
            delivery, [shared, meanings = std::shared_ptr<const analysis::RowMeanings>(std::move(meanings))] {
                if (!shared->cancel) {
                    shared->done(meanings);
                }
            });
    });
}

MeaningsJob::~MeaningsJob() {
    cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MeaningsJob::cancel() {
    shared_->cancel = true;
}

} // namespace tolvan::monitor::ui
