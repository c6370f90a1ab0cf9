#pragma once

#include "monitor/analysis/recording_analysis.h"

#include <memory>
#include <string>

namespace tolvan::monitor::analysis {

// The Tester's MDB monitor stream turned into pcap packets while it arrives, for a live capture.
// An exchange is written once the next address byte opens another one, or once the bus fell
// silent (idle()). Packet times are the stream's own, counted from startUs (the wall clock at
// the start, in microseconds since the epoch). The analysis begins afresh at a silence and
// after every kExchangesPerAnalysis exchanges, so a capture of days keeps its memory.
class LiveMdbPcap {
public:
    static constexpr std::size_t kExchangesPerAnalysis = 4096;

    explicit LiveMdbPcap(MicroSeconds startUs);

    void add(const CaptureRecord& record);
    // The bus is silent: the open exchange is complete.
    void idle();
    // The pcap bytes ready since the last call (the file header comes with the first call).
    [[nodiscard]] std::string take();
    [[nodiscard]] long long exchanges() const { return written_; }

private:
    void writeClosed(std::size_t end);
    void restart();

    std::unique_ptr<RecordingAnalysis> analysis_;
    std::size_t emitted_ = 0;  // exchanges of the current analysis already written
    MicroSeconds startUs_;     // the stream's time zero on the wall clock
    MicroSeconds elapsed_ = 0; // stream time so far
    MicroSeconds base_ = 0;    // stream time at which the current analysis began
    bool pendingRecords_ = false;
    long long written_ = 0;
    std::string ready_;
};

} // namespace tolvan::monitor::analysis
