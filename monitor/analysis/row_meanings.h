#pragma once

#include "monitor/analysis/cctalk_analysis.h"
#include "monitor/analysis/findings.h"
#include "monitor/analysis/recording_analysis.h"
#include "monitor/capture_record.h"
#include "monitor/monitor_variant.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tolvan::monitor::analysis {

// The meaning of each display row that starts an MDB exchange or a ccTalk message, and the
// findings, for the rows a monitor shows. Other buses have no meaning yet: their rows stay empty.
class RowMeanings {
public:
    // Reads the complete coded records of a recording, oldest first.
    RowMeanings(MonitorVariant variant, std::span<const CodedRecord> coded);

    // The rows the analysis made; they match the shown rows when both come from the same records.
    [[nodiscard]] std::size_t rowCount() const;
    // Empty for a row inside an exchange or message.
    [[nodiscard]] std::string meaning(std::size_t row) const;
    [[nodiscard]] std::span<const Finding> findings() const;

private:
    std::unique_ptr<RecordingAnalysis> mdb_;
    std::unique_ptr<CcTalkAnalysis> ccTalk_;
};

} // namespace tolvan::monitor::analysis
