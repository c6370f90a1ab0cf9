#pragma once

#include "monitor/analysis/bus_statistics.h"
#include "monitor/analysis/cctalk_analysis.h"
#include "monitor/analysis/findings.h"
#include "monitor/analysis/recording_analysis.h"
#include "monitor/analysis/row_folding.h"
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
    // Reads a recording in pieces as they arrive: add() them oldest first, then finish() once.
    explicit RowMeanings(MonitorVariant variant);
    void add(std::span<const CodedRecord> coded);
    // Closes the last exchange and folds and counts the rows, so the window need not.
    void finish();

    // The rows the analysis made; they match the shown rows when both come from the same records.
    [[nodiscard]] std::size_t rowCount() const;
    // Empty for a row inside an exchange or message.
    [[nodiscard]] std::string meaning(std::size_t row) const;
    [[nodiscard]] std::span<const Finding> findings() const;
    // The MDB analysis; none for the other buses.
    [[nodiscard]] const RecordingAnalysis* mdb() const { return mdb_.get(); }
    // The lines of the folded view; empty for the other buses.
    [[nodiscard]] const std::vector<FoldLine>& foldedLines() const { return folded_; }
    [[nodiscard]] const std::vector<DeviceStatistics>& statistics() const { return statistics_; }

private:
    std::unique_ptr<RecordingAnalysis> mdb_;
    std::unique_ptr<CcTalkAnalysis> ccTalk_;
    std::vector<FoldLine> folded_;
    std::vector<DeviceStatistics> statistics_;
};

} // namespace tolvan::monitor::analysis
