#include "monitor/capture_engine.h"

#include "link/port.h"
#include "monitor/record_pieces.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvan::monitor {
namespace {

using namespace std::chrono_literals;

// A failing read is not retried at once: the thread would spin at full speed.
constexpr platform::Milliseconds kErrorPause = 100ms;
// Failed reads in a row (five seconds of them) that mean the Tester or its port is gone.
constexpr int kFailedReadLimit = 50;

} // namespace

CaptureEngine::CaptureEngine(link::LinkContext& context, CaptureMode mode, std::size_t halfRecords)
    : context_(context), mode_(mode), halfRecords_(halfRecords == 0 ? kSmallHalfRecords : halfRecords) {
    if (mode_ == CaptureMode::Intermediate) {
        ring_.resize(kRingRecords);
    } else {
        half_.reserve(halfRecords_);
    }
}

CaptureEngine::~CaptureEngine() {
    stop();
}

void CaptureEngine::start() {
    stop();
    {
        const std::lock_guard lock(mutex_);
        counters_ = {};
        ringNext_ = 0;
        ringWraps_ = 0;
        half_.clear();
        fullHalves_.clear();
    }
    run_ = true;
    thread_ = std::thread([this] { run(); });
}

void CaptureEngine::stop() {
    run_ = false;
    if (thread_.joinable()) {
        thread_.join();
    }
}

CaptureCounters CaptureEngine::counters() const {
    const std::lock_guard lock(mutex_);
    return counters_;
}

void CaptureEngine::setDataSeen(int state) {
    const std::lock_guard lock(mutex_);
    counters_.dataSeen = state;
}

void CaptureEngine::resetEmptyReads() {
    const std::lock_guard lock(mutex_);
    counters_.emptyReads = 0;
}

void CaptureEngine::store(const CaptureRecord& record) {
    const std::lock_guard lock(mutex_);
    if (counters_.dataSeen == 0) {
        counters_.dataSeen = 1;
    }
    ++counters_.records;
    ++counters_.totalRecords;
    counters_.emptyReads = 0;
    if (mode_ == CaptureMode::Intermediate) {
        ring_[ringNext_] = record;
        if (++ringNext_ == ring_.size()) {
            ringNext_ = 0;
            ++ringWraps_;
        }
        return;
    }
    half_.push_back(record);
    if (half_.size() >= halfRecords_) {
        switchHalfLocked();
    }
}

void CaptureEngine::switchHalfLocked() {
    fullHalves_.push_back(std::move(half_));
    half_ = {};
    half_.reserve(halfRecords_);
    counters_.records = 0;
}

void CaptureEngine::closeHalfNow() {
    const std::lock_guard lock(mutex_);
    if (!half_.empty()) {
        switchHalfLocked();
    }
}

void CaptureEngine::run() {
    // A record split over reads is completed by the next ones (the split counts as one error read);
    // a piece whose rest never comes is given up after a while.
    RecordPieces pieces;
    int failedInRow = 0;
    while (run_) {
        if (pieces.expired(context_.clock->now())) {
            (void)pieces.take();
        }
        const int n = link::PortRead(context_, pieces.rest());
        if (n >= 0) {
            failedInRow = 0;
        }
        if (n > 0) {
            const RecordPieces::Took took = pieces.took(static_cast<std::size_t>(n), context_.clock->now());
            if (took == RecordPieces::Took::Complete) {
                store(pieces.take().record);
            } else if (took == RecordPieces::Took::Split) {
                const std::lock_guard lock(mutex_);
                ++counters_.errorReads;
            }
            continue;
        }
        if (n == 0) {
            const std::lock_guard lock(mutex_);
            ++counters_.emptyReads;
            continue;
        }
        if (!run_) {
            break;
        }
        if (n == -2) {
            const std::lock_guard lock(mutex_);
            counters_.connectionLost = true;
            run_ = false;
            break;
        }
        {
            const std::lock_guard lock(mutex_);
            ++counters_.errorReads;
            if (++failedInRow >= kFailedReadLimit) {
                counters_.connectionLost = true;
                run_ = false;
                break;
            }
        }
        context_.clock->sleep(kErrorPause);
    }
}

std::vector<CaptureRecord> CaptureEngine::ringRecords() const {
    const std::lock_guard lock(mutex_);
    std::vector<CaptureRecord> out;
    if (ringWraps_ > 0) {
        out.assign(ring_.begin() + static_cast<std::ptrdiff_t>(ringNext_), ring_.end());
    }
    out.insert(out.end(), ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(ringNext_));
    return out;
}

long long CaptureEngine::ringWraps() const {
    const std::lock_guard lock(mutex_);
    return ringWraps_;
}

CaptureEngine::HalfProgress CaptureEngine::takeProgress(std::size_t from) {
    const std::lock_guard lock(mutex_);
    HalfProgress progress;
    progress.fullHalves = std::exchange(fullHalves_, {});
    const std::size_t skip = progress.fullHalves.empty() ? std::min(from, half_.size()) : 0;
    progress.currentTail.assign(half_.begin() + static_cast<std::ptrdiff_t>(skip), half_.end());
    return progress;
}

} // namespace tolvan::monitor
