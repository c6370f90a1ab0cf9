#pragma once

#include "link/link_context.h"
#include "monitor/capture_record.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvan::monitor {

enum class CaptureMode { Intermediate, LongTerm };

struct CaptureCounters {
    long long records = 0;      // complete records; in long-term mode since the last half switch
    long long totalRecords = 0; // complete records of the whole run
    int emptyReads = 0;         // consecutive reads without a byte
    int errorReads = 0;
    int dataSeen = 0; // 0 nothing yet, 1 the first record arrived (the owner may set 2)
    bool connectionLost = false;
};

// Reads the Tester's monitor stream on a thread of its own while the owner does other work.
// Threading: start() launches the thread, stop() clears the run flag and joins it; between the
// two the owner must not use the link context. Counters and buffers are read under a lock.
// Intermediate storage keeps the newest 21,845 records in a ring; long-term storage fills halves
// of 43,690 or 87,381 records and queues every full half for the owner, so none is overwritten.
class CaptureEngine {
public:
    static constexpr std::size_t kRingRecords = 21845;
    static constexpr std::size_t kSmallHalfRecords = 43690;
    static constexpr std::size_t kLargeHalfRecords = 87381;

    CaptureEngine(link::LinkContext& context, CaptureMode mode, std::size_t halfRecords = kSmallHalfRecords);
    ~CaptureEngine();
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    void start();
    void stop();
    [[nodiscard]] bool running() const { return run_.load(); }

    [[nodiscard]] CaptureCounters counters() const;
    void setDataSeen(int state);
    void resetEmptyReads();

    // Intermediate storage: the records in the ring, oldest first, and how often it wrapped.
    [[nodiscard]] std::vector<CaptureRecord> ringRecords() const;
    [[nodiscard]] long long ringWraps() const;
    // Long-term storage, for writing while capturing: the halves filled since the last call, and
    // the records of the half being written from `from` on, where `from` counts the records of
    // the oldest of all these halves that the caller already has.
    struct HalfProgress {
        std::vector<std::vector<CaptureRecord>> fullHalves;
        std::vector<CaptureRecord> currentTail;
    };
    [[nodiscard]] HalfProgress takeProgress(std::size_t from);
    // Closes the half being written at once (a power event with automatic restart).
    void closeHalfNow();

private:
    void run();
    void store(const CaptureRecord& record);
    void switchHalfLocked();

    link::LinkContext& context_;
    const CaptureMode mode_;
    const std::size_t halfRecords_;
    std::atomic<bool> run_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    CaptureCounters counters_;
    std::vector<CaptureRecord> ring_;
    std::size_t ringNext_ = 0;
    long long ringWraps_ = 0;
    std::vector<CaptureRecord> half_;
    std::vector<std::vector<CaptureRecord>> fullHalves_;
};

} // namespace tolvan::monitor
