#pragma once

#include "monitor/analysis/row_meanings.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QObject>

namespace tolvan::monitor::ui {

// Reads a finished recording for its meaning on a thread of its own, so the window stays free,
// and hands the result to the GUI thread through delivery (kit/ui/gui_delivery.h).
// Threading: the records belong to the thread; cancel() makes it stop at the next piece and
// silences it, so a stale result never reaches the window. The destructor cancels and joins.
class MeaningsJob {
public:
    using Done = std::function<void(const std::shared_ptr<const analysis::RowMeanings>& meanings)>;

    MeaningsJob(QObject* delivery, MonitorVariant variant, std::vector<CodedRecord> coded, Done done);
    ~MeaningsJob();
    MeaningsJob(const MeaningsJob&) = delete;
    MeaningsJob& operator=(const MeaningsJob&) = delete;

    void cancel();

    // Records read between two looks at cancel(): a cancel waits no longer than one piece.
    static constexpr std::size_t kPiece = 20000;

private:
    struct Shared {
        Done done;
        std::atomic<bool> cancel{false};
    };

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace tolvan::monitor::ui
