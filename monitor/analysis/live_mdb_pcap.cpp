#include "monitor/analysis/live_mdb_pcap.h"

#include "monitor/analysis/mdb_pcap.h"
#include "monitor/monitor_times.h"

namespace tolvan::monitor::analysis {

LiveMdbPcap::LiveMdbPcap(MicroSeconds startUs)
    : analysis_(std::make_unique<RecordingAnalysis>()), startUs_(startUs), ready_(MdbPcapHead()) {}

void LiveMdbPcap::add(const CaptureRecord& record) {
    const bool opensExchange = !record.fromSlave() && record.ninthBit();
    if (opensExchange && analysis_->exchanges().size() >= kExchangesPerAnalysis) {
        idle();
    }
    analysis_->add(record);
    elapsed_ = AdvanceAbsoluteTime(elapsed_, record);
    pendingRecords_ = true;
    // Every exchange but the last is closed.
    const std::size_t count = analysis_->exchanges().size();
    if (count > 1) {
        writeClosed(count - 1);
    }
}

void LiveMdbPcap::idle() {
    if (!pendingRecords_) {
        return;
    }
    analysis_->finish();
    writeClosed(analysis_->exchanges().size());
    restart();
}

std::string LiveMdbPcap::take() {
    std::string out;
    out.swap(ready_);
    return out;
}

void LiveMdbPcap::writeClosed(std::size_t end) {
    for (; emitted_ < end; ++emitted_) {
        AppendMdbPcapPackets(ready_, *analysis_, emitted_, startUs_ + base_);
        ++written_;
    }
}

void LiveMdbPcap::restart() {
    // A fresh analysis counts its times from zero: from the stream time reached so far.
    analysis_ = std::make_unique<RecordingAnalysis>();
    emitted_ = 0;
    base_ = elapsed_;
    pendingRecords_ = false;
}

} // namespace tolvan::monitor::analysis
